#pragma once
// The device ids that the files beside data.xml name: alarm links, channel rights, saved views, tour
// steps and backup channels. When data.xml is lost, new devices must not take these ids, or they
// would inherit another device's links and rights.

#include <cstdint>
#include <string>

class StoredDeviceIds {
public:
    // The highest device id any of those files in `orgFolder` names; 0 when none does.
    static int32_t Highest(const std::string& orgFolder);
};
