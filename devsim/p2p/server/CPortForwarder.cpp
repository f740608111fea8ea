/*
 * Listens on the loopback address and gives each accepted client a session that dials the target
 * and copies bytes both ways until one side ends. Run blocks in connect, poll, recv or send
 * without holding the mutex; Shutdown, called from another thread, ends it by shutting the sockets
 * down. The descriptors are closed only in the session's destructor.
 */
#include "CPortForwarder.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "wire/CLineConnection.h"

namespace {
constexpr int kTargetConnectMs = 5000;

// Moves what is readable on `from` to `to`; false when `from` is finished or `to` is gone.
bool Pass(int from, int to)
{
    char chunk[65536];
    ssize_t got;
    do {
        got = recv(from, chunk, sizeof chunk, 0);
    } while (got < 0 && errno == EINTR);
    // Zero means the peer has finished sending and a negative value is an error; both end the
    // relay.
    if (got <= 0)
        return false;
    // send may take only part of the data: if 6000 of 10000 bytes go out, the next round sends the
    // remaining 4000 from offset 6000.
    for (ssize_t sent = 0; sent < got;) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(to, chunk + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Copies both ways between two sockets until either side ends.
void Relay(int clientFd, int targetFd)
{
    pollfd fds[2] = {{clientFd, POLLIN, 0}, {targetFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Hang-ups and errors go to Pass as well, where recv delivers any remaining data before it
        // reports the end. Left out, they would make poll return at once again and again.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !Pass(clientFd, targetFd))
            return;
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !Pass(targetFd, clientFd))
            return;
    }
}

// One accepted client: dials the target, then relays.
class CRelaySession : public CTcpAcceptor::Session {
public:
    CRelaySession(int clientFd, const std::string& targetAddress, uint16_t targetPort)
        : m_clientFd(clientFd), m_targetAddress(targetAddress), m_targetPort(targetPort)
    {
    }

    ~CRelaySession() override
    {
        close(m_clientFd);
        if (m_targetFd >= 0)
            close(m_targetFd);
    }

    void Run() override
    {
        const int targetFd = CLineConnection::ConnectSocket(m_targetAddress, m_targetPort, kTargetConnectMs);
        bool shutDown;
        {
            // Storing the socket and reading the flag under one lock leaves no gap: a Shutdown
            // during the dial is seen in m_shutDown, and a later one finds m_targetFd.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_targetFd = targetFd;
            shutDown = m_shutDown;
        }
        if (targetFd < 0)
            platform::OutputDebugString("p2p forwarder: the device at " + m_targetAddress + ":" +
                                        std::to_string(m_targetPort) + " does not answer");
        else if (!shutDown)
            Relay(m_clientFd, targetFd);
    }

    void Shutdown() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutDown = true;
        // Shutting down wakes the blocked relay but keeps the descriptor number taken, so it
        // cannot be reused while Run still works with it.
        shutdown(m_clientFd, SHUT_RDWR);
        if (m_targetFd >= 0)
            shutdown(m_targetFd, SHUT_RDWR);
    }

private:
    const int m_clientFd;
    const std::string m_targetAddress;
    const uint16_t m_targetPort;
    std::mutex m_mutex;   // m_targetFd is set by Run() while Shutdown() may come from another thread
    int m_targetFd = -1;
    bool m_shutDown = false;
};
}  // namespace

CPortForwarder::CPortForwarder(const std::string& targetAddress, uint16_t targetPort)
    : m_targetAddress(targetAddress),
      m_targetPort(targetPort),
      m_acceptor([this](int fd) -> std::unique_ptr<CTcpAcceptor::Session> {
          return std::make_unique<CRelaySession>(fd, m_targetAddress, m_targetPort);
      })
{
}

bool CPortForwarder::Start()
{
    // Port 0 lets the system choose a free port.
    return m_acceptor.Start("127.0.0.1", 0);
}
