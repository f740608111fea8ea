#pragma once
// One service handle of libNpcMpiMonHttp: the server it points at and the login token.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "NpcHttpDevEntry.h"
#include "client/CCloudClient.h"

class CHttpService {
public:
    static constexpr uint16_t kServicePort = 8888;

    CHttpService(const std::string& ip, uint16_t port);

    int BestServer(const std::string& user, std::string* srvAddr, int32_t* srvPort, std::string* authAddr,
                   int32_t* authPort);
    // -1 when the address does not resolve.
    int Reset(const std::string& address, int port);
    int Login(const std::string& user, const std::string& password);
    // Fills at most `capacity` entries; `total` gets the number under the key.
    int DeviceList(const std::string& key, int page, int pageSize, NPC_S_HTTP_DEV_ENTRY* entries, size_t capacity,
                   int* total);
    int Logout();

private:
    static void FillEntry(const CloudListEntry& from, const std::string& key, NPC_S_HTTP_DEV_ENTRY* to);

    std::mutex m_mutex;   // the client calls one at a time, but nothing breaks if it does not
    CCloudClient m_client;
    std::string m_token;
};
