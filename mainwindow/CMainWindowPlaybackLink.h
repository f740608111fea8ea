#pragma once
// The playback handle's way to the main window: sending, the playback window relays and the notices.
// Installing it also routes the answers that the playback page passes to the handle (403 and 404,
// and the playback notification) onto the GUI thread, where the handle lives; once the playback page
// exists, its answers, notifications, download states and window resets go to the page.

#include "logic/IPlaybackPageLink.h"

class FatherTabWidget;

class CMainWindowPlaybackLink : public IPlaybackPageLink {
public:
    explicit CMainWindowPlaybackLink(FatherTabWidget& window) : m_window(window) {}

    // Makes the handle (on the calling GUI thread), sets this link and fills the page handlers.
    void Install();
    static void Uninstall();

    void SendLogicMsg(Inner_Msg_t* msg) override;
    void EnableRefreshWnd(int wnd, bool enable) override;
    void SetToolBtnEnable(bool buttons, bool audio) override;
    void ShowTipMessage(const QString& text) override;
    void FlushDownLoadStatus(uint32_t playId, int32_t state, const QString& text) override;
    void ResetWndBtnStatus(int wnd) override;
    void SetWndTitle(int wnd, const QString& text) override;

private:
    FatherTabWidget& m_window;
};
