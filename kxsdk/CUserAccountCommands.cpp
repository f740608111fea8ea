/*
 * Moves the device's account table, and single account or group changes, between client and
 * device, altering just the code page of the 32-byte texts. A read fetches the whole table into
 * its own buffer, converts it to UTF-8 and hands it over only on success. A write looks up its row
 * in kWrites, which gives the device command, record size and text offsets, then checks, converts
 * and sends a copy.
 */
#include "kxsdk/CUserAccountCommands.h"

#include "kxsdk/TextConversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr size_t kTextBytes = 32;
constexpr size_t kGroupBytes = 8260;
constexpr size_t kAccountBytes = 8336;
constexpr size_t kGroupCountAt = 8196;
// The parts lie end to end: 8200 + 50 * 8260 = 421200, where the account count sits, and 421204 +
// 60 * 8336 = 921364, the table size. Changing a size or maximum means changing the later offsets
// too.
constexpr size_t kGroupsAt = 8200;
constexpr size_t kAccountCountAt = 421200;
constexpr size_t kAccountsAt = 421204;
constexpr uint32_t kMaxGroups = 50;
constexpr uint32_t kMaxAccounts = 60;
const size_t kGroupTexts[] = {4, 36};
const size_t kAccountTexts[] = {8196, 8260, 8228};

struct WriteRecord {
    uint32_t command;
    uint32_t deviceCommand;
    uint32_t size;
    size_t texts[4];
    int textCount;
};
// Commands 136 and 139 carry one more 32-byte text in front, so their sizes and other offsets are
// those of 135 and 138 plus 32: 8196 becomes 8228.
const WriteRecord kWrites[] = {
    {135, 2, 8336, {8196, 8228, 8260}, 3}, {136, 3, 8368, {0, 8228, 8260, 8292}, 4},
    {137, 4, 8336, {8196, 8228, 8260}, 3}, {138, 5, 8260, {4, 36}, 2},
    {139, 6, 8292, {0, 36, 68}, 3},        {140, 7, 8260, {4, 36}, 2},
    {141, 8, 100, {}, 0},
};

const WriteRecord* WriteOf(uint32_t command)
{
    for (const WriteRecord& w : kWrites)
        if (w.command == command)
            return &w;
    return nullptr;
}

// Converts one 32-byte field in place; the result is cut at the field's size.
template <typename Convert>
void ConvertField(uint8_t* field, Convert convert)
{
    // The extra zero byte ends a text that fills all 32 bytes.
    char source[kTextBytes + 1] = {};
    std::memcpy(source, field, kTextBytes);
    char converted[kTextBytes * 2 + 2] = {};
    convert(source, converted, sizeof converted);
    std::memset(field, 0, kTextBytes);
    // A result of 32 bytes or more fills the field and leaves no terminating zero.
    std::memcpy(field, converted, strnlen(converted, kTextBytes));
}

uint32_t CountAt(const uint8_t* table, size_t offset, uint32_t room)
{
    uint32_t count;
    std::memcpy(&count, table + offset, 4);
    // A count of 70 with room for 60 gives 60, so the loops stay inside the table.
    return std::min(count, room);
}

}  // namespace

bool CUserAccountCommands::Handles(uint32_t command, bool writing)
{
    return writing ? WriteOf(command) != nullptr : command == 134;
}

void CUserAccountCommands::TableToClient(uint8_t* table)
{
    const uint32_t groups = CountAt(table, kGroupCountAt, kMaxGroups);
    for (uint32_t g = 0; g < groups; ++g)
        for (size_t text : kGroupTexts)
            ConvertField(table + kGroupsAt + g * kGroupBytes + text, &AnsiToUtf8);
    const uint32_t accounts = CountAt(table, kAccountCountAt, kMaxAccounts);
    for (uint32_t a = 0; a < accounts; ++a)
        for (size_t text : kAccountTexts)
            ConvertField(table + kAccountsAt + a * kAccountBytes + text, &AnsiToUtf8);
}

bool CUserAccountCommands::Read(const CConfigIo& io, void* record)
{
    if (!record)
        return false;
    std::vector<uint8_t> table(kTableBytes, 0);
    if (io.Read(1, -1, table.data(), uint32_t(kTableBytes), 1000) <= 0)
        return false;
    TableToClient(table.data());
    std::memcpy(record, table.data(), kTableBytes);
    return true;
}

// The record must hold the full size listed for its command, up to 8368 bytes; the caller's copy
// is not changed.
bool CUserAccountCommands::Write(const CConfigIo& io, uint32_t command, const void* record)
{
    const WriteRecord* w = WriteOf(command);
    if (!w || !record)
        return false;
    std::vector<uint8_t> working(w->size, 0);
    std::memcpy(working.data(), record, w->size);
    // A text the device page cannot hold would be stored with '?' in its place: refuse it first.
    for (int n = 0; n < w->textCount; ++n) {
        const auto* field = reinterpret_cast<const char*>(working.data() + w->texts[n]);
        if (!DevicePageHolds(field, strnlen(field, kTextBytes)))
            return false;
    }
    for (int n = 0; n < w->textCount; ++n)
        ConvertField(working.data() + w->texts[n], &Utf8ToAnsi);
    return io.Write(w->deviceCommand, -1, working.data(), w->size, 2000) > 0;
}

}  // namespace kxsdk
