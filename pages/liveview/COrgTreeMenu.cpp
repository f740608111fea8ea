/*
 * Turns a tree node, its device record and the login state into an ordered list of action codes
 * and translation keys. Build picks the branch by node type, and the device branch then splits by
 * login state and DevFac. The Add helpers append to the caller's list, so the order of their calls
 * is the order on screen. Nothing is kept between calls and no action runs here; a result whose
 * show is false means that no menu opens.
 */
#include "COrgTreeMenu.h"

#include <QDebug>

#include <cstring>

#include "LiveDeviceRef.h"
#include "app/CInitLanguage.h"
#include "store/DeviceInfo.h"

namespace {

bool IsCameraType(int devType)
{
    return IsIpcStyle(devType);
}

bool LoginKindAllowsTalk(const DEVICE_INFO& d)
{
    return d.LoginInfo36 == 0 || d.LoginInfo36 == 5;
}

int TalkChannelCount(const DEVICE_INFO& d)
{
    return d.LoginInfo20;
}

}   // namespace

bool COrgTreeMenu::BuildDateAllowsChannelTalk(const char* buildDate, size_t size)
{
    // Plain text order equals date order because year, month and day stand in that order with
    // leading zeros. "2024-03-05" itself passes, "2024-03-04" does not, and an empty text sorts
    // below the limit and gives false.
    const QString date = LiveFieldText(buildDate, size).left(10);
    return date.compare(QLatin1String("2024-03-05"), Qt::CaseSensitive) >= 0;
}

COrgTreeMenu::Result COrgTreeMenu::Build(const Inputs& in)
{
    // Groups come before the device test because they have no device record; the branches below
    // dereference in.device without testing it again.
    if (in.node.NodeType == TreeNode_Group)
        return GroupMenu(in);
    if (!in.device)
        return {};
    if (in.node.NodeType == TreeNode_Device)
        return DeviceMenu(in);
    if (in.node.NodeType == TreeNode_Channel)
        return ChannelMenu(in);
    return {};
}

COrgTreeMenu::Result COrgTreeMenu::GroupMenu(const Inputs& in)
{
    const int id = int(in.node.ID);
    // The two cloud groups offer neither delete nor edit, so no menu opens on them.
    if (id == in.danaleOrgId || id == in.aliCloudOrgId)
        return {};
    return {true, {{321, LANGKEY("LiveView.Delete Group")}, {323, LANGKEY("LiveView.Edit Group")}}};
}

COrgTreeMenu::Result COrgTreeMenu::DeviceMenu(const Inputs& in)
{
    const DEVICE_INFO& d = *in.device;
    Result result;
    // Login state 0 offers the login and state 2 the full menu. With other values the result keeps
    // show false, so a right click does nothing then.
    if (in.loginState == 0) {
        if (IsCameraType(d.DevType) && d.DevFac != 12)
            result.entries << Entry{307, LANGKEY("LiveView.Main Stream")} << Entry{308, LANGKEY("LiveView.Extern Stream")};
        result.entries << Entry{330, LANGKEY("LiveView.Login")};
        result.show = true;
        return result;
    }
    if (in.loginState != 2)
        return result;
    if (d.DevFac == 1)
        AddLoggedInVendor1(d, result.entries);
    else
        AddLoggedInOther(in, result.entries);
    result.entries << Entry{331, LANGKEY("LiveView.Logout")};
    result.show = true;
    return result;
}

void COrgTreeMenu::AddLoggedInVendor1(const DEVICE_INFO& d, QList<Entry>& out)
{
    if (!IsCameraType(d.DevType))
        return;
    out << Entry{301, LANGKEY("LiveView.Sync time")};
    // DevType 9 has channel items of its own in the tree, so it gets entries for opening them
    // together; other cameras get the two single stream entries.
    if (d.DevType == 9)
        out << Entry{310, LANGKEY("LiveView.Open All MainStream")} << Entry{311, LANGKEY("LiveView.Open All SubStream")}
            << Entry{312, LANGKEY("LiveView.Close All Channel")};
    else
        out << Entry{307, LANGKEY("LiveView.Main Stream")} << Entry{308, LANGKEY("LiveView.Extern Stream")};
}

void COrgTreeMenu::AddLoggedInOther(const Inputs& in, QList<Entry>& out)
{
    const DEVICE_INFO& d = *in.device;
    if (d.DevFac == 0) {
        // With bIp 3 this holds only if LoginInfo32 is 1; bIp 9 and 16 fail whatever the rest
        // says. For bIp 3 and LoginInfo32 0 this block adds nothing but Restart.
        const bool methodOk = (d.bIp != 3 || d.LoginInfo32 == 1) && d.bIp != 9 && d.bIp != 16;
        if (d.DevType != 3 && methodOk && LoginKindAllowsTalk(d)) {
            if (in.menuRights & kConfigureRight)
                out << Entry{300, LANGKEY("LiveView.RemoteConfig")};
            out << Entry{301, LANGKEY("LiveView.Sync time")};
        }
        out << Entry{332, LANGKEY("LiveView.Restart")};
    }
    if (d.DevFac == 10)
        out << Entry{301, LANGKEY("LiveView.Sync time")};
    // Remote configuration always needs the configuration right.
    if (d.DevFac == 16 && d.DevType == 2 && (in.menuRights & kConfigureRight))
        out << Entry{300, LANGKEY("Dev.RemoteConfig")};
    if (TalkChannelCount(d) > 0 && LoginKindAllowsTalk(d)) {
        // Code 302 serves both start and stop. The flag picks just the text, and the action reads
        // the flag again when it runs.
        const bool start = d.DevTalkOn == 0;
        qDebug() << (start ? "----Start EVENT_DEV_TALK----" : "----Stop EVENT_DEV_TALK----");
        out << Entry{302, start ? LANGKEY("LiveView.StartTalk") : LANGKEY("LiveView.StopTalk")};
    }
    if (d.DevFac != 6 && d.DevFac != 7 && !IsCameraType(d.DevType))
        out << Entry{305, LANGKEY("LiveView.Refresh ChanName")} << Entry{306, LANGKEY("LiveView.Edit ChanName")};
    if (IsCameraType(d.DevType))
        AddCameraOpenEntries(d, out);
    else
        AddRecorderOpenEntries(d, out);
}

void COrgTreeMenu::AddCameraOpenEntries(const DEVICE_INFO& d, QList<Entry>& out)
{
    if (d.DevFac != 12) {
        if (d.DevType == 9)
            out << Entry{310, LANGKEY("LiveView.Open All MainStream")} << Entry{311, LANGKEY("LiveView.Open All SubStream")};
        else
            out << Entry{307, LANGKEY("LiveView.Main Stream")} << Entry{308, LANGKEY("LiveView.Extern Stream")};
    }
    if (d.DevType == 9)
        out << Entry{312, LANGKEY("LiveView.Close All Channel")};
}

void COrgTreeMenu::AddRecorderOpenEntries(const DEVICE_INFO& d, QList<Entry>& out)
{
    if (d.DevFac != 12) {
        // For bIp 3 the sub stream is the sole choice. DevFac 4 loses just the mixed entry 309,
        // and DevFac 12 skips this block and keeps only the close entry below.
        if (d.bIp == 3) {
            out << Entry{311, LANGKEY("LiveView.Open All SubStream")};
        } else {
            if (d.DevFac != 4)
                out << Entry{309, LANGKEY("LiveView.Open All Channel")};
            out << Entry{310, LANGKEY("LiveView.Open All MainStream")} << Entry{311, LANGKEY("LiveView.Open All SubStream")};
        }
    }
    out << Entry{312, LANGKEY("LiveView.Close All Channel")};
}

COrgTreeMenu::Result COrgTreeMenu::ChannelMenu(const Inputs& in)
{
    const DEVICE_INFO& d = *in.device;
    Result result;
    result.show = true;
    const uint32_t channel = in.node.Channel;
    // Channel numbers from TotalChannel upwards belong to the extra channels, which get no stream
    // entries. With TotalChannel 4, channel 3 has them and channel 4 does not.
    if (channel < uint32_t(d.TotalChannel))
        result.entries << Entry{307, LANGKEY("LiveView.Main Stream")} << Entry{308, LANGKEY("LiveView.Extern Stream")};
    if (d.DevType == 4 && BuildDateAllowsChannelTalk(d.BuildTimeText, sizeof(d.BuildTimeText)) &&
        LoginKindAllowsTalk(d)) {
        // Channels past the flags' table have no talk of their own running.
        const bool running = channel < sizeof(d.ChannelTalkOn) && d.ChannelTalkOn[channel] != 0;
        qDebug() << (running ? "----Stop EVENT_NVR_IPC_TALK----" : "----Start EVENT_NVR_IPC_TALK----");
        result.entries << Entry{303, running ? LANGKEY("LiveView.StopIPCTalk") : LANGKEY("LiveView.StartIPCTalk")};
    }
    return result;
}
