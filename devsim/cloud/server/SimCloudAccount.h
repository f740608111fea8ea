#pragma once
// A cloud account of the simulated account service, as the device file gives it.

#include <string>
#include <vector>

struct SimCloudDevice {
    std::string id;          // the SimCloudIdentity id of the device
    std::string name;        // the name the account shows for it
    bool byAddress = false;  // listed by its real address instead of its P2P id
};

struct SimCloudGroup {
    std::string name;                  // also the key its members are listed by
    std::vector<SimCloudDevice> devices;
    std::vector<SimCloudGroup> groups;
};

struct SimCloudAccount {
    std::string user;
    std::string password;
    std::vector<SimCloudDevice> devices;   // top level of the account
    std::vector<SimCloudGroup> groups;
};
