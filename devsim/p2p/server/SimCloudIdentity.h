#pragma once
// A device's P2P or cloud identity, as the device file gives it: the id the client dials and the
// device's real address behind it.

#include <cstdint>
#include <string>

struct SimCloudIdentity {
    std::string id;         // P2P / cloud id (the address text the client logs in with)
    std::string address;    // the device's real address, 127.0.0.x
    uint16_t port;          // the device's real port
    std::string user;       // device credentials, handed out by the cloud device list
    std::string password;
    bool online;            // an offline device is known but cannot be reached
};
