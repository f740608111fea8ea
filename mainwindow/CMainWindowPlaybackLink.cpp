/*
 * Joins the playback handle to the main window in both directions. Install fills the page
 * handlers, which look for the playback page on every call: with a page the message goes straight
 * to it, without one a copy is queued to the handle. Calls from the handle go out through the
 * window's relays or, for titles, download states and button resets, to the page, and are dropped
 * when there is none.
 */
#include "mainwindow/CMainWindowPlaybackLink.h"

#include "app/CQueuedCall.h"
#include "logic/CPlaybackHandle.h"
#include "logic/LogicMsgIds.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "pages/playback/CPlayBackWidget.h"
#include "tessela/Tessela.h"

namespace {

// Window kind of the playback grid in the main window's relays.
constexpr int kPlaybackWndKind = 2;

// The handle's window records belong to the GUI thread; the pump hands over copies.
template <typename Call>
void OnHandleThread(Call call)
{
    // The lambda holds its own copy of the call and the messages captured in it, so the pump's
    // originals may be gone by the time it runs.
    CPlaybackHandle* handle = CPlaybackHandle::GetInstance();
    PostQueuedCall(handle, [handle, call] { call(*handle); });
}

// The playback page once the factory has built it; it carries its answers over to the GUI thread.
CPlayBackWidget* Page()
{
    // ExistingPage is looked up afresh each time and the result is not kept, so a page that opens
    // or closes later is noticed at the next message. A page of another type gives null.
    return qobject_cast<CPlayBackWidget*>(CGuiCenter::GetInstance()->ExistingPage(TAB_PLAYBACK));
}

}  // namespace

void CMainWindowPlaybackLink::Install()
{
    // The link is set before GetInstance makes the handle, so the handle has its way out from the
    // start.
    CPlaybackHandle::SetPageLink(this);
    CPlaybackHandle::GetInstance();
    CPageHandlers& handlers = CPageHandlers::Get();
    handlers.playbackAck = [](const Inner_Msg_t& request, const Inner_Msg_t& response) {
        if (CPlayBackWidget* page = Page()) {
            page->OnLogicMsgAck(request, response);
            return;
        }
        // With no page, only answers to opening and stopping a playback go on to the handle; an
        // answer to any other request ends here.
        if (request.msgId != MSG_OPEN_PLAYBACK && request.msgId != MSG_STOP_PLAYBACK)
            return;
        OnHandleThread([request, response](CPlaybackHandle& handle) { handle.OnLogicMsgAck(request, response); });
    };
    handlers.playbackNotify = [](const Inner_Msg_t& msg) {
        if (CPlayBackWidget* page = Page()) {
            page->OnLogicMsgNotify(msg);
            return;
        }
        OnHandleThread([msg](CPlaybackHandle& handle) { handle.OnLogicMsgNotify(msg); });
    };
    handlers.playbackWndMessage = [](int window, const QString& text) {
        if (CPlayBackWidget* page = Page())
            page->SetWndMessage(window, text);
    };
}

void CMainWindowPlaybackLink::Uninstall()
{
    CPageHandlers& handlers = CPageHandlers::Get();
    // The handlers go first because they call GetInstance: left in place, a late answer could ask
    // for the handle again after its release.
    handlers.playbackAck = nullptr;
    handlers.playbackNotify = nullptr;
    CPlaybackHandle::SetPageLink(nullptr);
    CPlaybackHandle::ReleaseInstance();
}

void CMainWindowPlaybackLink::SendLogicMsg(Inner_Msg_t* msg)
{
    m_window.SendLogicMsg(*msg);
}

void CMainWindowPlaybackLink::EnableRefreshWnd(int wnd, bool enable)
{
    m_window.EmitEnableRefreshWnd(wnd, enable, kPlaybackWndKind);
}

void CMainWindowPlaybackLink::SetToolBtnEnable(bool buttons, bool audio)
{
    m_window.EmitSetToolBtnEnable(buttons, audio);
}

void CMainWindowPlaybackLink::ShowTipMessage(const QString& text)
{
    m_window.EmitShowTipMessage(text, true, 0);
}

void CMainWindowPlaybackLink::SetWndTitle(int wnd, const QString& text)
{
    if (CPlayBackWidget* page = Page())
        page->Grid()->SetTitle(wnd, text);
}

void CMainWindowPlaybackLink::FlushDownLoadStatus(uint32_t playId, int32_t state, const QString& text)
{
    if (CPlayBackWidget* page = Page())
        page->FlushDownLoadStatus(playId, state, text);
}

void CMainWindowPlaybackLink::ResetWndBtnStatus(int wnd)
{
    if (CPlayBackWidget* page = Page())
        page->ResetWndBtnStatus(wnd);
}
