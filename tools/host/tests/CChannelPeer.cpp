/*
 * Drives one Unix stream socket from the connecting side: connect with retries, send, read, and
 * wait for the other end to close. The descriptor is the shared state, with -1 for no connection,
 * and the transfer loops test it, so calls without one end at once. Timed calls count down to one
 * steady-clock deadline, so partial transfers do not extend the limit.
 */
#include "CChannelPeer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

CChannelPeer::~CChannelPeer()
{
    Close();
}

void CChannelPeer::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool CChannelPeer::Connect(const std::string& path, int ms)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes: a path of 107 characters fits with its terminating null,
    // one of 108 is refused.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return true;
        // Each try makes a new socket, so the failed one is closed here; after a timeout m_fd is
        // -1 again.
        Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool CChannelPeer::Send(const std::string& bytes)
{
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return m_fd >= 0;
}

bool CChannelPeer::SendWithin(const std::string& bytes, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLOUT, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return false;
        // Poll promises some room, not room for everything: MSG_DONTWAIT keeps a large rest from
        // blocking past the deadline.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return m_fd >= 0;
}

bool CChannelPeer::WaitClosed(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (m_fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) < 0)
            return false;
        if (p.revents == 0)
            continue;
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        // Zero bytes is an orderly close, an error such as ECONNRESET a broken one; both count as
        // closed.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
    }
    return false;
}

std::string CChannelPeer::Read(int ms, const std::string& until)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    // The whole text is searched each round, so a marker split over two reads is still found.
    while (m_fd >= 0 && (until.empty() || text.find(until) == std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        const ssize_t got = ::recv(m_fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    return text;
}
