/*
 * Wraps one IPv4 TCP descriptor with time-bounded connect, send and receive, and adds static
 * helpers that make listening and accepted descriptors. Connect works on a non-blocking descriptor
 * and stores it in fd_ only once it is connected and blocking again. The calls that take a
 * time-out wait in poll, and a closed object (fd_ of -1) makes SendAll and Receive fail at once.
 * Descriptors from Listen and Accept belong to the caller, who can hand one to the constructor to
 * have it closed.
 */
#include "CTcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace wire {

namespace {
using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and stops at 0, because poll would take a negative value as
// "wait forever".
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Turns off Nagle's algorithm, so small messages go out without waiting for earlier data to be
// acknowledged.
void SetNoDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}
}  // namespace

CTcpSocket::~CTcpSocket() { Close(); }

bool CTcpSocket::ParseIPv4(const std::string& address, uint32_t* networkOrder) {
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
    *networkOrder = parsed.s_addr;
    return true;
}

CTcpSocket::ConnectResult CTcpSocket::Connect(const std::string& address, uint16_t port, uint32_t timeoutMs) {
    // Drops any earlier connection first, so a failed Connect leaves the object closed.
    Close();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (!ParseIPv4(address, &target.sin_addr.s_addr)) {
        // Not an address we can reach: wait out the time-out as an unreachable host would.
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return kBadAddress;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool refused = false;
    for (;;) {
        // Every attempt gets a fresh socket; one whose connect has failed can't portably be used
        // again.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return kRefused;
        int rc = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target));
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            rc = poll(&p, 1, MillisecondsLeft(deadline));
            if (rc > 0) {
                int error = 0;
                socklen_t length = sizeof(error);
                // Writability only says that the attempt has ended; SO_ERROR tells how. The result
                // goes into errno so that the code below finds the reason in one place for
                // immediate and delayed failures.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                rc = error == 0 ? 0 : -1;
                errno = error;
            } else {
                rc = -1;
                errno = ETIMEDOUT;
            }
        }
        if (rc == 0) {
            int flags = fcntl(fd, F_GETFL);
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            SetNoDelay(fd);
            fd_ = fd;
            return kConnected;
        }
        // Saved before close, which may overwrite errno.
        int error = errno;
        ::close(fd);
        if (error == ECONNREFUSED) refused = true;
        int left = MillisecondsLeft(deadline);
        // One refusal at any attempt decides the result, even if the last attempt ended another
        // way: it shows that the host did answer.
        if (left <= 0) return refused ? kRefused : kTimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(left < 100 ? left : 100));
    }
}

CTcpSocket::SendResult CTcpSocket::SendAll(const uint8_t* data, size_t length, int timeoutMs) {
    if (fd_ < 0) return kFailed;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool started = false;
    while (length > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // and MSG_DONTWAIT leaves the waiting to the poll below, which knows the deadline.
        ssize_t sent = ::send(fd_, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            started = true;
            data += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return kFailed;
        int left = MillisecondsLeft(deadline);
        // If 60 of 100 bytes went out before the deadline the result is kCut; if none did it is
        // kStalled, and the stream still stands at a message boundary.
        if (left <= 0) return started ? kCut : kStalled;
        pollfd p{fd_, POLLOUT, 0};
        int rc = poll(&p, 1, left);
        if (rc < 0 && errno != EINTR) return kFailed;
        if (rc > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return kFailed;
    }
    return kSent;
}

// Asks the kernel for the size of the send queue. A closed socket or a failed query also gives 0,
// so 0 alone doesn't prove delivery.
size_t CTcpSocket::Unsent() const {
    int queued = 0;
    if (fd_ < 0 || ioctl(fd_, SIOCOUTQ, &queued) != 0 || queued < 0) return 0;
    return static_cast<size_t>(queued);
}

long CTcpSocket::Receive(uint8_t* buffer, size_t size, int timeoutMs) {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    int rc;
    do {
        rc = poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0) return -2;
    if (rc < 0) return -1;
    // A hang-up or socket error wakes poll too; recv then reports it as 0 or -1.
    ssize_t got;
    do {
        got = ::recv(fd_, buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<long>(got);
}

// Keeps the descriptor number taken, so a reader still blocked on it can't end up on an unrelated
// file that reuses the number.
void CTcpSocket::Shutdown() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void CTcpSocket::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int CTcpSocket::Listen(const std::string& address, uint16_t port, uint16_t* boundPort) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (!ParseIPv4(address, &local.sin_addr.s_addr)) return -1;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    // Lets a restarted listener bind while old connections on the port are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 || listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof(local);
    // Reads the address back because with port 0 the system picks the port at bind.
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    if (boundPort) *boundPort = ntohs(local.sin_port);
    return fd;
}

int CTcpSocket::Accept(int listenFd, int timeoutMs) {
    pollfd p{listenFd, POLLIN, 0};
    int rc = poll(&p, 1, timeoutMs);
    if (rc == 0) return -2;
    // A signal counts as a time-out, so an accept loop just goes round again.
    if (rc < 0) return errno == EINTR ? -2 : -1;
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    // The waiting connection keeps the listener readable, so a caller that retries without a pause
    // would spin.
    if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) return kNoDescriptor;
    // These concern one attempt or one lost connection; the listener itself still works.
    if (fd < 0) return (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) ? -2 : -1;
    SetNoDelay(fd);
    return fd;
}

}  // namespace wire
