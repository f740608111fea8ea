/*
 * Accepts TCP connections on one thread and runs a session per connection on another. Start opens
 * the listener and launches AcceptLoop, which creates sessions and reaps finished ones; Stop ends
 * the loop first and the sessions after it. Each session thread holds a reference to its Running
 * entry, so entries live in a std::list, where swap and splice move them without changing their
 * address. Start and Stop use m_listenFd without a lock, so they must not run at the same time.
 */
#include "CTcpAcceptor.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

CTcpAcceptor::CTcpAcceptor(SessionFactory factory) : m_factory(std::move(factory)) {}

CTcpAcceptor::~CTcpAcceptor()
{
    Stop();
}

int CTcpAcceptor::Listen(const std::string& bindAddress, uint16_t port, uint16_t* boundPort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, bindAddress.empty() ? "127.0.0.1" : bindAddress.c_str(), &address.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t length = sizeof address;
    // getsockname reads back the port, since a request for 0 lets the kernel choose one.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *boundPort = ntohs(address.sin_port);
    return fd;
}

bool CTcpAcceptor::Start(const std::string& bindAddress, uint16_t port)
{
    if (m_listenFd >= 0)
        return false;
    m_listenFd = Listen(bindAddress, port, &m_port);
    if (m_listenFd < 0)
        return false;
    // Cleared before the thread starts, because AcceptLoop tests it first; a Start after a Stop
    // depends on this.
    m_stopping = false;
    m_acceptThread = std::thread(&CTcpAcceptor::AcceptLoop, this);
    return true;
}

void CTcpAcceptor::Stop()
{
    if (m_listenFd < 0)
        return;
    m_stopping = true;
    // Wakes the blocked accept4. The descriptor is closed only after the join, so the loop cannot
    // use a number that has since been given to another socket.
    shutdown(m_listenFd, SHUT_RDWR);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    close(m_listenFd);
    m_listenFd = -1;
    m_port = 0;
    std::list<Running> sessions;
    {
        std::lock_guard<std::mutex> lock(m_sessionsMutex);
        sessions.swap(m_sessions);
    }
    // All are woken before the first join, so they end side by side rather than one after another.
    for (Running& running : sessions)
        running.session->Shutdown();
    for (Running& running : sessions)
        running.thread.join();
}

void CTcpAcceptor::AcceptLoop()
{
    while (!m_stopping) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of file handles: give finished sessions back and wait instead of spinning.
                ReapFinishedSessions();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            return;
        }
        ReapFinishedSessions();
        std::lock_guard<std::mutex> lock(m_sessionsMutex);
        // Stop may have begun since accept4 returned; no session owns the socket yet, so it is
        // closed by hand.
        if (m_stopping) {
            close(fd);
            return;
        }
        m_sessions.emplace_back();
        Running& running = m_sessions.back();
        running.session = m_factory(fd);
        try {
            running.thread = std::thread([&running] {
                running.session->Run();
                // The peer sees the end now; the socket itself is closed when the session is reaped.
                running.session->Shutdown();
                running.done = true;
            });
        } catch (const std::system_error&) {
            // No thread for it: this one connection is refused, the server goes on.
            m_sessions.pop_back();
        }
    }
}

void CTcpAcceptor::ReapFinishedSessions()
{
    std::list<Running> finished;
    {
        std::lock_guard<std::mutex> lock(m_sessionsMutex);
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            // Taken before the splice, after which the iterator walks the finished list instead.
            auto next = std::next(it);
            if (it->done)
                finished.splice(finished.end(), m_sessions, it);
            it = next;
        }
    }
    // Setting done is the last step of a session thread, so these joins are short. The sessions
    // are destroyed when the local list goes out of scope.
    for (Running& running : finished)
        running.thread.join();
}
