/*
 * Turns the cloud client's answers into the results and fixed-size records of the exported calls.
 * A handle's state is the client, which knows the server, and the token that Login stores,
 * DeviceList sends and Logout clears. One mutex covers both for the whole of a request, so calls
 * on the same handle queue behind each other while calls on different handles do not.
 */
#include "CHttpService.h"

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"
#include "wire/CHostAddress.h"

namespace {
constexpr int kLoginOk = 200;
constexpr int kBadArgument = -1;
constexpr size_t kAddressField = 50;

template <size_t N>
void CopyText(char (&field)[N], const std::string& text)
{
    // Longer text is cut to leave room for the NUL: a 40-character id keeps 31 characters in a
    // 32-byte field.
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
}  // namespace

CHttpService::CHttpService(const std::string& ip, uint16_t port) : m_client(ip, port) {}

int CHttpService::BestServer(const std::string& user, std::string* srvAddr, int32_t* srvPort, std::string* authAddr,
                             int32_t* authPort)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string ip, authIp;
    uint16_t port = 0, authenticationPort = 0;
    const int result = m_client.BestServer(user, &ip, &port, &authIp, &authenticationPort);
    if (result != 0)
        return result;
    *srvAddr = CHostAddress::Format(ip, port, kServicePort);
    *authAddr = CHostAddress::Format(authIp, authenticationPort, kServicePort);
    // The caller's fields hold 50 bytes with the NUL, so 49 characters still fit. A longer address
    // is refused because a cut one would name another server.
    if (srvAddr->size() >= kAddressField || authAddr->size() >= kAddressField) {
        platform::OutputDebugString("NpcMpiMonHttp: dropped a best-server answer with overlong addresses");
        return CCloudClient::kNoAnswer;
    }
    *srvPort = port;
    *authPort = authenticationPort;
    return 0;
}

int CHttpService::Reset(const std::string& address, int port)
{
    std::string ip;
    uint16_t resolvedPort = 0;
    // Resolving comes before the lock, so a slow lookup does not hold up other calls on this
    // handle.
    if (port <= 0 || port > 65535 || !CHostAddress::Resolve(address, static_cast<uint16_t>(port), &ip, &resolvedPort))
        return kBadArgument;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_client.SetServer(ip, resolvedPort);
    return resolvedPort;
}

int CHttpService::Login(const std::string& user, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string token;
    const int result = m_client.Login(user, password, &token);
    if (result != 0) {
        platform::OutputDebugString("NpcMpiMonHttp: login refused (" + std::to_string(result) + ")");
        return result;
    }
    // Stored on success alone: a refused login leaves an earlier token in place.
    m_token = token;
    return kLoginOk;
}

int CHttpService::DeviceList(const std::string& key, int page, int pageSize, NPC_S_HTTP_DEV_ENTRY* entries,
                             size_t capacity, int* total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CloudListEntry> listed;
    int all = 0;
    const int result = m_client.List(m_token, key, page, pageSize, &all, &listed);
    if (result != 0)
        return result;
    const size_t count = std::min(listed.size(), capacity);
    // Clears the reserved ranges and the text tails, which FillEntry does not write. Entries past
    // count stay as the caller left them.
    std::memset(entries, 0, count * sizeof(NPC_S_HTTP_DEV_ENTRY));
    for (size_t i = 0; i < count; ++i)
        FillEntry(listed[i], key, &entries[i]);
    *total = all;
    return 0;
}

void CHttpService::FillEntry(const CloudListEntry& from, const std::string& key, NPC_S_HTTP_DEV_ENTRY* to)
{
    CopyText(to->serial, from.id.empty() ? from.altId : from.id);
    CopyText(to->listKey, key);
    to->kind = from.kind;
    CopyText(to->name, from.name);
    CopyText(to->devId, from.id);
    CopyText(to->altId, from.altId);
    CopyText(to->user, from.user);
    CopyText(to->password, from.password);
}

int CHttpService::Logout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_token.empty())
        return 0;
    const int result = m_client.Logout(m_token);
    // Cleared whatever the service answered, so a second Logout returns 0 without a request.
    m_token.clear();
    return result;
}
