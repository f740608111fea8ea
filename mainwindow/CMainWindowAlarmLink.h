#pragma once
// The main window's ends of the alarms: device alarms go to the alarm processor, the event page
// follows the window's alarm-log signal, and shut-down stops the processor.

class QObject;

class CMainWindowAlarmLink {
public:
    static void Install(QObject* window);
    static void Uninstall();
};
