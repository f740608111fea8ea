/*
 * Translates between the device's packed network records and the client's flat record, with byte
 * offsets in place of structs. Read gathers up to three device records and lets ToClient merge
 * them. Write goes the other way by reading, changing and writing back, so that bytes the client
 * record does not carry keep the device's values; ToDevice patches the network record and Write
 * itself patches the entry flags.
 */
#include "kxsdk/CNetworkConfigCommand.h"

#include "kxsdk/LinkageRoutines.h"

#include <arpa/inet.h>

#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr uint32_t kNetworkCommand = 20;
constexpr uint32_t kEntriesCommand = 37;
constexpr uint32_t kSwitchCommand = 9;
constexpr uint32_t kNetworkBytes = 144;
constexpr uint32_t kEntriesBytes = 144;
constexpr uint32_t kSwitchBytes = 252;
constexpr size_t kEntryBytes = 36;
constexpr int kEntries = 4;
constexpr uint32_t kWriteTimeoutMs = 1000;

// Client offset of the text, device offset of the address.
struct Address {
    size_t client;
    size_t device;
};
const Address kAddresses[] = {{0, 64}, {20, 68}, {40, 72}};

void Copy32(uint8_t* to, size_t toOffset, const uint8_t* from, size_t fromOffset)
{
    std::memcpy(to + toOffset, from + fromOffset, 4);
}

bool Written(int result)
{
    return result > 0 || result == kRestartNeeded;
}

}  // namespace

void CNetworkConfigCommand::ToClient(uint8_t* client, const uint8_t* network, const uint8_t* entries)
{
    for (const Address& a : kAddresses) {
        in_addr value{};
        std::memcpy(&value.s_addr, network + a.device, 4);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &value, text, sizeof text);
        std::memset(client + a.client, 0, 20);
        std::memcpy(client + a.client, text, std::strlen(text));
    }
    std::memcpy(client + 60, network + 109, 32);
    Copy32(client, 92, network, 80);
    Copy32(client, 96, network, 76);
    Copy32(client, 100, network, 88);
    const uint32_t read = 1;
    std::memcpy(client + 104, &read, 4);
    for (int n = 0; n < kEntries; ++n) {
        uint32_t inUse;
        std::memcpy(&inUse, entries + size_t(n) * kEntryBytes, 4);
        // Entry n starts at 36 * n, so the flag of entry 2 is read at offset 72 and lands at
        // client offset 110; any nonzero value becomes 1.
        client[108 + size_t(n)] = inUse != 0 ? 1 : 0;
    }
}

void CNetworkConfigCommand::ToDevice(uint8_t* network, const uint8_t* client, bool everything)
{
    if (everything) {
        // The client text may fill its 32 bytes without a terminator. Five characters go to
        // offsets 109 to 113 and a zero to 114; a full 32 get no zero, which would fall on the
        // byte after the field.
        const size_t length = strnlen(reinterpret_cast<const char*>(client + 60), 32);
        std::memcpy(network + 109, client + 60, length);
        if (length < 32)
            network[109 + length] = 0;
        Copy32(network, 88, client, 100);
        Copy32(network, 76, client, 96);
    }
    for (const Address& a : kAddresses) {
        // One byte more than the client field, so a text of 20 characters still ends in a zero.
        char text[21] = {};
        std::memcpy(text, client + a.client, 20);
        const uint32_t value = ParseDottedAddress(text);
        std::memcpy(network + a.device, &value, 4);
    }
    Copy32(network, 80, client, 92);
}

bool CNetworkConfigCommand::Read(const CConfigIo& io, void* record, uint32_t timeoutMs)
{
    if (!record)
        return false;
    std::vector<uint8_t> network(kNetworkBytes, 0);
    if (io.Read(kNetworkCommand, -1, network.data(), kNetworkBytes, timeoutMs) <= 0)
        return false;
    std::vector<uint8_t> switches(kSwitchBytes, 0);
    std::vector<uint8_t> entries(kEntriesBytes, 0);
    uint32_t consult = 0;
    if (io.Read(kSwitchCommand, -1, switches.data(), kSwitchBytes, 1000) > 0)
        std::memcpy(&consult, switches.data() + 64, 4);
    // The entries are read only when the switch value is nonzero. A failed read may leave partial
    // data, so the flags are cleared and Read as a whole still succeeds.
    if (consult != 0 && io.Read(kEntriesCommand, -1, entries.data(), kEntriesBytes, timeoutMs) <= 0)
        std::fill(entries.begin(), entries.end(), 0);
    ToClient(static_cast<uint8_t*>(record), network.data(), entries.data());
    return true;
}

bool CNetworkConfigCommand::Write(const CConfigIo& io, int channel, const void* record, int32_t selector)
{
    if (!record)
        return false;
    const auto* client = static_cast<const uint8_t*>(record);
    const bool everything = selector == 0;
    std::vector<uint8_t> network(kNetworkBytes, 0);
    const bool readOk = io.Read(kNetworkCommand, -1, network.data(), kNetworkBytes, 0xFFFFFFFFu) != 0;
    bool written = false;
    if (readOk) {
        ToDevice(network.data(), client, everything);
        written = Written(io.Write(kNetworkCommand, channel, network.data(), kNetworkBytes, kWriteTimeoutMs));
    }
    if (everything) {
        std::vector<uint8_t> entries(kEntriesBytes, 0);
        if (io.Read(kEntriesCommand, -1, entries.data(), kEntriesBytes, 1000) != 0) {
            for (int n = 0; n < kEntries; ++n) {
                const uint32_t inUse = client[108 + size_t(n)] != 0 ? 1 : 0;
                std::memcpy(entries.data() + size_t(n) * kEntryBytes, &inUse, 4);
            }
            // The write stands before && so that it is sent even if the network write failed; the
            // result needs both.
            written = Written(io.Write(kEntriesCommand, channel, entries.data(), kEntriesBytes, kWriteTimeoutMs)) &&
                      written;
        }
    }
    // The writes count, not only the read before them.
    return readOk && written;
}

}  // namespace kxsdk
