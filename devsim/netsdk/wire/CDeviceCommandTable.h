#pragma once
// The device commands the devices know: the size of one record and whether there is one record per
// channel. The network library takes its record sizes from here for a read or write of length 0. Commands not listed are kept as one device-wide record of whatever size the
// client uses, so reads and writes of any command number work.

#include <cstddef>

struct DeviceCommandInfo {
    int command;
    size_t unitSize;       // bytes of one record (one channel's for per-channel commands)
    bool perChannel;
    bool restartOnWrite;   // a write answers "restart needed"
};

class CDeviceCommandTable {
public:
    // The entry of `command`, or null for a command not listed.
    static const DeviceCommandInfo* Find(int command);
};
