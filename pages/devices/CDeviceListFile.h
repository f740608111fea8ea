#pragma once
// The device list file of the devices page's backup and import: one empty Device element per
// device under DeviceList, ten attributes each, the password enciphered with the user name in
// front. Reading checks the whole file before anything is added, so that a file refused leaves
// the data store as it was.

#include <QString>
#include <string>
#include <vector>

#include "store/DeviceInfo.h"

class CDeviceListFile {
public:
    // Devices one file may list; the bench's largest list is 10,000.
    static constexpr size_t kMaxDevices = 20000;
    // An attribute longer than this is no field's text cut short but a hostile file.
    static constexpr size_t kMaxAttributeBytes = 4096;

    enum class WriteResult { Written, PasswordTooLong, NotWritten };
    // Writes every device of `devices`; PasswordTooLong names the device in `device` and writes
    // nothing (its password would come back empty).
    static WriteResult Write(const std::vector<DEVICE_INFO>& devices, const std::string& path, QString* device);

    enum class ReadResult { Read, Missing, Unreadable, NoDeviceList, NoDevice, TooManyDevices, TextTooLong };
    // The devices of the file, each zero-filled but for the file's fields, in the root group.
    static ReadResult Read(const std::string& path, std::vector<DEVICE_INFO>* devices);
    // The translation key that tells the user why a file was refused.
    static const char* RefusalKey(ReadResult result);

    // Decimal text as the file carries it: leading blanks, a sign, digits up to the first other
    // character; no digits give 0, and the 32 bits of a number above the signed range are kept
    // (an unsigned port of 4294967295 reads back as -1).
    static int32_t ParseInt(const char* text);
};
