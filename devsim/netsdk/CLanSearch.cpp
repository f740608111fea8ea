/*
 * Sends one UDP datagram to the loopback address and reads replies until a deadline, to list
 * devices or to get the status of a network-settings change. Each call uses its own socket and
 * puts a fresh random number into its request. Replies without that number and the expected kind
 * are dropped and the wait goes on, so an answer meant for another call is not taken for this
 * one's.
 */
#include "CLanSearch.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/WireProtocol.h"

namespace {
using Clock = std::chrono::steady_clock;

uint32_t NewNonce() {
    // One generator per thread, seeded at its first use, so concurrent calls need no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    return generator();
}

bool SendTo(int fd, int port, const std::vector<uint8_t>& datagram) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target)) ==
           static_cast<ssize_t>(datagram.size());
}

// Waits for one datagram until the deadline; its length, or -1 when the time is up.
long ReceiveUntil(int fd, uint8_t* buffer, size_t size, Clock::time_point deadline) {
    // Worked out anew for each wait, so dropped datagrams do not extend the total time. The cast
    // rounds down: 0.9 ms left becomes 0 and counts as time up.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return -1;
    pollfd p{fd, POLLIN, 0};
    // A poll error ends the wait just as a time-out does. An empty datagram gives length 0, not
    // -1, and is later dropped by the head check.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return -1;
    return recv(fd, buffer, size, 0);
}

// Reads in wire order and stops at the first mismatch. On success the reader stands just behind
// the 12 bytes of magic, kind and nonce, where the caller reads on.
bool CheckHead(wire::CByteReader& reader, uint32_t kind, uint32_t nonce) {
    char magic[4];
    uint32_t gotKind = 0, gotNonce = 0;
    return reader.Bytes(magic, 4) && std::memcmp(magic, wire::kSearchMagic, 4) == 0 && reader.U32(&gotKind) &&
           gotKind == kind && reader.U32(&gotNonce) && gotNonce == nonce;
}
}  // namespace

int CLanSearch::EffectivePort(int callerPort) {
    const char* overridden = std::getenv("RURIVI_DEVSIM_SEARCH_PORT");
    // The environment's port wins only when it lies in 1 to 65535; "abc" (read as 0) and "70000"
    // both fall back to the caller's port.
    if (overridden && *overridden) {
        int port = std::atoi(overridden);
        if (port > 0 && port < 65536) return port;
    }
    return callerPort;
}

int CLanSearch::OpenSocket() { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

std::vector<SDK_SEARCH_ANSWER> CLanSearch::Search(int port, int timeoutMs, size_t maxAnswers) {
    std::vector<SDK_SEARCH_ANSWER> answers;
    int fd = OpenSocket();
    // An empty list therefore also stands for a socket or send failure, not just for no devices.
    if (fd < 0) return answers;
    const uint32_t nonce = NewNonce();
    wire::CByteWriter request;
    request.Bytes(wire::kSearchMagic, 4).U32(wire::kSearchRequest).U32(nonce);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 3000);
    if (!SendTo(fd, EffectivePort(port), request.Data())) {
        close(fd);
        return answers;
    }
    uint8_t buffer[2048];
    // The number of devices is not known beforehand, so the search uses its full time unless
    // maxAnswers different ones reply sooner.
    while (answers.size() < maxAnswers) {
        long got = ReceiveUntil(fd, buffer, sizeof(buffer), deadline);
        if (got < 0) break;
        wire::CByteReader reader(buffer, static_cast<size_t>(got));
        SDK_SEARCH_ANSWER answer;
        // The record must fill the rest of the datagram exactly; one byte short or over drops the
        // answer.
        if (!CheckHead(reader, wire::kSearchAnswer, nonce) || !reader.Bytes(&answer, sizeof(answer)) ||
            reader.Remaining() != 0) {
            platform::OutputDebugString("NetSdkModule: malformed search answer dropped");
            continue;
        }
        bool seen = false;
        // Address and port together identify a device: one address with two ports gives two
        // entries, while a repeated answer is skipped and does not count towards maxAnswers.
        for (const auto& known : answers)
            seen = seen || (known.ipv4 == answer.ipv4 && known.port == answer.port);
        if (!seen) answers.push_back(answer);
    }
    close(fd);
    return answers;
}

int CLanSearch::SetNetwork(int port, const uint8_t* record, size_t size, int timeoutMs) {
    if (!record || size != NET_SDK_NET_RECORD_BYTES) return NET_SDK_ERR_BAD_ARGUMENT;
    int fd = OpenSocket();
    if (fd < 0) return NET_SDK_ERR_TIMEOUT;
    const uint32_t nonce = NewNonce();
    wire::CByteWriter request;
    request.Bytes(wire::kSearchMagic, 4).U32(wire::kSetNetRequest).U32(nonce).Bytes(record, size);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 3000);
    // Stays the result when sending fails or no valid answer comes in time.
    int result = NET_SDK_ERR_TIMEOUT;
    if (SendTo(fd, EffectivePort(port), request.Data())) {
        uint8_t buffer[256];
        for (;;) {
            long got = ReceiveUntil(fd, buffer, sizeof(buffer), deadline);
            if (got < 0) break;
            wire::CByteReader reader(buffer, static_cast<size_t>(got));
            int32_t status = 0;
            // The first valid answer ends the wait and its status is returned as it is, errors
            // included. Unlike in Search, bytes after the status are accepted.
            if (CheckHead(reader, wire::kSetNetAnswer, nonce) && reader.I32(&status)) {
                result = status;
                break;
            }
            platform::OutputDebugString("NetSdkModule: malformed network-settings answer dropped");
        }
    }
    close(fd);
    return result;
}
