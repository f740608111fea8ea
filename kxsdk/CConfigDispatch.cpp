/*
 * Routes a configuration read or write to the command class that claims its number, or, for raw
 * calls, hands the caller's buffer straight to the network library. Both entry points test the raw
 * flag first and then try the classes in turn; the first one that claims the command does the work
 * through a CConfigIo made for this call, and its result is returned as it is. A number that no
 * class claims yields false.
 */
#include "kxsdk/CConfigDispatch.h"

#include "kxsdk/CAlarmScheduleCommands.h"
#include "kxsdk/CBulkCommands.h"
#include "kxsdk/CCapabilityCommands.h"
#include "kxsdk/CChannelEncodingCommand.h"
#include "kxsdk/CChannelEventCommands.h"
#include "kxsdk/CChannelNameCommands.h"
#include "kxsdk/CConfigIo.h"
#include "kxsdk/CDeviceInfoCommands.h"
#include "kxsdk/CDigitalChannelCommands.h"
#include "kxsdk/CNetworkConfigCommand.h"
#include "kxsdk/CPassThroughCommands.h"
#include "kxsdk/CPlainRecordCommands.h"
#include "kxsdk/CUserAccountCommands.h"

#include <cstdint>

namespace kxsdk {

namespace {

// The raw paths hand the caller's buffer straight to the network library. A length of 0 (what the
// exports pass) asks for the command's whole record, whose size the network library takes from its
// command table; the caller sizes its buffer for the command.
bool HasRawBuffer(const void* record, uint32_t length)
{
    // The length is later cast to int, and the limit keeps a value such as 0x80000000 from turning
    // negative. A null record is refused even when the length is 0.
    return record && length <= uint32_t(INT32_MAX);
}

}  // namespace

bool CConfigDispatch::ReadRaw(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel,
                              void* record, uint32_t length, uint32_t timeoutMs)
{
    if (!HasRawBuffer(record, length))
        return false;
    int returned = 0;
    // Success is judged by a positive result alone; the count in returned is not passed on to the
    // caller.
    return api.getConfig(loginHandle, int(command), channel, record, int(length), &returned, int(timeoutMs)) > 0;
}

bool CConfigDispatch::WriteRaw(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel,
                               const void* record, uint32_t length)
{
    // Raw writes take no timeout from the caller and use a fixed 2000 ms.
    return HasRawBuffer(record, length) &&
           api.setConfig(loginHandle, int(command), channel, record, int(length), 2000) > 0;
}

// The length serves only the raw path. Elsewhere the command fixes the size and the caller's
// record must be large enough: CCapabilityCommands fills 4692 bytes for command 110 on channel 2.
// The condition reaches only the device information and bulk classes, the selector only the alarm
// schedule and channel event classes.
bool CConfigDispatch::Read(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel,
                           void* condition, void* record, uint32_t length, uint32_t timeoutMs, uint32_t selector,
                           bool raw)
{
    // Done before the raw test so that both paths get the default when the caller passes 0.
    if (timeoutMs == 0)
        timeoutMs = 2000;
    const CConfigIo io(api, loginHandle);
    if (raw)
        return ReadRaw(api, loginHandle, command, channel, record, length, timeoutMs);
    if (command == CDigitalChannelCommands::kCommand)
        return CDigitalChannelCommands::Read(io, channel, record, timeoutMs);
    if (command == CNetworkConfigCommand::kCommand)
        return CNetworkConfigCommand::Read(io, record, timeoutMs);
    if (command == CChannelEncodingCommand::kCommand)
        return CChannelEncodingCommand::Read(io, channel, record, timeoutMs);
    // The second argument gives the direction, because a class may claim a command one way only:
    // CChannelNameCommands takes command 1 for reading but not for writing.
    if (CUserAccountCommands::Handles(command, false))
        return CUserAccountCommands::Read(io, record);
    if (CChannelNameCommands::Handles(command, false))
        return CChannelNameCommands::Read(io, command, channel, record, timeoutMs);
    if (CDeviceInfoCommands::Handles(command, false))
        return CDeviceInfoCommands::Read(io, command, channel, condition, record, timeoutMs);
    if (CPassThroughCommands::Handles(command, false))
        return CPassThroughCommands::Read(io, command, channel, record);
    if (CPlainRecordCommands::Handles(command, false))
        return CPlainRecordCommands::Read(io, command, channel, record, timeoutMs);
    if (CAlarmScheduleCommands::Handles(command))
        return CAlarmScheduleCommands::Read(io, command, channel, selector, record, timeoutMs);
    if (CChannelEventCommands::Handles(command))
        return CChannelEventCommands::Read(io, command, channel, selector, record, timeoutMs);
    if (CCapabilityCommands::Handles(command, false))
        return CCapabilityCommands::Read(io, command, channel, record);
    if (CBulkCommands::Handles(command, false))
        return CBulkCommands::Read(io, command, channel, condition, record, timeoutMs);
    return false;
}

// The record is not const because a class may store into it: CChannelEventCommands leaves a failed
// write's result in the trailer, and CChannelNameCommands sets channelCount.
bool CConfigDispatch::Write(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel, void* record,
                            uint32_t length, int32_t selector, bool raw)
{
    const CConfigIo io(api, loginHandle);
    if (raw)
        return WriteRaw(api, loginHandle, command, channel, record, length);
    if (command == CNetworkConfigCommand::kCommand)
        return CNetworkConfigCommand::Write(io, channel, record, selector);
    if (command == CChannelEncodingCommand::kCommand)
        return CChannelEncodingCommand::Write(io, channel, record);
    if (command == CDigitalChannelCommands::kCommand)
        return CDigitalChannelCommands::Write(io, channel, record);
    if (CUserAccountCommands::Handles(command, true))
        return CUserAccountCommands::Write(io, command, record);
    if (CChannelNameCommands::Handles(command, true))
        return CChannelNameCommands::Write(io, command, channel, record);
    if (CDeviceInfoCommands::Handles(command, true))
        return CDeviceInfoCommands::Write(io, command);
    if (CPassThroughCommands::Handles(command, true))
        return CPassThroughCommands::Write(io, command, channel, record);
    if (CPlainRecordCommands::Handles(command, true))
        return CPlainRecordCommands::Write(io, command, channel, record, selector);
    if (CAlarmScheduleCommands::Handles(command))
        return CAlarmScheduleCommands::Write(io, command, channel, uint32_t(selector), record);
    // The cast turns a negative selector into a huge variant, -1 into 4294967295, which the range
    // check in CChannelEventCommands refuses.
    if (CChannelEventCommands::Handles(command))
        return CChannelEventCommands::Write(io, command, channel, uint32_t(selector), record);
    if (CCapabilityCommands::Handles(command, true))
        return CCapabilityCommands::Write(io, command, record);
    if (CBulkCommands::Handles(command, true))
        return CBulkCommands::Write(io, command, channel, record);
    return false;
}

}  // namespace kxsdk
