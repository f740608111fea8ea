/*
 * Passes the device pages' requests on to the rest of the program. Device changes go to
 * ICloudDeviceHost, logic messages and logins to CLiveViewHost, and log entries to CGlobalContext.
 * The hosts are fetched anew on each call, so a request made while there is none is dropped. The
 * message functions share one pattern: zero an Inner_Msg_t, set its id and kind, fill the fields
 * needed and send it.
 */
#include "CDevicesMainWindow.h"

#include <cstring>
#include <ctime>

#include "app/CGlobalContext.h"
#include "app/Inner_Msg_t.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/LOGININFO.h"
#include "store/DeviceConfigRecords.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/TextField.h"
#include "widgets/CMainWindowLink.h"

QObject* CDevicesMainWindow::Window()
{
    return CMainWindowLink::Get();
}

int CDevicesMainWindow::AddDevice(DEVICE_INFO& device)
{
    ICloudDeviceHost* host = ICloudDeviceHost::Get();
    // A missing host gives the same -1 as a refusal, so callers need only one failure path.
    return host ? host->AddDevice(device) : -1;
}

int CDevicesMainWindow::UpdateDevice(DEVICE_INFO& device)
{
    ICloudDeviceHost* host = ICloudDeviceHost::Get();
    return host ? host->UpdateDevice(device) : -1;
}

void CDevicesMainWindow::DelDevice(DEVICE_INFO& device)
{
    if (ICloudDeviceHost* host = ICloudDeviceHost::Get())
        host->DelDevice(device);
}

void CDevicesMainWindow::SendLogicMsg(Inner_Msg_t& msg)
{
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SendLogicMsg(msg);
}

void CDevicesMainWindow::SendNotify(unsigned msgId, const QString& text1, const QString& text2, const QString& text3)
{
    Inner_Msg_t msg;
    // Fields not set below then reach the receiver as 0 instead of stack contents.
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Notify;
    // The temporary UTF-8 array lives until the end of the statement, so the pointer is valid for
    // the whole copy.
    store::CopyTextField(msg.text1, text1.toUtf8().constData());
    store::CopyTextField(msg.text2, text2.toUtf8().constData());
    store::CopyTextField(msg.text3, text3.toUtf8().constData());
    SendLogicMsg(msg);
}

void CDevicesMainWindow::SendLanSearch(int vendor)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = 279;
    msg.msgKind = MsgKind_Notify;
    msg.param2 = vendor;
    SendLogicMsg(msg);
}

void CDevicesMainWindow::SetConfigOverNet(const VG_CONFIG_NET_COMMON& settings, const LOGININFO& login)
{
    // Both records are copied over text fields below. Should one outgrow its field, the build
    // stops instead of the copy running past the end.
    static_assert(sizeof settings <= sizeof Inner_Msg_t::text1 && sizeof login <= sizeof Inner_Msg_t::text2,
                  "the request carries both records whole");
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = 275;
    msg.msgKind = MsgKind_Request;
    // A byte copy, not a text copy: a zero byte inside the record must not end it early.
    std::memcpy(msg.text1, &settings, sizeof settings);
    std::memcpy(msg.text2, &login, sizeof login);
    SendLogicMsg(msg);
}

void CDevicesMainWindow::LoginDevice(int devId)
{
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->LoginDevice(devId);
}

void CDevicesMainWindow::LogoutDevice(int devId)
{
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->LogoutDevice(devId);
}

void CDevicesMainWindow::NotifyAddDevice(int devId)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = 203;
    msg.msgKind = MsgKind_Notify;
    msg.devId = uint32_t(devId);
    SendLogicMsg(msg);
}

void CDevicesMainWindow::OpenRemoteConfig(DEVICE_INFO* device)
{
    CLiveViewHost* host = CLiveViewHost::Get();
    if (host && device)
        host->OpenRemoteConfig(device);
}

void CDevicesMainWindow::PostOperationLog(const QString& text)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = 5;
    msg.msgKind = MsgKind_Notify;
    msg.param2 = 10;
    // The time is narrowed to the message's 32-bit field.
    msg.value1 = int32_t(std::time(nullptr));
    store::CopyTextField(msg.text1, text.toUtf8().constData());
    // Goes through the global context, so a log entry does not depend on a live-view host as
    // SendLogicMsg does.
    CGlobalContext::GetInstance()->PostMsg(msg);
}
