/*
 * Applies device and organisation changes to the data store and passes them on in a fixed order.
 * Additions and changes touch the store first and are announced only if it accepts them. Deletions
 * log the devices out first, while their records still exist. Signals of the main window update
 * the pages, and CMonitorHandle or a notification message informs the logic layer. The clock
 * functions stand apart: one decides whether the minute has come, the other sends the messages.
 */
#include "mainwindow/CDeviceGroupServices.h"

#include <list>

#include <QDebug>

#include "app/CGlobalContext.h"
#include "app/CMyThread.h"
#include "logic/CMonitorHandle.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"

void CDeviceGroupServices::NotifyLoginList(uint32_t id, int devId)
{
    Inner_Msg_t msg{};
    msg.msgId = id;
    msg.msgKind = MsgKind_Notify;
    msg.devId = static_cast<uint32_t>(devId);
    m_window.SendLogicMsg(msg);
}

// An installed page handler takes the logout with handle and vendor; otherwise notification 206
// goes out, which carries the device id alone.
void CDeviceGroupServices::LoginOutDevice(int devId, int64_t loginHandle, int vendor)
{
    if (CPageHandlers::Get().loginOutDevice)
        CPageHandlers::Get().loginOutDevice(devId, loginHandle, vendor);
    else
        NotifyLoginList(206, devId);
}

int CDeviceGroupServices::Add(DEVICE_INFO& device, bool keepInFile)
{
    const int id = COrgDataStore::GetInstance()->AddDevice(&device, keepInFile);
    if (id <= 0)
        return -1;
    emit m_window.sig_AddDevice(id);
    CMonitorHandle::GetInstance()->NotifyAddDevice(id);
    return 0;
}

// The record is removed last: the logout, both tree signals and the monitor's notice go out while
// the store still holds it, with a short pause before it goes.
void CDeviceGroupServices::Delete(const DEVICE_INFO& device)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int id = device.ID;
    // State 3 is a disconnected device: it may have no handle, yet it still has to be logged out.
    if (device.LoginHandleNow() != 0 || store->GetDevLoginState(id) == 3)
        LoginOutDevice(id, device.LoginHandleNow(), device.DevFac);
    emit m_window.sig_DelDevTreeItem(id, true);
    emit m_window.sig_DelDevice(id, device.OrgID);
    CMonitorHandle::GetInstance()->NotifyDelDevice(id);
    CMyThread::Sleep(5);
    store->DeleteDevice(id);
}

int CDeviceGroupServices::Change(DEVICE_INFO& device)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    DEVICE_INFO* stored = store->GetDeviceInfo(device.ID);
    if (!stored)
        return -1;
    // Copied before ModifyDevice, because the comparison needs the settings as they were. The
    // reference from GetDeviceInfo is held until the Release at the end, on success and refusal
    // alike.
    const DEVICE_INFO before = *stored;
    const int change = COrgDataStore::CompareDeviceInfo(device, before);
    const int result = store->ModifyDevice(device.ID, &device);
    if (result == 0) {
        emit m_window.sig_UpdateDevice(device.ID);
        // A refused change keeps the old settings, so the login stands.
        if (change == 1)
            CMonitorHandle::GetInstance()->NotifyModifyDevice(device.ID);
    }
    stored->Release();
    return result;
}

int CDeviceGroupServices::AddGroup(ORG_INFO& org)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    // A lookup result other than 0 means the name is taken, so nothing is added and no signal is
    // raised.
    if (store->GetOrgIdByName(org.OrgName) != 0)
        return -1;
    const int id = store->AddOrg(org);
    if (id <= 0)
        return -1;
    emit m_window.sig_AddGroupOrg(id);
    return 0;
}

int CDeviceGroupServices::ChangeGroup(const ORG_INFO& org)
{
    const int result = COrgDataStore::GetInstance()->ModifyOrg(org);
    if (result == 0)
        emit m_window.sig_EditGroupOrg(org.ID);
    return result;
}

void CDeviceGroupServices::DeleteGroup(const ORG_INFO& org)
{
    qDebug("-------FatherTabWidget::DelGroupOrg lOrgID:%d szName:%s-----\n", org.ID, org.OrgName);
    COrgDataStore* store = COrgDataStore::GetInstance();
    std::list<ORG_DEVICE_ITEM> devices;
    // Logged out while the store still holds them, so the logic layer still finds their records.
    if (store->GetOrgDeviceTree(org.ID, devices) == 0)
        for (const ORG_DEVICE_ITEM& device : devices)
            if (device.LoginHandle > 0 || device.LoginState == 3)
                LoginOutDevice(device.DevID, device.LoginHandle, device.DevFac);
    store->RemoveOrgInfo(org.ID, true);
    if (org.TreeItem)
        emit m_window.sig_DelOrgItem(org.ID, true);
    emit m_window.sig_DelGroupOrg(org.ID);
}

void CDeviceGroupServices::LogIn(int deviceId)
{
    CMonitorHandle::GetInstance()->LoginDevice(static_cast<uint32_t>(deviceId));
}

// The time is compared as text to the minute, so with CheckTime "02:30" each call from 02:30:00 to
// 02:30:59 returns true, and the caller must see to it that one sync is sent. With CheckDate 3 a
// Thursday, day 4, is refused before the time is looked at.
bool CDeviceGroupServices::TimeSyncDue(const QDateTime& now)
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    if (!context->isCheck)
        return false;
    if (context->CheckDate != 0 && context->CheckDate != now.date().dayOfWeek())
        return false;
    return now.time().toString("hh:mm") == context->CheckTime;
}

// Counts the messages handed to the window, not the clocks that were set.
int CDeviceGroupServices::SyncDeviceClocks()
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    int sent = 0;
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
        if (device->LoginHandleNow() != 0) {
            Inner_Msg_t sync{};
            sync.msgId = 278;
            sync.msgKind = MsgKind_Notify;
            sync.devId = static_cast<uint32_t>(device->ID);
            m_window.SendLogicMsg(sync);
            ++sent;
        }
        // Each device the iteration returns is released here, including those skipped for want of
        // a login handle.
        device->Release();
    }
    return sent;
}
