/*
 * Moves lines over a blocking TCP socket with time limits. A read goes from ReadAnswer or
 * ReadFields through ReadLine to FillBuffer, which waits in poll and appends what arrived to
 * m_buffer; bytes after the first line end stay there for the next read. That buffer and
 * m_discarding have no lock, so only one thread may read at a time, while writes are serialised by
 * m_writeMutex. The object owns the descriptor and closes it on destruction.
 */
#include "CLineConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CDeadline.h"
#include "CWireLine.h"

namespace {
bool WaitConnected(int fd, int timeoutMs)
{
    pollfd pfd{fd, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&pfd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    // Writable only means the attempt is over; SO_ERROR tells whether it succeeded or was, say,
    // refused.
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}
}  // namespace

CLineConnection::CLineConnection(int socketFd) : m_fd(socketFd)
{
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

CLineConnection::~CLineConnection()
{
    close(m_fd);
}

std::unique_ptr<CLineConnection> CLineConnection::Connect(const std::string& address, uint16_t port, int timeoutMs)
{
    const int fd = ConnectSocket(address, port, timeoutMs);
    return fd >= 0 ? std::make_unique<CLineConnection>(fd) : nullptr;
}

int CLineConnection::ConnectSocket(const std::string& address, uint16_t port, int timeoutMs)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (port == 0 || inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return -1;
    // Non-blocking just for the connect, so that poll can apply the time limit; the flag is
    // cleared again below because WriteRaw counts on a blocking send.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int result = connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
    if ((result != 0 && errno != EINPROGRESS) || (result != 0 && !WaitConnected(fd, timeoutMs))) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool CLineConnection::FillBuffer(int timeoutMs, bool* timedOut)
{
    *timedOut = false;
    pollfd pfd{m_fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&pfd, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        *timedOut = true;
        return false;
    }
    if (ready < 0)
        return false;
    char chunk[16384];
    ssize_t got;
    do {
        got = recv(m_fd, chunk, sizeof chunk, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

CLineConnection::ReadResult CLineConnection::ReadLine(std::string* line, int timeoutMs)
{
    // One deadline for the whole line: with a limit of 1000 ms, 300 spent on the first piece leave
    // 700 for the rest.
    const CDeadline deadline(timeoutMs);
    for (;;) {
        const size_t end = m_buffer.find('\n');
        if (end != std::string::npos) {
            // The text before this line end is just the tail of an overlong line, so it is
            // consumed and reported as Malformed; the next line reads normally.
            const bool wasDiscarding = m_discarding;
            m_discarding = false;
            *line = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 1);
            if (wasDiscarding)
                return ReadResult::Malformed;
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return ReadResult::Line;
        }
        // No line end in more than kMaxLineLength bytes: drop them and remember it. Clearing on
        // each pass keeps memory bounded however long the line runs.
        if (m_buffer.size() > kMaxLineLength) {
            m_discarding = true;
            m_buffer.clear();
        }
        bool timedOut = false;
        if (!FillBuffer(deadline.RemainingMs(), &timedOut))
            return timedOut ? ReadResult::Timeout : ReadResult::Closed;
    }
}

CLineConnection::ReadResult CLineConnection::ReadFields(std::vector<std::string>* fields, int timeoutMs)
{
    std::string line;
    const ReadResult result = ReadLine(&line, timeoutMs);
    if (result != ReadResult::Line)
        return result;
    return CWireLine::Split(line, fields) ? ReadResult::Line : ReadResult::Malformed;
}

int CLineConnection::ReadAnswer(int timeoutMs, long maxCode, std::vector<std::string>* answer,
                                const std::function<void()>& onSkipped)
{
    const CDeadline deadline(timeoutMs);
    for (;;) {
        const ReadResult result = ReadFields(answer, deadline.RemainingMs());
        if (result == ReadResult::Timeout || result == ReadResult::Closed)
            return kNoAnswer;
        long code = 0;
        // Split succeeds only with at least one field, so index 0 exists. With maxCode 20, "ERR 7"
        // returns 7, while "ERR 0" and "ERR 21" are skipped.
        if (result == ReadResult::Line && (*answer)[0] == "OK")
            return 0;
        if (result == ReadResult::Line && (*answer)[0] == "ERR" && answer->size() == 2 &&
            CWireLine::ParseNumber((*answer)[1], 1, maxCode, &code))
            return static_cast<int>(code);
        onSkipped();
    }
}

bool CLineConnection::WriteFields(const std::vector<std::string>& fields)
{
    return WriteRaw(CWireLine::Join(fields) + "\n");
}

bool CLineConnection::WriteRaw(const std::string& bytes)
{
    // Held for the whole text so that lines from two threads cannot mix, even when send takes
    // several turns.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool CLineConnection::LocalEndpoint(std::string* address, uint16_t* port) const
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = {};
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET ||
        !inet_ntop(AF_INET, &local.sin_addr, text, sizeof text))
        return false;
    *address = text;
    *port = ntohs(local.sin_port);
    return true;
}

bool CLineConnection::PeerClosed()
{
    char byte;
    // Peeking leaves the byte for the next read. Unread data hides a close: the result stays false
    // until that data has been read.
    const ssize_t n = recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n == 0)
        return true;
    return n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

void CLineConnection::Shutdown()
{
    shutdown(m_fd, SHUT_RDWR);
}
