/*
 * Translates alarm settings between the device's records and the client's larger fixed-layout
 * record. Read fetches one device record or a table of 64, and ToClient spreads each into its
 * channel's entry. Write first reads a device record as a base, lets ToDevice overwrite the fields
 * the client holds, and sends the result. kSources gives the device command and offsets for a
 * command and selector, LayoutOf the places of the client's fields. ToClient and ToDevice must use
 * the same offsets, and channel -1 stands for all 64 channels.
 */
#include "kxsdk/CAlarmScheduleCommands.h"

#include "kxsdk/LinkageRoutines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr int kChannels = 64;
constexpr size_t kNone = size_t(-1);
constexpr uint32_t kGridMax = 32;

// One row for each command and selector; value, linkage and schedule are byte offsets in the
// device record, and kNone means the record has no such value.
struct Source {
    uint32_t command;
    uint32_t selector;
    uint32_t deviceCommand;
    size_t recordBytes;
    size_t value;        // client +16 from this 32-bit field
    size_t linkage;
    size_t schedule;
    bool grid;
    bool byte4;          // device byte 4
    bool carried84;      // device bytes 12 to 95
};
// In each row linkage + 560 equals schedule and schedule + 1436 equals recordBytes, a quick check
// when a row is changed.
const Source kSources[] = {
    {61, 0, 27, 2004, kNone, 8, 568, false, true, false},  {63, 0, 24, 2132, 4, 136, 696, true, false, false},
    {63, 1, 25, 2004, 4, 8, 568, false, false, false},     {63, 2, 26, 2000, kNone, 4, 564, false, false, false},
    {64, 0, 161, 2128, 96, 132, 692, false, true, true},   {65, 0, 160, 2040, 4, 44, 604, false, false, false},
    {67, 0, 162, 2004, 4, 8, 568, false, false, false},
};

// Where the client's entries, and their fields, lie.
struct ClientLayout {
    size_t firstEntry;
    size_t entryBytes;
    size_t onFlag, byte4, schedule, linkage;
};
constexpr ClientLayout kEntryLayout{16, 3816, 4, 5, 1624, 2968};
constexpr ClientLayout k61Layout{8, 2116, 5, 4, 8, 1352};
// 64 entries of 3816 bytes, the space one selector of command 63 takes in the client's record.
constexpr size_t kSelectorBlock = 244224;

const Source* SourceOf(uint32_t command, uint32_t selector)
{
    for (const Source& s : kSources)
        if (s.command == command && s.selector == selector)
            return &s;
    return nullptr;
}

const ClientLayout& LayoutOf(const Source& s)
{
    return s.command == 61 ? k61Layout : kEntryLayout;
}

uint8_t* EntryOf(uint8_t* record, const Source& s, int channel)
{
    const ClientLayout& l = LayoutOf(s);
    // For command 63, selector 1, channel 2 this is 16 + 244224 + 2 * 3816 = 251872.
    return record + l.firstEntry + (s.command == 63 ? s.selector * kSelectorBlock : 0) + size_t(channel) * l.entryBytes;
}

size_t StatusOffset(const Source& s)
{
    // The status follows the last entry: 16 + 244224 = 244240 with one block, 16 + 3 * 244224 =
    // 732688 with command 63's three. Command 61 has no status field, so callers leave it out.
    return s.command == 63 ? 732688 : 244240;
}

void PutI32(uint8_t* bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes + offset, &value, 4);
}

struct GridSize {
    uint32_t rows = kGridMax;
    uint32_t columns = kGridMax;
};

GridSize GridOf(const CConfigIo& io, int channel)
{
    uint32_t size[2] = {};
    GridSize grid;
    if (io.Read(13, channel, size, sizeof size, 2000) > 0) {
        // The clamp keeps the device's answer inside the 32 by 32 grid area; when the read fails
        // the full size is used.
        grid.rows = std::min(size[0], kGridMax);
        grid.columns = std::min(size[1], kGridMax);
    }
    return grid;
}

void ToClient(const Source& s, const uint8_t* device, uint8_t* entry, int channel, const GridSize& grid)
{
    const ClientLayout& l = LayoutOf(s);
    PutI32(entry, 0, channel);
    entry[l.onFlag] = device[0] != 0 ? 1 : 0;
    if (s.byte4)
        entry[l.byte4] = device[4];
    if (s.value != kNone)
        std::memcpy(entry + 16, device + s.value, 4);
    if (s.carried84)
        std::memcpy(entry + 3732, device + 12, 84);
    if (s.grid) {
        std::memcpy(entry + 8, &grid.rows, 4);
        std::memcpy(entry + 12, &grid.columns, 4);
        for (uint32_t r = 0; r < grid.rows; ++r) {
            // A device row is one 32-bit mask with column 0 in the lowest bit, while the client
            // has a byte per cell, stored column by column. Mask 5 in row 3 sets the bytes at 24 +
            // 3 = 27 and 24 + 64 + 3 = 91.
            uint32_t mask;
            std::memcpy(&mask, device + 8 + r * 4, 4);
            for (uint32_t c = 0; c < grid.columns && mask != 0; ++c, mask >>= 1)
                entry[24 + c * 32 + r] = mask & 1u;
        }
    }
    ScheduleFromSdk(entry + l.schedule, device + s.schedule);
    LinkageFromSdk(entry + l.linkage, device + s.linkage);
}

void ToDevice(const Source& s, uint8_t* device, const uint8_t* entry)
{
    const ClientLayout& l = LayoutOf(s);
    device[0] = entry[l.onFlag] != 0 ? 1 : 0;
    if (s.byte4)
        device[4] = entry[l.byte4];
    if (s.value != kNone)
        std::memcpy(device + s.value, entry + 16, 4);
    if (s.carried84)
        std::memcpy(device + 12, entry + 3732, 84);
    if (s.grid) {
        uint32_t rows, columns;
        std::memcpy(&rows, entry + 8, 4);
        std::memcpy(&columns, entry + 12, 4);
        // These sizes come from the client's record; the clamp keeps the shift below 32 and the
        // masks inside the device's 128-byte grid.
        rows = std::min(rows, kGridMax);
        columns = std::min(columns, kGridMax);
        for (uint32_t r = 0; r < rows; ++r) {
            uint32_t mask = 0;
            for (uint32_t c = 0; c < columns; ++c)
                mask |= uint32_t(entry[24 + c * 32 + r] & 1u) << c;
            std::memcpy(device + 8 + r * 4, &mask, 4);
        }
    }
    ScheduleToSdk(device + s.schedule, entry + l.schedule);
    LinkageToSdk(device + s.linkage, entry + l.linkage);
}

}  // namespace

bool CAlarmScheduleCommands::Handles(uint32_t command)
{
    return command == 61 || command == 63 || command == 64 || command == 65 || command == 67;
}

bool CAlarmScheduleCommands::Read(const CConfigIo& io, uint32_t command, int channel, uint32_t selector,
                                  void* record, uint32_t timeoutMs)
{
    // Command 61 has a single source, so its selector is ignored; for the others an unknown
    // selector finds no row and the call fails.
    const Source* s = SourceOf(command, command == 61 ? 0 : selector);
    if (!s || !record || channel < -1 || channel >= kChannels)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    const bool all = channel == -1;
    // Command 61 presents channel 0's record for every channel.
    const bool wholeTable = all && command != 61;
    std::vector<uint8_t> table(s->recordBytes * (wholeTable ? kChannels : 1), 0);
    const int result =
        io.Read(s->deviceCommand, wholeTable ? -1 : (all ? 0 : channel), table.data(), uint32_t(table.size()), timeoutMs);
    if (result <= 0) {
        if (command != 61)
            PutI32(out, StatusOffset(*s), result);
        return false;
    }
    PutI32(out, 0, channel);
    PutI32(out, command == 61 ? 4 : 8, command == 61 ? kChannels : int32_t(selector));
    for (int i = all ? 0 : channel; i < (all ? kChannels : channel + 1); ++i) {
        const uint8_t* device = table.data() + (wholeTable ? size_t(i) * s->recordBytes : 0);
        // The grid size is asked for per channel, so reading all channels of the motion source
        // costs 64 further requests.
        ToClient(*s, device, EntryOf(out, *s, i), i, s->grid ? GridOf(io, i) : GridSize{});
    }
    return true;
}

bool CAlarmScheduleCommands::Write(const CConfigIo& io, uint32_t command, int channel, uint32_t selector,
                                   void* record)
{
    const Source* s = SourceOf(command, command == 61 ? 0 : selector);
    if (!s || !record || channel < -1 || channel >= kChannels)
        return false;
    auto* out = static_cast<uint8_t*>(record);
    const bool all = channel == -1;
    std::vector<uint8_t> base(s->recordBytes, 0);
    // Bytes that ToDevice does not set keep the values read here; when all channels are written,
    // each starts from channel 0's record.
    if (io.Read(s->deviceCommand, all ? 0 : channel, base.data(), uint32_t(base.size()), command == 61 ? 1000 : 2000) <= 0)
        return false;
    std::vector<uint8_t> table(s->recordBytes * (all ? kChannels : 1), 0);
    // i picks the client's entry and slot the place in the outgoing table: channel 5 alone uses
    // entry 5 and slot 0.
    for (int i = all ? 0 : channel, slot = 0; i < (all ? kChannels : channel + 1); ++i, ++slot) {
        uint8_t* device = table.data() + size_t(slot) * s->recordBytes;
        std::memcpy(device, base.data(), base.size());
        ToDevice(*s, device, EntryOf(out, *s, i));
    }
    if (command == 61 && all)
        PutI32(out, 0, -1);
    const int result = io.Write(s->deviceCommand, channel, table.data(), uint32_t(table.size()), 2000);
    if (result > 0)
        return true;
    // Commands 61 and 63 report a failed write through the return value alone.
    if (command == 64 || command == 65 || command == 67)
        PutI32(out, StatusOffset(*s), result);
    return false;
}

}  // namespace kxsdk
