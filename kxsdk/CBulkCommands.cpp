/*
 * Passes large configuration blocks, queries and long operations between client and device. Read
 * covers two plain block reads, the block write of command 83, and queries that send a condition
 * and get a fixed-size result; Write covers commands 143 and 144. Handles must agree with the
 * branches of both. No buffer length is passed in, so the caller's record must be as large as the
 * sizes fixed here.
 */
#include "kxsdk/CBulkCommands.h"

#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr uint32_t kBlockBytes = 65536;
constexpr int kQueryTimeoutMs = 3000;
constexpr uint32_t kLongOperationMs = 300000;

struct Query {
    uint32_t command;
    int deviceCommand;
    int conditionBytes;
    int resultBytes;
};
const Query kQueries[] = {{116, 101, 524, 604}, {117, 101, 540, 604}, {148, 117, 32, 10500}};

const Query* QueryOf(uint32_t command)
{
    for (const Query& q : kQueries)
        if (q.command == command)
            return &q;
    return nullptr;
}

int BlockReadCommand(uint32_t command)
{
    // 0 means the command is not a plain block read; Handles and Read both rely on that.
    return command == 81 ? 53 : command == 82 ? 51 : 0;
}

}  // namespace

bool CBulkCommands::Handles(uint32_t command, bool writing)
{
    if (writing)
        return command == 143 || command == 144;
    return BlockReadCommand(command) != 0 || command == 83 || QueryOf(command) != nullptr;
}

bool CBulkCommands::Read(const CConfigIo& io, uint32_t command, int channel, const void* condition, void* record,
                         uint32_t timeoutMs)
{
    if (!record)
        return false;
    if (const int deviceCommand = BlockReadCommand(command))
        return io.Read(uint32_t(deviceCommand), channel, record, kBlockBytes, timeoutMs) > 0;
    if (command == 83) {
        // Reached through the read export, but it writes the caller's block; only the write counts.
        if (io.Write(52, channel, record, kBlockBytes, timeoutMs) <= 0)
            return false;
        io.RequestRestart();
        return true;
    }
    const Query* q = QueryOf(command);
    if (!q)
        return false;
    // The answer goes to a local buffer first, so a failed query leaves the caller's record
    // unchanged.
    std::vector<uint8_t> result(size_t(q->resultBytes), 0);
    if (io.ReadWithCondition(uint32_t(q->deviceCommand), channel, condition, uint32_t(q->conditionBytes),
                             result.data(), uint32_t(q->resultBytes), kQueryTimeoutMs) <= 0)
        return false;
    std::memcpy(record, result.data(), result.size());
    return true;
}

bool CBulkCommands::Write(const CConfigIo& io, uint32_t command, int channel, const void* record)
{
    // Command 144 ignores channel and record, and only the low byte of the answer decides.
    if (command == 144)
        return uint8_t(io.Api().deviceControl(io.Login(), 0, 5000)) != 0;
    if (command != 143 || channel != -1 || !record)
        return false;
    uint8_t operation[24];
    std::memcpy(operation, record, sizeof operation);
    const int result = io.Write(29, -1, operation, sizeof operation, kLongOperationMs);
    // kRestartNeeded also counts as success, provided the restart request goes through.
    return result > 0 || (result == kRestartNeeded && io.RequestRestart());
}

}  // namespace kxsdk
