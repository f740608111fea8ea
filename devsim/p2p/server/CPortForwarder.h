#pragma once
// One forwarded port: listens on 127.0.0.1 and relays every accepted connection to a target
// address, both ways, until either side closes.

#include <cstdint>
#include <string>

#include "wire/CTcpAcceptor.h"

class CPortForwarder {
public:
    CPortForwarder(const std::string& targetAddress, uint16_t targetPort);
    CPortForwarder(const CPortForwarder&) = delete;
    CPortForwarder& operator=(const CPortForwarder&) = delete;

    bool Start();
    uint16_t Port() const { return m_acceptor.Port(); }
    // Closes the port and every relayed connection.
    void Stop() { m_acceptor.Stop(); }

private:
    const std::string m_targetAddress;
    const uint16_t m_targetPort;
    CTcpAcceptor m_acceptor;
};
