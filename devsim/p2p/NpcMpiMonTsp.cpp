// The exported calls: each checks its arguments, finds the session and hands over. No exception
// leaves the library.

#include "NpcMpiMonTsp.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "CTspLog.h"
#include "CTspSession.h"
#include "server/P2PWireCodes.h"
#include "wire/CHandleRegistry.h"
#include "wire/CHostAddress.h"
#include "wire/CLineConnection.h"

#define NPC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
CHandleRegistry<CTspSession>& Sessions()
{
    return CHandleRegistry<CTspSession>::Instance();
}

// The last state of each freed session, so that its handle still reads as it ended.
std::mutex g_endedMutex;
// Guarded by g_endedMutex; consulted only after the handle was not found among the live sessions.
std::map<uint64_t, int> g_endedStates;

void FreeEndedSessions()
{
    // The removed sessions come back with their handles, so their states can be recorded before
    // `ended` releases them. A call still running on one keeps it alive through its own
    // shared_ptr.
    auto ended = Sessions().RemoveIf([](CTspSession& session) { return session.Ended(); });
    std::lock_guard<std::mutex> lock(g_endedMutex);
    // An ended session never becomes connected again, so the state stored here stays right.
    for (auto& entry : ended)
        g_endedStates[entry.first] = entry.second->ConnectionState();
}

// The state of a freed session, or -1 for a handle that never was one.
int EndedState(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(g_endedMutex);
    const auto found = g_endedStates.find(handle);
    // Session states run from 0 to 3, so -1 cannot be mistaken for one.
    return found != g_endedStates.end() ? found->second : -1;
}

constexpr int kBadArgument = -1;
constexpr int kBestServerTimeoutMs = 5000;
constexpr size_t kBestAddressSize = 32;
constexpr size_t kDeviceIdSize = 64;

std::string Text(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty text.
    return text ? std::string(text) : std::string();
}

std::string EntryId(const void* entry)
{
    const char* id = static_cast<const char*>(entry);
    // Reads at most 64 bytes, so an id without a NUL in its field ends there, and a longer device
    // id is cut to 64 characters. Callers check for null first.
    return std::string(id, strnlen(id, kDeviceIdSize));
}

template <typename Body>
int Guarded(Body body)
{
    // The exported functions have C linkage and their callers may not be C++, so an exception such
    // as a failed allocation is turned into kBadArgument here.
    try {
        return body();
    } catch (...) {
        CTspLog::Instance().Write("internal error");
        return kBadArgument;
    }
}

// Runs `body` on the session of `handle`; a freed session answers as a session that has lost its
// connection does, an unknown handle with kBadArgument.
template <typename Body>
int WithSession(uint64_t handle, Body body)
{
    return Guarded([&] {
        // This shared_ptr keeps the session alive until `body` returns, even if another thread's
        // FreeEndedSessions removes it meanwhile.
        const auto session = Sessions().Find(handle);
        if (session)
            return body(*session);
        const int ended = EndedState(handle);
        if (ended < 0)
            return kBadArgument;
        // A session freed in state 3 answers kP2PLoginRefused, one freed in state 0 kP2PTimeout:
        // the same codes Request gives for a session that is still registered.
        return ended == CTspSession::kRefused ? kP2PLoginRefused : kP2PTimeout;
    });
}

int AskBestServer(const std::string& addressText, uint32_t defaultPort, char* bestAddr, uint32_t* bestPort)
{
    std::string ip;
    uint16_t port = 0;
    // The exported caller has already limited defaultPort to 65535, so the cast loses nothing.
    if (!CHostAddress::Resolve(addressText, static_cast<uint16_t>(defaultPort), &ip, &port)) {
        CTspLog::Instance().Write("bad port-server address \"" + addressText + "\"");
        return kP2PTimeout;
    }
    std::unique_ptr<CLineConnection> connection = CLineConnection::Connect(ip, port, kBestServerTimeoutMs);
    if (!connection) {
        CTspLog::Instance().Write("cannot reach the port server at " + ip + ":" + std::to_string(port));
        return kP2PTimeout;
    }
    std::vector<std::string> answer;
    // BEST goes out without a HELLO, on a connection that is dropped when this function returns.
    const int result = CTspSession::Exchange(connection.get(), {"BEST"}, kBestServerTimeoutMs, &answer);
    if (result != 0)
        return result;
    std::string bestIp;
    uint16_t best = 0;
    // The two fields are joined with a colon so that one Resolve call checks address and port
    // together. Until all checks have passed, neither output is written.
    if (answer.size() != 3 || answer[1].size() >= kBestAddressSize ||
        !CHostAddress::Resolve(answer[1] + ":" + answer[2], 0, &bestIp, &best)) {
        CTspLog::Instance().Write("dropped a malformed answer to BEST");
        return kP2PTimeout;
    }
    // Clearing the whole field first supplies the NUL, since the copy below brings none.
    std::memset(bestAddr, 0, kBestAddressSize);
    std::memcpy(bestAddr, bestIp.data(), bestIp.size());
    *bestPort = best;
    return 0;
}
}  // namespace

NPC_EXPORT int NPC_F_MPI_MON_DNP_CheckSrvConnState(uint64_t hServer)
{
    return Guarded([&] {
        const auto session = Sessions().Find(hServer);
        if (session)
            return session->ConnectionState();
        // This call returns a state, not a result code, so it does not use WithSession: an unknown
        // handle reads as kNotConnected instead of kBadArgument.
        const int ended = EndedState(hServer);
        return ended >= 0 ? ended : static_cast<int>(CTspSession::kNotConnected);
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_GetBestSrv(const char* srvAddr, uint32_t srvPort, char* bestAddr, uint32_t* bestPort)
{
    if (!bestAddr || !bestPort || srvPort > 65535)
        return kBadArgument;
    return Guarded([&] { return AskBestServer(Text(srvAddr), srvPort, bestAddr, bestPort); });
}

NPC_EXPORT uint64_t NPC_F_MPI_MON_DNP_CreateDevNetPortServer(const char* srvAddr, uint32_t srvPort,
                                                             const char* loginName, const char* loginPassword,
                                                             int /*mode*/)
{
    try {
        std::string ip;
        uint16_t port = 0;
        // The range is tested before the cast, which would otherwise turn 65616 into port 80.
        if (srvPort > 65535 || !CHostAddress::Resolve(Text(srvAddr), static_cast<uint16_t>(srvPort), &ip, &port))
            return 0;
        // Ended sessions are freed only here, so one stays registered until the next session is
        // created.
        FreeEndedSessions();
        // Start calls shared_from_this, which needs the session to be owned by a shared_ptr
        // already.
        auto session = std::make_shared<CTspSession>(ip, port, Text(loginName), Text(loginPassword));
        // Returns without waiting for the connection; a failed login shows up later in the
        // session's state, not in the handle.
        session->Start();
        return Sessions().Add(std::move(session));
    } catch (...) {
        return 0;
    }
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_SetPrivateTrans(uint64_t hServer, int enable, int value)
{
    return WithSession(hServer, [&](CTspSession& session) {
        session.SetPrivateTransport(enable, value);
        return 0;
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_AddPortByChNo(uint64_t hServer, const char* devId, int channel, uint16_t* localPort,
                                               int timeoutMs)
{
    return WithSession(hServer, [&](CTspSession& session) {
        // The arguments are checked inside the body, so the handle is judged first: a freed
        // session gives its own code even when devId is null.
        if (!devId || !*devId || !localPort)
            return kBadArgument;
        // A negative time-out becomes 0, which means no waiting for a login still under way.
        return session.AddPort(EntryId(devId), channel, timeoutMs > 0 ? timeoutMs : 0, localPort);
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_DelPort(uint64_t hServer, uint32_t localPort)
{
    return WithSession(hServer, [&](CTspSession& session) { return session.DeletePort(localPort); });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_GetDevConnectMode(uint64_t hServer, uint32_t localPort, int* mode)
{
    return WithSession(hServer, [&](CTspSession& session) {
        return mode ? session.ConnectMode(localPort, mode) : kBadArgument;
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_DevState_ClearList(uint64_t hServer)
{
    return WithSession(hServer, [&](CTspSession& session) {
        session.ClearStateList();
        return 0;
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_DevState_AddDev(uint64_t hServer, const void* entry)
{
    return WithSession(hServer, [&](CTspSession& session) {
        if (!entry)
            return kBadArgument;
        // Only the id is taken from the record, as a copy, so the caller may reuse the record
        // afterwards.
        session.AddStateDevice(EntryId(entry));
        return 0;
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_DevState_RequQueryDevState(uint64_t hServer, int32_t* answered, int timeoutMs)
{
    // Cleared before the handle is looked up, so the count is 0 after any failure; QueryStates
    // sets it only on success.
    if (answered)
        *answered = 0;
    return WithSession(hServer, [&](CTspSession& session) {
        return session.QueryStates(timeoutMs > 0 ? timeoutMs : 0, answered);
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_DevState_GetDevState(uint64_t hServer, const void* entry, uint32_t* state)
{
    return WithSession(hServer, [&](CTspSession& session) {
        if (!entry || !state)
            return kBadArgument;
        return session.DeviceState(EntryId(entry), state);
    });
}

NPC_EXPORT int NPC_F_MPI_MON_DNP_GetLogData(int maxLength, int* length, char* buffer, int timeoutMs)
{
    if (!length || !buffer || maxLength <= 0)
        return kBadArgument;
    return Guarded([&] {
        // One byte is reserved for the NUL. With maxLength 1, Take gets a limit of 0, removes
        // nothing from the log and yields an empty text.
        const std::string text = CTspLog::Instance().Take(static_cast<size_t>(maxLength - 1), timeoutMs);
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        *length = static_cast<int>(text.size());
        return 0;
    });
}
