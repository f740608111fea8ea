#pragma once
// A TCP listener that gives every accepted socket a session running on its own thread.
// Stop() wakes every session and waits for all of them, so none outlives the acceptor.

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CTcpAcceptor {
public:
    class Session {
    public:
        virtual ~Session() = default;
        virtual void Run() = 0;
        // Wakes a blocked Run() and lets the peer see the end; called from any thread, also after Run().
        virtual void Shutdown() = 0;
    };
    // Takes the accepted socket; the session owns it from then on.
    using SessionFactory = std::function<std::unique_ptr<Session>(int socketFd)>;

    explicit CTcpAcceptor(SessionFactory factory);
    ~CTcpAcceptor();
    CTcpAcceptor(const CTcpAcceptor&) = delete;
    CTcpAcceptor& operator=(const CTcpAcceptor&) = delete;

    // False when already listening or the address cannot be bound. Empty address: 127.0.0.1.
    bool Start(const std::string& bindAddress, uint16_t port /*0 = ephemeral*/);
    // The bound port; 0 when not listening.
    uint16_t Port() const { return m_port; }
    void Stop();

    // Opens a listening IPv4 socket; -1 on failure. `boundPort` gets the port actually bound.
    static int Listen(const std::string& bindAddress, uint16_t port, uint16_t* boundPort);

private:
    struct Running {
        std::unique_ptr<Session> session;
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void AcceptLoop();
    void ReapFinishedSessions();

    SessionFactory m_factory;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_sessionsMutex;
    std::list<Running> m_sessions;
};
