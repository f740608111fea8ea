#pragma once
// A device's configuration records by device command and channel. Reads and writes of a
// per-channel command with channel -1 cover channels 0.. (as many as the size holds), with -2
// channels 32..; a write of one record with a negative channel sets every channel. The clock
// records (18, 45) read the time now while they hold a valid time; written with another one, they
// read back what was written. Adding and deleting an account (2, 4) also changes the user table (1).

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "DeviceSpec.h"

struct DeviceCommandInfo;

class CDeviceRecordStore {
public:
    explicit CDeviceRecordStore(const DeviceSpec& device);
    // > 0: the record's length, bytes in `out`; otherwise an error code. Size 0: the whole record.
    int Read(int command, int channel, size_t size, std::vector<uint8_t>* out);
    // 1 written; NET_SDK_ERR_RESTART_NEEDED written, takes effect after a restart; or an error code.
    int Write(int command, int channel, const uint8_t* data, size_t size);

    static constexpr size_t kMaxRecord = 4u * 1024u * 1024u;
    static constexpr int kMaxChannels = 64;
    static constexpr int kUserTable = 1;
    static constexpr int kAddAccount = 2;
    static constexpr int kDeleteAccount = 4;

private:
    std::vector<uint8_t>& Unit(int command, int channel, size_t size);
    // First channel and count of a multi-channel access; false for a channel out of range.
    bool ChannelRange(const DeviceCommandInfo& info, int channel, size_t size, int* first, int* count) const;
    int ReadPerChannel(const DeviceCommandInfo& info, int channel, size_t size, std::vector<uint8_t>* out);
    int WritePerChannel(const DeviceCommandInfo& info, int channel, const uint8_t* data, size_t size);
    static void Overlay(std::vector<uint8_t>* record, const uint8_t* data, size_t size);
    // Commands 2 (add an account) and 4 (delete an account by name) change the user table (1) too;
    // an account that is there already, or missing, leaves it as it was.
    int ChangeAccounts(int command, const uint8_t* data, size_t size);

    const DeviceSpec device_;
    std::mutex mutex_;
    int64_t clockOffset_ = 0;   // the device clock runs with real time, set apart by what was written
    std::map<std::pair<int, int>, std::vector<uint8_t>> records_;
};
