#include "mainwindow/CMainWindowAlarmLink.h"

#include <QEvent>
#include <QPointer>

#include <atomic>
#include <climits>
#include <memory>

#include "CAfterWindowShown.h"
#include "CAlarmHandle.h"
#include "CAlarmVideoDlg.h"
#include "mainwindow/CConfigureHandle.h"
#include "CEventWidget.h"
#include "app/ALARM_CONTEXT.h"
#include "app/CQueuedCall.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/AlarmLinkConfig.h"

namespace {

QPointer<FatherTabWidget> g_window;
QPointer<CAlarmVideoDlg> g_videoDlg;
// What the pump thread reads: whether a window keeps a pop-up, and the pop-up once it is built.
std::atomic<FatherTabWidget*> g_windowForPump{nullptr};
std::atomic<CAlarmVideoDlg*> g_builtDlg{nullptr};

// Builds the pop-up right after the window's first appearance is on screen.
class CBuildWhenShown : public QObject {
public:
    explicit CBuildWhenShown(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            CAfterWindowShown::Run(static_cast<QWidget*>(watched), [] { CMainWindowAlarmLink::VideoDlg(); });
            deleteLater();
        }
        return false;
    }
};

// The window's requests for the pop-up, on the GUI thread; only a request to show it needs it built.
void FollowRequests(FatherTabWidget* window)
{
    QObject::connect(window, &FatherTabWidget::sig_showAlarmVideoDlg, window, [](bool show) {
        if (CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg())
            dlg->slot_ShowDialog(show);
    });
    // Before the pop-up is built none of its cells plays: nothing to reset or to label.
    QObject::connect(window, &FatherTabWidget::sig_resetAlarmWnd, window, [](int wnd) {
        if (g_videoDlg)
            g_videoDlg->slot_resetWnd(wnd);
    });
    QObject::connect(window, &FatherTabWidget::sig_SetWndMessage, window, [](int wnd, int kind, const QString& text) {
        if (g_videoDlg)
            g_videoDlg->slot_SetMessage(wnd, kind, text);
    });
    QObject::connect(window, &FatherTabWidget::sig_SetWndTitle, window, [](int wnd, int kind, const QString& text) {
        if (g_videoDlg)
            g_videoDlg->slot_SetWindTitle(wnd, kind, text);
    });
}

}  // namespace

void CMainWindowAlarmLink::Install(FatherTabWidget* window)
{
    CPageHandlers::Get().alarmPost = [](const Inner_Msg_t& msg) { CAlarmHandle::GetInstance()->PostMsg(msg); };
    // The list gathers events from the start; the registry outlives a window, so the page may be
    // an earlier window's, or gone with that window's tab.
    if (auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget()))
        events->Follow(window);
    g_window = window;
    g_windowForPump = window;
    QObject::connect(window, &QObject::destroyed, [window] {
        FatherTabWidget* expected = window;
        g_windowForPump.compare_exchange_strong(expected, nullptr);
    });
    FollowRequests(window);
    new CBuildWhenShown(window);
}

void CMainWindowAlarmLink::Uninstall()
{
    CPageHandlers::Get().alarmPost = nullptr;
    CAlarmHandle::GetInstance()->Stop(ULONG_MAX);
    CAlarmHandle::ReleaseInstance();
    if (g_videoDlg)
        g_videoDlg->StopTimer();
}

CAlarmVideoDlg* CMainWindowAlarmLink::VideoDlg()
{
    if (!g_videoDlg && g_window) {
        auto* dlg = new CAlarmVideoDlg(g_window);
        g_videoDlg = dlg;
        g_builtDlg = dlg;
        QObject::connect(dlg, &QObject::destroyed, [dlg] {
            CAlarmVideoDlg* expected = dlg;
            g_builtDlg.compare_exchange_strong(expected, nullptr);
        });
        // A policy naming a decoder shows its channel on the video wall; the answer comes back to the pop-up.
        CConfigureHandle* configure = CConfigureHandle::GetInstance();
        QObject::connect(dlg, &CAlarmVideoDlg::sig_LinkWall, configure,
                         [configure](int devId, int channel, int decoder, int decoderChannel) {
                             configure->LinkWall(devId, channel, decoder, decoderChannel);
                         });
        QObject::connect(configure, &CConfigureHandle::linkWallResponse, dlg, &CAlarmVideoDlg::onLinkWallResponse);
    }
    return g_videoDlg;
}

bool CMainWindowAlarmLink::HasVideoDlg()
{
    return g_windowForPump.load() != nullptr;
}

void CMainWindowAlarmLink::OnAlarmVideo(const ALARM_CONTEXT& context)
{
    // Built and deleted on the GUI thread while the pump runs only between the two.
    if (CAlarmVideoDlg* dlg = g_builtDlg.load()) {
        dlg->OnAlarm(context);
        return;
    }
    // Not built yet: the GUI thread builds it and hands the alarm on; the context's linkage is the
    // caller's, so the call keeps a copy of its own.
    FatherTabWidget* window = g_windowForPump.load();
    if (!window || !context.Config)
        return;
    std::shared_ptr<AlarmLinkConfig> config(context.Config->Clone());
    ALARM_CONTEXT copy = context;
    PostQueuedCall(window, [copy, config]() mutable {
        copy.Config = config.get();
        if (CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg())
            dlg->OnAlarm(copy);
    });
}
