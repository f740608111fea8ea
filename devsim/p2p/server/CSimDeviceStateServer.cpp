#include "CSimDeviceStateServer.h"

#include "platform/Platform.h"
#include "wire/CLineServer.h"

namespace {
constexpr int kIdleTimeoutMs = 24 * 3600 * 1000;
}

CSimDeviceStateServer::CSimDeviceStateServer() = default;

CSimDeviceStateServer::~CSimDeviceStateServer()
{
    Stop();
}

bool CSimDeviceStateServer::Start(const std::string& bindAddress, uint16_t port)
{
    if (m_server)
        return false;
    auto server = std::make_unique<CLineServer>([this](CLineConnection* c) { Serve(c); });
    if (!server->Start(bindAddress, port))
        return false;
    m_server = std::move(server);
    platform::OutputDebugString("device-state server: listening on port " + std::to_string(Port()));
    return true;
}

uint16_t CSimDeviceStateServer::Port() const
{
    return m_server ? m_server->Port() : 0;
}

void CSimDeviceStateServer::Stop()
{
    if (m_server)
        m_server->Stop();
    m_server.reset();
}

void CSimDeviceStateServer::SetIdentities(const std::vector<SimCloudIdentity>& identities)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_online.clear();
    for (const SimCloudIdentity& identity : identities)
        m_online[identity.id] = identity.online;
}

void CSimDeviceStateServer::Serve(CLineConnection* connection)
{
    for (;;) {
        std::vector<std::string> request;
        const CLineConnection::ReadResult result = connection->ReadFields(&request, kIdleTimeoutMs);
        if (result == CLineConnection::ReadResult::Malformed) {
            platform::OutputDebugString("device-state server: dropped a malformed request");
            continue;
        }
        if (result != CLineConnection::ReadResult::Line || !connection->WriteFields(Answer(request)))
            break;
    }
}

std::vector<std::string> CSimDeviceStateServer::Answer(const std::vector<std::string>& request) const
{
    if (request[0] != "STATE")
        return {"ERR", "400"};
    std::vector<std::string> answer{"OK"};
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 1; i < request.size(); ++i) {
        const auto found = m_online.find(request[i]);
        answer.push_back(found != m_online.end() && found->second ? "1" : "0");
    }
    return answer;
}
