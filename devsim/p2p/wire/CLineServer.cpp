/*
 * Runs a line handler on each connection a CTcpAcceptor accepts. The factory lambda wraps the
 * socket in a session, whose thread runs the handler; the socket closes when the session is
 * destroyed. ServeRequests is a ready-made loop that a handler can call.
 */
#include "CLineServer.h"

#include <memory>

#include "platform/Platform.h"

namespace {
class CLineSession : public CTcpAcceptor::Session {
public:
    CLineSession(int socketFd, CLineServer::Handler handler) : m_connection(socketFd), m_handler(std::move(handler)) {}
    void Run() override { m_handler(&m_connection); }
    void Shutdown() override { m_connection.Shutdown(); }

private:
    CLineConnection m_connection;
    CLineServer::Handler m_handler;
};
}  // namespace

CLineServer::CLineServer(Handler handler)
    : m_acceptor([handler = std::move(handler)](int fd) -> std::unique_ptr<CTcpAcceptor::Session> {
          // Each session gets its own copy of the handler, but whatever the handler captured by
          // pointer or reference is shared between client threads.
          return std::make_unique<CLineSession>(fd, handler);
      })
{
}

void CLineServer::ServeRequests(CLineConnection* connection, int idleTimeoutMs, const std::string& service,
                                const std::function<Fields(const Fields&)>& answer)
{
    for (;;) {
        // The idle limit starts afresh with each line, malformed ones included.
        Fields request;
        const CLineConnection::ReadResult result = connection->ReadFields(&request, idleTimeoutMs);
        if (result == CLineConnection::ReadResult::Malformed) {
            platform::OutputDebugString(service + ": dropped a malformed request");
            continue;
        }
        if (result != CLineConnection::ReadResult::Line || !connection->WriteFields(answer(request)))
            return;
    }
}
