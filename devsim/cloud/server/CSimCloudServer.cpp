/*
 * Answers the line requests of the cloud service. The line server hands each connection to Serve,
 * which passes every request to Answer; Answer finds the name in a table, checks the field count
 * and calls the store, whose result code becomes an OK or ERR answer. Requests and the public
 * setters work on the same store, so accounts can be replaced while the server runs.
 */
#include "CSimCloudServer.h"

#include <functional>

#include "CCloudAccountStore.h"
#include "platform/Platform.h"
#include "wire/CLineServer.h"
#include "wire/CWireLine.h"

namespace {
constexpr int kRequestWaitMs = 30000;   // a client sends its request right after connecting
constexpr int kMaxPageSize = 1000;
// Given for requests that fail before they reach the store, so it is not among the store's own
// codes.
constexpr int kBadRequest = 400;

using Fields = std::vector<std::string>;

Fields Error(int code)
{
    return {"ERR", std::to_string(code)};
}

// For results that carry no data: 0 gives {"OK"}, 409 gives {"ERR", "409"}.
Fields Done(int code)
{
    return code == 0 ? Fields{"OK"} : Error(code);
}

}  // namespace

struct CSimCloudServer::Impl {
    CCloudAccountStore store;
    // Declared after store and so destroyed before it, because the handler it holds uses the
    // store.
    std::unique_ptr<CLineServer> server;

    void Serve(CLineConnection* connection);
    Fields Answer(CLineConnection* connection, const Fields& request);
    Fields AnswerList(const Fields& request);
};

// The connection goes along with each request because BEST answers with that connection's local
// address.
void CSimCloudServer::Impl::Serve(CLineConnection* connection)
{
    CLineServer::ServeRequests(connection, kRequestWaitMs, "cloud service",
                               [&](const Fields& request) { return Answer(connection, request); });
}

Fields CSimCloudServer::Impl::Answer(CLineConnection* connection, const Fields& request)
{
    // Request name -> field count and what it does; every field is checked before use.
    using Handler = std::function<Fields(const Fields&)>;
    // The count includes the name itself: LOGIN, user and password make 3, so that handler may
    // read r[1] and r[2] without a check. A handler that starts to read a further field needs a
    // higher count.
    const std::map<std::string, std::pair<size_t, Handler>> handlers = {
        {"BEST", {2, [connection](const Fields&) {
             // Service and authentication are both this server, at the address the client reached.
             std::string address;
             uint16_t port = 0;
             if (!connection->LocalEndpoint(&address, &port))
                 return Error(kBadRequest);
             // Two address and port pairs, the service first and the authentication second.
             return Fields{"OK", address, std::to_string(port), address, std::to_string(port)};
         }}},
        {"LOGIN", {3, [this](const Fields& r) {
             std::string token;
             const int result = store.Login(r[1], r[2], &token);
             // The log line gives the user and the code but leaves the password out; a test
             // searches stderr for it.
             if (result != 0)
                 platform::OutputDebugString("cloud service: login of " + r[1] + " refused (" +
                                             std::to_string(result) + ")");
             return result == 0 ? Fields{"OK", token} : Error(result);
         }}},
        {"LOGOUT", {2, [this](const Fields& r) { store.Logout(r[1]); return Fields{"OK"}; }}},
        {"LIST", {5, [this](const Fields& r) { return AnswerList(r); }}},
        {"REGCODE", {2, [this](const Fields& r) { return Done(store.RequestRegisterCode(r[1])); }}},
        {"REGISTER", {4, [this](const Fields& r) { return Done(store.Register(r[1], r[2], r[3])); }}},
        {"RESETCODE", {2, [this](const Fields& r) { return Done(store.RequestResetCode(r[1])); }}},
        {"RESET", {4, [this](const Fields& r) { return Done(store.ResetPassword(r[1], r[2], r[3])); }}},
        {"ADD", {4, [this](const Fields& r) { return Done(store.AddDevice(r[1], r[2], r[3])); }}},
        {"DEL", {3, [this](const Fields& r) { return Done(store.DeleteDevice(r[1], r[2])); }}},
        {"EDIT", {4, [this](const Fields& r) { return Done(store.EditDevice(r[1], r[2], r[3])); }}},
        {"SHARE", {6, [this](const Fields& r) { return Done(store.ShareDevice(r[1], r[2], r[3])); }}},
    };
    const auto found = handlers.find(request[0]);
    // The size test has to come before the call, since handlers index the fields directly. An
    // unknown name and a wrong count get the same 400.
    if (found == handlers.end() || request.size() != found->second.first)
        return Error(kBadRequest);
    return found->second.second(request);
}

Fields CSimCloudServer::Impl::AnswerList(const Fields& request)
{
    long page = 0, pageSize = 0;
    // These ranges also keep both values within int, so the casts below lose nothing. Page -1,
    // page size 0 and page size 5000 all get 400.
    if (!CWireLine::ParseNumber(request[3], 0, 0x7FFFFFFF, &page) ||
        !CWireLine::ParseNumber(request[4], 1, kMaxPageSize, &pageSize))
        return Error(kBadRequest);
    int total = 0;
    std::vector<CloudListEntry> entries;
    const int result = store.List(request[1], request[2], static_cast<int>(page), static_cast<int>(pageSize), &total,
                                  &entries);
    if (result != 0)
        return Error(result);
    // The total under the key, then the number of entries in this answer, then six fields for each
    // entry. Page 2 of 450 devices at 200 a page starts with OK 450 50, and 300 fields follow.
    Fields answer{"OK", std::to_string(total), std::to_string(entries.size())};
    for (const CloudListEntry& entry : entries) {
        answer.insert(answer.end(), {std::to_string(entry.kind), entry.name, entry.id, entry.altId, entry.user,
                                     entry.password});
    }
    return answer;
}

CSimCloudServer::CSimCloudServer() : m_impl(std::make_unique<Impl>())
{
    // The lambda keeps this, so the object must stay at its address; the deleted copy operations,
    // which also rule out moving, see to that.
    m_impl->server = std::make_unique<CLineServer>([this](CLineConnection* c) { m_impl->Serve(c); });
}

CSimCloudServer::~CSimCloudServer()
{
    // Runs before the members are destroyed, while m_impl can still serve a handler.
    Stop();
}

bool CSimCloudServer::Start(const std::string& bindAddress, uint16_t port)
{
    if (!m_impl->server->Start(bindAddress, port))
        return false;
    // Port() and not the argument, which is 0 when an ephemeral port was asked for.
    platform::OutputDebugString("cloud service: listening on " + bindAddress + ":" + std::to_string(Port()));
    return true;
}

uint16_t CSimCloudServer::Port() const
{
    return m_impl->server->Port();
}

void CSimCloudServer::Stop()
{
    m_impl->server->Stop();
}

void CSimCloudServer::SetIdentities(const std::vector<SimCloudIdentity>& identities)
{
    m_impl->store.SetIdentities(identities);
}

void CSimCloudServer::SetAccounts(const std::vector<SimCloudAccount>& accounts)
{
    m_impl->store.SetAccounts(accounts);
}

std::string CSimCloudServer::PendingCode(const std::string& account) const
{
    return m_impl->store.PendingCode(account);
}
