#include "CPortForwarder.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/Platform.h"
#include "wire/CLineServer.h"

namespace {
constexpr int kTargetConnectMs = 5000;

int ConnectTarget(const std::string& address, uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    timeval limit{kTargetConnectMs / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    timeval none{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    return fd;
}

// Moves what is readable on `from` to `to`; false when `from` is finished or `to` is gone.
bool Pass(int from, int to)
{
    char chunk[65536];
    ssize_t got;
    do {
        got = recv(from, chunk, sizeof chunk, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t n = send(to, chunk + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}
}  // namespace

CPortForwarder::CPortForwarder(const std::string& targetAddress, uint16_t targetPort)
    : m_targetAddress(targetAddress), m_targetPort(targetPort)
{
}

CPortForwarder::~CPortForwarder()
{
    Stop();
}

bool CPortForwarder::Start()
{
    m_listenFd = CLineServer::Listen("127.0.0.1", 0, &m_port);
    if (m_listenFd < 0)
        return false;
    m_acceptThread = std::thread(&CPortForwarder::AcceptLoop, this);
    return true;
}

void CPortForwarder::Stop()
{
    if (m_listenFd < 0)
        return;
    m_stopping = true;
    shutdown(m_listenFd, SHUT_RDWR);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    close(m_listenFd);
    m_listenFd = -1;
    std::list<Relay> relays;
    {
        std::lock_guard<std::mutex> lock(m_relaysMutex);
        relays.swap(m_relays);
        for (Relay& relay : relays) {
            shutdown(relay.clientFd, SHUT_RDWR);
            if (relay.targetFd >= 0)
                shutdown(relay.targetFd, SHUT_RDWR);
        }
    }
    for (Relay& relay : relays) {
        relay.thread.join();
        close(relay.clientFd);
        if (relay.targetFd >= 0)
            close(relay.targetFd);
    }
}

void CPortForwarder::AcceptLoop()
{
    while (!m_stopping) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ReapFinishedRelays();
        std::lock_guard<std::mutex> lock(m_relaysMutex);
        if (m_stopping) {
            close(fd);
            return;
        }
        m_relays.emplace_back();
        Relay& relay = m_relays.back();
        relay.clientFd = fd;
        relay.thread = std::thread(&CPortForwarder::RunRelay, this, &relay);
    }
}

void CPortForwarder::RunRelay(Relay* relay)
{
    const int targetFd = ConnectTarget(m_targetAddress, m_targetPort);
    {
        std::lock_guard<std::mutex> lock(m_relaysMutex);
        relay->targetFd = targetFd;
    }
    if (targetFd < 0) {
        platform::OutputDebugString("p2p forwarder: the device at " + m_targetAddress + ":" +
                                    std::to_string(m_targetPort) + " does not answer");
    } else if (!m_stopping) {
        pollfd fds[2] = {{relay->clientFd, POLLIN, 0}, {targetFd, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !Pass(relay->clientFd, targetFd))
                break;
            if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !Pass(targetFd, relay->clientFd))
                break;
        }
    }
    std::lock_guard<std::mutex> lock(m_relaysMutex);
    shutdown(relay->clientFd, SHUT_RDWR);
    if (targetFd >= 0)
        shutdown(targetFd, SHUT_RDWR);
    relay->done = true;
}

void CPortForwarder::ReapFinishedRelays()
{
    std::list<Relay> finished;
    {
        std::lock_guard<std::mutex> lock(m_relaysMutex);
        for (auto it = m_relays.begin(); it != m_relays.end();) {
            auto next = std::next(it);
            if (it->done)
                finished.splice(finished.end(), m_relays, it);
            it = next;
        }
    }
    for (Relay& relay : finished) {
        relay.thread.join();
        close(relay.clientFd);
        if (relay.targetFd >= 0)
            close(relay.targetFd);
    }
}
