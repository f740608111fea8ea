/*
 * Carries out account calls against the cloud service, each as one request and one answer on a
 * connection of its own. Login stores the session it receives, and List and the device edits send
 * that session along, so a login of the same kind has to come first. The mutex guards just the
 * session strings and is not held during network traffic, so a slow call does not block others.
 */
#include "CAccountClient.h"

#include <cstdlib>
#include <cstring>

#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireReader.h"

CAccountClient& CAccountClient::Instance() {
    // The object is created on first use and never deleted, so a thread still inside a call at
    // process exit does not meet a destroyed mutex.
    static CAccountClient* instance = new CAccountClient();
    return *instance;
}

// An unset or empty variable selects the local default. The outputs are written only on success.
bool CAccountClient::ServiceAddress(std::string* address, uint16_t* port) {
    const char* configured = std::getenv("RURIVI_DEVSIM_CLOUD");
    std::string text = configured && *configured ? configured : "127.0.0.1:18900";
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    // atoi gives 0 for text that is no number, which the range check below then refuses.
    int number = std::atoi(text.c_str() + colon + 1);
    if (number <= 0 || number > 65535) return false;
    *address = text.substr(0, colon);
    *port = static_cast<uint16_t>(number);
    return true;
}

// A negative or zero receive, a malformed answer and a failed send all come back as a time-out.
// The payload is touched only when a well-formed answer arrived, whatever its status.
int CAccountClient::Exchange(uint16_t type, const std::vector<uint8_t>& body, std::vector<uint8_t>* payload) {
    std::string address;
    uint16_t port = 0;
    if (!ServiceAddress(&address, &port)) return NET_SDK_ERR_HOST_NOT_FOUND;
    wire::CTcpSocket socket;
    if (socket.Connect(address, port, 2000) != wire::CTcpSocket::kConnected) return NET_SDK_ERR_HOST_NOT_FOUND;
    // The sequence is fixed at 1 because the connection carries just this request.
    auto request = wire::CWireMessage::Build(type, 1, body);
    if (socket.SendAll(request.data(), request.size(), kTimeoutMs) != wire::CTcpSocket::kSent) return NET_SDK_ERR_TIMEOUT;
    wire::CWireReader reader("NetSdkModule cloud");
    std::vector<uint8_t> buffer(65536);
    for (;;) {
        // The time-out applies to each receive, not to the whole exchange, so an answer arriving
        // in pieces may take longer than kTimeoutMs in total.
        long got = socket.Receive(buffer.data(), buffer.size(), kTimeoutMs);
        if (got <= 0) return NET_SDK_ERR_TIMEOUT;
        reader.Feed(buffer.data(), static_cast<size_t>(got));
        wire::CWireMessage answer;
        // TCP may deliver the answer in parts; the reader keeps what it has and the loop fetches
        // more.
        if (!reader.Next(&answer)) continue;
        if (answer.type != (type | wire::kAnswerBit) || answer.body.size() < 4) {
            platform::OutputDebugString("NetSdkModule: malformed cloud answer dropped");
            return NET_SDK_ERR_TIMEOUT;
        }
        int32_t status;
        std::memcpy(&status, answer.body.data(), 4);
        if (payload) payload->assign(answer.body.begin() + 4, answer.body.end());
        return status;
    }
}

int CAccountClient::Login(uint32_t kind, const std::string& account, const std::string& password, int* code) {
    // Credentials go whole or not at all: one longer than its field cannot be the account's.
    if (account.size() > wire::kCloudTextField || password.size() > wire::kCloudTextField) {
        // When both texts are too long, the account is the one reported.
        if (code) *code = account.size() > wire::kCloudTextField ? kUnknownAccount : kWrongPassword;
        return 0;
    }
    wire::CByteWriter body;
    body.U32(kind).Field(account, wire::kCloudTextField).Field(password, wire::kCloudTextField);
    std::vector<uint8_t> payload;
    int status = Exchange(wire::kCloudLogin, body.Data(), &payload);
    if (code) *code = status;
    if (status != 0) return 0;
    wire::CByteReader reader(payload.data(), payload.size());
    std::string session;
    // An empty session counts as a failure because List takes an empty string to mean that nobody
    // is logged in.
    if (!reader.Text(wire::kCloudSessionField, &session) || session.empty()) {
        platform::OutputDebugString("NetSdkModule: cloud login answer without a session dropped");
        if (code) *code = NET_SDK_ERR_TIMEOUT;
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    (kind == wire::kCloudDana ? danaSession_ : aliSession_) = session;
    return 1;
}

// Returns a copy taken under the lock, so a login running at the same time cannot change it while
// a request is being built. A kind other than kCloudDana reads the Ali session.
std::string CAccountClient::Session(uint32_t kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    return kind == wire::kCloudDana ? danaSession_ : aliSession_;
}

// Returns the number of entries written, and 0 for any failure as well as for an empty list. The
// buffer must have room for count * entrySize bytes.
int CAccountClient::List(uint32_t kind, uint32_t start, uint32_t count, uint8_t* buffer, size_t entrySize) {
    if (!buffer || count == 0) return 0;
    const std::string session = Session(kind);
    if (session.empty()) return 0;
    wire::CByteWriter body;
    body.U32(kind).Field(session, wire::kCloudSessionField).U32(start).U32(count);
    std::vector<uint8_t> payload;
    if (Exchange(wire::kCloudList, body.Data(), &payload) != 0) return 0;
    wire::CByteReader reader(payload.data(), payload.size());
    uint32_t entries = 0;
    // The count is read first, so Remaining covers just the entries. Three entries of 100 bytes
    // need exactly 300 bytes left, and refusing more than count keeps the copy inside the caller's
    // buffer.
    if (!reader.U32(&entries) || entries > count || reader.Remaining() != entries * entrySize) {
        platform::OutputDebugString("NetSdkModule: malformed cloud device list dropped");
        return 0;
    }
    reader.Bytes(buffer, entries * entrySize);
    return static_cast<int>(entries);
}

int CAccountClient::Action(uint32_t action, const std::string& a, const std::string& b, const std::string& c,
                         uint32_t value) {
    // A new password has to fit the login's field, or it could never be used.
    const bool setsPassword = action == wire::kActionRegisterCheck || action == wire::kActionForgetPasswordCheck;
    // For these two actions c holds the new password.
    if (setsPassword && c.size() > wire::kCloudTextField) return NET_SDK_ERR_BAD_ARGUMENT;
    // Device edits act on the account this client logged in to.
    const bool editsDevices = action >= wire::kActionAddDevice;
    wire::CByteWriter body;
    // The session is chosen by the order of the action codes: codes from kActionAddDevice upwards
    // send the Dana session, lower ones an empty field. A new code has to be numbered to match.
    body.U32(action)
        .Field(editsDevices ? Session(wire::kCloudDana) : std::string(), wire::kCloudSessionField)
        .Text(a, wire::kCloudActionText)
        .Text(b, wire::kCloudActionText)
        .Text(c, wire::kCloudActionText)
        .U32(value);
    return Exchange(wire::kCloudAction, body.Data(), nullptr);
}
