/*
 * Sends each account request as a line of text fields whose first is the verb, and turns the
 * answer into a result code and values. The request methods go through Exchange, which opens a
 * fresh connection, so the object keeps no link between calls and the caller passes the token back
 * in each time. Non-zero codes from the service are returned as they are. No connection, no answer
 * and an answer with the wrong shape all end as kNoAnswer, told apart by their diagnostics. The
 * object has no lock of its own; CHttpService supplies one.
 */
#include "CCloudClient.h"

#include "platform/Platform.h"
#include "wire/CDeadline.h"
#include "wire/CLineConnection.h"
#include "wire/CWireLine.h"

namespace {
// Fields per list entry, in the order ParseListAnswer reads them: kind, name, id, altId, user,
// password.
constexpr size_t kEntryFields = 6;
// An answer that counts more entries than this is treated as malformed, whatever page size was
// asked for.
constexpr int kMaxPageSize = 1000;
constexpr long kMaxServiceCode = 999;

void Diagnostic(const std::string& text)
{
    platform::OutputDebugString("cloud client: " + text);
}
}  // namespace

CCloudClient::CCloudClient(const std::string& ip, uint16_t port, int timeoutMs)
    : m_ip(ip), m_port(port), m_timeoutMs(timeoutMs)
{
}

void CCloudClient::SetServer(const std::string& ip, uint16_t port)
{
    m_ip = ip;
    m_port = port;
}

int CCloudClient::Exchange(const std::vector<std::string>& request, std::vector<std::string>* answer) const
{
    // Started before connecting, so that connecting and writing use up the same time as reading:
    // if they take 3000 of 10000 ms, about 7000 ms remain for the answer.
    const CDeadline deadline(m_timeoutMs);
    std::unique_ptr<CLineConnection> connection = CLineConnection::Connect(m_ip, m_port, m_timeoutMs);
    // The order matters: a failed connection is null and must not be written to.
    if (!connection || !connection->WriteFields(request)) {
        Diagnostic("cannot reach the service at " + m_ip + ":" + std::to_string(m_port));
        return kNoAnswer;
    }
    const int result = connection->ReadAnswer(deadline.RemainingMs(), kMaxServiceCode, answer,
                                              [&] { Diagnostic("dropped a malformed answer to " + request[0]); });
    if (result == CLineConnection::kNoAnswer) {
        Diagnostic("no answer to " + request[0]);
        return kNoAnswer;
    }
    return result;
}

// Expects exactly five fields, with the values from index 1: address, port, authentication
// address, authentication port. The outputs are written after both ports have passed, so a false
// return leaves them untouched.
bool CCloudClient::ParseBestAnswer(const std::vector<std::string>& answer, std::string* ip, uint16_t* port,
                                   std::string* authIp, uint16_t* authPort)
{
    long servicePort = 0, authenticationPort = 0;
    if (answer.size() != 5 || !CWireLine::ParseNumber(answer[2], 1, 65535, &servicePort) ||
        !CWireLine::ParseNumber(answer[4], 1, 65535, &authenticationPort))
        return false;
    *ip = answer[1];
    *port = static_cast<uint16_t>(servicePort);
    *authIp = answer[3];
    *authPort = static_cast<uint16_t>(authenticationPort);
    return true;
}

int CCloudClient::BestServer(const std::string& user, std::string* ip, uint16_t* port, std::string* authIp,
                             uint16_t* authPort)
{
    std::vector<std::string> answer;
    const int result = Exchange({"BEST", user}, &answer);
    // The fields are looked at for result 0 alone; an error code needs none and passes through.
    if (result == 0 && !ParseBestAnswer(answer, ip, port, authIp, authPort)) {
        Diagnostic("dropped a malformed answer to BEST");
        return kNoAnswer;
    }
    return result;
}

int CCloudClient::Login(const std::string& user, const std::string& password, std::string* token)
{
    std::vector<std::string> answer;
    const int result = Exchange({"LOGIN", user, password}, &answer);
    // An empty token is refused because CHttpService takes an empty token to mean that nobody is
    // logged in.
    if (result == 0 && (answer.size() != 2 || answer[1].empty())) {
        Diagnostic("dropped a malformed answer to LOGIN");
        return kNoAnswer;
    }
    if (result == 0)
        *token = answer[1];
    return result;
}

int CCloudClient::Logout(const std::string& token)
{
    std::vector<std::string> answer;
    return Exchange({"LOGOUT", token}, &answer);
}

// Index 1 holds the total under the key, index 2 the number of entries on this page, and the
// entries follow from index 3. With 2 entries the answer must have 3 + 6 * 2 = 15 fields.
bool CCloudClient::ParseListAnswer(const std::vector<std::string>& answer, int* total,
                                   std::vector<CloudListEntry>* entries)
{
    entries->clear();
    long count = 0, all = 0, kind = 0;
    // The checks rely on their order: the size test keeps the indexing within bounds, and the
    // count is limited before it is multiplied, so at most 6003 fields are expected.
    if (answer.size() < 3 || !CWireLine::ParseNumber(answer[1], 0, 0x7FFFFFFF, &all) ||
        !CWireLine::ParseNumber(answer[2], 0, kMaxPageSize, &count) ||
        answer.size() != 3 + kEntryFields * static_cast<size_t>(count))
        return false;
    for (long i = 0; i < count; ++i) {
        // Entry 0 starts at index 3, entry 1 at index 9.
        const auto field = answer.begin() + 3 + static_cast<long>(kEntryFields) * i;
        if (!CWireLine::ParseNumber(field[0], 0, 0xFFFF, &kind)) {
            // One bad kind drops the whole page, so that the caller never gets the first part of a
            // list as if it were complete.
            entries->clear();
            return false;
        }
        CloudListEntry entry;
        entry.kind = static_cast<uint32_t>(kind);
        entry.name = field[1];
        entry.id = field[2];
        entry.altId = field[3];
        entry.user = field[4];
        entry.password = field[5];
        entries->push_back(std::move(entry));
    }
    *total = static_cast<int>(all);
    return true;
}

int CCloudClient::List(const std::string& token, const std::string& key, int page, int pageSize, int* total,
                       std::vector<CloudListEntry>* entries)
{
    // Cleared before the request, so a failure cannot leave the previous page in the caller's
    // list.
    entries->clear();
    std::vector<std::string> answer;
    const int result = Exchange({"LIST", token, key, std::to_string(page), std::to_string(pageSize)}, &answer);
    if (result == 0 && !ParseListAnswer(answer, total, entries)) {
        Diagnostic("dropped a malformed answer to LIST");
        return kNoAnswer;
    }
    return result;
}

int CCloudClient::RequestRegisterCode(const std::string& account)
{
    // Exchange needs somewhere to put the fields, but for this call, as for the others below, the
    // result code is all that counts.
    std::vector<std::string> answer;
    return Exchange({"REGCODE", account}, &answer);
}

int CCloudClient::Register(const std::string& account, const std::string& code, const std::string& password)
{
    std::vector<std::string> answer;
    return Exchange({"REGISTER", account, code, password}, &answer);
}

int CCloudClient::RequestResetCode(const std::string& account)
{
    std::vector<std::string> answer;
    return Exchange({"RESETCODE", account}, &answer);
}

int CCloudClient::ResetPassword(const std::string& account, const std::string& code, const std::string& newPassword)
{
    std::vector<std::string> answer;
    return Exchange({"RESET", account, code, newPassword}, &answer);
}

int CCloudClient::AddDevice(const std::string& token, const std::string& id, const std::string& name)
{
    std::vector<std::string> answer;
    return Exchange({"ADD", token, id, name}, &answer);
}

int CCloudClient::DeleteDevice(const std::string& token, const std::string& id)
{
    std::vector<std::string> answer;
    return Exchange({"DEL", token, id}, &answer);
}

int CCloudClient::EditDevice(const std::string& token, const std::string& id, const std::string& name)
{
    std::vector<std::string> answer;
    return Exchange({"EDIT", token, id, name}, &answer);
}

int CCloudClient::ShareDevice(const std::string& token, const std::string& id, const std::string& account,
                              const std::string& text, uint32_t flags)
{
    std::vector<std::string> answer;
    // Numbers travel as decimal text, so flags of 5 go out as "5".
    return Exchange({"SHARE", token, id, account, text, std::to_string(flags)}, &answer);
}
