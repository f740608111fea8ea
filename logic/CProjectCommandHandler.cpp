/*
 * Answers a tour's questions about the windows of live page 0 and turns its orders into live-view
 * calls. Questions are answered at once from a window record read under CLiveWndGuard, while
 * orders are queued for the GUI object's thread, so a return of 0 does not tell that video has
 * opened or closed. The shared instance starts without a view, and orders are dropped silently
 * until SetLiveView supplies one.
 */
#include "logic/CProjectCommandHandler.h"

#include <QCoreApplication>

#include "XMLChannel.h"
#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/CQueuedCall.h"
#include "logic/ITourLiveView.h"

namespace {

CProjectCommandHandler* g_instance = nullptr;

}  // namespace

CProjectCommandHandler* CProjectCommandHandler::GetInstance()
{
    if (!g_instance)
        g_instance = new CProjectCommandHandler(nullptr, QCoreApplication::instance(), *CGlobalContext::GetInstance());
    return g_instance;
}

void CProjectCommandHandler::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CProjectCommandHandler::CProjectCommandHandler(ITourLiveView* liveView, QObject* guiObject,
                                               CGlobalContext& context)
    : m_liveView(liveView), m_guiObject(guiObject), m_context(context), m_runner(this)
{
}

CProjectCommandHandler::~CProjectCommandHandler()
{
    // The runner calls back into this object, so its thread has to end while the object is still
    // whole.
    if (m_runner.isRunning())
        m_runner.Stop();
}

void CProjectCommandHandler::SetLiveView(ITourLiveView* liveView, QObject* guiObject)
{
    m_liveView = liveView;
    m_guiObject = guiObject;
}

void CProjectCommandHandler::Post(std::function<void(ITourLiveView*)> call)
{
    ITourLiveView* liveView = m_liveView;
    if (liveView)
        PostQueuedCall(m_guiObject, [liveView, call] { call(liveView); });
}

const CPlayWndInfo* CProjectCommandHandler::Wnd(int wnd) const
{
    return m_context.GetWndInfo(0, wnd);
}

bool CProjectCommandHandler::IsWndBusy(int wnd)
{
    CLiveWndGuard records(m_context);
    const CPlayWndInfo* record = Wnd(wnd);
    // A window without a record counts as busy. State 1 is free to the tour only with kind
    // kTourKind: state 1 with kind 3 gives false, state 1 with kind 1 gives true, and state 2
    // gives true for either kind.
    if (!record)
        return true;
    if (record->state == 0)
        return false;
    if (record->state != 1)
        return true;
    return record->wndKind != int32_t(kTourKind);
}

int CProjectCommandHandler::ResetWnds(int count)
{
    for (int wnd = 0; wnd < count; ++wnd)
        Post([wnd, count](ITourLiveView* view) {
            view->CloseVideo(wnd, kLivePageKind);
            view->ChangeShowWnd(count);
        });
    return 0;
}

void CProjectCommandHandler::GetWndChannelKey(QString& key, int wnd)
{
    CLiveWndGuard records(m_context);
    const CPlayWndInfo* record = Wnd(wnd);
    // An idle window holds nothing: a single-channel window whose video closed opens again.
    if (!record || record->state == 0) {
        key.clear();
        return;
    }
    key = QString("%1:%2").arg(record->devId).arg(record->channel);
}

int CProjectCommandHandler::OpenWndVideo(const XMLChannel* step, int wnd)
{
    CLiveWndGuard records(m_context);
    const CPlayWndInfo* record = Wnd(wnd);
    if (!record)
        return -1;
    if (record->state != 0 && record->IsSameChannel(uint32_t(step->id), step->no))
        return 0;
    // The values are copied out because the posted call runs after the guard has released the
    // record.
    const uint32_t device = uint32_t(step->id);
    const uint32_t channel = uint32_t(step->no);
    const uint32_t stream = uint32_t(step->subStream);
    const int32_t key = record->wndIndex;
    Post([=](ITourLiveView* view) { view->OpenVideo(device, channel, stream, key, kTourKind, 1); });
    return 0;
}

int CProjectCommandHandler::CloseWndVideo(uint32_t deviceId, uint32_t channel, int wnd)
{
    CLiveWndGuard records(m_context);
    const CPlayWndInfo* record = Wnd(wnd);
    if (!record || record->state == 0)
        return 0;
    // A window of another kind that shows this very channel is left open; a tour window is closed
    // whichever channel it shows.
    if (record->wndKind != int32_t(kTourKind) && record->IsSameChannel(deviceId, int(channel)))
        return 0;
    Post([wnd](ITourLiveView* view) { view->CloseVideo(wnd, kLivePageKind); });
    return 0;
}
