/*
 * Connects the logic layer's singletons with the main window and takes the connections apart
 * again. InitLogicModule fills CPageHandlers with small functions that look up their singleton at
 * each call, and keeps the link objects as members. Shutdown first cuts off what produces messages
 * and then deletes what receives them, so its order matters more than its single calls.
 */
#include "mainwindow/CLogicServices.h"
#include "mainwindow/CMainWindowAlarmLink.h"

#include "app/CGlobalContext.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CLogicLayer.h"
#include "logic/CLogicMdl.h"
#include "logic/CMonitorHandle.h"
#include "logic/CPlaybackHandle.h"
#include "logic/CSdkManager.h"
#include "mainwindow/CConfigureHandle.h"
#include "mainwindow/CLogicMsgDispatcher.h"
#include "mainwindow/CLogicMsgPump.h"
#include "mainwindow/CMainWindowLiveHost.h"
#include "mainwindow/CMainWindowPlaybackLink.h"
#include "mainwindow/CMainWindowTourLink.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"

CLogicServices::CLogicServices(FatherTabWidget& window, CLogicMsgPump& pump, CLogicMsgDispatcher& dispatcher)
    : m_window(window), m_pump(pump), m_dispatcher(dispatcher)
{
}

// Defined here and not in the header, where the three owned classes are only declared: unique_ptr
// needs the complete type to delete its object.
CLogicServices::~CLogicServices() = default;

void CLogicServices::InitLogicModule()
{
    // The libraries first: the modules that the router makes register their callbacks on every loaded one.
    CSdkManager::GetInstance()->LoadAll();
    CLogicLayer::Install();
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The pump's address goes along as the user value; Callback does no more with it than test it
    // for null.
    if (CLogicMdl* router = context->GetLogicMdl())
        router->SetCallback(&CLogicMsgPump::Callback, &m_pump);
    CDecodeChannelManager::GetInstance()->SetChannelCount(kDecodeChannels);
    CMonitorHandle::GetInstance()->SetPageLink(&m_window);
    CPageHandlers& handlers = CPageHandlers::Get();
    handlers.monitorAck = [](const Inner_Msg_t& request, const Inner_Msg_t& response) {
        CMonitorHandle::GetInstance()->OnLogicMsgAck(&request, &response);
    };
    handlers.monitorNotify = [](const Inner_Msg_t& msg) { CMonitorHandle::GetInstance()->OnLogicMsgNotify(&msg); };
    handlers.configureAck = [](const Inner_Msg_t& request, const Inner_Msg_t& response) {
        CConfigureHandle::GetInstance()->OnLogicMsgAck(request, response);
    };
    // Emitted on the pump thread, raised again here on the GUI thread for the organisation trees.
    QObject::connect(CConfigureHandle::GetInstance(), &CConfigureHandle::sig_RefreshChannelName, &m_window,
                     &FatherTabWidget::sig_RefreshChannelName);
    handlers.loginOutDevice = [](int devId, int64_t loginHandle, int vendor) {
        CMonitorHandle::GetInstance()->LoginOutDevice(devId, static_cast<uint64_t>(loginHandle), vendor);
    };
    m_playbackLink = std::make_unique<CMainWindowPlaybackLink>(m_window);
    m_playbackLink->Install();
    m_tourLink = std::make_unique<CMainWindowTourLink>();
    m_tourLink->Install(&m_window);
    m_liveHost = std::make_unique<CMainWindowLiveHost>(m_window);
    // Registered as a plain pointer while m_liveHost stays the owner, so WithdrawLiveHost must run
    // before this object is destroyed.
    CLiveViewHost::Set(m_liveHost.get());
}

void CLogicServices::WithdrawLiveHost()
{
    CLiveViewHost::Set(nullptr);
}

void CLogicServices::Shutdown()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Playback and tours end first, while router, pump and handles all still exist.
    CPlaybackHandle::GetInstance()->StopAllWndPlay();
    CMainWindowTourLink::Uninstall(context->TourRunning != 0);
    // Withdrawn before the router is deleted, so that it posts nothing more to the mailbox on its
    // way out.
    if (CLogicMdl* router = context->GetLogicMdl())
        router->SetCallback(nullptr, nullptr);
    context->DeleteLogicMdl();
    // Waits for the pump thread, so no dispatch is still running when the handles are deleted
    // below.
    m_pump.Stop();
    // From here on nothing is handed to a handle that is being deleted.
    m_dispatcher.Close();
    CMainWindowAlarmLink::Uninstall();
    if (CPageHandlers::Get().shutdown)
        CPageHandlers::Get().shutdown();
    CMainWindowPlaybackLink::Uninstall();
    CMonitorHandle::GetInstance()->SetPageLink(nullptr);
    CMonitorHandle::ReleaseInstance();
    CDecodeChannelManager::ReleaseInstance();
    // Cleared before the release, as a late call would go through GetInstance to a handle that is
    // gone.
    CPageHandlers::Get().configureAck = nullptr;
    CConfigureHandle::ReleaseInstance();
    CRecordFileManager::ReleaseInstance();
    COrgDataStore::ReleaseInstance();
    // The libraries go last, as InitLogicModule loads them first.
    CSdkManager::ReleaseInstance();
}
