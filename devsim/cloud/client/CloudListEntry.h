#pragma once
// One entry of an account's device list as the cloud service sends it.

#include <cstdint>
#include <string>

struct CloudListEntry {
    uint32_t kind = 1;        // 0 a group (its name is the key of its members), 1 a device
    std::string name;
    std::string id;           // the device's P2P id; empty for a device listed by address
    std::string altId;        // the device's address when it is listed by address
    std::string user;         // device credentials
    std::string password;
};
