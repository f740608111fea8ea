#pragma once
// The devices the client hands to the backup program: every device the client shows, the ones the
// host handed over included, which data.xml does not hold. A file of the organisation folder that
// only this user may read, with the passwords enciphered as data.xml keeps them; the program takes
// it (reads and removes it) when it starts and at every restart.

#include <QString>

#include <vector>

#include "store/DeviceInfo.h"

class CBackupDeviceFile {
public:
    static QString PathIn(const QString& orgFolder);
    static bool Write(const QString& orgFolder, const std::vector<DEVICE_INFO>& devices);
    // Reads and removes the file; false (and nothing read) when there is none or it is not this
    // user's private file.
    static bool Take(const QString& orgFolder, std::vector<DEVICE_INFO>* devices);
    static void Remove(const QString& orgFolder);
};
