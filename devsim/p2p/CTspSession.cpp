/*
 * A detached thread dials the port server, sends HELLO and, on success, publishes the connection
 * and the state server's address under m_stateMutex. Port requests wait for or check that state,
 * then go through Request, which holds m_requestMutex for a whole exchange but m_stateMutex only
 * briefly. Device-state queries open their own connection to the address learned at login and keep
 * their results under m_listMutex. A time-out on the port connection ends the session, while a
 * failed state query leaves it connected.
 */
#include "CTspSession.h"

#include <chrono>

#include "CTspLog.h"
#include "server/P2PWireCodes.h"
#include "wire/CDeadline.h"
#include "wire/CWireLine.h"

namespace {
constexpr int kConnectTimeoutMs = 5000;
constexpr int kLoginAnswerMs = 5000;
constexpr int kRequestTimeoutMs = 5000;

}  // namespace

CTspSession::CTspSession(const std::string& address, uint16_t port, const std::string& loginName,
                         const std::string& loginPassword)
    : m_address(address), m_port(port), m_loginName(loginName), m_loginPassword(loginPassword)
{
}

CTspSession::~CTspSession()
{
    // The connect thread holds a reference to the session, so ConnectAndLogin has finished by the
    // time this runs.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_connection)
        m_connection->Shutdown();
}

void CTspSession::Start()
{
    // Set before the thread exists, so that a WaitForLogin right after Start waits instead of
    // returning on the initial kNotConnected.
    SetState(kConnecting);
    // Detached, so that its stack goes as soon as it is done; it holds the session until then.
    std::thread([self = shared_from_this()] {
        self->ConnectAndLogin();
        // Comes last, when the final state is already in place; Ended() relies on that order.
        self->m_connectDone = true;
    }).detach();
}

bool CTspSession::Ended()
{
    // Without the first test a session still in kConnecting would count as ended and could be
    // freed before its login is decided.
    return m_connectDone && ConnectionState() != kConnected;
}

void CTspSession::SetState(int state)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_state = state;
    }
    m_stateChanged.notify_all();
}

void CTspSession::ConnectAndLogin()
{
    std::unique_ptr<CLineConnection> connection = CLineConnection::Connect(m_address, m_port, kConnectTimeoutMs);
    if (!connection) {
        CTspLog::Instance().Write("cannot reach the port server at " + m_address + ":" + std::to_string(m_port));
        SetState(kNotConnected);
        return;
    }
    std::vector<std::string> answer;
    // The connection is still local to this thread, so no other caller can put a request on it
    // before the login answer is in.
    const int result = Exchange(connection.get(), {"HELLO", m_loginName, m_loginPassword}, kLoginAnswerMs, &answer);
    long statePort = 0;
    // A successful login needs exactly three fields, with the state server's address in answer[1]
    // and its port in answer[2]. The range check makes the later cast to 16 bits lossless.
    if (result == 0 && (answer.size() != 3 || !CWireLine::ParseNumber(answer[2], 0, 65535, &statePort))) {
        CTspLog::Instance().Write("dropped a malformed login answer");
        SetState(kNotConnected);
        return;
    }
    if (result != 0) {
        CTspLog::Instance().Write(result == kP2PLoginRefused ? "the port server refused the login"
                                                             : "no login answer from the port server");
        SetState(result == kP2PLoginRefused ? kRefused : kNotConnected);
        return;
    }
    {
        // Everything changes under one lock, so whoever sees kConnected also finds m_connection
        // set; ConnectionState and Request use it without a null check.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_stateServerAddress = answer[1];
        m_stateServerPort = static_cast<uint16_t>(statePort);
        m_connection = std::move(connection);
        m_state = kConnected;
    }
    m_stateChanged.notify_all();
    CTspLog::Instance().Write("connected to the port server at " + m_address + ":" + std::to_string(m_port));
}

int CTspSession::ConnectionState()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    // A close by the server is noticed when somebody asks for the state. The connection object is
    // kept, because a running Request may still hold its raw pointer.
    if (m_state == kConnected && m_connection->PeerClosed()) {
        CTspLog::Instance().Write("the port server closed the connection");
        m_state = kNotConnected;
    }
    return m_state;
}

int CTspSession::WaitForLogin(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // If the time runs out first, the result is kConnecting, which AddPort treats like a missing
    // connection.
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_state != kConnecting; });
    return m_state;
}

int CTspSession::Exchange(CLineConnection* connection, const std::vector<std::string>& request, int timeoutMs,
                          std::vector<std::string>* answer)
{
    // One deadline covers writing and reading. A failed write is also reported as kP2PTimeout, so
    // Request gives up the connection in that case too.
    const CDeadline deadline(timeoutMs);
    if (!connection->WriteFields(request))
        return kP2PTimeout;
    const int result = connection->ReadAnswer(deadline.RemainingMs(), 0x7FFFFFFF, answer, [&] {
        CTspLog::Instance().Write("dropped a malformed answer to " + request[0]);
    });
    return result == CLineConnection::kNoAnswer ? kP2PTimeout : result;
}

int CTspSession::Request(const std::vector<std::string>& request, int timeoutMs, std::vector<std::string>* answer)
{
    // Held until the answer is in, so that two callers cannot read each other's answers.
    std::lock_guard<std::mutex> requestLock(m_requestMutex);
    CLineConnection* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_state != kConnected)
            return m_state == kRefused ? kP2PLoginRefused : kP2PTimeout;
        // The pointer stays valid after the lock is released: m_connection is set once and freed
        // only with the session. Releasing it lets ConnectionState answer during a slow exchange.
        connection = m_connection.get();
    }
    const int result = Exchange(connection, request, timeoutMs, answer);
    if (result == kP2PTimeout) {
        // A late answer would be taken for the next request's: this connection is done.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Shut down but not reset, so m_connection is never null once a login has succeeded.
        m_connection->Shutdown();
        m_state = kNotConnected;
    }
    return result;
}

int CTspSession::AddPort(const std::string& deviceId, int channel, int timeoutMs, uint16_t* localPort)
{
    // The login wait and the MAP request share this deadline: with 3000 ms given and 1200 ms spent
    // on the login, MAP gets about 1800 ms.
    const CDeadline deadline(timeoutMs);
    const int state = WaitForLogin(timeoutMs);
    if (state != kConnected)
        return state == kRefused ? kP2PLoginRefused : kP2PTimeout;
    std::vector<std::string> answer;
    const int result = Request({"MAP", deviceId, std::to_string(channel)}, deadline.RemainingMs(), &answer);
    long port = 0;
    // Port 0 is rejected as malformed, and *localPort is written only after this check and the one
    // below have passed.
    if (result == 0 && (answer.size() != 2 || !CWireLine::ParseNumber(answer[1], 1, 65535, &port))) {
        CTspLog::Instance().Write("dropped a malformed answer to MAP");
        return kP2PTimeout;
    }
    if (result != 0) {
        CTspLog::Instance().Write("no port for " + deviceId + ": " + std::to_string(result));
        return result;
    }
    *localPort = static_cast<uint16_t>(port);
    CTspLog::Instance().Write("port " + std::to_string(port) + " opened for " + deviceId);
    return 0;
}

int CTspSession::DeletePort(uint32_t localPort)
{
    std::vector<std::string> answer;
    // Unlike AddPort, this does not wait for the login: while the session is still connecting,
    // Request returns kP2PTimeout at once.
    const int result = Request({"UNMAP", std::to_string(localPort)}, kRequestTimeoutMs, &answer);
    if (result == 0)
        CTspLog::Instance().Write("port " + std::to_string(localPort) + " closed");
    return result;
}

int CTspSession::ConnectMode(uint32_t localPort, int* mode)
{
    std::vector<std::string> answer;
    const int result = Request({"MODE", std::to_string(localPort)}, kRequestTimeoutMs, &answer);
    long value = 0;
    if (result == 0 && (answer.size() != 2 || !CWireLine::ParseNumber(answer[1], 0, 255, &value))) {
        CTspLog::Instance().Write("dropped a malformed answer to MODE");
        return kP2PTimeout;
    }
    if (result == 0)
        *mode = static_cast<int>(value);
    return result;
}

void CTspSession::SetPrivateTransport(int enable, int value)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_privateTransport = enable ? value : 0;
}

void CTspSession::ClearStateList()
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_stateList.clear();
    // The results go with the list, so DeviceState reports every id as unknown until the next
    // successful query.
    m_states.clear();
}

void CTspSession::AddStateDevice(const std::string& deviceId)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    // Duplicates are kept: an id added twice is asked and counted twice but has one entry in
    // m_states.
    m_stateList.push_back(deviceId);
}

int CTspSession::QueryStates(int timeoutMs, int32_t* answered)
{
    std::vector<std::string> request{"STATE"};
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // The request is a snapshot in list order, so the list may change during the network
        // exchange without disturbing how answers are matched. Old results are cleared first, so a
        // failed query leaves none behind.
        request.insert(request.end(), m_stateList.begin(), m_stateList.end());
        m_states.clear();
    }
    std::string address;
    uint16_t port = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        address = m_stateServerAddress;
        port = m_stateServerPort;
    }
    const CDeadline deadline(timeoutMs);
    // A separate connection needs no m_requestMutex, so a port request can run at the same time.
    std::unique_ptr<CLineConnection> connection = CLineConnection::Connect(address, port, timeoutMs);
    if (!connection) {
        CTspLog::Instance().Write("cannot reach the device-state server");
        return kP2PTimeout;
    }
    std::vector<std::string> answer;
    const int result = Exchange(connection.get(), request, deadline.RemainingMs(), &answer);
    if (result != 0)
        return result;
    // Answers are matched by position: a request of STATE, A, B needs three fields, where
    // answer[1] belongs to A and answer[2] to B. A different count would assign states to the
    // wrong devices.
    if (answer.size() != request.size()) {
        CTspLog::Instance().Write("dropped a malformed device-state answer");
        return kP2PTimeout;
    }
    std::lock_guard<std::mutex> lock(m_listMutex);
    // Anything other than "1" counts as offline. Three fields give two states, so *answered
    // becomes 2.
    for (size_t i = 1; i < answer.size(); ++i)
        m_states[request[i]] = answer[i] == "1" ? 1u : 0u;
    if (answered)
        *answered = static_cast<int32_t>(answer.size() - 1);
    return 0;
}

int CTspSession::DeviceState(const std::string& deviceId, uint32_t* state)
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    const auto found = m_states.find(deviceId);
    *state = found != m_states.end() ? found->second : 0u;
    // The result code tells an unknown id from a device that is known to be offline, since *state
    // is 0 for both.
    return found != m_states.end() ? 0 : kP2PUnknownId;
}
