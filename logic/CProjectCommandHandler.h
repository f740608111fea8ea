#pragma once
// The tour handler of live page 0: reads the page's window records and has the live view open and
// close video. The runner calls it on its own thread; it reads the records under the context's
// window lock, and every live-view call is posted to the thread of the GUI object, where the
// live-view handle lives.

#include <functional>

#include "logic/CProcessMonitorProject.h"
#include "logic/IMonitorProjectHandler.h"

class CGlobalContext;
class CPlayWndInfo;
class ITourLiveView;
class QObject;

class CProjectCommandHandler : public IMonitorProjectHandler {
public:
    static constexpr uint32_t kLivePageKind = 1;
    static constexpr uint32_t kTourKind = 3;

    static CProjectCommandHandler* GetInstance();
    static void ReleaseInstance();

    // `liveView` is called on the thread of `guiObject`; the records of live page 0 are `context`'s.
    CProjectCommandHandler(ITourLiveView* liveView, QObject* guiObject, CGlobalContext& context);
    ~CProjectCommandHandler() override;

    // Where the program's handler sends its calls, set by the live page once the live view exists.
    void SetLiveView(ITourLiveView* liveView, QObject* guiObject);
    CProcessMonitorProject& Runner() { return m_runner; }

    bool IsWndBusy(int wnd) override;
    int ResetWnds(int count) override;
    void GetWndChannelKey(QString& key, int wnd) override;
    int OpenWndVideo(const XMLChannel* step, int wnd) override;
    int CloseWndVideo(uint32_t deviceId, uint32_t channel, int wnd) override;

private:
    void Post(std::function<void(ITourLiveView*)> call);
    // The record of window `wnd` of live page 0, null when there is none; the caller holds the lock.
    const CPlayWndInfo* Wnd(int wnd) const;

    ITourLiveView* m_liveView;
    QObject* m_guiObject;
    CGlobalContext& m_context;
    CProcessMonitorProject m_runner;
};
