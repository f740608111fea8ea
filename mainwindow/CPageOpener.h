#pragma once
// Opening a page by its kind: the page is searched for first in the main window and in the shown
// tear-off windows and, found, brought forward there; open nowhere, it is taken from the page
// registry and inserted as a tab. Up to four live view pages, each with the lowest free number.
// The user's menu rights decide which kinds may open at all.

#include <QString>

#include "widgets/tab_type.h"

class CTearOffWindows;
class FatherTabWidget;
class QTabWidget;

class CPageOpener {
public:
    CPageOpener(FatherTabWidget& window, const CTearOffWindows& tearOffs) : m_window(window), m_tearOffs(tearOffs) {}

    // Whether the current user's menu rights allow a page of that kind.
    static bool Allowed(int kind);
    // Opens a page into `target` at `index` unless a search found it open somewhere; true when a page was inserted.
    bool OpenInto(QTabWidget* target, int kind, int index);
    // Into the main window; `type` 0 puts the page in the place of the current (launcher) tab.
    void Open(tab_type kind, int type);
    // The host's tab switch: only a kind the menu rights allow.
    void OpenFromHost(int kind);
    // The search of a page by name: found, it is brought forward and the global context marks the tab opened.
    void BringForwardNamed(const QString& name);
    // Which live view pages are open; with all four open, page 1 is brought forward.
    void FindLiveViewPages(const QString& prefix);
    // Opens or brings forward the device configuration page, the current tab staying.
    void OpenDeviceConfig(long devId);

private:
    bool BringForward(QTabWidget* window, int index);

    FatherTabWidget& m_window;
    const CTearOffWindows& m_tearOffs;
};
