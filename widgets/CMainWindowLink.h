#pragma once
// The client's main window as the widgets that follow its device and group signals see it: a
// process-wide pointer, set by the main window when it is built and never cleared.

class QObject;
class QRect;
class QWidget;

class CMainWindowLink {
public:
    static void Set(QObject* mainWindow);
    // Null until the main window exists.
    static QObject* Get();
    // Where the client's pop-ups belong: the window of `parent`, or the main window, while it is shown;
    // an empty rectangle otherwise.
    static QRect ShownWindowRect(const QWidget* parent = nullptr);
    // Connects the main window's signals of deleted, changed and moved devices and of added,
    // changed, deleted and moved groups to the receiver's slots of the same names (slot_DelDevice,
    // slot_UpDateDevice, slot_DropDevice, slot_DelGroup, slot_UpDateGroup, slot_AddGroupOrg,
    // slot_DropGroup). Nothing before the main window exists.
    static void FollowOrgChanges(QObject* receiver);
};
