#include "kxsdk/CConfigDispatch.h"

#include "kxsdk/CChannelNameCommands.h"
#include "kxsdk/CConfigIo.h"
#include "kxsdk/CDeviceInfoCommands.h"
#include "kxsdk/CPassThroughCommands.h"

namespace kxsdk {

bool CConfigDispatch::Read(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel,
                           void* condition, void* record, uint32_t length, uint32_t timeoutMs, uint32_t selector,
                           bool raw)
{
    (void)selector;   // picks variants of commands built elsewhere
    if (timeoutMs == 0)
        timeoutMs = 2000;
    const CConfigIo io(api, loginHandle);
    if (raw) {
        int returned = 0;
        return api.getConfig(loginHandle, int(command), channel, record, int(length), &returned, int(timeoutMs)) != 0;
    }
    if (CChannelNameCommands::Handles(command, false))
        return CChannelNameCommands::Read(io, command, channel, record, timeoutMs);
    if (CDeviceInfoCommands::Handles(command, false))
        return CDeviceInfoCommands::Read(io, command, channel, condition, record, timeoutMs);
    if (CPassThroughCommands::Handles(command, false))
        return CPassThroughCommands::Read(io, command, channel, record);
    return false;
}

bool CConfigDispatch::Write(const CNetSdkApi& api, int64_t loginHandle, uint32_t command, int channel, void* record,
                            uint32_t length, int32_t selector, bool raw)
{
    (void)selector;
    const CConfigIo io(api, loginHandle);
    if (raw)
        return api.setConfig(loginHandle, int(command), channel, record, int(length), 2000) > 0;
    if (CChannelNameCommands::Handles(command, true))
        return CChannelNameCommands::Write(io, command, channel, record);
    if (CDeviceInfoCommands::Handles(command, true))
        return CDeviceInfoCommands::Write(io, command);
    if (CPassThroughCommands::Handles(command, true))
        return CPassThroughCommands::Write(io, command, channel, record);
    return false;
}

}  // namespace kxsdk
