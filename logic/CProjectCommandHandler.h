#pragma once
// The tour handler of live page 0: reads the page's window records and has the live view open and
// close video. The runner calls it on its own thread; every live-view call is posted to the thread
// of the GUI object, where the live-view handle lives.

#include <functional>

#include "logic/CProcessMonitorProject.h"
#include "logic/IMonitorProjectHandler.h"

class CPlayWndInfo;
class ITourLiveView;
class QObject;

class CProjectCommandHandler : public IMonitorProjectHandler {
public:
    static constexpr uint32_t kLivePageKind = 1;
    static constexpr uint32_t kTourKind = 3;

    static CProjectCommandHandler* GetInstance();
    static void ReleaseInstance();

    // `liveView` is called on the thread of `guiObject`; `wndInfo` gives the record of a window of
    // live page 0 (null when there is none).
    CProjectCommandHandler(ITourLiveView* liveView, QObject* guiObject, std::function<CPlayWndInfo*(int)> wndInfo);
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

    ITourLiveView* m_liveView;
    QObject* m_guiObject;
    std::function<CPlayWndInfo*(int)> m_wndInfo;
    CProcessMonitorProject m_runner;
};
