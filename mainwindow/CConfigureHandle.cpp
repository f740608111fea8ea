#include "mainwindow/CConfigureHandle.h"

#include <QCoreApplication>
#include <cstring>
#include <mutex>

#include "app/Inner_Msg_t.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/LiveDeviceRef.h"

namespace {

constexpr uint32_t kGetDevConfig = 262;
constexpr uint32_t kGetChannelNames = 264;
constexpr uint32_t kIoControl = 273;

std::mutex s_instanceLock;
CConfigureHandle* s_instance = nullptr;

Inner_Msg_t Request(uint32_t id, long devId)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = id;
    msg.msgKind = MsgKind_Request;
    msg.devId = uint32_t(devId);
    return msg;
}

}  // namespace

CConfigureHandle* CConfigureHandle::GetInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    if (!s_instance) {
        s_instance = new CConfigureHandle;
        // Made first on the pump thread or not: it belongs to the GUI thread, as its receivers do.
        if (QCoreApplication* app = QCoreApplication::instance())
            s_instance->moveToThread(app->thread());
    }
    return s_instance;
}

void CConfigureHandle::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceLock);
    delete s_instance;
    s_instance = nullptr;
}

uint32_t CConfigureHandle::Send(Inner_Msg_t& msg)
{
    FatherTabWidget* window = FatherTabWidget::Instance();
    if (!window)
        return 0;
    window->SendLogicMsg(msg);
    return msg.seq;
}

uint32_t CConfigureHandle::GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer,
                                        int extra)
{
    Inner_Msg_t msg = Request(kGetDevConfig, devId);
    msg.param2 = channel;
    msg.value1 = command;
    msg.addr1 = reinterpret_cast<uint64_t>(buffer);
    msg.addr2 = input;
    msg.param1 = extra;
    return Send(msg);
}

void CConfigureHandle::GetChannelName(long devId)
{
    Inner_Msg_t msg = Request(kGetChannelNames, devId);
    Send(msg);
}

void CConfigureHandle::IoControl(long devId, int output, int kind, bool on)
{
    Inner_Msg_t msg = Request(kIoControl, devId);
    msg.param2 = output;
    msg.value1 = kind;
    msg.param1 = on ? 1 : 0;
    Send(msg);
}

int CConfigureHandle::OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    switch (response.msgId) {
    case kGetChannelNames:
        if (response.result == 0)
            emit sig_RefreshChannelName(long(request.devId));
        else
            emit sig_GetChannelNameResult(long(request.devId), -1);
        break;
    case kIoControl:
        if (response.result == 0)
            OnIoControlAck(request, response);
        break;
    default:
        break;
    }
    return 0;
}

void CConfigureHandle::OnIoControlAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // A device removed while the request was out changes no picture.
    const LiveDeviceRef device = FetchLiveDevice(long(response.devId));
    if (!device)
        return;
    const bool ipc = IsIpcStyle(device->DevType);
    if (FatherTabWidget* window = FatherTabWidget::Instance())
        window->EmitSetChannelImage(response.devId, response.param2, request.param1 == 0 ? 1 : 0, ipc, true);
}
