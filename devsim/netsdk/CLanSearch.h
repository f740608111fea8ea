#pragma once
// LAN search and network settings without login, over UDP to the devices' search port on the
// loopback interface. The port is the caller's, unless RURIVI_DEVSIM_SEARCH_PORT names another
// (tests run simulators on ephemeral ports).

#include <cstdint>
#include <string>
#include <vector>

#include "NetSdkRecords.h"

class CLanSearch {
public:
    // Answers collected within `timeoutMs`, at most `maxAnswers`, duplicates dropped.
    static std::vector<SDK_SEARCH_ANSWER> Search(int port, int timeoutMs, size_t maxAnswers);
    // Sends a device's new network record (144 bytes); the device's status, or an error code.
    static int SetNetwork(int port, const uint8_t* record, size_t size, int timeoutMs);
    static int EffectivePort(int callerPort);

private:
    static int OpenSocket();
};
