#pragma once
// The main window's ends of the alarms: device alarms go to the alarm processor, the event page
// follows the window's alarm-log signal, the window keeps the alarm video pop-up, and shut-down
// stops the processor and the pop-up's timer.

class CAlarmVideoDlg;
class QWidget;
struct ALARM_CONTEXT;

class CMainWindowAlarmLink {
public:
    static void Install(QWidget* window);
    static void Uninstall();
    // The window's pop-up; null before Install and once the window is gone.
    static CAlarmVideoDlg* VideoDlg();
    // From the pump thread, for a linked alarm that began.
    static void OnAlarmVideo(const ALARM_CONTEXT& context);
};
