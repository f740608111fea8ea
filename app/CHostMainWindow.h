#pragma once
// The main window as the host control channel drives it. The main window implements it and
// publishes itself with Set once it exists (and Set(nullptr) before it goes away); until then
// the channel ignores the commands that act on it.

#include <QList>
#include <QtGlobal>

class QRect;
struct DEVICE_INFO;

class CHostMainWindow {
public:
    virtual ~CHostMainWindow() = default;

    // "VAD_Create0": embed into the host's browser window (`MyTabWidget::AttachToBrowser`);
    // `browserWindow` is the X window the host named, 0 when it named none.
    virtual void AttachToBrowser(quint64 browserWindow) = 0;
    // "VAD_Show" (`MyTabWidget::showBrowser`) and "VAD_Resize" (`MyTabWidget::moveBrowser`).
    virtual void ShowBrowser() = 0;
    virtual void MoveBrowser(const QRect& rect) = 0;
    // "VAD_Hide", and "VAD_Close" before the process ends.
    virtual void HideMainWindow() = 0;
    // "VAD_SwitchTab": `FatherTabWidget::slot_TabOpen(tabType, 0)`.
    virtual void TabOpen(int tabType) = 0;
    // `FatherTabWidget::AddDevice`, for this run only (the host hands its devices over at every
    // start): 0 with the new id written into `device.ID`, -1 when refused.
    virtual int AddHostDevice(DEVICE_INFO& device) = 0;
    // `FatherTabWidget::UpdateDevice`: the stored device `device.ID` takes the record; 0, or -1.
    virtual int UpdateDevice(DEVICE_INFO& device) = 0;
    // `FatherTabWidget::DelDevice`: logs the device out when needed and removes it everywhere.
    virtual void DelDevice(DEVICE_INFO& device) = 0;
    // `CMonitorHandle::LoginDevice`.
    virtual void LoginDevice(int deviceId) = 0;
    // A "VAD_AddDevice" has been taken; `loggedIn` the ids it asked to be logged in.
    virtual void HandOverTaken(const QList<int>& loggedIn) = 0;
    // Called just before the channel ends the process (999, 222), which runs no static destructors:
    // stop local recordings and return once their files are closed and indexed (bounded).
    virtual void StopLocalRecordings() = 0;
    // Called then too: a backup program this client started is told to quit, and killed when it
    // does not end in its grace (bounded).
    virtual void EndBackupProgram() = 0;

    static void Set(CHostMainWindow* window);
    // Null while there is no main window.
    static CHostMainWindow* Get();
};
