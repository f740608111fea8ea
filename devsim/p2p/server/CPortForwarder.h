#pragma once
// One forwarded port: listens on 127.0.0.1 and relays every accepted connection to a target
// address, both ways, until either side closes.

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

class CPortForwarder {
public:
    CPortForwarder(const std::string& targetAddress, uint16_t targetPort);
    ~CPortForwarder();
    CPortForwarder(const CPortForwarder&) = delete;
    CPortForwarder& operator=(const CPortForwarder&) = delete;

    bool Start();
    uint16_t Port() const { return m_port; }
    // Closes the port and every relayed connection.
    void Stop();

private:
    struct Relay {
        int clientFd = -1;
        int targetFd = -1;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void RunRelay(Relay* relay);
    void ReapFinishedRelays();

    std::string m_targetAddress;
    uint16_t m_targetPort;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_relaysMutex;
    std::list<Relay> m_relays;
};
