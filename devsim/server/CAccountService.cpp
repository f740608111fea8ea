/*
 * Answers account requests over loopback TCP. Each accepted connection gets a session that feeds
 * the received bytes to a wire reader until one whole message is out, passes it to Answer and
 * sends the result back. Answer parses the body by message type and hands it to Login, List or
 * Act, which take the mutex; the helpers those three call expect it to be held already. Accounts,
 * sessions and issued codes live in memory only. Lists and device edits need the session text of
 * an earlier login, and a check action needs a code issued by the matching request before it.
 */
#include "CAccountService.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "NetSdkRecords.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireReader.h"

namespace {
// One request per connection: it has to come within a few seconds; its answer ends the connection.
class CAccountRequestSession : public CTcpAcceptor::Session {
public:
    CAccountRequestSession(int fd, CAccountService& service) : socket_(fd), service_(service) {}

    void Run() override {
        wire::CWireReader reader("rurivi-devsim accounts");
        uint8_t buffer[4096];
        // Each Receive waits at most 100 ms, so a silent client is let go after 50 rounds, about 5
        // seconds. A round that brings only part of a message counts too.
        for (int waited = 0; waited < kWaitRounds; ++waited) {
            long got = socket_.Receive(buffer, sizeof(buffer), kWaitRoundMs);
            // -2 means that nothing came in this round; 0 or another negative result ends the
            // session without an answer.
            if (got == -2) continue;
            if (got <= 0) return;
            reader.Feed(buffer, static_cast<size_t>(got));
            wire::CWireMessage request;
            // The reader is declared outside the loop so that the part of a message received so
            // far is kept for the next round.
            if (!reader.Next(&request)) continue;
            std::vector<uint8_t> answer = service_.Answer(request);
            if (!answer.empty()) socket_.SendAll(answer.data(), answer.size(), kWaitRounds * kWaitRoundMs);
            return;
        }
    }
    void Shutdown() override { socket_.Shutdown(); }

private:
    static constexpr int kWaitRounds = 50;
    static constexpr int kWaitRoundMs = 100;
    wire::CTcpSocket socket_;
    CAccountService& service_;
};
}  // namespace

CAccountService::CAccountService(const std::vector<AccountSpec>& accounts)
    : acceptor_([this](int fd) { return std::make_unique<CAccountRequestSession>(fd, *this); }) {
    for (const auto& spec : accounts) {
        // 0 marks a kind that is neither of the two known ones; such accounts are left out without
        // an error.
        uint32_t kind = spec.kind == "dana" ? wire::kCloudDana : spec.kind == "ali" ? wire::kCloudAli : 0;
        if (!kind) continue;
        Account account{kind, spec.account.user, spec.account.password, {}};
        for (size_t i = 0; i < spec.account.devices.size(); ++i) {
            const auto& d = spec.account.devices[i];
            // The types run parallel to the devices and may be fewer: with three devices and one
            // type, the second and third device get type 2.
            account.devices.push_back(Device{d.id, d.name, i < spec.deviceTypes.size() ? spec.deviceTypes[i] : 2});
        }
        accounts_.push_back(account);
    }
}

// Stops the acceptor before any member is destroyed, because the sessions it creates hold a
// reference to this object.
CAccountService::~CAccountService() { Stop(); }

bool CAccountService::Start(uint16_t port, uint16_t* boundPort) {
    if (!acceptor_.Start("127.0.0.1", port)) return false;
    *boundPort = acceptor_.Port();
    return true;
}

void CAccountService::Stop() { acceptor_.Stop(); }

// A user name is unique only within its kind, so both are compared. The pointer leads into
// accounts_ and is good only under the lock and until an account is added, since the vector may
// then move its elements.
CAccountService::Account* CAccountService::Find(uint32_t kind, const std::string& user) {
    for (auto& account : accounts_)
        if (account.kind == kind && account.user == user) return &account;
    return nullptr;
}

std::string CAccountService::RandomText(size_t hexDigits) {
    static const char kDigits[] = "0123456789abcdef";
    std::random_device random;
    std::string text;
    while (text.size() < hexDigits) text += kDigits[random() % 16];
    return text;
}

// Every success adds a session, so earlier sessions of the same user stay valid. The session text
// is made exactly as long as its field in the answer.
int CAccountService::Login(uint32_t kind, const std::string& user, const std::string& password,
                           std::string* session) {
    std::lock_guard<std::mutex> lock(mutex_);
    Account* account = Find(kind, user);
    if (!account) return kUnknownAccount;
    if (account->password != password) return kWrongPassword;
    *session = RandomText(wire::kCloudSessionField);
    sessions_[*session] = Session{kind, user};
    return kOk;
}

// A session stores the user name instead of an Account pointer, because a registration can move
// the accounts in memory; the account is looked up afresh each time. A session opened for one kind
// gives null for the other.
CAccountService::Account* CAccountService::SessionAccount(const std::string& session, uint32_t kind) {
    auto found = sessions_.find(session);
    if (session.empty() || found == sessions_.end() || found->second.kind != kind) return nullptr;
    return Find(kind, found->second.user);
}

// Writes the number of entries, then the entries. With five devices, start 2 and count 2 give the
// devices at indexes 2 and 3; a start past the end gives a count of 0. So does an unknown session,
// which the caller therefore cannot tell from an empty list.
std::vector<uint8_t> CAccountService::List(uint32_t kind, const std::string& session, uint32_t start,
                                           uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    wire::CByteWriter out;
    Account* account = SessionAccount(session, kind);
    std::vector<const Device*> page;
    if (account)
        for (size_t i = start; i < account->devices.size() && page.size() < count; ++i) page.push_back(&account->devices[i]);
    out.U32(static_cast<uint32_t>(page.size()));
    for (const Device* device : page) {
        if (kind == wire::kCloudDana)
            WriteEntry<NET_SDK_DANA_DEVICE>(*device, &out);
        else
            WriteEntry<NET_SDK_ALI_DEVICE>(*device, &out);
    }
    return out.Take();
}

template <typename Entry>
void CAccountService::WriteEntry(const Device& device, wire::CByteWriter* out) {
    Entry entry{};
    // The entry starts zeroed and at most size - 1 bytes are copied, so the text always keeps its
    // terminating zero; longer ids and names are cut. The struct goes out byte for byte, so its
    // memory layout is the wire layout.
    std::strncpy(entry.cloudId, device.id.c_str(), sizeof(entry.cloudId) - 1);
    std::strncpy(entry.name, device.name.c_str(), sizeof(entry.name) - 1);
    entry.deviceType = device.type;
    out->Bytes(&entry, sizeof(entry));
}

void CAccountService::IssueCode(const std::string& account) {
    std::random_device random;
    // The remainder runs from 0 to 899999, so the code runs from 100000 to 999999 and always has
    // six digits. Storing it replaces an older code for the account and restores the full number
    // of attempts.
    std::string code = std::to_string(100000 + random() % 900000);
    codes_[account] = IssuedCodeEntry{code, kCodeAttempts};
}

bool CAccountService::TakeCode(const std::string& account, const std::string& code) {
    auto found = codes_.find(account);
    if (found == codes_.end()) return false;
    if (found->second.code == code) {
        // Erasing on a match makes the code good for one use. After a fifth wrong try it is erased
        // as well, and even the right code then fails until a new one is issued.
        codes_.erase(found);
        return true;
    }
    // A few tries, then the code is gone: six digits cannot be guessed at leisure.
    if (--found->second.attemptsLeft <= 0) codes_.erase(found);
    return false;
}

std::string CAccountService::IssuedCode(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = codes_.find(account);
    return found == codes_.end() ? std::string() : found->second.code;
}

// The meaning of the texts depends on the action: for registration and reset, a is the user, b the
// code and c the new password; for device edits, a is the device id and b its name.
int CAccountService::Act(uint32_t action, const std::string& session, const std::string& a, const std::string& b,
                         const std::string& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    switch (action) {
    case wire::kActionRegister:
        if (Find(wire::kCloudDana, a)) return kAccountExists;
        IssueCode(a);
        return kOk;
    case wire::kActionRegisterCheck:
        if (Find(wire::kCloudDana, a)) return kAccountExists;
        // The password is checked before the code, so a rejected password neither uses up the code
        // nor costs an attempt.
        if (c.empty() || c.size() > wire::kCloudTextField) return kWrongPassword;
        if (!TakeCode(a, b)) return kWrongCode;
        accounts_.push_back(Account{wire::kCloudDana, a, c, {}});
        return kOk;
    case wire::kActionForgetPassword:
        if (!Find(wire::kCloudDana, a)) return kUnknownAccount;
        IssueCode(a);
        return kOk;
    case wire::kActionForgetPasswordCheck: {
        Account* account = Find(wire::kCloudDana, a);
        if (!account) return kUnknownAccount;
        if (c.empty() || c.size() > wire::kCloudTextField) return kWrongPassword;
        if (!TakeCode(a, b)) return kWrongCode;
        account->password = c;
        return kOk;
    }
    // Only the actions handled here need a session, and it must be a Danale one.
    default: {
        Account* account = SessionAccount(session, wire::kCloudDana);
        return account ? EditDevice(*account, action, a, b) : kNoSession;
    }
    }
}

// The iterator is looked up once for all actions; adding or removing a device invalidates it, so
// those cases return straight away. Sharing only checks that the device exists and changes
// nothing.
int CAccountService::EditDevice(Account& account, uint32_t action, const std::string& a, const std::string& b) {
    auto device = std::find_if(account.devices.begin(), account.devices.end(),
                               [&](const Device& d) { return d.id == a; });
    switch (action) {
    case wire::kActionAddDevice:
        if (device != account.devices.end()) return kAccountExists;
        account.devices.push_back(Device{a, b, 2});
        return kOk;
    case wire::kActionRemoveDevice:
        if (device == account.devices.end()) return kUnknownDevice;
        account.devices.erase(device);
        return kOk;
    case wire::kActionEditDevice:
        if (device == account.devices.end()) return kUnknownDevice;
        device->name = b;
        return kOk;
    case wire::kActionShareDevice:
        return device == account.devices.end() ? kUnknownDevice : kOk;
    default:
        return kUnknownDevice;
    }
}

// A body that is too short for its type breaks out of the switch to the common end, which logs it
// and returns no bytes; the session then closes without answering.
std::vector<uint8_t> CAccountService::Answer(const wire::CWireMessage& request) {
    wire::CByteReader in(request.body.data(), request.body.size());
    uint32_t kind = 0, start = 0, count = 0, value = 0;
    std::string user, password, session, a, b, c;
    switch (request.type) {
    case wire::kCloudLogin: {
        if (!in.U32(&kind) || !in.Text(wire::kCloudTextField, &user) || !in.Text(wire::kCloudTextField, &password))
            break;
        const int status = Login(kind, user, password, &session);
        wire::CByteWriter answer;
        if (status == kOk) answer.Field(session, wire::kCloudSessionField);
        return wire::CWireMessage::BuildAnswer(request.type, request.sequence, status, answer.Data().data(),
                                               answer.Data().size());
    }
    case wire::kCloudList: {
        if (!in.U32(&kind) || !in.Text(wire::kCloudSessionField, &session) || !in.U32(&start) || !in.U32(&count))
            break;
        // The client's count is capped before it reaches List, for both kinds of account.
        auto list = List(kind, session, start, std::min<uint32_t>(count, NET_SDK_ALI_MAX_DEVICES));
        return wire::CWireMessage::BuildAnswer(request.type, request.sequence, kOk, list.data(), list.size());
    }
    case wire::kCloudAction:
        // The first number of this message is the action, not an account kind, though it is read
        // into the same variable.
        if (!in.U32(&kind) || !in.Text(wire::kCloudSessionField, &session) || !in.Text(wire::kCloudActionText, &a) ||
            !in.Text(wire::kCloudActionText, &b) || !in.Text(wire::kCloudActionText, &c) || !in.U32(&value))
            break;
        return wire::CWireMessage::BuildAnswer(request.type, request.sequence, Act(kind, session, a, b, c));
    default:
        break;
    }
    platform::OutputDebugString("rurivi-devsim: account request not understood, dropped");
    return {};
}
