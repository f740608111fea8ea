#pragma once
// The main window's ends of the e-map: the one viewer, made with the window as its parent, follows
// the window's device and group deletions and is shown on request; alarms and device logouts from
// the live-view handle reach it from the pump thread.

#include <cstdint>

class CEMapDlg;
class QWidget;

class CMainWindowEMapLink {
public:
    static void Install(QWidget* window);
    // The window's viewer; null before Install and once the window is gone.
    static CEMapDlg* Viewer();
    static void Show();
    // From the pump thread.
    static void PostAlarm(uint32_t devId, int channel, int type, int status);
    static void PostDeviceStatus(uint32_t devId);
};
