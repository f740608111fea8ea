/*
 * Two triggers race for one pass over the stored devices: the window's signal, which brings ids to
 * leave out, and a single-shot timer, which brings none. Whichever comes first marks the pass as
 * done.
 */
#include "mainwindow/CStoredDeviceLogin.h"

#include "app/toolFuction.h"
#include "logic/CMonitorHandle.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/COrgDataStore.h"

namespace {

constexpr int kCloudAccountDevice = 9;   // logged in with its cloud account, not by itself

}  // namespace

CStoredDeviceLogin::CStoredDeviceLogin(FatherTabWidget& window, int waitMs) : QObject(&window)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] { Run({}); });
    connect(&window, &FatherTabWidget::sig_HandOverTaken, this, &CStoredDeviceLogin::Run);
    m_wait.start(waitMs);
}

void CStoredDeviceLogin::Run(const QList<int>& skip)
{
    // A signal that comes after the timer fired, or a second signal, ends here.
    if (m_done)
        return;
    m_done = true;
    m_wait.stop();
    const QList<int> asked = LogInStoredDevices(skip);
    toolFuction::DebugLog("stored devices logging in at start: %d", asked.size());
}

QList<int> CStoredDeviceLogin::LogInStoredDevices(const QList<int>& skip)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    QList<int> due;
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
        const bool idle = device->LoginHandleNow() == 0 && store->GetDevLoginState(device->ID) == 0;
        if (idle && device->bIp != kCloudAccountDevice && !skip.contains(device->ID))
            due << device->ID;
        // Each record is released once its id is copied, so `due` holds plain ids and the logins
        // below need no device pointer.
        device->Release();
    }
    // Sent after the walk: the store's walk is not to be held across the logic layer's calls.
    for (const int id : due)
        CMonitorHandle::GetInstance()->LoginDevice(static_cast<uint32_t>(id));
    return due;
}
