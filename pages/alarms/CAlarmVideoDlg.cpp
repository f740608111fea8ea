/*
 * Turns linked alarms into open videos in a grid of windows. OnAlarm filters an alarm on the
 * calling thread, queues it with a copy of its configuration and posts HandlePending to the GUI
 * thread. There HandleAlarm shows the alarm's texts and gives each policy to ApplyPolicy, which
 * opens, prolongs or replaces the video in the policy's window. The windows' state lives in the
 * CPlayWndInfo records of CGlobalContext, and ApplyPolicy, CloseAlarmWnd and the timer slot hold a
 * CLiveWndGuard while they use them. A one-second timer closes the windows whose stay time has run
 * out.
 */
#include "CAlarmVideoDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CAlarmDeviceName.h"
#include "CAlarmSoundPlayer.h"
#include "Tessela.h"
#include "app/ALARM_CONTEXT.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/CQueuedCall.h"
#include "logic/CMonitorHandle.h"
#include "logic/LogicMsgIds.h"
#include "pages/liveview/CLiveViewHost.h"
#include "widgets/CMainWindowLink.h"
#include "store/AlarmLinkConfig.h"
#include "store/COrgDataStore.h"
#include "widgets/CHintDialog.h"

namespace {

constexpr int kAlarmKind = 2;      // window kind of the alarm windows
constexpr int kAlarmWndCode = 1;   // window type of the main window's relays
constexpr int kGotoPreset = 11;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

const char* TypeKey(int alarmType)
{
    // The position is the alarm type, so 11 gives EventCfg.Face. Types 9 and 10 have no text; they
    // and types outside 0 to 18 give null, which the caller has to test before translating.
    static const char* const keys[] = {
        "EventCfg.AlarmSensor", "EventCfg.Motion", "EventCfg.Shelter", "EventCfg.Lost", "EventCfg.DiskFull",
        "EventCfg.DiskError", "EventCfg.Sound", "EventCfg.Disconnect", "EventCfg.Analyze", nullptr, nullptr,
        "EventCfg.Face", "EventCfg.Human", "EventCfg.Car", "EventCfg.Flame", "EventCfg.Ebike", "EventCfg.Helmet",
        "EventCfg.Loiter", "EventCfg.License"};
    if (alarmType < 0 || alarmType >= int(sizeof(keys) / sizeof(keys[0])))
        return nullptr;
    return keys[alarmType];
}

uint32_t Now()
{
    return uint32_t(QDateTime::currentSecsSinceEpoch());
}

}  // namespace

CAlarmVideoDlg::CAlarmVideoDlg(QWidget* parent) : CTitleDialog(parent, true)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1024, 768);
    SetTitle(Tr("EventCfg.Alarm Link Video"));
    BuildForm();
    CGlobalContext* context = CGlobalContext::GetInstance();
    // winId() creates the native window if the widget has none yet, so each handle is registered
    // before the first alarm can open a video in it.
    for (int index = 0; index < kWindows; ++index)
        if (auto* widget = static_cast<QWidget*>(m_grid->GetHWND(index)))
            context->SetAlarmWndWidget(widget, uint64_t(widget->winId()), index);
    m_sounds = new CAlarmSoundPlayer(this);
    // Queued, so a sound or a new window count takes effect only after HandleAlarm has gone back
    // to the event loop, not in the middle of its work.
    connect(this, &CAlarmVideoDlg::sig_playSound, m_sounds, &CAlarmSoundPlayer::Play, Qt::QueuedConnection);
    connect(this, &CAlarmVideoDlg::sig_setShowWndNo, this, &CAlarmVideoDlg::slot_setShowWndNo, Qt::QueuedConnection);
    connect(m_grid, &CTessela::sig_OnWndBtnClick, this, &CAlarmVideoDlg::slot_OnWndBtnClicked);
    // clicked is not emitted by setChecked, so unticking the box in HandleAlarm does not run
    // slot_Popup, and HandleAlarm has to set PopDialog itself. The refresh box uses toggled
    // instead, so that a change made by code reaches m_refreshStopped too.
    connect(m_popup, &QCheckBox::clicked, this, &CAlarmVideoDlg::slot_Popup);
    connect(m_refresh, &QCheckBox::toggled, this, [this](bool on) { m_refreshStopped = on; });
    connect(&m_timer, &QTimer::timeout, this, &CAlarmVideoDlg::slot_timerOut);
    m_timer.start(1000);
}

CAlarmVideoDlg::~CAlarmVideoDlg()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    for (int index = 0; index < kWindows; ++index) {
        const CPlayWndInfo* wnd = context->GetAlarmWndInfo(index);
        // An open time of 0 means no alarm video is being timed in the window, so there is nothing
        // to close.
        if (wnd && wnd->wndKind == kAlarmKind && wnd->alarmOpenTime != 0)
            CloseAlarmWnd(index);
    }
    StopTimer();
}

void CAlarmVideoDlg::BuildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("centralWidget"));
    ContentLayout()->addWidget(form);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(6);
    column->setContentsMargins(11, 11, 11, 11);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_alarmStr = new QLabel(form);
    m_alarmStr->setObjectName(QStringLiteral("labAlarmStr"));
    m_alarmType = new QLabel(form);
    m_alarmType->setObjectName(QStringLiteral("labAlarmType"));
    auto* caption = new QLabel(Tr("EventCfg.Occur Time:"), form);
    caption->setObjectName(QStringLiteral("labAlarmtime"));
    m_alarmTime = new QLabel(form);
    m_alarmTime->setObjectName(QStringLiteral("labAlarmTime"));
    m_refresh = new QCheckBox(Tr("EventCfg.Stop Refresh"), form);
    m_refresh->setObjectName(QStringLiteral("cbkRefresh"));
    m_popup = new QCheckBox(Tr("EventCfg.Stop Popup"), form);
    m_popup->setObjectName(QStringLiteral("ckbpopup"));
    for (QWidget* label : {static_cast<QWidget*>(m_alarmStr), static_cast<QWidget*>(m_alarmType),
                           static_cast<QWidget*>(caption), static_cast<QWidget*>(m_alarmTime)})
        label->setMinimumHeight(23);
    row->addWidget(m_alarmStr);
    row->addStretch(1);
    row->addWidget(m_alarmType);
    row->addStretch(1);
    row->addWidget(caption);
    row->addWidget(m_alarmTime);
    row->addStretch(1);
    row->addWidget(m_refresh);
    row->addWidget(m_popup);
    column->addLayout(row);

    auto* area = new QWidget(form);
    area->setObjectName(QStringLiteral("widget"));
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->setSizeConstraint(QLayout::SetMaximumSize);
    m_grid = new CTessela(area, WND_TYPE_ALARM, kWindows);
    grid->addWidget(m_grid, 0, 0);
    // Four windows are shown until an alarm brings the WndCount of its own configuration.
    m_grid->SetShowWndNo(4);
    column->addWidget(area, 1);
}

int CAlarmVideoDlg::OnAlarm(const ALARM_CONTEXT& context)
{
    // The atomic copy is read here because a widget may be touched only on the GUI thread, and
    // this method can run on another one.
    if (!context.Config || m_refreshStopped)
        return -1;
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(context.DevID));
    if (!device)
        return -1;
    // Only the device's existence matters here, so the reference is given back at once;
    // HandleAlarm looks the device up again.
    device->Release();
    std::shared_ptr<AlarmLinkConfig> config(context.Config->Clone());
    // A call is posted only when Put returns true. HandlePending takes everything that waits in
    // one go, so a single call can serve several alarms.
    if (m_pending.Put({context.DevID, int(context.Channel), int(context.AlarmType), std::move(config)}))
        PostQueuedCall(this, [this] { HandlePending(); });
    return 0;
}

void CAlarmVideoDlg::HandlePending()
{
    for (const CPendingAlarms::Alarm& alarm : m_pending.TakeAll())
        HandleAlarm(alarm.devId, alarm.channel, alarm.alarmType, *alarm.config);
}

void CAlarmVideoDlg::HandleAlarm(uint32_t devId, int channel, int alarmType, const AlarmLinkConfig& config)
{
    // A new alarm pops up again: the box and the flag it stands for go back together.
    if (m_popup->isChecked()) {
        m_popup->setChecked(false);
        CGlobalContext::GetInstance()->PopDialog = true;
    }
    // Tested again because the box may have been ticked after OnAlarm accepted the alarm; such an
    // alarm is dropped here.
    if (m_refresh->isChecked())
        return;
    // The device may have left the store while the alarm was waiting, so the earlier lookup in
    // OnAlarm does not count any more.
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    if (!device)
        return;
    // Channels count from 0 inside the program and from 1 on the screen: channel 0 is shown as
    // "/1".
    m_alarmStr->setText(CAlarmDeviceName::Of(*device) + "/" + QString::number(channel + 1));
    device->Release();
    emit sig_setShowWndNo(config.WndCount);
    if (config.Sound != 0 && CGlobalContext::GetInstance()->AlarmSoundOn)
        emit sig_playSound(alarmType);
    const char* key = TypeKey(alarmType);
    // A type without a text still clears the previous alarm's type: the label then reads "[]".
    m_alarmType->setText(QStringLiteral("[%1]").arg(key ? Tr(key) : QString()));
    m_alarmTime->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")));
    const bool capture = config.Capture != 0;
    // The walk runs on a local copy and leaves the const configuration as it was. A result of 0
    // means that policy has been filled in; any other value ends the loop.
    AlarmLinkConfig walk(config);
    AlarmLinkPolicy policy;
    for (int more = walk.GetFirstPolicy(policy); more == 0; more = walk.GetNextPolicy(policy))
        ApplyPolicy(policy, capture, alarmType);
}

void CAlarmVideoDlg::ApplyPolicy(const AlarmLinkPolicy& policy, bool capture, int alarmType)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Held for the whole policy, so that the state tested below is still true when it is acted on.
    // CloseAlarmWnd takes the guard again inside it, so the guard must allow nesting on one
    // thread.
    CLiveWndGuard records(*context);
    if (policy.window >= 0 && policy.window < kWindows) {
        if (CPlayWndInfo* wnd = context->GetAlarmWndInfo(policy.window)) {
            if (wnd->state == 0) {
                OpenLinkVideo(policy, policy.window, capture, alarmType);
            } else if (wnd->IsSameChannel(policy.DevID, policy.Channel)) {
                // The channel is already on show, so the video goes on and only its time starts
                // again. Opened at second 100 with a stay time of 30 and alarmed again at 120, it
                // now stays until 150 instead of 130.
                wnd->alarmOpenTime = Now();
                wnd->alarmStayTime = uint32_t(policy.stayTime);
                if (capture)
                    CaptureLinkChannel(policy, alarmType);
            } else {
                // The window shows another channel, and the newer alarm takes it over.
                CloseAlarmWnd(policy.window);
                OpenLinkVideo(policy, policy.window, capture, alarmType);
            }
            // Sent for a repeated alarm as well, so a camera that was turned away in the meantime
            // is called back to its preset.
            if (policy.Prepoint != 0 && CLiveViewHost::Get()) {
                Inner_Msg_t preset{};
                preset.msgId = MSG_PTZ_OTHER;
                preset.msgKind = MsgKind_Request;
                preset.devId = policy.DevID;
                preset.param1 = policy.Channel;
                preset.param2 = kGotoPreset;
                preset.param3 = policy.Prepoint;
                CLiveViewHost::Get()->SendLogicMsg(preset);
            }
        }
    }
    // Outside the window test on purpose of the data: a policy whose window is not in 0 to 74 can
    // still ask for a wall link.
    if (policy.Decoder != 0)
        emit sig_LinkWall(int(policy.DevID), policy.Channel, int(policy.Decoder), policy.DecoderChannel);
}

// Types 0 to 3 have codes of their own; another type gives back the caller's start value, so type
// 6 with start 0 gives 0.
int CAlarmVideoDlg::EventCode(int alarmType, int start)
{
    switch (alarmType) {
    case 0: return 21;
    case 1: return 22;
    case 2: return 31;
    case 3: return 30;
    default: return start;
    }
}

void CAlarmVideoDlg::OpenLinkVideo(const AlarmLinkPolicy& policy, int window, bool capture, int alarmType)
{
    // Does nothing when the window is not open, so callers need not test for that first.
    CloseAlarmWnd(window);
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(policy.DevID));
    // A device never logged in does not know its channels yet: its login comes first.
    const bool present = device && (device->TotalChannel == 0 || int(policy.Channel) < device->TotalChannel);
    // For a device with bIp of 3 or more, stream 2 replaces the one named in the policy.
    const int stream = device && device->bIp >= 3 ? 2 : policy.Stream;
    // Released only now, after the last read of the device; the code below works with the two
    // values taken from it.
    if (device)
        device->Release();
    if (!present) {
        // The link outlived its device or channel: opening it would log in to nothing.
        qWarning().noquote() << QStringLiteral("Alarm link skipped: device %1 channel %2 is gone")
                                    .arg(policy.DevID)
                                    .arg(int(policy.Channel) + 1);
        return;
    }
    // Logs the device in first when it is not; the window's record is filled once the video opens.
    CMonitorHandle::GetInstance()->OpenVideo(policy.DevID, uint32_t(policy.Channel), uint32_t(stream), window,
                                             kAlarmKind, 0);
    // Only the stay time is set here. While alarmOpenTime is still 0, the timer leaves the window
    // alone.
    if (CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetAlarmWndInfo(window))
        wnd->alarmStayTime = uint32_t(policy.stayTime);
    if (capture)
        CaptureLinkChannel(policy, alarmType);
}

// The request names the device and channel, not a window, so it does not depend on the state of
// the video. Without a live view host there is nobody to send it through, and no picture is asked
// for.
void CAlarmVideoDlg::CaptureLinkChannel(const AlarmLinkPolicy& policy, int alarmType)
{
    if (!CLiveViewHost::Get())
        return;
    Inner_Msg_t snapshot{};
    snapshot.msgId = MSG_SNAPSHOT;
    snapshot.msgKind = MsgKind_Notify;
    snapshot.devId = policy.DevID;
    snapshot.param1 = policy.Channel;
    snapshot.param2 = EventCode(alarmType, 0);
    snapshot.param3 = kAlarmKind;
    CLiveViewHost::Get()->SendLogicMsg(snapshot);
}

void CAlarmVideoDlg::CloseAlarmWnd(int window)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveWndGuard records(*context);
    CPlayWndInfo* wnd = context->GetAlarmWndInfo(window);
    // Only a record in state 1 is closed, which makes a second call for the same window harmless.
    if (!wnd || wnd->state != 1)
        return;
    CMonitorHandle::GetInstance()->CloseVideo(window, kAlarmKind);
    wnd->Reset();
}

void CAlarmVideoDlg::slot_timerOut()
{
    const uint32_t now = Now();
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveWndGuard records(*context);
    for (int index = 0; index < kWindows; ++index) {
        const CPlayWndInfo* wnd = context->GetAlarmWndInfo(index);
        // The comparison is strict: a window opened at second 1000 with a stay time of 10 is still
        // open at 1010 and closes at the first tick from 1011 on.
        if (wnd && wnd->wndKind == kAlarmKind && wnd->alarmOpenTime != 0 &&
            now - wnd->alarmOpenTime > wnd->alarmStayTime)
            CloseAlarmWnd(index);
    }
}

void CAlarmVideoDlg::StopTimer()
{
    if (m_timer.isActive())
        m_timer.stop();
}

void CAlarmVideoDlg::slot_setActiveWnd(int nWndIndex)
{
    m_grid->SetActiveWnd(nWndIndex);
}

void CAlarmVideoDlg::slot_resetWnd(int nWndIndex)
{
    m_grid->ResetWnd(nWndIndex);
}

void CAlarmVideoDlg::slot_OnWndBtnClicked(int nWndIndex, Btn_type_EX btnType)
{
    if (btnType == BTN_STOP)
        CloseAlarmWnd(nWndIndex);
}

void CAlarmVideoDlg::slot_SetMessage(int nWndNo, int nWndType, QString strMsg)
{
    // Calls for other window types are ignored, because their window numbers do not refer to this
    // grid. slot_SetWindTitle follows the same rule.
    if (nWndType == kAlarmWndCode)
        m_grid->SetMessage(nWndNo, strMsg);
}

void CAlarmVideoDlg::slot_SetWindTitle(int nWndNo, int nWndType, QString strMsg)
{
    if (nWndType == kAlarmWndCode)
        m_grid->SetTitle(nWndNo, strMsg);
}

void CAlarmVideoDlg::onLinkWallResponse(bool ok)
{
    qDebug() << (ok ? "Link successfully" : "Link failed");
    // The wall is out of sight of the operator: the answer is told where the operator is.
    auto* hint = new CHintDialog;
    hint->SetHint(Tr(ok ? LANGKEY("Alarm.Video wall linked") : LANGKEY("Alarm.Video wall link failed")),
                  CHintDialog::kText);
    hint->ShowHint();
}

void CAlarmVideoDlg::slot_Popup()
{
    // The flag is the opposite of the box: a ticked box means that no dialog pops up.
    CGlobalContext::GetInstance()->PopDialog = !m_popup->isChecked();
}

void CAlarmVideoDlg::slot_setShowWndNo(int count)
{
    m_grid->SetShowWndNo(count);
}

void CAlarmVideoDlg::slot_ShowDialog(bool show)
{
    // A false does not hide the dialog; it is simply ignored.
    if (!show)
        return;
    // A dialog already on show stays where the operator has put it.
    if (!isVisible()) {
        // Over the middle of the client's window, not at the screen's corner over other windows.
        const QRect client = CMainWindowLink::ShownWindowRect(parentWidget());
        // Centred, but never beyond the client's left or top edge, which would hide the title bar.
        // For a client of 1920 by 1080 at 0,0 and a dialog of 1024 by 768 the corner is 447,155;
        // for a client 800 wide, x would be -113 and becomes 0.
        if (!client.isEmpty())
            move(qMax(client.left(), client.center().x() - width() / 2),
                 qMax(client.top(), client.center().y() - height() / 2));
    }
    this->show();
}
