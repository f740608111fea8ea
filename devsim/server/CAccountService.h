#pragma once
// The Danale and Ali account service that the network library's NET_SDK_Dana*/Ali* calls reach:
// logins, device lists, registration, password reset and device edits of the accounts in the
// device file. One request per connection, in the device wire format. A login opens a session
// that the lists and device edits name; registration and reset need the verification code the
// service issued for the account (the simulated text message: the control socket's `code`).

#include <cstdint>
#include <map>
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
    // The code issued last for `account` and not used up yet; empty when there is none.
    std::string IssuedCode(const std::string& account);

    enum Code {
        kOk = 0,
        kUnknownAccount = 1,
        kWrongPassword = 2,
        kAccountExists = 3,
        kUnknownDevice = 4,
        kWrongCode = 5,
        kNoSession = 6,
    };
    static constexpr int kCodeAttempts = 5;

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
    struct Session {
        uint32_t kind;
        std::string user;
    };
    struct IssuedCodeEntry {
        std::string code;
        int attemptsLeft;
    };
    // The status; a new session's name in `session` on success.
    int Login(uint32_t kind, const std::string& user, const std::string& password, std::string* session);
    // The account of a session of `kind`; the caller holds the lock.
    Account* SessionAccount(const std::string& session, uint32_t kind);
    std::vector<uint8_t> List(uint32_t kind, const std::string& session, uint32_t start, uint32_t count);
    // One device as a list entry; the Danale and Ali entries name their fields alike.
    template <typename Entry>
    static void WriteEntry(const Device& device, wire::CByteWriter* out);
    int Act(uint32_t action, const std::string& session, const std::string& a, const std::string& b,
            const std::string& c);
    // Issues a new code for `account`; the caller holds the lock.
    void IssueCode(const std::string& account);
    // True when `code` is the one issued for `account` (then used up); the caller holds the lock.
    bool TakeCode(const std::string& account, const std::string& code);
    // A device edit on the Danale account of the session; the caller holds the lock.
    int EditDevice(Account& account, uint32_t action, const std::string& a, const std::string& b);
    static std::string RandomText(size_t hexDigits);
    Account* Find(uint32_t kind, const std::string& user);

    std::mutex mutex_;
    std::vector<Account> accounts_;
    std::map<std::string, Session> sessions_;
    std::map<std::string, IssuedCodeEntry> codes_;
    CTcpAcceptor acceptor_;
};
