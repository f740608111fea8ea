#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <cstring>
#include <thread>

#include "CDecodePasswordDialog.h"
#include "CLiveViewWidget.h"
#include "CPTZwnd.h"
#include "LiveStoreFixture.h"
#include "QMyLabel.h"
#include "Tessela.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "playapi/KX_PlayApiSdk.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CTitleDialog.h"
#include "store/tours/XMLMonitorScheme.h"
#include "store/tours/XMLPlan.h"
#include "store/XMLViewInfo.h"

namespace {

// Puts the shared window records into a known idle state and offers two helpers, one for a device
// that counts as logged in and one for a window that waits to be reopened.
class LivePageFixture : public LiveStoreFixture {
protected:
    void SetUp() override
    {
        // The base goes first: the helpers and tests below rely on the store, host and main window
        // that it provides.
        LiveStoreFixture::SetUp();
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->TalkDevice = 0;
        // Covers the whole range of four pages with 75 windows each, not just the four a page
        // shows at first, because tests also use hidden windows such as 40 and 74.
        for (int page = 0; page < 4; ++page) {
            context->ActiveLiveWnd[page] = 0;
            for (int wnd = 0; wnd < 75; ++wnd) {
                CPlayWndInfo* record = context->GetWndInfo(page, wnd);
                // Mouse mode rests at -1, not 0, since 0 and 1 are the values that slot_MousePtz
                // toggles between; a test can so tell an untouched window from one switched off.
                record->state = 0, record->reconnectWait = false, record->localRecording = false;
                record->devId = 0, record->channel = 0, record->mouseMode = -1, record->playState = 0;
                record->wndKind = 0, record->soundOn = false, record->autoSwitch = 0;
            }
        }
    }
    // Returns the id the store gave the device. Login state 2 is what lets a reconnect pass reopen
    // its windows, so a test that wants the device offline has to change the state afterwards.
    int AddLoggedInDevice(int channels)
    {
        DEVICE_INFO device;
        std::strcpy(device.Adress, "127.0.0.40");
        device.TotalChannel = channels;
        device.LoginHandle = 5;
        const int id = store->AddDevice(&device, false);
        store->SetDevLoginState(id, 2);
        return id;
    }
    // Marks a window as lost and waiting: it names its device and channel, but its state stays 0.
    // The record is returned so that a caller can add to it, as the recording window of the
    // reconnect test does.
    CPlayWndInfo* Flag(int page, int wnd, int devId, int channel)
    {
        CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(page, wnd);
        record->reconnectWait = true;
        record->devId = uint32_t(devId);
        record->channel = channel;
        record->wndKind = 1;
        return record;
    }
};

TEST(LivePageLayout, RequestsAreRaisedToAnOfferedLayout)
{
    // The smallest offered layout that holds the request wins, so 5 gives 6 and 25 gives 36. Zero
    // still gives one window, and requests beyond 64 stay at 64, the largest.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {3, 4}, {5, 6}, {7, 8}, {9, 9}, {10, 16},
                                         {25, 36}, {36, 36}, {37, 64}, {100, 64}};
    for (const auto& [asked, given] : cases)
        EXPECT_EQ(CLiveViewWidget::LayoutFor(asked), given) << asked;
}

TEST(LivePagePtz, GridCommandsMapToPtzCodesAndNoDirectionMovesNothing)
{
    // The index is the grid's command and the entry its PTZ code: command 7 gives 33. Command 0
    // means no direction and gives -1, which must stay apart from code 0, a real movement.
    const int expected[] = {-1, 0, 1, 2, 3, 32, 34, 33, 35, 4, 5};
    for (int command = 0; command <= 10; ++command)
        EXPECT_EQ(CLiveViewWidget::PtzCodeOfGridCommand(command), expected[command]) << command;
    // Commands beyond either end of the table give -1 as well, so a caller has a single value to
    // test before sending.
    EXPECT_EQ(CLiveViewWidget::PtzCodeOfGridCommand(11), -1);
    EXPECT_EQ(CLiveViewWidget::PtzCodeOfGridCommand(-2), -1);
}

TEST_F(LivePageFixture, RegistersItsWindowsAndStartsWithFourPerPage)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CLiveViewWidget page(2);
    EXPECT_EQ(context->LiveWndCount, 4);
    EXPECT_EQ(page.Grid()->WndPerPage(), 4);
    // Window 74 is the page's last and lies far outside the layout of four, so this shows that
    // hidden cells are registered too.
    CPlayWndInfo* record = context->GetWndInfo(2, 74);
    auto* cell = static_cast<QWidget*>(page.Grid()->GetHWND(74));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(record->wndWidget, cell);
    // Compared with 0 and not with the cell's winId(), because asking Qt for winId() would itself
    // create the native window.
    EXPECT_EQ(record->nativeWnd, 0u) << "no native window while the page was never on screen";
    EXPECT_TRUE(page.TourButton()->isHidden()) << "tours run on page 0 only";

    // Another thread (the pump) cannot make them: it is told to wait for the GUI thread.
    bool readyElsewhere = true;
    // The thread is joined before the flag is read, so the captured local is never used by two
    // threads at once. The flag starts as true, so only a real answer can make it false.
    std::thread([&] { readyElsewhere = context->LiveWndsReady(2); }).join();
    EXPECT_FALSE(readyElsewhere);
    EXPECT_EQ(record->nativeWnd, 0u);
    // The GUI thread makes every cell's window at the first need.
    EXPECT_TRUE(context->LiveWndsReady(2));
    EXPECT_EQ(record->nativeWnd, uint64_t(cell->winId()));
    const auto* first = static_cast<QWidget*>(page.Grid()->GetHWND(0));
    EXPECT_EQ(context->GetWndInfo(2, 0)->nativeWnd, uint64_t(first->winId()));
    std::thread([&] { readyElsewhere = context->LiveWndsReady(2); }).join();
    EXPECT_TRUE(readyElsewhere) << "made once, for every thread";
}

TEST_F(LivePageFixture, MakesItsCellsWindowsOnceItIsOnScreen)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Held by pointer because the test destroys the page halfway and builds another with the same
    // index.
    auto page = std::make_unique<CLiveViewWidget>(1);
    page->resize(900, 600);
    CPlayWndInfo* record = context->GetWndInfo(1, 40);
    ASSERT_EQ(record->nativeWnd, 0u);
    page->show();
    const QDeadlineTimer deadline(10000);
    // Showing the page is not enough: the windows are made while events are handled, so the loop
    // has to run them. It ends at the first id, or after ten seconds, when the comparison below
    // fails.
    while (record->nativeWnd == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(record->nativeWnd, uint64_t(static_cast<QWidget*>(page->Grid()->GetHWND(40))->winId()))
        << "a hidden cell too: an open may pick it before the layout shows it";
    // A page gone takes its maker along: a later page of the index makes its own.
    page.reset();
    CLiveViewWidget again(1);
    // The record belongs to the context and survived the first page. Building the new page must
    // put its id back to 0, or a stream could be opened on a window that no longer exists.
    EXPECT_EQ(record->nativeWnd, 0u) << "the gone page's window id is not kept";
    EXPECT_TRUE(context->LiveWndsReady(1));
    EXPECT_EQ(record->nativeWnd, uint64_t(static_cast<QWidget*>(again.Grid()->GetHWND(40))->winId()));
}

TEST_F(LivePageFixture, WindowSignalsActOnlyOnKeysOfTheirOwnPage)
{
    CLiveViewWidget page0(0);
    CLiveViewWidget page2(2);
    // Key 2003 splits into page 2 and window 3. Both pages hear the signal, and page 0 has to
    // leave its current window alone.
    emit main.sig_setActiceWnd(2003);
    EXPECT_EQ(page2.Grid()->GetCurrentWnd(), 3);
    EXPECT_EQ(page0.Grid()->GetCurrentWnd(), 0);
    emit main.sig_setActiceWnd(1);
    EXPECT_EQ(page0.Grid()->GetCurrentWnd(), 1);
    EXPECT_EQ(page2.Grid()->GetCurrentWnd(), 3);
    // This signal carries a number of windows, not a key; page 0 follows it and page 2 keeps its
    // four.
    emit main.sig_ChangeShowWnd(9);
    EXPECT_EQ(page0.Grid()->WndPerPage(), 9);
    EXPECT_EQ(page2.Grid()->WndPerPage(), 4);
}

TEST_F(LivePageFixture, ReconnectPassesReopenFlaggedWindowsOfLoggedInDevices)
{
    const int dev = AddLoggedInDevice(8);
    CLiveViewWidget page1(1);
    CLiveViewWidget page0(0);
    Flag(1, 2, dev, 0);
    // A window that was recording when its stream was lost must have its recording started again
    // after the reopen, hence the extra "record" behind 1007.
    Flag(1, 7, dev, 1)->localRecording = true;
    Flag(0, 4, dev, 2);
    // A pass handles just the windows of its own page, in window order, so page 0's window 4 stays
    // untouched until page 0 runs its pass.
    page1.slot_TimerOut();
    EXPECT_EQ(host.Take(), (QStringList{"reopen 1002", "reopen 1007", "record"}));
    page0.slot_TimerOut();
    EXPECT_EQ(host.Take(), (QStringList{"reopen 4"}));
    // Answers still outstanding: nothing until the bound is reached, then once more.
    for (int pass = 1; pass < 10; ++pass)
        page0.slot_TimerOut();
    EXPECT_TRUE(host.Take().isEmpty());
    // The tenth pass since the request was sent: the nine in the loop stayed silent, and this one
    // asks again in case the answer was lost.
    page0.slot_TimerOut();
    EXPECT_EQ(host.Take(), (QStringList{"reopen 4"}));
    CGlobalContext::GetInstance()->GetWndInfo(0, 4)->reconnectWait = false;
    // The timer is started by hand first, so that finding it inactive proves the pass stopped it
    // and not that it never ran.
    page0.slot_startReconnectTimer();
    page0.slot_TimerOut();
    EXPECT_FALSE(page0.ReconnectTimer().isActive()) << "no flagged window left";
}

TEST_F(LivePageFixture, AChannelOpenAgainIsNotReopened)
{
    const int dev = AddLoggedInDevice(2);
    CLiveViewWidget page(0);
    Flag(0, 1, dev, 0);
    // The window is still flagged, but the store already lists its channel, under the key
    // "device:channel", as open. A reopen would then ask for a stream that is there.
    LIVE_STREAM_ENTRY open;
    open.OpenFlag = 1;
    store->SetStreamEntry(QStringLiteral("%1:0").arg(dev).toStdString(), open);
    // One pass runs with the device logged out and one after it is back, so neither the login
    // state nor its change can set off a reopen.
    store->SetDevLoginState(dev, 0);
    page.slot_TimerOut();
    store->SetDevLoginState(dev, 2);
    page.slot_TimerOut();
    EXPECT_TRUE(host.Take().isEmpty());
}

TEST_F(LivePageFixture, MousePtzFollowsTheActiveWindow)
{
    CLiveViewWidget page(0);
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(0, 0);
    record->state = 1;
    // Grid command 0 has no PTZ code and sends nothing; command 7 becomes code 33. That is why two
    // calls leave one note, with the last argument passed on as the stop flag.
    page.slot_OnPTZSend(0, 0, 0);
    page.slot_OnPTZSend(0, 7, 1);
    EXPECT_EQ(host.Take(), (QStringList{"ptz page 0 cmd 33 stop 1 speed 0"}));
    page.slot_MousePtz();
    EXPECT_EQ(record->mouseMode, -1) << "no video: the panel's button goes back";
    // With video playing the toggle may work. Mode 2 is the region enlargement, so the first call
    // has to end it and goes to 1, and the second call goes back to 0.
    record->playState = 1;
    record->mouseMode = 2;
    host.Take();
    page.slot_MousePtz();
    EXPECT_EQ(record->mouseMode, 1);
    EXPECT_EQ(host.Take(), QStringList{"zoom off"}) << "the region enlargement ends first";
    page.slot_MousePtz();
    EXPECT_EQ(record->mouseMode, 0);
    // A double click ends a region enlargement before the stream follows the layout.
    record->mouseMode = 2;
    page.slot_DbClickWnd(0);
    EXPECT_EQ(record->mouseMode, 0);
    EXPECT_EQ(host.Take(), (QStringList{"zoom off", "switchstream 0"}));
}

TEST_F(LivePageFixture, TourComboKeepsPlanIdsAndStartsTheChosenPlan)
{
    XMLMonitorScheme* scheme = store->GetMonitorScheme();
    ASSERT_NE(scheme, nullptr);
    // Plans already in the scheme would shift the combo's rows and counts, so the test starts from
    // none.
    scheme->ClearPlans();
    XMLPlan* night = scheme->AddPlan("Night");
    scheme->AddPlan("Day");
    CLiveViewWidget page(0);
    ASSERT_EQ(page.TourCombo()->count(), 2);
    EXPECT_EQ(page.TourCombo()->itemText(0), QStringLiteral("Night"));
    // The row carries the plan's id beside its name; starting by row number would pick the wrong
    // plan once another had been deleted.
    EXPECT_EQ(page.TourCombo()->itemData(0).toInt(), night->GetId());
    page.TourButton()->click();
    EXPECT_EQ(host.Take(), (QStringList{"starttour"}));
    EXPECT_EQ(CGlobalContext::GetInstance()->TourRunning, 1);
    EXPECT_FALSE(page.TourCombo()->isEnabled());
    // The plan is deleted while its tour runs and the combo is locked. Stopping the tour refreshes
    // the list, so only "Day" is left.
    scheme->DeletePlan(night->GetId());
    page.TourButton()->click();
    EXPECT_EQ(host.Take(), (QStringList{"stoptour"}));
    EXPECT_EQ(page.TourCombo()->count(), 1) << "a deleted plan leaves the combo";
    scheme->ClearPlans();
    // With no plan to start, a click must not leave the button pressed, or the page would show a
    // running tour while the host had been asked for nothing.
    page.slot_updateCmbTourPlan();
    page.TourButton()->click();
    EXPECT_FALSE(page.TourButton()->isChecked());
    EXPECT_TRUE(host.Take().isEmpty());
}

}   // namespace

namespace {

// Adds what the window operations need: devices of a chosen vendor, windows with live video, and a
// menu's entries as plain text.
class WindowOpsFixture : public LivePageFixture {
protected:
    // Counting up gives the devices of one test different addresses. No login state is set here,
    // so these devices suit operations that look at vendor, channel and window but not at a
    // reconnect.
    int AddVendorDevice(const char* name, int vendor, int channels)
    {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::snprintf(device.Adress, sizeof(device.Adress), "127.0.0.%d", 60 + ++added);
        device.DevFac = vendor;
        device.TotalChannel = channels;
        return store->AddDevice(&device, false);
    }
    // Writes page 0's record as a running stream. The play state is left alone, so a test that
    // needs it, such as the one for saved views, sets it on the returned record.
    CPlayWndInfo* Live(int wnd, int devId, int channel)
    {
        CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(0, wnd);
        record->state = 1;
        record->devId = uint32_t(devId);
        record->channel = channel;
        record->wndKind = 1;
        record->streamType = 2;
        return record;
    }
    // Separators become "-", so that one list comparison checks the entries, their order and their
    // grouping.
    static QStringList Texts(QMenu& menu)
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Starts at 0 for each test, because GoogleTest builds a fresh fixture object every time.
    int added = 0;
};

// One dialog per window at a time asks for the password of its enciphered stream, masked, saying so after a
// wrong one; Cancel leaves the window with its message; other pages' keys and idle windows ask nothing.
TEST_F(WindowOpsFixture, AWindowAsksForItsDecodePasswordInOneDialogAtATime)
{
    CLiveViewWidget page(0);
    page.show();
    Live(1, AddVendorDevice("Vault", 0, 1), 0)->title = QStringLiteral("Vault:CH1");
    const QString message = QStringLiteral("Please input right decode password!");
    emit main.sig_SetWndMessage(1, 0, message);
    emit main.sig_NeedDecodePassword(1, 5, PLAYAPI_PASSWORD_NONE);
    CDecodePasswordDialog* dialog = page.PasswordDialog(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->linePassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog->labQuestion->text().contains(QStringLiteral("Vault:CH1")));
    // The hint stays hidden on the first request, when nothing has been typed yet; it appears with
    // the wrong-password reason below.
    EXPECT_FALSE(dialog->labHint->isVisible());
    emit main.sig_NeedDecodePassword(1, 5, PLAYAPI_PASSWORD_WRONG);
    EXPECT_EQ(page.PasswordDialog(1), dialog) << "the open dialog asks on";
    EXPECT_TRUE(dialog->labHint->isVisible());

    emit main.sig_NeedDecodePassword(1001, 6, PLAYAPI_PASSWORD_NONE);   // page 1's window 1
    emit main.sig_NeedDecodePassword(2, 7, PLAYAPI_PASSWORD_NONE);      // an idle window
    EXPECT_EQ(page.PasswordDialog(2), nullptr);
    // Looking the dialog up by window on this page could not reveal one opened for page 1's key,
    // so the visible dialogs of the whole application are counted.
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += qobject_cast<CDecodePasswordDialog*>(widget) && widget->isVisible();
    EXPECT_EQ(open, 1);

    // Text is typed before Cancel to show that leaving the dialog this way keeps the cell's
    // earlier message even when a password stands in the field.
    dialog->linePassword->setText(QStringLiteral("typed"));
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    auto* cell = qobject_cast<QMyLabel*>(static_cast<QWidget*>(page.Grid()->GetHWND(1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Text(), message);
}

TEST_F(WindowOpsFixture, TheWindowMenuFitsTheWindowAndItsDevice)
{
    CLiveViewWidget page(0);
    QMenu empty;
    page.BuildWindowMenu(2, empty);
    // Window numbers count from 1 in the menu, so index 2 reads "Window:3". An idle window gets
    // the entries that need no stream of its own.
    EXPECT_EQ(Texts(empty), (QStringList{"Window:3", "Window Scale", "-", "Close All Video", "Full Screen"}));
    // The device has two channels, 0 and 1, and the window shows index 2; its menu holds "Open
    // Remote Control" besides the entries for a live stream.
    Live(1, AddVendorDevice("Twelve", 12, 2), 2);
    QMenu remote;
    page.BuildWindowMenu(1, remote);
    EXPECT_EQ(Texts(remote), (QStringList{"Window:2", "Digital Zoom", "Start Record", "Open Remote Control",
                                          "Instant playback", "Freeze Picture", "Image Adjust", "-", "Window Scale", "-", "Close Video",
                                          "Close All Video", "Full Screen"}));
    // No device has id 999. Without one the menu stays wholly empty, and does not even offer the
    // entries of an idle window.
    Live(3, 999, 0);
    QMenu gone;
    page.BuildWindowMenu(3, gone);
    EXPECT_TRUE(gone.isEmpty()) << "a device no longer in the store shows no menu";
}

TEST_F(WindowOpsFixture, TheWindowMenuOfALiveWindowOpensTheImageAdjustment)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    // A menu action carries no window number, so it works on the page's active window, which must
    // be the one the menu was built for.
    CGlobalContext::GetInstance()->ActiveLiveWnd[0] = 1;
    Live(1, dev, 2);
    QMenu menu;
    page.BuildWindowMenu(1, menu);
    QAction* adjust = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == "Image Adjust")
            adjust = action;
    ASSERT_NE(adjust, nullptr) << Texts(menu).join(", ").toStdString();
    host.Take();
    QStringList shown;
    // The adjustment dialog blocks inside slot_OnMenuTriggered until it is closed, so the test
    // cannot go on by itself. The timer fires in the dialog's own event loop, notes the title and
    // closes it; it has to run before the action does.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CTitleDialog*>(QApplication::activeModalWidget())) {
            shown << dialog->findChild<QLabel*>("labtitle")->text();
            dialog->close();
        }
    });
    closer.start(20);
    page.slot_OnMenuTriggered(adjust);
    EXPECT_EQ(shown, QStringList{"Image Adjust"});
    EXPECT_EQ(host.Take(), QStringList{"getcolor"}) << "the dialog asks the live window's values";
    EXPECT_EQ(CGlobalContext::GetInstance()->ActiveLivePage, 0);
    QMenu idle;
    page.BuildWindowMenu(2, idle);
    EXPECT_FALSE(Texts(idle).contains("Image Adjust")) << "a window without video has nothing to adjust";
    CGlobalContext::GetInstance()->ActiveLiveWnd[0] = 0;
}

TEST_F(WindowOpsFixture, SoundGoesToOneWindowOfThePage)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    CPlayWndInfo* five = Live(5, dev, 1);
    CPlayWndInfo* three = Live(3, dev, 0);
    five->soundOn = true;
    page.SwitchSound(three);
    EXPECT_TRUE(three->soundOn);
    EXPECT_FALSE(five->soundOn);
    // The old sound is stopped before the new one is opened, so two windows are never heard
    // together; the order of these notes is part of the check.
    EXPECT_EQ(host.Take(), (QStringList{"stopsound", "opensound", "getvolume", "fresh 3"}));
    // A talk holds the sound: with a talk device set the switch leaves the window silent. The
    // value is put back to 0 below because the context outlives the test.
    CGlobalContext::GetInstance()->TalkDevice = dev;
    page.SwitchSound(five);
    EXPECT_FALSE(five->soundOn) << "no sound during a talk";
    CGlobalContext::GetInstance()->TalkDevice = 0;
}

TEST_F(WindowOpsFixture, SnapshotNamesStayInsideTheSnapshotFolder)
{
    TempQtFolder pictures(QStringLiteral("pic"));
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The subfolder does not exist yet; building a path has to create it, which is checked further
    // down.
    context->PicturePath = pictures.Base() + "/shots";
    context->Picture = 0;
    CLiveViewWidget page(0);
    Live(0, AddVendorDevice("Gate", 0, 4), 1);
    Live(1, AddVendorDevice("../../etc/x", 0, 4), 0);
    // Set to -1 so that the 0 expected later can only have been written by the call.
    int format = -1;
    const QString gate = page.MakePicturePath(0, format);
    // Channel index 1 is shown as 2, and the time stamp is eight digits, an underscore and six
    // digits. The dollar sign makes sure that nothing follows the extension.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/shots/Gate_Channel_2-\\d{8}_\\d{6}\\.jpg$")).match(gate).hasMatch()) << gate.toStdString();
    EXPECT_EQ(format, 0);
    EXPECT_TRUE(QDir(context->PicturePath).exists());
    const QString odd = page.MakePicturePath(1, format);
    EXPECT_EQ(QFileInfo(odd).absolutePath(), QDir(context->PicturePath).absolutePath()) << odd.toStdString();
    // Slashes and the leading dot turn into underscores: "../../etc/x" becomes "_._.._etc_x". With
    // no separator left, a device's name cannot lead out of the folder.
    EXPECT_TRUE(QFileInfo(odd).fileName().startsWith(QStringLiteral("_._.._etc_x_Channel_1-"))) << odd.toStdString();
    page.Snapshot(CGlobalContext::GetInstance()->GetWndInfo(0, 0));
    EXPECT_EQ(host.Take(), (QStringList{"capture 0 format 0"}));
    // The clock may have moved on since the first path was made. The last ten characters, six
    // digits of time and ".jpg", are therefore taken from the host's own path, and the rest must
    // match.
    EXPECT_EQ(host.picturePath, gate.left(gate.size() - 10) + host.picturePath.right(10));
    context->PicturePath.clear();
}

TEST_F(WindowOpsFixture, RightsGateRecordingAndInstantPlayback)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    CPlayWndInfo* record = Live(0, dev, 1);
    context->ChannelRights.clear();
    // Rights are stored as a decimal bit sum under "device:channel". The value 1 alone permits
    // neither recording nor instant playback, while the sum 7 set below permits both.
    context->ChannelRights.insert(QStringLiteral("%1:1").arg(dev), QStringLiteral("1"));
    page.SwitchRecord(record);
    page.slot_OnWndBtnClick(0, BTN_INSTANT_PLAYBACK);
    EXPECT_TRUE(host.Take().isEmpty());
    context->ChannelRights.insert(QStringLiteral("%1:1").arg(dev), QString::number(1 | 2 | 4));
    page.SwitchRecord(record);
    page.slot_OnWndBtnClick(0, BTN_INSTANT_PLAYBACK);
    EXPECT_EQ(host.Take(), (QStringList{"switchrecord 0", QStringLiteral("startreplay %1:1 key 0").arg(dev)}));
}

TEST_F(WindowOpsFixture, SwapsNeedOpenStreamsAndAllowedVendors)
{
    const int gate = AddVendorDevice("Gate", 0, 4);
    const int four = AddVendorDevice("Four", 4, 4);
    CLiveViewWidget page(0);
    Live(0, gate, 0);
    Live(1, four, 0);
    LIVE_STREAM_ENTRY open;
    open.OpenFlag = 1;
    // Both channels are marked open first, so that the refusal that follows comes from the vendor
    // and not from a missing stream.
    store->SetStreamEntry(QStringLiteral("%1:0").arg(gate).toStdString(), open);
    store->SetStreamEntry(QStringLiteral("%1:0").arg(four).toStdString(), open);
    page.slot_ExchangeDisplay(0, 1);
    EXPECT_TRUE(host.Take().isEmpty()) << "vendor 4 cannot be swapped";
    // Window 2 is idle, so this is a move into an empty place. One message names the device and
    // the target window, and the enlargement ends in both windows.
    page.slot_ExchangeDisplay(0, 2);
    EXPECT_EQ(host.Take(), (QStringList{"msg 156 kind 0 dev 0", "zoom off", "zoom off"}));
    EXPECT_EQ(host.last.param1, gate);
    EXPECT_EQ(host.last.value1, 2);
    page.slot_closeAllWnd();
    // One call for each of the 75 windows, although the layout shows four: a stream in a hidden
    // window has to be closed too.
    EXPECT_EQ(host.Take().size(), 75);
}


TEST_F(WindowOpsFixture, TheInstantPlaybackStripDrivesTheChannelsPlayback)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    Live(2, dev, 3);
    const QString channel = QStringLiteral("%1:3").arg(dev);
    struct Case {
        std::function<void()> act;
        QString call;
    };
    // Window 2 shows channel 3, and the calls name the channel, not the window. Emptying the notes
    // after each action proves that it sent exactly one call.
    const Case cases[] = {
        {[&] { page.slot_btnStopClick(2, true); }, "pausereplay " + channel + " pause"},
        {[&] { page.slot_btnStopClick(2, false); }, "pausereplay " + channel + " resume"},
        {[&] { page.slot_ReplaySeek(2, 40); }, "seekreplay " + channel + " to 40"},
        {[&] { page.slot_btnCloseClick(2); }, "stopreplay " + channel},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(host.Take(), QStringList{c.call});
    }
    // A window without live video, or one past the page's records, sends nothing.
    page.slot_btnStopClick(1, true);
    page.slot_ReplaySeek(1, 10);
    page.slot_btnCloseClick(1);
    // A page's records end at window 74, so 80 must be turned away before any record is read.
    page.slot_btnCloseClick(80);
    EXPECT_TRUE(host.Take().isEmpty());
}

TEST_F(WindowOpsFixture, VolumeGoesOnlyToAWindowWithSound)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    CPlayWndInfo* record = Live(3, dev, 0);
    page.slot_setDecVoice(3, 40);
    EXPECT_TRUE(host.Take().isEmpty()) << "no sound, no volume";
    record->soundOn = true;
    page.slot_setDecVoice(3, 40);
    EXPECT_EQ(host.Take(), QStringList{"volume 3 40"});
    // Sound stays on here, so the silence that follows can only come from the missing live video.
    record->state = 0;
    page.slot_setDecVoice(3, 50);
    EXPECT_TRUE(host.Take().isEmpty()) << "a window without live video";
}

TEST_F(WindowOpsFixture, RemoteControlMouseGoesToTheActiveWindowWithItsCellSize)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(1);
    // Size and show come before the measuring, since the layout gives the cells their real extent;
    // the test below stops if the area is zero.
    page.resize(1000, 600);
    page.show();
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ActiveLiveWnd[1] = 2;
    Live(2, dev, 0);
    int width = 0, height = 0;
    // The size is read from the grid and not written out, as it depends on spacing and borders.
    // The host needs it to relate the mouse position to the picture.
    page.Grid()->GetWindowRect(2, width, height);
    ASSERT_GT(width * height, 0);
    page.slot_MouseMsg(1, 0, QPoint(10, 20));
    EXPECT_EQ(host.Take(), QStringList{QStringLiteral("mouse 1002 type 1 0 at 10,20 in %1x%2").arg(width).arg(height)});
    // The stored active window can lie past the current layout, for example after a change to
    // fewer windows, and then has no cell to measure.
    context->ActiveLiveWnd[1] = context->LiveWndCount + 1;
    page.slot_MouseMsg(1, 1, QPoint(10, 20));
    EXPECT_TRUE(host.Take().isEmpty()) << "an active window past the layout";
    context->ActiveLiveWnd[1] = 0;
}

TEST_F(WindowOpsFixture, FreezeSwitchesTheChannelAndRemembersItsWindow)
{
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    CGlobalContext::GetInstance()->ActiveLiveWnd[0] = 1;
    Live(1, dev, 2);
    const std::string key = QStringLiteral("%1:2").arg(dev).toStdString();
    // One action does both: it looks at the channel's stored freeze state, so the first run
    // freezes and the second, further down, releases.
    page.RunMenuAction(414);
    EXPECT_EQ(host.Take(), QStringList{QStringLiteral("msg 263 kind 0 dev %1").arg(dev)});
    EXPECT_EQ(host.last.value1, 178) << "the freeze configuration command";
    EXPECT_EQ(host.last.param2, 1) << "1 freezes";
    EXPECT_TRUE(store->GetFreezeState(key));
    EXPECT_EQ(store->GetFreezeWindow(key), 1);
    QMenu menu;
    page.BuildWindowMenu(1, menu);
    EXPECT_TRUE(Texts(menu).contains("Stop Freezing"));
    page.RunMenuAction(414);
    EXPECT_EQ(host.last.param2, 2) << "2 releases";
    EXPECT_FALSE(store->GetFreezeState(key));
    // A freeze reported by the device is recorded once, whichever page handles it first.
    page.slot_FreezeChange(2001, QString::fromStdString(key), dev, 1);
    EXPECT_TRUE(store->GetFreezeState(key));
    EXPECT_EQ(store->GetFreezeWindow(key), 2001);
    // Window 5 reports the state that is already stored, so window 2001 remains the one remembered
    // for the channel.
    page.slot_FreezeChange(5, QString::fromStdString(key), dev, 1);
    EXPECT_EQ(store->GetFreezeWindow(key), 2001) << "an equal state changes nothing";
    CGlobalContext::GetInstance()->ActiveLiveWnd[0] = 0;
}

TEST_F(WindowOpsFixture, ASavedViewHoldsTheLiveWindowsOfTheLayout)
{
    ASSERT_TRUE(XMLViewInfo::CreateFile());
    const int dev = AddVendorDevice("Gate", 0, 4);
    CLiveViewWidget page(0);
    page.setPageNum(4);
    Live(0, dev, 1)->autoSwitch = 1;
    // Shows a live stream like its neighbours, and is left out of the view only because of this
    // window kind.
    Live(1, dev, 2)->wndKind = 3;   // a tour's window
    CPlayWndInfo* two = Live(2, dev, 3);
    two->playState = 1;
    Live(5, dev, 0);   // outside the four windows of the layout
    // The spy counts only signals sent after it exists, so it has to come before the save.
    QSignalSpy reloads(&main, &FakeMainWindow::sig_updateView);
    ASSERT_TRUE(page.SaveView(QStringLiteral("0"), QStringLiteral("Hall")));
    EXPECT_EQ(reloads.count(), 1);
    QMap<QString, QString> views;
    XMLViewInfo::GetViews(views, QStringLiteral("0"));
    ASSERT_EQ(views.size(), 1);
    SAVED_VIEW view;
    XMLViewInfo::ReadView(view, views.firstKey());
    EXPECT_EQ(view.Name, "Hall");
    EXPECT_EQ(view.ScreenNumber, "4");
    // Of the four windows in the layout, 0 and 2 are kept: 1 belongs to a tour and 3 is idle.
    // Window 5 is live but outside the layout.
    ASSERT_EQ(view.WndList.size(), 2);
    const SAVED_VIEW_WND& first = view.WndList[0];
    // Fields are compared as text, as the view stores them; the "2" is the stream type that Live
    // gives its windows.
    EXPECT_EQ(QStringList({first.WndNo, first.RealPlayType, first.DevID, first.ChannelNo, first.PlayStatus,
                           first.ShowType, first.NerverFocus}),
              QStringList({"0", "2", QString::number(dev), "1", "0", "0", "1"}));
    EXPECT_EQ(view.WndList[1].WndNo, "2");
    EXPECT_EQ(view.WndList[1].PlayStatus, "1");
}

// The pump takes the records' lock from its own thread; a dialog shown under a guard lets it in.
TEST(LiveWndGuard, NestsOnOneThreadAndFreesTheRecordsWhileADialogRuns)
{
    std::recursive_mutex& lock = CGlobalContext::GetInstance()->WndLock;
    // Tries the lock from a second thread, because the mutex is recursive and the holding thread
    // would always get it. It gives the lock back at once, so a probe changes nothing for the next
    // one.
    auto pumpCanTake = [&] {
        std::atomic<bool> took{false};
        std::thread pump([&] {
            if (lock.try_lock()) {
                took = true;
                lock.unlock();
            }
        });
        pump.join();
        return took.load();
    };
    EXPECT_TRUE(pumpCanTake());
    {
        CLiveWndGuard outer;
        {
            CLiveWndGuard inner;
            EXPECT_FALSE(pumpCanTake());
            {
                // Both levels are given up here and both are taken again at the end of this scope.
                // The depth runs 1, 2, 0, 2, 1, 0 through the test; freeing just one level would
                // leave the other thread waiting for as long as the dialog is open.
                CLiveWndGuard::Modal dialog;
                EXPECT_TRUE(pumpCanTake()) << "both levels released";
            }
            EXPECT_FALSE(pumpCanTake());
        }
        EXPECT_FALSE(pumpCanTake()) << "the outer guard still holds";
    }
    EXPECT_TRUE(pumpCanTake());
}

}   // namespace
