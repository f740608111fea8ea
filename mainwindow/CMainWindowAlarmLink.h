#pragma once
// The main window's ends of the alarms: device alarms go to the alarm processor, the event page
// follows the window's alarm-log signal, the window keeps the alarm video pop-up, and shut-down
// stops the processor and the pop-up's timer.
// The pop-up (75 native video cells) is built once the window is on screen, or when first needed
// before that, so that it does not hold up the window's first appearance.

class CAlarmVideoDlg;
class FatherTabWidget;
struct ALARM_CONTEXT;

class CMainWindowAlarmLink {
public:
    static void Install(FatherTabWidget* window);
    static void Uninstall();
    // The window's pop-up, built on the first call; null before Install and once the window is gone.
    // GUI thread only.
    static CAlarmVideoDlg* VideoDlg();
    // Any thread: whether a window keeps a pop-up (built or still to be built).
    static bool HasVideoDlg();
    // From the pump thread, for a linked alarm that began.
    static void OnAlarmVideo(const ALARM_CONTEXT& context);
};
