/*
 * Runs a line-based request server through which clients log in and have forwarded local ports
 * opened to devices looked up by id. Serve handles one connection: it keeps the login flag and the
 * list of ports that connection opened, and passes both to Answer, which picks the handler for the
 * verb. The forwarders themselves sit in m_ports, shared by all connections and guarded by m_mutex
 * together with the identities and settings. A port closes through UNMAP, at the end of its
 * connection, or in Stop.
 */
#include "CSimP2PPortServer.h"

#include <algorithm>

#include "CPortForwarder.h"
#include "P2PWireCodes.h"
#include "platform/Platform.h"
#include "wire/CLineServer.h"
#include "wire/CWireLine.h"

namespace {
constexpr int kIdleTimeoutMs = 24 * 3600 * 1000;   // a logged-in client may stay quiet for long

std::vector<std::string> Error(int code)
{
    return {"ERR", std::to_string(code)};
}

// Leaves *port untouched on failure. The range check comes before the cast because a narrowed
// value would look valid: 70000 would turn into 4464.
bool ParsePort(const std::string& text, uint16_t* port)
{
    long value = 0;
    if (!CWireLine::ParseNumber(text, 1, 65535, &value))
        return false;
    *port = static_cast<uint16_t>(value);
    return true;
}
}  // namespace

CSimP2PPortServer::CSimP2PPortServer()
    : m_server(std::make_unique<CLineServer>([this](CLineConnection* c) { Serve(c); }))
{
}

CSimP2PPortServer::~CSimP2PPortServer()
{
    Stop();
}

bool CSimP2PPortServer::Start(const std::string& bindAddress, uint16_t port)
{
    if (!m_server->Start(bindAddress, port))
        return false;
    platform::OutputDebugString("p2p port server: listening on " + bindAddress + ":" + std::to_string(Port()));
    return true;
}

uint16_t CSimP2PPortServer::Port() const
{
    return m_server->Port();
}

void CSimP2PPortServer::Stop()
{
    m_server->Stop();
    // The table is emptied under the lock, but the forwarders are destroyed after it is released,
    // so closing relays does not block other users of the mutex. A session ending at the same time
    // finds its port gone, and ClosePort then does nothing.
    std::map<uint16_t, std::unique_ptr<CPortForwarder>> ports;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ports.swap(m_ports);
    }
    ports.clear();
}

void CSimP2PPortServer::SetIdentities(const std::vector<SimCloudIdentity>& identities)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identities.clear();
    // If an id occurs twice, the later entry wins.
    for (const SimCloudIdentity& identity : identities)
        m_identities[identity.id] = identity;
}

void CSimP2PPortServer::SetLogin(const std::string& name, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginName = name;
    m_loginPassword = password;
}

void CSimP2PPortServer::SetDeviceStateServer(const std::string& address, uint16_t port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stateAddress = address;
    m_statePort = port;
}

size_t CSimP2PPortServer::OpenPortCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ports.size();
}

void CSimP2PPortServer::Serve(CLineConnection* connection)
{
    // These locals are the whole session state. The lambda holds them by reference, so it must not
    // be called once ServeRequests has returned.
    bool loggedIn = false;
    std::vector<uint16_t> sessionPorts;
    CLineServer::ServeRequests(connection, kIdleTimeoutMs, "p2p port server",
                               [&](const std::vector<std::string>& request) {
                                   return Answer(connection, request, &loggedIn, &sessionPorts);
                               });
    // The tunnels of a client die with its connection.
    for (uint16_t port : sessionPorts)
        ClosePort(port);
}

std::vector<std::string> CSimP2PPortServer::AnswerBest(CLineConnection* connection)
{
    // The best server is this one, at the address the client reached it by.
    std::string address;
    uint16_t port = 0;
    if (!connection->LocalEndpoint(&address, &port))
        return Error(kP2PBadRequest);
    return {"OK", address, std::to_string(port)};
}

std::vector<std::string> CSimP2PPortServer::Answer(CLineConnection* connection, const std::vector<std::string>& request,
                                                   bool* loggedIn, std::vector<uint16_t>* sessionPorts)
{
    const std::string& verb = request[0];
    // BEST, PING and HELLO are answered without a login, since a client needs them before it has
    // one.
    if (verb == "BEST")
        return AnswerBest(connection);
    if (verb == "PING")
        return {"OK"};
    if (verb == "HELLO")
        return AnswerLogin(request, loggedIn);
    // Unknown verbs are turned away before the login check: without a login, an unknown verb gets
    // 63400, while MAP gets 63102.
    if (verb != "MAP" && verb != "UNMAP" && verb != "MODE")
        return Error(kP2PBadRequest);
    if (!*loggedIn)
        return Error(kP2PLoginRefused);
    if (verb == "MAP")
        return AnswerMap(request, sessionPorts);
    if (verb == "UNMAP")
        return AnswerUnmap(request, sessionPorts);
    return AnswerMode(request);
}

std::vector<std::string> CSimP2PPortServer::AnswerLogin(const std::vector<std::string>& request, bool* loggedIn)
{
    if (request.size() != 3)
        return Error(kP2PBadRequest);
    // The flag is overwritten by each well-formed HELLO, so a failed second login also ends an
    // earlier good one. Ports already opened stay until the connection ends.
    std::lock_guard<std::mutex> lock(m_mutex);
    *loggedIn = m_loginName.empty() || (request[1] == m_loginName && request[2] == m_loginPassword);
    if (!*loggedIn) {
        platform::OutputDebugString("p2p port server: refused a login");
        return Error(kP2PLoginRefused);
    }
    return {"OK", m_stateAddress, std::to_string(m_statePort)};
}

std::vector<std::string> CSimP2PPortServer::AnswerMap(const std::vector<std::string>& request,
                                                      std::vector<uint16_t>* sessionPorts)
{
    if (request.size() != 3)
        return Error(kP2PBadRequest);
    // A copy is taken so that the lock can be dropped before the forwarder starts; a concurrent
    // SetIdentities cannot change it midway.
    SimCloudIdentity identity;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_identities.find(request[1]);
        if (found == m_identities.end()) {
            platform::OutputDebugString("p2p port server: unknown id " + request[1]);
            return Error(kP2PUnknownId);
        }
        identity = found->second;
    }
    if (!identity.online)
        return Error(kP2PDeviceOffline);
    auto forwarder = std::make_unique<CPortForwarder>(identity.address, identity.port);
    // A forwarder that cannot start is reported with the same code as an offline device.
    if (!forwarder->Start())
        return Error(kP2PDeviceOffline);
    const uint16_t port = forwarder->Port();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports[port] = std::move(forwarder);
    }
    // Recording the port here is what lets UNMAP accept it and Serve close it later.
    sessionPorts->push_back(port);
    platform::OutputDebugString("p2p port server: id " + identity.id + " on local port " + std::to_string(port));
    return {"OK", std::to_string(port)};
}

std::vector<std::string> CSimP2PPortServer::AnswerUnmap(const std::vector<std::string>& request,
                                                        std::vector<uint16_t>* sessionPorts)
{
    uint16_t port = 0;
    if (request.size() != 2 || !ParsePort(request[1], &port))
        return Error(kP2PBadRequest);
    // Only the session's own list is searched, so a client cannot close a port that another
    // connection opened.
    const auto mine = std::find(sessionPorts->begin(), sessionPorts->end(), port);
    if (mine == sessionPorts->end())
        return Error(kP2PNoSuchPort);
    // Forgotten before it is closed, so that Serve does not close the same number again at the
    // end, when it may already belong to another session's new forwarder.
    sessionPorts->erase(mine);
    ClosePort(port);
    return {"OK"};
}

std::vector<std::string> CSimP2PPortServer::AnswerMode(const std::vector<std::string>& request)
{
    uint16_t port = 0;
    if (request.size() != 2 || !ParsePort(request[1], &port))
        return Error(kP2PBadRequest);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ports.count(port) == 0)
        return Error(kP2PNoSuchPort);
    return {"OK", std::to_string(kP2PModeForwarded)};
}

// Moves the forwarder out under the lock and stops it after the lock is released. A port missing
// from the table is normal, because Stop may have emptied it first.
void CSimP2PPortServer::ClosePort(uint16_t port)
{
    std::unique_ptr<CPortForwarder> forwarder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_ports.find(port);
        if (found == m_ports.end())
            return;
        forwarder = std::move(found->second);
        m_ports.erase(found);
    }
    forwarder->Stop();
}
