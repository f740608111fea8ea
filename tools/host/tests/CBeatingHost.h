#pragma once
// A host that does nothing but keep the client alive: its own connection, a heartbeat every half
// second from a thread of its own, and everything the client sends it read and dropped.

#include <atomic>
#include <string>
#include <thread>

#include "CChannelPeer.h"

class CBeatingHost {
public:
    ~CBeatingHost();
    bool Start(const std::string& path, int ms);
    void Stop();

private:
    CChannelPeer m_peer;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
