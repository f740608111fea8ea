#pragma once
// Settings of the DDNS server through which devices known by serial number would be found.

#include <cstddef>
#include <cstdint>

struct DDNSConfig {
    int32_t ServerPort;
    char ServerIP[256];
    char ResolvedIP[256];   // the server's address once a host name has been resolved
    char LoginName[64];
    char LoginPwd[64];
    uint8_t IsHostName;     // 1 when ServerIP is a host name
};

static_assert(offsetof(DDNSConfig, ServerIP) == 4, "DDNSConfig layout");
static_assert(offsetof(DDNSConfig, LoginName) == 516, "DDNSConfig layout");
static_assert(offsetof(DDNSConfig, IsHostName) == 644, "DDNSConfig layout");
