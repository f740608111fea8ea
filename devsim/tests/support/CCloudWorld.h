#pragma once
// The simulator world of the tests of cloud accounts and P2P devices: the P2P port server, the
// account services, and one account of each kind (own cloud, dana, ali); the own-cloud account
// holds the camera "P2P-IPC" and, in group "Site", the recorder "P2P-DVR". The devices are the test's.

#include <string>

class CCloudWorld {
public:
    // The whole <DevSim> document with `devices` (its <Device> elements) in it.
    static std::string Document(const std::string& devices);
};
