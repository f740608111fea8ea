#pragma once
// Client of the simulated cloud account service (devsim/cloud/PROTOCOL.md): one connection per
// request, bounded in time. Used by libNpcMpiMonHttp; the device network library's account calls
// can use it too. Results: 0 done, or the service's code (401, 403, 404, 409), 408 no answer in time.

#include <cstdint>
#include <string>
#include <vector>

#include "CloudListEntry.h"

class CCloudClient {
public:
    static constexpr int kNoAnswer = 408;

    CCloudClient(const std::string& ip, uint16_t port, int timeoutMs = 10000);

    void SetServer(const std::string& ip, uint16_t port);
    const std::string& Ip() const { return m_ip; }
    uint16_t Port() const { return m_port; }

    int BestServer(const std::string& user, std::string* ip, uint16_t* port, std::string* authIp, uint16_t* authPort);
    int Login(const std::string& user, const std::string& password, std::string* token);
    int Logout(const std::string& token);
    // The entries of one page of the list under `key` ("0" the account's top level, else a group).
    int List(const std::string& token, const std::string& key, int page, int pageSize, int* total,
             std::vector<CloudListEntry>* entries);

    int RequestRegisterCode(const std::string& account);
    int Register(const std::string& account, const std::string& code, const std::string& password);
    int RequestResetCode(const std::string& account);
    int ResetPassword(const std::string& account, const std::string& code, const std::string& newPassword);

    int AddDevice(const std::string& token, const std::string& id, const std::string& name);
    int DeleteDevice(const std::string& token, const std::string& id);
    int EditDevice(const std::string& token, const std::string& id, const std::string& name);
    int ShareDevice(const std::string& token, const std::string& id, const std::string& account,
                    const std::string& text, uint32_t flags);

    // The answer parsers, apart so that they can be fuzzed. False when the answer is malformed.
    static bool ParseBestAnswer(const std::vector<std::string>& answer, std::string* ip, uint16_t* port,
                                std::string* authIp, uint16_t* authPort);
    static bool ParseListAnswer(const std::vector<std::string>& answer, int* total,
                                std::vector<CloudListEntry>* entries);

private:
    int Exchange(const std::vector<std::string>& request, std::vector<std::string>* answer) const;

    std::string m_ip;
    uint16_t m_port;
    int m_timeoutMs;
};
