/*
 * Transfers configuration records that mostly have the same layout for client and device, driven
 * by a table of device command, size, channels, time-outs and write rule. Read and Write send the
 * slot tables, command 85 and command 158 to their own methods before they consult that table, and
 * Handles follows the same split. Table writes pass their result through Succeeded, which can turn
 * certain error codes into success according to the command's rule. No state is kept between
 * calls; everything goes through the CConfigIo the caller passes in.
 */
#include "kxsdk/CPlainRecordCommands.h"

#include <arpa/inet.h>

#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

// Lies outside the channel numbers used here, where -1 already means the whole device, so the
// table can hold either a fixed channel or this marker in one field.
constexpr int kCallerChannel = -100;   // the caller's channel unchanged
constexpr uint32_t kCallTimeout = 0;   // the call's own time-out
// Stands in the read channel of commands that can be written but not read; Read must test for it
// before it picks a channel.
constexpr int kNotSupported = -200;
constexpr int kTimeoutError = -10005;

// None refuses the write and Plain accepts only a result above 0. Restart also succeeds when the
// device wants a restart and the request for it goes through. The last rule adds a time-out that
// counts as success if the record's flag is set.
enum class WriteRule { None, Plain, Restart, RestartOrTimeoutWithFlag };

struct PlainCommand {
    uint32_t command;
    uint32_t deviceCommand;
    // Used for the device request and for the client copy alike, so the caller's record must hold
    // at least this many bytes.
    uint32_t size;
    int readChannel;          // kCallerChannel, -1 or kNotSupported
    uint32_t readTimeoutMs;   // kCallTimeout: the call's
    int writeChannel;         // kCallerChannel or -1
    // 0 in the rows whose rule is None, where Write returns before using it.
    uint32_t writeTimeoutMs;
    WriteRule rule;
};

// One-letter forms for the table below. Row 70 then reads: device command 143, 96 bytes, read on
// the caller's channel with the call's time-out, written on channel -1 with 2000 ms, success only
// above 0.
constexpr int C = kCallerChannel;
constexpr int N = kNotSupported;
constexpr uint32_t T = kCallTimeout;
constexpr WriteRule P = WriteRule::Plain;
constexpr WriteRule R = WriteRule::Restart;
constexpr WriteRule X = WriteRule::None;

// Every success test is "> 0": a negative result is an error code, never a success.
const PlainCommand kCommands[] = {
    {70, 143, 96, C, T, -1, 2000, P},      {71, 43, 8, -1, 1000, -1, 2000, P},
    {72, 85, 2184, -1, 1000, -1, 2000, R}, {73, 203, 4, C, 3000, -1, 2000, P},
    {74, 96, 64, C, 3000, -1, 2000, R},    {84, 33, 40, N, 0, -1, 2000, WriteRule::RestartOrTimeoutWithFlag},
    {111, 36, 516, -1, 1000, -1, 2000, P}, {112, 15, 324, -1, 1000, -1, 0, X},
    {113, 38, 1680, -1, 1000, -1, 2000, P}, {114, 39, 524, -1, 1000, -1, 2000, P},
    {115, 39, 540, -1, 1000, -1, 2000, P}, {118, 57, 1720, -1, 1000, -1, 2000, P},
    {119, 65, 16, -1, 1000, -1, 2000, P},  {120, 60, 208, -1, 1000, -1, 2000, P},
    {122, 37, 144, -1, 1000, -1, 1000, P}, {123, 66, 284, -1, 1000, -1, 2000, P},
    {124, 67, 4484, -1, 1000, -1, 0, X},   {125, 41, 216, -1, 1000, -1, 2000, P},
    {126, 42, 212, -1, 1000, -1, 2000, R}, {127, 40, 208, -1, 1000, -1, 2000, P},
    {128, 73, 412, -1, 1000, -1, 2000, R}, {130, 69, 1380, -1, 1000, -1, 2000, P},
    {131, 74, 68, -1, 1000, -1, 2000, P},  {132, 81, 124, -1, 1000, -1, 2000, P},
    {133, 82, 68, -1, 1000, -1, 2000, R},  {142, 34, 2504, C, 3000, -1, 0, X},
    {145, 115, 324, C, 3000, -1, 2000, P}, {146, 114, 4, C, 3000, -1, 2000, P},
    {147, 116, 2052, C, 3000, -1, 0, X},   {149, 111, 288, C, 3000, -1, 2000, P},
    {150, 111, 1640, C, 3000, -1, 2000, P}, {152, 61, 200, C, 3000, -1, 0, X},
    {153, 104, 104, -1, 1000, -1, 2000, R}, {154, 112, 8, C, T, -1, 5000, P},
    {155, 48, 8196, C, 2000, -1, 0, X},    {156, 64, 196, C, 2000, -1, 0, X},
    {157, 156, 4, -1, 1000, -1, 0, X},     {168, 172, 260, C, 1000, C, 2000, R},
    {169, 175, 1280, -1, 1000, -1, 0, X},  {170, 189, 32, C, 2000, -1, 3000, P},
    {175, 119, 548, C, 3000, -1, 0, X},    {176, 120, 6144, C, 3000, -1, 0, X},
    {177, 209, 104, C, 1000, C, 1000, P},  {178, 210, 4, C, 1000, C, 1000, P},
    {179, 214, 72, C, 1000, C, 1000, P},   {180, 215, 188, N, 0, C, 1000, P},
    {181, 190, 364, -1, 1000, -1, 2000, R}, {182, 216, 60, C, 3000, -1, 0, X},
    {183, 217, 16, C, T, -1, 2000, R},     {184, 218, 4096, C, T, -1, 2000, P},
    {185, 77, 120, C, 2000, C, 2000, P},   {186, 220, 32, C, 1000, C, 2000, P},
};

// Slot tables: 64 entries of a fixed size.
struct SlotTable {
    uint32_t command;
    uint32_t deviceCommand;
    uint32_t entryBytes;
    uint32_t wholeTimeoutMs;
    uint32_t entryTimeoutMs;
    // Decides what happens to the other 63 entries of the caller's table: true clears them, false
    // leaves them as they were.
    bool entryReadFillsTable;   // a one-entry read gives a zeroed table with that entry
};
const SlotTable kSlotTables[] = {{101, 23, 1552, 3000, 3000, false}, {174, 123, 352, 4000, 2000, true}};
constexpr int kSlots = 64;

// Command 158: three addresses as dotted text and a text, over device command 168.
constexpr uint32_t kAddressDeviceCommand = 168;
// The fields used lie at the end: three 4-byte addresses at 68 to 79, then 32 bytes of text at 80
// to 111.
constexpr uint32_t kAddressDeviceBytes = 112;
constexpr size_t kDeviceAddressesAt = 68;
constexpr size_t kDeviceTextAt = 80;
// Each text has 20 bytes, so the fields start at 1, 21 and 41, and the client's text follows at
// 61. Byte 0 is neither read nor written here.
constexpr size_t kAddressTexts[3] = {1, 21, 41};
constexpr size_t kAddressTextBytes = 20;
constexpr size_t kClientTextAt = 61;
constexpr size_t kTextBytes = 32;
constexpr uint32_t kAddressWriteMs = 1000;

const PlainCommand* PlainOf(uint32_t command)
{
    for (const PlainCommand& p : kCommands)
        if (p.command == command)
            return &p;
    return nullptr;
}

const SlotTable* SlotsOf(uint32_t command)
{
    for (const SlotTable& s : kSlotTables)
        if (s.command == command)
            return &s;
    return nullptr;
}

int ChannelFor(int rule, int callerChannel)
{
    return rule == kCallerChannel ? callerChannel : rule;
}

// Judges a write by result and rule. The record is the buffer that was sent, needed for the flag
// of the time-out rule.
bool Succeeded(const CConfigIo& io, const PlainCommand& p, int result, const uint8_t* record)
{
    if (result > 0)
        return true;
    if (p.rule == WriteRule::Plain || p.rule == WriteRule::None)
        return false;
    // The write then succeeds exactly when the restart request does.
    if (result == kRestartNeeded)
        return io.RequestRestart();
    // Stays 0 unless the rule and the time-out code both match, so other errors fall through to
    // false. The four bytes at 16 lie within the 40-byte record of command 84, the one row with
    // this rule; another row using it needs at least 20 bytes.
    uint32_t flag = 0;
    if (p.rule == WriteRule::RestartOrTimeoutWithFlag && result == kTimeoutError)
        std::memcpy(&flag, record + 16, 4);
    return flag != 0;
}

}  // namespace

bool CPlainRecordCommands::Handles(uint32_t command, bool writing)
{
    // Slot tables, 85 and 158 work in both directions, so `writing` does not matter for them.
    if (SlotsOf(command) || command == 85)
        return true;
    if (command == 158)
        return true;
    const PlainCommand* p = PlainOf(command);
    return p && (writing ? p->rule != WriteRule::None : p->readChannel != kNotSupported);
}

bool CPlainRecordCommands::Read(const CConfigIo& io, uint32_t command, int channel, void* record, uint32_t timeoutMs)
{
    if (SlotsOf(command))
        return ReadSlots(io, command, channel, record);
    if (command == 85)
        return ReadTwoPart(io, channel, record);
    if (command == 158)
        return ReadAddresses(io, record, timeoutMs);
    const PlainCommand* p = PlainOf(command);
    if (!p || p->readChannel == kNotSupported)
        return false;
    const int deviceChannel = ChannelFor(p->readChannel, channel);
    // A call time-out applies only to rows marked for it, such as 70, 154, 183 and 184; other rows
    // keep their own value whatever the caller passes.
    const uint32_t timeout = p->readTimeoutMs == kCallTimeout ? timeoutMs : p->readTimeoutMs;
    // These two are read straight into the caller's record.
    if (command == 154 || command == 185)
        return record && io.Read(p->deviceCommand, deviceChannel, record, p->size, timeout) > 0;
    // Reading into a buffer first keeps the caller's record unchanged when the device fails to
    // answer.
    std::vector<uint8_t> buffer(p->size, 0);
    if (io.Read(p->deviceCommand, deviceChannel, buffer.data(), p->size, timeout) <= 0)
        return false;
    if (record)
        std::memcpy(record, buffer.data(), p->size);
    // Command 178 may be read without a record: success then just says that the device answered.
    // For the others a null record is a failure, though the device has been asked by then.
    return record || command == 178;
}

bool CPlainRecordCommands::Write(const CConfigIo& io, uint32_t command, int channel, const void* record,
                                 int32_t selector)
{
    if (SlotsOf(command))
        return WriteSlots(io, command, channel, record);
    if (command == 85)
        return WriteTwoPart(io, record);
    if (command == 158)
        return WriteAddresses(io, channel, record, selector);
    const PlainCommand* p = PlainOf(command);
    if (!p || p->rule == WriteRule::None)
        return false;
    // The buffer has the exact device size and starts as zeros, which is what 178 sends.
    std::vector<uint8_t> buffer(p->size, 0);
    // 178 carries its choice in the channel and sends zeros whatever the record.
    if (command != 178) {
        if (!record)
            return false;
        std::memcpy(buffer.data(), record, p->size);
    }
    const int result =
        io.Write(p->deviceCommand, ChannelFor(p->writeChannel, channel), buffer.data(), p->size, p->writeTimeoutMs);
    return Succeeded(io, *p, result, buffer.data());
}

bool CPlainRecordCommands::ReadSlots(const CConfigIo& io, uint32_t command, int channel, void* record)
{
    // Dereferenced without a test: call this only for a command that SlotsOf finds, as Read does.
    // The same holds for WriteSlots.
    const SlotTable& t = *SlotsOf(command);
    if (!record || channel >= kSlots || channel < -1)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    // The caller's record must span the full table even for one channel: 64 entries of 1552 bytes
    // are 99328 bytes for command 101, and 64 of 352 are 22528 for 174.
    const size_t tableBytes = size_t(t.entryBytes) * kSlots;
    if (channel == -1) {
        std::vector<uint8_t> table(tableBytes, 0);
        if (io.Read(t.deviceCommand, -1, table.data(), uint32_t(tableBytes), t.wholeTimeoutMs) <= 0)
            return false;
        std::memcpy(out, table.data(), tableBytes);
        return true;
    }
    std::vector<uint8_t> entry(t.entryBytes, 0);
    if (io.Read(t.deviceCommand, channel, entry.data(), t.entryBytes, t.entryTimeoutMs) <= 0)
        return false;
    // Done only after a successful read, so a failure does not wipe the caller's table.
    if (t.entryReadFillsTable)
        std::memset(out, 0, tableBytes);
    // Channel 2 of command 101 goes to byte 3104, the same place it has in a whole-table read.
    std::memcpy(out + size_t(channel) * t.entryBytes, entry.data(), t.entryBytes);
    return true;
}

bool CPlainRecordCommands::WriteSlots(const CConfigIo& io, uint32_t command, int channel, const void* record)
{
    const SlotTable& t = *SlotsOf(command);
    if (!record || channel >= kSlots || channel < -1)
        return false;
    const auto* in = static_cast<const uint8_t*>(record);
    if (channel == -1)
        return io.Write(t.deviceCommand, -1, in, t.entryBytes * kSlots, t.wholeTimeoutMs) > 0;
    // The entry is taken from its place in the full table, so the caller passes the table's start
    // and not the entry's address.
    return io.Write(t.deviceCommand, channel, in + size_t(channel) * t.entryBytes, t.entryBytes,
                    t.entryTimeoutMs) > 0;
}

// Builds one client record from device commands 32 and 86: 12 bytes at 0, a presence byte at 12
// and 108 bytes at 16, 124 bytes in all. The first part decides the result; the second is
// optional.
bool CPlainRecordCommands::ReadTwoPart(const CConfigIo& io, int channel, void* record)
{
    if (!record)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    uint8_t first[12] = {};
    if (io.Read(32, channel, first, sizeof first, 3000) <= 0)
        return false;
    std::memcpy(out, first, sizeof first);
    std::vector<uint8_t> second(108, 0);
    const bool hasSecond = io.Read(86, channel, second.data(), 108, 2000) > 0;
    // When this is 0 the bytes from 16 on keep what the caller had there, so they must not be
    // taken as device data.
    out[12] = hasSecond ? 1 : 0;
    if (hasSecond)
        std::memcpy(out + 16, second.data(), 108);
    return true;
}

// Reverses ReadTwoPart, but on channel -1. The second part is sent only after the first was
// accepted and only if byte 12 is set; its own result does not change the return value.
bool CPlainRecordCommands::WriteTwoPart(const CConfigIo& io, const void* record)
{
    if (!record)
        return false;
    const auto* in = static_cast<const uint8_t*>(record);
    if (io.Write(32, -1, in, 12, 3000) <= 0)
        return false;
    if (in[12] != 0)
        io.Write(86, -1, in + 16, 108, 2000);
    return true;
}

bool CPlainRecordCommands::ReadAddresses(const CConfigIo& io, void* record, uint32_t timeoutMs)
{
    if (!record)
        return false;
    std::vector<uint8_t> device(kAddressDeviceBytes, 0);
    if (io.Read(kAddressDeviceCommand, -1, device.data(), kAddressDeviceBytes, timeoutMs) <= 0)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    for (size_t n = 0; n < 3; ++n) {
        in_addr address{};
        std::memcpy(&address.s_addr, device.data() + kDeviceAddressesAt + n * 4, 4);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        // A dotted address has at most 15 characters, so clearing the 20-byte field first leaves
        // it terminated and free of old text.
        std::memset(out + kAddressTexts[n], 0, kAddressTextBytes);
        std::memcpy(out + kAddressTexts[n], text, std::strlen(text));
    }
    // Copied as raw bytes: a text that fills all 32 has no terminator.
    std::memcpy(out + kClientTextAt, device.data() + kDeviceTextAt, kTextBytes);
    return true;
}

bool CPlainRecordCommands::WriteAddresses(const CConfigIo& io, int channel, const void* record, int32_t selector)
{
    if (!record)
        return false;
    const auto* in = static_cast<const uint8_t*>(record);
    // Each text must be a dotted address: anything else would reach the device as some other address.
    uint32_t addresses[3];
    for (size_t n = 0; n < 3; ++n) {
        // One byte longer than the field, so a text filling all 20 bytes is still terminated for
        // inet_pton.
        char text[kAddressTextBytes + 1] = {};
        std::memcpy(text, in + kAddressTexts[n], kAddressTextBytes);
        in_addr address{};
        // All three texts are checked before the first device request, so an empty or malformed
        // one fails with nothing changed on the device.
        if (inet_pton(AF_INET, text, &address) != 1)
            return false;
        addresses[n] = address.s_addr;
    }
    // The client record carries only these fields: the rest of the device record stays the device's.
    std::vector<uint8_t> device(kAddressDeviceBytes, 0);
    if (io.Read(kAddressDeviceCommand, -1, device.data(), kAddressDeviceBytes, kAddressWriteMs) <= 0)
        return false;
    std::memcpy(device.data() + kDeviceAddressesAt, addresses, sizeof addresses);
    // With any other selector the text just read from the device is sent back unchanged.
    if (selector == 0) {
        const auto* text = reinterpret_cast<const char*>(in + kClientTextAt);
        // Clearing first keeps the tail of a longer old text from surviving behind a shorter new
        // one; strnlen stops at 32 bytes if the client's text has no terminator.
        std::memset(device.data() + kDeviceTextAt, 0, kTextBytes);
        std::memcpy(device.data() + kDeviceTextAt, text, strnlen(text, kTextBytes));
    }
    return io.Write(kAddressDeviceCommand, channel, device.data(), kAddressDeviceBytes, kAddressWriteMs) > 0;
}

}  // namespace kxsdk
