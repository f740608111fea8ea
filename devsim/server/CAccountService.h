#pragma once
// The Danale and Ali account service that the network library's NET_SDK_Dana*/Ali* calls reach:
// logins, device lists, registration, password reset and device edits of the accounts in the
// device file. One request per connection, in the device wire format.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CTcpAcceptor.h"
#include "DeviceSpec.h"
#include "wire/CWireMessage.h"

namespace wire {
class CByteWriter;
}

class CAccountService {
public:
    explicit CAccountService(const std::vector<AccountSpec>& accounts);
    ~CAccountService();
    bool Start(uint16_t port, uint16_t* boundPort);
    void Stop();
    // The answer to one request (empty for one that does not parse).
    std::vector<uint8_t> Answer(const wire::CWireMessage& request);

    enum Code { kOk = 0, kUnknownAccount = 1, kWrongPassword = 2, kAccountExists = 3, kUnknownDevice = 4 };

private:
    struct Device {
        std::string id, name;
        uint32_t type;
    };
    struct Account {
        uint32_t kind;
        std::string user, password;
        std::vector<Device> devices;
    };
    int Login(uint32_t kind, const std::string& user, const std::string& password);
    std::vector<uint8_t> List(uint32_t kind, const std::string& user, uint32_t start, uint32_t count);
    // One device as a list entry; the Danale and Ali entries name their fields alike.
    template <typename Entry>
    static void WriteEntry(const Device& device, wire::CByteWriter* out);
    int Act(uint32_t action, const std::string& a, const std::string& b, const std::string& c);
    // A device edit on the Danale account logged in last; the caller holds the lock.
    int EditDevice(uint32_t action, const std::string& a, const std::string& b);
    Account* Find(uint32_t kind, const std::string& user);

    std::mutex mutex_;
    std::vector<Account> accounts_;
    std::string lastDana_;   // device edits apply to the Danale account logged in last
    CTcpAcceptor acceptor_;
};
