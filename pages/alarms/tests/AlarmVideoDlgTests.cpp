// The alarm video pop-up offscreen, on a real store and window records: what OnAlarm answers and
// changes, the sound and its switch, the stop-pop-up box and its flag, stay times and the stop button,
// and links whose device or channel is gone.
#include "AlarmStoreFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

#include "CAlarmVideoDlg.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"

namespace {

// Adds the dialog and one linkage to the store fixture. The dialog is built after the base SetUp
// has loaded the store and destroyed before the base TearDown releases it, so it never outlives
// the store. The linkage is a member, so its address stays valid for the whole test.
class AlarmVideo : public AlarmStoreFixture {
protected:
    void SetUp() override
    {
        AlarmStoreFixture::SetUp();
        dlg = std::make_unique<CAlarmVideoDlg>();
        config.Sound = 1;
        config.Open = 1;
        config.WndCount = 9;
    }
    void TearDown() override
    {
        dlg.reset();
        // These switches are global and tests here flip them; putting them back keeps one test's
        // setting from reaching the next.
        CGlobalContext::GetInstance()->AlarmSoundOn = true;
        CGlobalContext::GetInstance()->PopDialog = false;
        AlarmStoreFixture::TearDown();
    }
    // Channels count from 0 here and from 1 on screen, so the default channel 1 is shown as 2. The
    // context carries the address of config, so a test sets config up before calling OnAlarm.
    ALARM_CONTEXT Context(int channel = 1, int type = 1)
    {
        return ALARM_CONTEXT{7, devId, uint32_t(channel), uint32_t(type), &config};
    }
    // Runs the work OnAlarm handed to the GUI thread.
    static void Settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    static CPlayWndInfo& Wnd(int index) { return *CGlobalContext::GetInstance()->GetAlarmWndInfo(index); }

    AlarmLinkConfig config{1};
    std::unique_ptr<CAlarmVideoDlg> dlg;
};

TEST_F(AlarmVideo, AnAlarmNamesDeviceChannelAndType)
{
    ASSERT_EQ(dlg->OnAlarm(Context(1, 3)), 0);
    Settle();
    EXPECT_EQ(dlg->AlarmText()->text(), "Gate/2");
    EXPECT_EQ(dlg->AlarmTypeText()->text(), "[Video lost]");
    // A device with an empty name is shown by its address, channel 0 as 1, and type 10, which has
    // no text, leaves the brackets empty.
    const int bare = AddDevice("", "10.0.0.9");
    ALARM_CONTEXT context = Context(0, 10);
    context.DevID = uint32_t(bare);
    ASSERT_EQ(dlg->OnAlarm(context), 0);
    Settle();
    EXPECT_EQ(dlg->AlarmText()->text(), "10.0.0.9/1");
    EXPECT_EQ(dlg->AlarmTypeText()->text(), "[]");
}

// A storm of one channel's alarms that come before the pop-up's turn is taken once, with its latest
// linkage; another channel's alarm is still its own, in the order the channels first came.
TEST_F(AlarmVideo, RepeatsOfOneChannelBeforeItsTurnAreTakenOnce)
{
    QSignalSpy sounds(dlg.get(), &CAlarmVideoDlg::sig_playSound);
    QSignalSpy counts(dlg.get(), &CAlarmVideoDlg::sig_setShowWndNo);
    for (int n = 0; n < 50; ++n) {
        // The window count runs from 1 to 16 and starts over. The last round, n = 49, gives 1 + 1
        // = 2 while the first gave 1, so keeping the first linkage instead of the latest would be
        // noticed.
        config.WndCount = 1 + n % 16;
        ASSERT_EQ(dlg->OnAlarm(Context(1, 1)), 0);
    }
    // No events have been processed so far, so all fifty repeats are still waiting when the other
    // channel's alarm joins them.
    ASSERT_EQ(dlg->OnAlarm(Context(2, 3)), 0);
    Settle();
    ASSERT_EQ(sounds.size(), 2) << "one sound for the channel's repeats, one for the other channel";
    EXPECT_EQ(sounds.at(0).at(0).toInt(), 1);
    EXPECT_EQ(sounds.at(1).at(0).toInt(), 3);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.at(0).at(0).toInt(), 1 + 49 % 16) << "the latest linkage of the repeated channel";
    EXPECT_EQ(dlg->AlarmText()->text(), "Gate/3");
    // After its turn, the channel's next alarm is taken again.
    ASSERT_EQ(dlg->OnAlarm(Context(1, 1)), 0);
    Settle();
    EXPECT_EQ(sounds.size(), 3);
}

TEST_F(AlarmVideo, TheResultSaysWhetherTheAlarmIsTakenUp)
{
    // A missing linkage and an unknown device are both refused in the return value itself, before
    // any event is processed.
    ALARM_CONTEXT none = Context();
    none.Config = nullptr;
    EXPECT_EQ(dlg->OnAlarm(none), -1);
    ALARM_CONTEXT gone = Context();
    gone.DevID = devId + 100;
    EXPECT_EQ(dlg->OnAlarm(gone), -1);
    dlg->RefreshBox()->setChecked(true);
    QSignalSpy sounds(dlg.get(), &CAlarmVideoDlg::sig_playSound);
    EXPECT_EQ(dlg->OnAlarm(Context()), -1) << "refreshing is stopped";
    // Events are run although the alarm was refused, to show that nothing was queued behind the
    // -1: the text stays empty and no sound is asked for.
    Settle();
    EXPECT_EQ(dlg->AlarmText()->text(), "");
    EXPECT_EQ(sounds.size(), 0);
    dlg->RefreshBox()->setChecked(false);
    EXPECT_EQ(dlg->OnAlarm(Context()), 0);
}

TEST_F(AlarmVideo, TheSoundPlaysOnlyWithItsFlagAndTheSwitchOn)
{
    // Flag and switch must both be on. The spy is made anew in each round, so its count covers one
    // case, and the signal's argument is the alarm type.
    struct { int flag; bool switchOn; int played; } cases[] = {{1, true, 1}, {1, false, 0}, {0, true, 0}};
    for (const auto& c : cases) {
        config.Sound = int16_t(c.flag);
        CGlobalContext::GetInstance()->AlarmSoundOn = c.switchOn;
        QSignalSpy sounds(dlg.get(), &CAlarmVideoDlg::sig_playSound);
        ASSERT_EQ(dlg->OnAlarm(Context(1, 3)), 0);
        Settle();
        EXPECT_EQ(sounds.size(), c.played) << c.flag << c.switchOn;
        if (c.played)
            EXPECT_EQ(sounds.at(0).at(0).toInt(), 3);
    }
}

TEST_F(AlarmVideo, TheStopPopupBoxAndItsFlagStayInStep)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->PopDialog = true;
    // The click goes to the left edge, where the box itself is; the default, the widget's centre,
    // can miss the clickable part of a wide check box.
    QTest::mouseClick(dlg->PopupBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, dlg->PopupBox()->height() / 2));
    ASSERT_TRUE(dlg->PopupBox()->isChecked());
    // The flag is the inverse of the box: ticked means no pop-up, so PopDialog turns false.
    EXPECT_FALSE(context->PopDialog);
    ASSERT_EQ(dlg->OnAlarm(Context()), 0);
    Settle();
    EXPECT_FALSE(dlg->PopupBox()->isChecked()) << "a new alarm pops up again";
    EXPECT_TRUE(context->PopDialog) << "and so does its flag";
}

TEST_F(AlarmVideo, AWindowClosesOnlyOnceMoreThanItsStayTimePassed)
{
    const uint32_t now = uint32_t(QDateTime::currentSecsSinceEpoch());
    // With a stay time of 10 seconds, a window opened 9 seconds ago stays open even if the clock
    // ticks once before the check, as 10 is not more than 10. One opened 12 seconds ago is closed.
    struct { int window; uint32_t openedAgo; bool closed; } cases[] = {{0, 5, false}, {1, 9, false}, {2, 12, true}};
    {
        // The block ends the guard before the slot is called, so the dialog's code does not run
        // while the test still holds the records.
        CLiveWndGuard records(*CGlobalContext::GetInstance());
        for (const auto& c : cases) {
            CPlayWndInfo& wnd = Wnd(c.window);
            wnd.state = 1;
            wnd.wndKind = 2;
            wnd.devId = devId;
            wnd.alarmStayTime = 10;
            wnd.alarmOpenTime = now - c.openedAgo;
        }
    }
    dlg->slot_timerOut();
    for (const auto& c : cases)
        EXPECT_EQ(Wnd(c.window).state == 0, c.closed) << "window " << c.window;
}

TEST_F(AlarmVideo, ASecondAlarmOnAShownChannelRestartsItsStayTime)
{
    // The linkage sends channel 2 to window 5, and the record below already shows that channel
    // there, so the alarm meets an open video instead of an empty window.
    AlarmLinkPolicy policy;
    policy.DevID = devId;
    policy.Channel = 2;
    policy.window = 5;
    policy.stayTime = 30;
    config.AddPolicy(policy);
    {
        CLiveWndGuard records(*CGlobalContext::GetInstance());
        CPlayWndInfo& wnd = Wnd(5);
        wnd.state = 1;
        wnd.wndKind = 2;
        wnd.devId = devId;
        wnd.channel = 2;
        // An open time this far in the past cannot be mistaken for a fresh one, so a restart that
        // did not happen shows up below.
        wnd.alarmOpenTime = 1000;
        wnd.alarmStayTime = 10;
    }
    ASSERT_EQ(dlg->OnAlarm(Context()), 0);
    Settle();
    EXPECT_EQ(Wnd(5).state, 1) << "the video stays open";
    // Five seconds of slack allow for a slow run. The stay time comes from the policy, 30, and
    // replaces the 10 of the earlier opening.
    EXPECT_GE(Wnd(5).alarmOpenTime, uint32_t(QDateTime::currentSecsSinceEpoch()) - 5);
    EXPECT_EQ(Wnd(5).alarmStayTime, 30u);
    dlg->slot_OnWndBtnClicked(5, BTN_STOP);
    EXPECT_EQ(Wnd(5).state, 0) << "the stop button frees the window";
    EXPECT_EQ(Wnd(5).alarmOpenTime, 0u);
}


// Global because a Qt message handler is a plain function and cannot carry a pointer to the test.
std::vector<QString> g_warnings;

void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // While this handler is installed, messages of other kinds are dropped and do not reach the
    // usual output.
    if (type == QtWarningMsg)
        g_warnings.push_back(text);
}

TEST_F(AlarmVideo, ALinkWhoseDeviceOrChannelIsGoneIsSkippedWithALogLine)
{
    // The fixture's device has 4 channels, 0 to 3, so channel 4 is the first one that does not
    // exist. The log counts from 1 and names it channel 5.
    const struct { const char* what; uint32_t device; int channel; QString line; } links[] = {
        {"device gone", devId + 100, 0, QStringLiteral("Alarm link skipped: device %1 channel 1 is gone").arg(devId + 100)},
        {"channel gone", devId, 4, QStringLiteral("Alarm link skipped: device %1 channel 5 is gone").arg(devId)},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.what);
        // Declared outside the call and alive past Settle, so the address in the context is still
        // good when the queued work runs.
        AlarmLinkConfig linked(1);
        linked.Open = 1;
        linked.WndCount = 4;
        AlarmLinkPolicy policy;
        policy.DevID = link.device;
        policy.Channel = link.channel;
        policy.window = 0;
        policy.stayTime = 30;
        linked.AddPolicy(policy);
        ALARM_CONTEXT context = Context(1, 1);
        context.Config = &linked;
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        // The alarm itself is accepted, since its own device exists; just the link's target is
        // missing, and that is found out when the queued work runs.
        ASSERT_EQ(dlg->OnAlarm(context), 0);
        Settle();
        qInstallMessageHandler(previous);
        // The line is searched for among all warnings, so an unrelated Qt warning does not fail
        // the test.
        EXPECT_NE(std::find(g_warnings.begin(), g_warnings.end(), link.line), g_warnings.end());
        EXPECT_EQ(Wnd(0).state, 0) << "never opened";
    }
}

}  // namespace
