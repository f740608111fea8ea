#include "CLineServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CLineServer::CLineServer(Handler handler) : m_handler(std::move(handler)) {}

CLineServer::~CLineServer()
{
    Stop();
}

int CLineServer::Listen(const std::string& bindAddress, uint16_t port, uint16_t* boundPort)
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
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *boundPort = ntohs(address.sin_port);
    return fd;
}

bool CLineServer::Start(const std::string& bindAddress, uint16_t port)
{
    if (m_listenFd >= 0)
        return false;
    m_listenFd = Listen(bindAddress, port, &m_port);
    if (m_listenFd < 0)
        return false;
    m_stopping = false;
    m_acceptThread = std::thread(&CLineServer::AcceptLoop, this);
    return true;
}

void CLineServer::Stop()
{
    if (m_listenFd < 0)
        return;
    m_stopping = true;
    shutdown(m_listenFd, SHUT_RDWR);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    close(m_listenFd);
    m_listenFd = -1;
    std::list<Client> clients;
    {
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        clients.swap(m_clients);
    }
    for (Client& client : clients)
        client.connection->Shutdown();
    for (Client& client : clients)
        client.thread.join();
}

void CLineServer::AcceptLoop()
{
    while (!m_stopping) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE)
                continue;
            return;
        }
        ReapFinishedClients();
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        if (m_stopping) {
            close(fd);
            return;
        }
        m_clients.emplace_back();
        Client& client = m_clients.back();
        client.connection = std::make_unique<CLineConnection>(fd);
        client.thread = std::thread([this, &client] {
            m_handler(client.connection.get());
            // The peer sees the end now; the socket itself is closed when the client is reaped.
            client.connection->Shutdown();
            client.done = true;
        });
    }
}

void CLineServer::ReapFinishedClients()
{
    std::list<Client> finished;
    {
        std::lock_guard<std::mutex> lock(m_clientsMutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            auto next = std::next(it);
            if (it->done)
                finished.splice(finished.end(), m_clients, it);
            it = next;
        }
    }
    for (Client& client : finished)
        client.thread.join();
}
