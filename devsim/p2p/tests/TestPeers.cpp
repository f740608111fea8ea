/*
 * Loopback peers and client helpers for socket tests. The servers bind port 0 and publish the port
 * the kernel chose, so no test depends on a fixed number. The echo device serves from its own
 * thread, the scripted server from CLineServer's session threads, and the silent one needs no
 * thread because it never accepts. RoundTrip and CanConnect are the client side and share one
 * connect helper.
 */
#include "TestPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int ConnectLoopback(uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Ten seconds bound each recv, so a peer that never answers makes RoundTrip return what it has
    // instead of hanging.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

EchoDevice::EchoDevice()
{
    m_listenFd = CTcpAcceptor::Listen("127.0.0.1", 0, &m_port);
    m_thread = std::thread(&EchoDevice::Run, this);
}

EchoDevice::~EchoDevice()
{
    // Shutting the listener down makes the blocked accept fail, which ends Run; the descriptor is
    // closed after the join because Run still uses it. A client still connected keeps Run in recv,
    // so clients must close first.
    shutdown(m_listenFd, SHUT_RDWR);
    m_thread.join();
    close(m_listenFd);
}

void EchoDevice::Run()
{
    for (;;) {
        const int fd = accept(m_listenFd, nullptr, nullptr);
        if (fd < 0)
            return;
        char buffer[4096];
        ssize_t got;
        while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
            send(fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL);
        close(fd);
    }
}

ScriptedServer::ScriptedServer(std::vector<std::string> answers)
    : m_answers(std::move(answers)), m_server([this](CLineConnection* connection) {
          std::vector<std::string> request;
          for (;;) {
              const auto result = connection->ReadFields(&request, 30000);
              if (result == CLineConnection::ReadResult::Timeout || result == CLineConnection::ReadResult::Closed)
                  return;
              // Taken atomically because each connection has its own thread; malformed lines use
              // up an answer too.
              const size_t next = m_next++;
              if (next < m_answers.size())
                  connection->WriteRaw(m_answers[next]);
          }
      })
{
    m_server.Start("127.0.0.1", 0);
}

SilentServer::SilentServer()
{
    m_listenFd = CTcpAcceptor::Listen("127.0.0.1", 0, &m_port);
}

SilentServer::~SilentServer()
{
    close(m_listenFd);
}

uint16_t ClosedPort()
{
    uint16_t port = 0;
    const int fd = CTcpAcceptor::Listen("127.0.0.1", 0, &port);
    close(fd);
    return port;
}

std::string RoundTrip(uint16_t port, const std::string& text)
{
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return "";
    send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    std::string back;
    char buffer[4096];
    while (back.size() < text.size()) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        back.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return back;
}

bool CanConnect(uint16_t port)
{
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
