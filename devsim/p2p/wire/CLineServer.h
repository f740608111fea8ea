#pragma once
// A TCP server for line protocols: one thread accepts, one thread per client runs the handler.
// Stop() wakes every blocked read, so handlers end promptly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CLineConnection.h"

class CLineServer {
public:
    using Handler = std::function<void(CLineConnection*)>;

    explicit CLineServer(Handler handler);
    ~CLineServer();
    CLineServer(const CLineServer&) = delete;
    CLineServer& operator=(const CLineServer&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port);
    uint16_t Port() const { return m_port; }
    void Stop();

    // Opens a listening IPv4 socket; -1 on failure. `boundPort` gets the port actually bound.
    static int Listen(const std::string& bindAddress, uint16_t port, uint16_t* boundPort);

private:
    struct Client {
        std::unique_ptr<CLineConnection> connection;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void ReapFinishedClients();

    Handler m_handler;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_clientsMutex;
    std::list<Client> m_clients;
};
