#pragma once
// What the playback handle needs of the main window and the playback page: the send operation of
// logic messages and the relays that update the page. All called on the GUI thread.

#include <cstdint>

#include <QString>

#include "app/Inner_Msg_t.h"

class IPlaybackPageLink {
public:
    virtual ~IPlaybackPageLink() = default;
    // Numbers and saves a request, then hands it to the router.
    virtual void SendLogicMsg(Inner_Msg_t* msg) = 0;
    virtual void EnableRefreshWnd(int wnd, bool enable) = 0;
    virtual void SetToolBtnEnable(bool buttons, bool audio) = 0;
    virtual void ShowTipMessage(const QString& text) = 0;
    // The download list: 0 waiting, 1 downloading, 4 failed.
    virtual void FlushDownLoadStatus(uint32_t playId, int32_t state, const QString& text) = 0;
    virtual void ResetWndBtnStatus(int wnd) = 0;
    virtual void SetWndTitle(int /*wnd*/, const QString& /*text*/) {}
};
