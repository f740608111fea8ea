#pragma once
// A TCP server for line protocols: one thread accepts, one thread per client runs the handler.
// Stop() wakes every blocked read, so handlers end promptly.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CLineConnection.h"
#include "CTcpAcceptor.h"

class CLineServer {
public:
    using Handler = std::function<void(CLineConnection*)>;
    using Fields = std::vector<std::string>;

    explicit CLineServer(Handler handler);
    CLineServer(const CLineServer&) = delete;
    CLineServer& operator=(const CLineServer&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port) { return m_acceptor.Start(bindAddress, port); }
    // The bound port; 0 when not listening.
    uint16_t Port() const { return m_acceptor.Port(); }
    void Stop() { m_acceptor.Stop(); }

    // Answers each request line of `connection` until it ends, is quiet for `idleTimeoutMs` or an
    // answer cannot be sent. Lines that do not split are dropped with a diagnostic naming `service`.
    static void ServeRequests(CLineConnection* connection, int idleTimeoutMs, const std::string& service,
                              const std::function<Fields(const Fields&)>& answer);

private:
    CTcpAcceptor m_acceptor;
};
