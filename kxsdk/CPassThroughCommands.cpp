/*
 * Moves configuration records between the client's layout and the device's, either as one block or
 * as a fixed slice. Read and Write first pick out the commands that need their own steps, then
 * look the rest up in a table giving device command, channel, sizes and time-outs. Reads go
 * through a zeroed buffer, so a failed one leaves the caller's configuration data alone; command
 * 66 may still store an error status in its entry. Handles answers from the same table and the
 * same special cases, so a new command has to be added consistently to all three.
 */
#include "kxsdk/CPassThroughCommands.h"

#include "kxsdk/ClientRecords.h"

#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

// Decides which channel goes to the device: the one the caller gave, -1 for the whole device, or a
// fixed 0 that ignores the caller's.
enum class ChannelRule { Caller, WholeDevice, Zero };

// One command whose client record is (a slice of) one device record.
struct PlainRecord {
    uint32_t command;
    uint32_t deviceCommand;
    ChannelRule channel;
    // Also the size of the read buffer, so clientOffset + clientSize must not exceed it, or the
    // copy to the client runs past the buffer.
    uint32_t deviceSize;
    uint32_t clientOffset;    // where the client's slice starts in the device record
    uint32_t clientSize;
    uint32_t readTimeoutMs;
    // Bytes taken from the start of the client's record on a write; clientOffset is not applied
    // there, so a row with an offset can't simply be made writable.
    uint32_t writeSize;       // 0: not writable
};

// Command 48 shows a slice: device command 9 is read with 252 bytes on channel -1, and the client
// gets the 128 bytes from 60 to 187. Command 54 reads the same device command but hands over all
// 252 bytes for the caller's channel.
const PlainRecord kPlainRecords[] = {
    {7, 92, ChannelRule::Caller, 520, 0, 520, 3000, 0},
    {45, 11, ChannelRule::Zero, 3204, 0, 3204, 2000, 0},
    {46, 84, ChannelRule::Zero, 3204, 0, 3204, 2000, 0},
    {47, 18, ChannelRule::Zero, 192, 0, 192, 1000, 0},   // written by WriteClock
    {48, 9, ChannelRule::WholeDevice, 252, 60, 128, 1000, 0},
    {54, 9, ChannelRule::Caller, 252, 0, 252, 3000, 0},
    {55, 88, ChannelRule::Caller, 60, 0, 60, 3000, 0},
    // Reads 80 bytes; the write sends back no more than that.
    {56, 78, ChannelRule::Caller, 80, 0, 80, 1000, 80},
    {57, 78, ChannelRule::Caller, 24, 0, 24, 1000, 24},
    {58, 134, ChannelRule::Caller, 212, 0, 212, 1000, 212},
    {59, 135, ChannelRule::WholeDevice, 36, 0, 36, 1000, 0},
    {62, 28, ChannelRule::WholeDevice, 256, 0, 256, 1000, 256},
};

const PlainRecord* FindPlain(uint32_t command)
{
    for (const auto& plain : kPlainRecords)
        if (plain.command == command)
            return &plain;
    return nullptr;
}

int ChannelFor(ChannelRule rule, int callerChannel)
{
    switch (rule) {
    case ChannelRule::Caller: return callerChannel;
    case ChannelRule::WholeDevice: return -1;
    case ChannelRule::Zero: return 0;
    }
    return 0;
}

constexpr int kSlotCount = 64;
constexpr uint32_t kSlotSize = 60;
// 64 slots of 60 bytes make 3840 bytes. The caller's record must have that full size even when a
// single channel is asked for.
constexpr uint32_t kSlotsSize = kSlotCount * kSlotSize;

bool ValidSlotChannel(int channel)
{
    // -1 stands for the whole table, 0 to 63 for one slot.
    return channel >= -1 && channel < kSlotCount;
}

// Command 66: device record parts and where they sit in the client's entry.
struct EntryPart {
    size_t offset;
    size_t size;
};
// The parts cover byte 0 and bytes 4 to 4663. Bytes 1 to 3 are left out: a read keeps the caller's
// values there and a write sends zeros.
const EntryPart kEntryParts[] = {{0, 1}, {4, 4}, {8, 1996}, {2004, 2660}};
// The status follows directly after the device part of the entry, so copying the parts does not
// touch it.
constexpr size_t kEntryStatusOffset = kCommand66DeviceSize;

uint8_t* EntryOf(void* record, int channel)
{
    // The caller passes the start of an array of entries, not the entry itself, and the array must
    // reach at least as far as this channel. The multiplication is done in size_t, so channel must
    // already be known not to be negative.
    return static_cast<uint8_t*>(record) + size_t(channel) * kCommand66EntrySize;
}

void StoreStatus(uint8_t* entry, int32_t status)
{
    std::memcpy(entry + kEntryStatusOffset, &status, sizeof status);
}

}  // namespace

bool CPassThroughCommands::Handles(uint32_t command, bool writing)
{
    if (command == 43 || command == 44 || command == 66)
        return true;
    // The table row of 47 has writeSize 0 and would answer no; the write has its own method.
    if (writing && command == 47)
        return true;
    const PlainRecord* plain = FindPlain(command);
    return plain && (!writing || plain->writeSize != 0);
}

bool CPassThroughCommands::Read(const CConfigIo& io, uint32_t command, int channel, void* record)
{
    if (!record)
        return false;
    // Commands 43 and 44 share the slot layout and differ only in the device command, 21 or 83.
    if (command == 43 || command == 44)
        return ReadSlots(io, command == 43 ? 21 : 83, channel, record);
    if (command == 66)
        return ReadChannelEntry(io, channel, record);
    const PlainRecord* plain = FindPlain(command);
    if (!plain)
        return false;
    std::vector<uint8_t> buffer(plain->deviceSize, 0);
    const int result = io.Read(plain->deviceCommand, ChannelFor(plain->channel, channel), buffer.data(),
                               plain->deviceSize, plain->readTimeoutMs);
    // Only a result above 0 carries a record: a device that does not answer, or refuses the
    // channel, answers below 0 and must not zero the caller's record.
    if (result <= 0)
        return false;
    std::memcpy(record, buffer.data() + plain->clientOffset, plain->clientSize);
    return true;
}

bool CPassThroughCommands::Write(const CConfigIo& io, uint32_t command, int channel, void* record)
{
    if (!record)
        return false;
    if (command == 43 || command == 44)
        return WriteSlots(io, command == 43 ? 21 : 83, channel, record);
    // Must come before the table lookup, where the row of 47 counts as not writable.
    if (command == 47)
        return WriteClock(io, record);
    if (command == 66)
        return WriteChannelEntry(io, channel, record);
    const PlainRecord* plain = FindPlain(command);
    if (!plain || plain->writeSize == 0)
        return false;
    return io.Write(plain->deviceCommand, ChannelFor(plain->channel, channel), record, plain->writeSize, 2000) > 0;
}

bool CPassThroughCommands::ReadSlots(const CConfigIo& io, uint32_t deviceCommand, int channel, void* record)
{
    if (!ValidSlotChannel(channel))
        return false;
    std::vector<uint8_t> slots(kSlotsSize, 0);
    // A single slot is read into its own place in the table: channel 2 lands at byte 120.
    const int result = channel == -1
                           ? io.Read(deviceCommand, -1, slots.data(), kSlotsSize, 2000)
                           : io.Read(deviceCommand, channel, slots.data() + channel * kSlotSize, kSlotSize, 2000);
    if (result <= 0)
        return false;
    // The whole table is copied, so after a single-channel read the other 63 slots of the caller's
    // record are zero.
    std::memcpy(record, slots.data(), kSlotsSize);
    return true;
}

bool CPassThroughCommands::WriteSlots(const CConfigIo& io, uint32_t deviceCommand, int channel, const void* record)
{
    if (!ValidSlotChannel(channel))
        return false;
    std::vector<uint8_t> slots(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + kSlotsSize);
    const int result = channel == -1
                           ? io.Write(deviceCommand, -1, slots.data(), kSlotsSize, 4000)
                           : io.Write(deviceCommand, channel, slots.data() + channel * kSlotSize, kSlotSize, 2000);
    return result > 0;
}

bool CPassThroughCommands::WriteClock(const CConfigIo& io, const void* record)
{
    // Two device commands take the same record: its first 32 bytes go out with 45, then all 192
    // with 18. The result comes from the second write alone.
    io.Write(45, -1, record, 32, 2000);
    return io.WriteWithRestart(18, 0, record, 192, 2000);
}

bool CPassThroughCommands::ReadChannelEntry(const CConfigIo& io, int channel, void* record)
{
    // There is no whole-device form here: -1 is refused, since it would address memory before the
    // caller's array.
    if (channel < 0 || channel >= kSlotCount)
        return false;
    std::vector<uint8_t> device(kCommand66DeviceSize, 0);
    const int result = io.Read(89, channel, device.data(), kCommand66DeviceSize, 1000);
    uint8_t* entry = EntryOf(record, channel);
    if (result > 0) {
        for (const auto& part : kEntryParts)
            std::memcpy(entry + part.offset, device.data() + part.offset, part.size);
        return true;
    }
    // A failed read leaves the caller's entry as it was; only its status tells why.
    if (result < 0)
        StoreStatus(entry, result);
    // A result of exactly 0 also fails, but leaves the status untouched.
    return false;
}

bool CPassThroughCommands::WriteChannelEntry(const CConfigIo& io, int channel, void* record)
{
    if (channel < 0 || channel >= kSlotCount)
        return false;
    uint8_t* entry = EntryOf(record, channel);
    // Starts at zero so that bytes outside the copied parts go out with a defined value.
    std::vector<uint8_t> device(kCommand66DeviceSize, 0);
    for (const auto& part : kEntryParts)
        std::memcpy(device.data() + part.offset, entry + part.offset, part.size);
    const int result = io.Write(89, channel, device.data(), kCommand66DeviceSize, 2000);
    if (result > 0)
        return true;
    // Unlike the read, a result of 0 is stored too.
    StoreStatus(entry, result);
    return false;
}

}  // namespace kxsdk
