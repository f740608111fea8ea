#pragma once
// The main window's own tabs: the launcher tab, closing a tab (the window is never left without
// one), the count of open tabs across every window, and fitting the tab bar to the window: how many
// 100-pixel tabs fit beside the title bar's controls, and the bar's style sheet.

class CMainTitleBar;
class CTearOffWindows;
class FatherTabWidget;

class CMainWindowTabs {
public:
    CMainWindowTabs(FatherTabWidget& window, const CMainTitleBar& titleBar, const CTearOffWindows& tearOffs)
        : m_window(window), m_titleBar(titleBar), m_tearOffs(tearOffs)
    {
    }

    // A launcher tab, made current, and a live view page opened from it.
    // A launcher tab, made current; `withLiveView` then opens a live view as the first tabs do.
    void AddLauncher(bool withLiveView = true);
    void Remove(int index);
    void Recount();
    void Refresh();
    int Limit() const { return m_limit; }
    int Visible() const { return m_visible; }

private:
    FatherTabWidget& m_window;
    const CMainTitleBar& m_titleBar;
    const CTearOffWindows& m_tearOffs;
    int m_visible = 0;
    int m_limit = 0;
};
