#pragma once
// The Danale and Ali account calls, answered by rurivi-devsim's account service. The session of
// the last successful login of each kind is kept for the device-list calls and the device edits.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CAccountClient {
public:
    static CAccountClient& Instance();
    // 1 when the service accepted the account; *code gets the service's code (0 ok).
    int Login(uint32_t kind, const std::string& account, const std::string& password, int* code);
    // Entries of the logged-in account from `start`, at most `count`, `entrySize` bytes each.
    int List(uint32_t kind, uint32_t start, uint32_t count, uint8_t* buffer, size_t entrySize);
    int Action(uint32_t action, const std::string& a, const std::string& b, const std::string& c, uint32_t value);

    static constexpr int kTimeoutMs = 5000;

private:
    CAccountClient() = default;
    // One request on a new connection; the status, or an error code.
    int Exchange(uint16_t type, const std::vector<uint8_t>& body, std::vector<uint8_t>* payload);
    static bool ServiceAddress(std::string* address, uint16_t* port);
    std::string Session(uint32_t kind);
    // The service's codes for a login refused here.
    enum { kUnknownAccount = 1, kWrongPassword = 2 };

    std::mutex mutex_;
    std::string danaSession_;
    std::string aliSession_;
};
