#pragma once
// The logic layer under the main window. At start: the vendor libraries, the router with its page
// callback, the decode channels, the page-side handles with their links to the window and the live
// view's host. At the end, in a fixed order: playback and tours stopped, the router deleted, the
// pump stopped, and then the handles, stores and libraries deleted.

#include <memory>

class CLogicMsgDispatcher;
class CLogicMsgPump;
class CMainWindowLiveHost;
class CMainWindowPlaybackLink;
class CMainWindowTourLink;
class FatherTabWidget;

class CLogicServices {
public:
    static constexpr int kDecodeChannels = 150;

    CLogicServices(FatherTabWidget& window, CLogicMsgPump& pump, CLogicMsgDispatcher& dispatcher);
    ~CLogicServices();

    void InitLogicModule();
    // The live view pages reach no host from here on.
    void WithdrawLiveHost();
    void Shutdown();

private:
    FatherTabWidget& m_window;
    CLogicMsgPump& m_pump;
    CLogicMsgDispatcher& m_dispatcher;
    std::unique_ptr<CMainWindowLiveHost> m_liveHost;
    std::unique_ptr<CMainWindowPlaybackLink> m_playbackLink;
    std::unique_ptr<CMainWindowTourLink> m_tourLink;
};
