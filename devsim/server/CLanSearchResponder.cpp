/*
 * Answers search and network-settings datagrams for a list of simulated devices. Start binds the
 * socket and launches a thread; Run receives a datagram, has Answer turn it into zero or more
 * replies, and sends each back to the address it came from. The device list is fetched anew for
 * every accepted request, so devices added or removed meanwhile are taken into account. Settings
 * are read from and written to each device's record 20.
 */
#include "CLanSearchResponder.h"

#include <arpa/inet.h>
#include <cstddef>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CSimDevice.h"
#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/WireProtocol.h"

namespace {
// The network record starts the search answer, so the answer's layout places its fields.
constexpr size_t kIdentificationOffset = offsetof(SDK_SEARCH_ANSWER, identification);
constexpr size_t kIdentificationBytes = sizeof(SDK_SEARCH_ANSWER::identification);
}  // namespace

CLanSearchResponder::CLanSearchResponder(DeviceList devices) : devices_(std::move(devices)) {}

CLanSearchResponder::~CLanSearchResponder() { Stop(); }

bool CLanSearchResponder::Start(uint16_t port, uint16_t* boundPort) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd_);
        fd_ = -1;
        return false;
    }
    socklen_t length = sizeof(local);
    // Port 0 lets the system choose a port, so the bound one has to be read back.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    if (boundPort) *boundPort = ntohs(local.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CLanSearchResponder::Stop() {
    stop_ = true;
    // The thread must be gone before the socket is closed, because Run still polls and reads
    // `fd_`.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

std::vector<uint8_t> CLanSearchResponder::SearchAnswer(uint32_t nonce, CSimDevice& device) {
    SDK_SEARCH_ANSWER answer{};
    std::vector<uint8_t> net;
    device.Records().Read(20, -1, NET_SDK_NET_RECORD_BYTES, &net);
    // The record fills the start of the answer, so address, port and type have to be set after
    // this copy or it would overwrite them. A shorter record leaves the rest zero.
    std::memcpy(&answer, net.data(), std::min(net.size(), static_cast<size_t>(NET_SDK_NET_RECORD_BYTES)));
    in_addr address{};
    inet_pton(AF_INET, device.Spec().address.c_str(), &address);
    answer.ipv4 = address.s_addr;
    answer.port = device.Port();
    answer.deviceTypeCode = static_cast<uint32_t>(device.Spec().deviceType);
    wire::CByteWriter out;
    out.Bytes(wire::kSearchMagic, 4).U32(wire::kSearchAnswer).U32(nonce).Bytes(&answer, sizeof(answer));
    return out.Take();
}

std::vector<std::vector<uint8_t>> CLanSearchResponder::Answer(const uint8_t* data, size_t length) {
    std::vector<std::vector<uint8_t>> answers;
    wire::CByteReader in(data, length);
    char magic[4];
    uint32_t kind = 0, nonce = 0;
    // The reads run in wire order and stop at the first that fails, so a datagram too short for
    // magic, kind and nonce is dropped here.
    if (!in.Bytes(magic, 4) || std::memcmp(magic, wire::kSearchMagic, 4) != 0 || !in.U32(&kind) || !in.U32(&nonce)) {
        platform::OutputDebugString("rurivi-devsim: malformed search datagram dropped");
        return answers;
    }
    if (kind == wire::kSearchRequest && in.Remaining() == 0) {
        for (auto& device : devices_()) answers.push_back(SearchAnswer(nonce, *device));
    } else if (kind == wire::kSetNetRequest && in.Remaining() == NET_SDK_NET_RECORD_BYTES) {
        // The exact length test above guarantees a full record, so the identification field lies
        // within the copy.
        std::vector<uint8_t> bytes(in.Current(), in.Current() + in.Remaining());
        const char* id = reinterpret_cast<const char*>(bytes.data()) + kIdentificationOffset;
        // The field may be filled to its last byte without a terminator, hence the bounded length.
        std::string identification(id, strnlen(id, kIdentificationBytes));
        for (auto& device : devices_()) {
            // If no device has this serial, the request gets no answer at all.
            if (device->Spec().serial != identification) continue;
            int status = device->Records().Write(20, -1, bytes.data(), bytes.size());
            wire::CByteWriter out;
            // Any positive status goes out as 1; an error code, including the one that asks for a
            // restart, is passed on as it is.
            out.Bytes(wire::kSearchMagic, 4).U32(wire::kSetNetAnswer).U32(nonce).I32(status > 0 ? 1 : status);
            answers.push_back(out.Take());
        }
    } else {
        platform::OutputDebugString("rurivi-devsim: unknown search datagram dropped");
    }
    return answers;
}

void CLanSearchResponder::Run() {
    std::vector<uint8_t> buffer(2048);
    while (!stop_) {
        // The 200 ms timeout bounds how long Stop waits for the thread, as the flag is looked at
        // only between polls.
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // An empty datagram gives 0 and is skipped like a failed read.
        if (got <= 0) continue;
        for (const auto& answer : Answer(buffer.data(), static_cast<size_t>(got)))
            sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}
