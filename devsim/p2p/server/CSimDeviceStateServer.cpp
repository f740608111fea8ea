/*
 * Answers STATE requests, one text line each, with OK and then a 1 or 0 for each listed id, in
 * request order. CLineServer hands each connection to Serve, whose request loop calls Answer.
 * SetIdentities refills the id table under the same mutex that Answer holds, so a query sees
 * either the old table or the new one, not a half-filled one.
 */
#include "CSimDeviceStateServer.h"

#include "platform/Platform.h"
#include "wire/CLineServer.h"

namespace {
// 24 hours come to 86,400,000 ms, which still fits a 32-bit int.
constexpr int kIdleTimeoutMs = 24 * 3600 * 1000;
}

CSimDeviceStateServer::CSimDeviceStateServer()
    : m_server(std::make_unique<CLineServer>([this](CLineConnection* c) { Serve(c); }))
{
}

CSimDeviceStateServer::~CSimDeviceStateServer()
{
    Stop();
}

bool CSimDeviceStateServer::Start(const std::string& bindAddress, uint16_t port)
{
    if (!m_server->Start(bindAddress, port))
        return false;
    platform::OutputDebugString("device-state server: listening on port " + std::to_string(Port()));
    return true;
}

uint16_t CSimDeviceStateServer::Port() const
{
    return m_server->Port();
}

void CSimDeviceStateServer::Stop()
{
    m_server->Stop();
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
    CLineServer::ServeRequests(connection, kIdleTimeoutMs, "device-state server",
                               [this](const std::vector<std::string>& request) { return Answer(request); });
}

std::vector<std::string> CSimDeviceStateServer::Answer(const std::vector<std::string>& request) const
{
    // Reads the verb unchecked, so a request must hold at least one field.
    if (request[0] != "STATE")
        return {"ERR", "400"};
    std::vector<std::string> answer{"OK"};
    std::lock_guard<std::mutex> lock(m_mutex);
    // Starts at 1 to skip the verb. An unknown id answers 0, just like an offline one.
    for (size_t i = 1; i < request.size(); ++i) {
        const auto found = m_online.find(request[i]);
        answer.push_back(found != m_online.end() && found->second ? "1" : "0");
    }
    return answer;
}
