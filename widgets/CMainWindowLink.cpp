/*
 * Holds one process-wide reference to the main window and uses it to place pop-ups and to wire
 * receivers to the window's signals. Set has to run before FollowOrgChanges, which otherwise
 * connects nothing and does not try again later.
 */
#include "widgets/CMainWindowLink.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace {
// QPointer becomes null by itself when the window is destroyed, so Get then returns null and not a
// dangling pointer.
QPointer<QObject> g_mainWindow;
}

void CMainWindowLink::Set(QObject* mainWindow)
{
    g_mainWindow = mainWindow;
}

QObject* CMainWindowLink::Get()
{
    return g_mainWindow.data();
}

QRect CMainWindowLink::ShownWindowRect(const QWidget* parent)
{
    // A given parent decides alone: if its window is hidden or minimised the result is empty, with
    // no fallback to the main window.
    const QWidget* window = parent ? parent->window() : qobject_cast<QWidget*>(g_mainWindow.data());
    return window && window->isVisible() && !window->isMinimized() ? window->geometry() : QRect();
}

void CMainWindowLink::FollowOrgChanges(QObject* receiver)
{
    QObject* main = Get();
    if (!main)
        return;
    // These connections match by signature text at run time, so renaming a slot still compiles.
    // Calling this twice for one receiver makes each slot run twice per signal.
    QObject::connect(main, SIGNAL(sig_DelDevice(long, long)), receiver, SLOT(slot_DelDevice(long, long)));
    QObject::connect(main, SIGNAL(sig_UpdateDevice(long)), receiver, SLOT(slot_UpDateDevice(long)));
    QObject::connect(main, SIGNAL(sig_DropDevice(long, long)), receiver, SLOT(slot_DropDevice(long, long)));
    QObject::connect(main, SIGNAL(sig_DelGroupOrg(long)), receiver, SLOT(slot_DelGroup(long)));
    QObject::connect(main, SIGNAL(sig_EditGroupOrg(long)), receiver, SLOT(slot_UpDateGroup(long)));
    QObject::connect(main, SIGNAL(sig_AddGroupOrg(long)), receiver, SLOT(slot_AddGroupOrg(long)));
    QObject::connect(main, SIGNAL(sig_DropGroup(long, long)), receiver, SLOT(slot_DropGroup(long, long)));
}
