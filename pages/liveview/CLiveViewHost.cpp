/*
 * Holds the one process-wide host pointer, without owning it, and the two services that need no
 * override: a window notification's common words and the choice of configuration pages.
 */
#include "CLiveViewHost.h"

#include <atomic>
#include <cstring>

#include "app/CPlayWndInfo.h"
#include "app/Inner_Msg_t.h"
#include "store/DeviceInfo.h"

namespace {
// Atomic, so Get returns null or a complete pointer on whatever thread it runs.
std::atomic<CLiveViewHost*> g_host{nullptr};
}

void CLiveViewHost::Set(CLiveViewHost* host)
{
    g_host = host;
}

CLiveViewHost* CLiveViewHost::Get()
{
    return g_host.load();
}

void CLiveViewHost::FillWndNotify(Inner_Msg_t& msg, uint32_t msgId, const CPlayWndInfo& wnd)
{
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Notify;
    msg.devId = wnd.devId;
    msg.addr1 = reinterpret_cast<uint64_t>(wnd.wndWidget);
    msg.param1 = wnd.channel;
    msg.param2 = wnd.streamType;
}

void CLiveViewHost::OpenRemoteConfig(DEVICE_INFO* device)
{
    if (device->DevFac == 12)
        GetDevConfig(device->ID);
    else
        ShowRemoteConfigure(device);
}
