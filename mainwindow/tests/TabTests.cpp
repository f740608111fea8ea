// Pages by kind: the factory, the live view pages 1 to 4, the tab limit, tear-off windows and the
// files of the last run.
#include "MainWindowTree.h"
#include "UrlCatcher.h"

#include <thread>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QCheckBox>

#include "CFirstRunSetup.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CPlayWndInfo.h"
#include "mainwindow/CAboutDialog.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CLastRunFiles.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/ChildTabWidget.h"
#include "pages/settings/CSystemConfig.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/CMyLabel.h"

// Gives each test a main window of fixed size that has no tabs yet and is not shown. Tests that
// need the first live view page and the launcher call AddNewTab, and those that depend on
// visibility or layout show the window themselves.
class TabTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        window = std::make_unique<FatherTabWidget>();
        window->resize(1600, 900);
    }
    void TearDown() override
    {
        // The window is destroyed before the base class clears up, so its destructor still finds
        // the environment it was built in.
        window.reset();
        MainWindowTree::TearDown();
    }
    // Reads names through CPageNames rather than from the tab text, which is empty for picture
    // tabs in the white skin.
    QStringList Names(const QTabWidget* tabs) const
    {
        QStringList names;
        for (int index = 0; index < tabs->count(); ++index)
            names << CPageNames::TabName(tabs, index);
        return names;
    }
    static QString Live(int number) { return CPageNames::PageName(TAB_LIVEVIEW, number - 1); }
    static QString Page(int kind) { return CPageNames::PageName(kind); }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(TabTest, TheFactoryBuildsAPageOnceAndOnlyOnTheGuiThread)
{
    CGuiCenter* factory = CGuiCenter::GetInstance();
    // A value that is neither null nor a real page: finding null afterwards proves that the call
    // returned it.
    QWidget* fromThread = reinterpret_cast<QWidget*>(1);
    // The factory is shared by the whole process, so an earlier test may have built this page
    // already. The other thread may then receive it, and the null check applies only when the page
    // was absent.
    const bool existed = factory->ExistingPage(TAB_RECORDPLAN) != nullptr;
    // Joining at once means the thread has finished before its result is read, and that no queued
    // creation has run on this thread in the meantime.
    std::thread([&] { fromThread = factory->GetRecordPlanWidget(); }).join();
    if (!existed)
        EXPECT_EQ(fromThread, nullptr) << "another thread only queues the creation";
    // The creation was queued to this thread, so it happens only while the wait lets events
    // through.
    ASSERT_TRUE(WaitFor([&] { return factory->ExistingPage(TAB_RECORDPLAN) != nullptr; }));
    QWidget* page = factory->GetRecordPlanWidget();
    EXPECT_EQ(factory->GetRecordPlanWidget(), page);
    // Live view pages are indexed 0 to 3, so 4 is the first index out of range.
    EXPECT_EQ(factory->GetLiveViewWidget(4), nullptr);
    EXPECT_EQ(factory->GetPage(16), nullptr) << "the settings are no page";
    EXPECT_NE(factory->GetLiveViewWidget(0), factory->GetLiveViewWidget(2));
}

// Start-up builds the main window and its first live view page: in either skin, and with no skin
// folder at all (no style chosen yet), no picture is asked for that the folder does not have.
TEST_F(TabTest, TheFirstPageAsksOnlyForPicturesTheSkinHas)
{
    // Static, because a message handler is a plain function pointer: the lambda can't capture
    // anything and reaches the list only this way.
    static QStringList missing;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QLatin1String("Could not create pixmap")))
            missing << text;
    });
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        missing.clear();
        // The old window goes before the skin changes, so none of its widgets can ask for pictures
        // from the new folder and be counted in this pass.
        window.reset();
        if (style)
            UseSkin(style);
        else {
            // Style 0 stands for no choice made: the resource path is the bare test folder and
            // there is no style sheet.
            Program().Style = 0;
            Program().ResourcePath = tree.Path("");
            Program().QssPath.clear();
        }
        window = std::make_unique<FatherTabWidget>();
        window->resize(1600, 900);
        window->AddNewTab();
        window->show();
        // Polishing applies the style sheet to widgets that are not on screen too, so the pictures
        // they name are asked for now. The grab below then adds those requested while painting.
        for (QWidget* widget : window->findChildren<QWidget*>())
            widget->ensurePolished();
        window->grab();
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " asks, the first: " << missing.value(0).toStdString();
    }
    // The checks in the loop are EXPECTs, which carry on after a failure, so this line is reached
    // and later tests get the usual handler back.
    qInstallMessageHandler(previous);
}

// Runs the settings as the title bar opens them; `act` is handed the dialog while it runs, which then
// closes. The dialog is given back as a guarded pointer: null once it is gone.
template <typename Act>
QPointer<CSystemConfig> RunSettings(FatherTabWidget& window, Act act)
{
    // Becomes null by itself when the dialog is deleted, which is how a caller can tell that it
    // did not outlive its closing.
    QPointer<CSystemConfig> seen;
    // The timer is bound to this object. If no dialog runs, the object dies when the function
    // returns and the pending call goes with it, so the lambda can't touch locals that no longer
    // exist.
    QObject during;
    // Opening the settings blocks until they close. The zero timer is set beforehand and fires
    // inside the dialog's own event loop, the one place from which the test can reach it.
    QTimer::singleShot(0, &during, [&] {
        // Null when nothing modal is up or it is some other dialog. `act` is then not called,
        // which callers detect through a flag or a counter.
        seen = qobject_cast<CSystemConfig*>(QApplication::activeModalWidget());
        if (!seen)
            return;
        act(*seen);
        // `act` may have closed the dialog already, for example through Cancel, so both its
        // existence and its visibility are looked at again.
        if (seen && seen->isVisible())
            seen->close();
    });
    window.slot_TabOpen(TAB_SYSTEMCFG, 0);
    return seen;
}

TEST_F(TabTest, TheLogPageIsATabAndTheSettingsANewModalDialogEachTime)
{
    window->slot_TabOpen(TAB_LOG, 1);
    const int log = CPageNames::FindTab(window.get(), Page(TAB_LOG));
    ASSERT_GE(log, 0);
    EXPECT_TRUE(window->widget(log)->inherits("CLogWidget"));
    const int tabs = window->count();
    // Assertions made inside the callback would be skipped silently if it never ran, hence the
    // separate flag that is asserted afterwards.
    CSystemConfig* first = nullptr;
    bool ran = false;
    const QPointer<CSystemConfig> gone = RunSettings(*window, [&](CSystemConfig& dialog) {
        ran = true;
        first = &dialog;
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), nullptr);
        EXPECT_EQ(dialog.size(), QSize(800, 600));
        EXPECT_EQ(window->count(), tabs) << "the settings take no tab";
    });
    ASSERT_TRUE(ran) << "no modal settings dialog ran";
    EXPECT_TRUE(gone.isNull()) << "the dialog outlived its closing";
    bool again = false;
    RunSettings(*window, [&](CSystemConfig&) { again = true; });
    EXPECT_TRUE(again) << "the settings open again";
    const int rights = CGlobalContext::GetInstance()->MenuRights;
    // Clears one bit and leaves the other rights alone: 0x8007 would become 0x8005.
    CGlobalContext::GetInstance()->MenuRights = rights & ~0x0002;
    // Starts as true and is cleared only if a dialog really runs, so a refusal shows up as the
    // callback not being called.
    bool refused = true;
    RunSettings(*window, [&](CSystemConfig&) { refused = false; });
    EXPECT_TRUE(refused) << "without the right nothing opens";
    // The context is shared by all tests, so the rights go back to what they were.
    CGlobalContext::GetInstance()->MenuRights = rights;
}

// A value changed and cancelled is gone at the next opening, which shows the file's value, and an
// Apply of another setting there leaves the file's value as it was.
TEST_F(TabTest, ACancelledSettingNeitherComesBackNorIsSavedByALaterApply)
{
    const QString config = CGlobalContext::GetInstance()->ConfigPath();
    {
        // The inner block closes the file, which writes its contents out before LoadConfig reads
        // them.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Basic]\nReplayTime=5\nRecoverPreview=false\n");
    }
    CGlobalContext::GetInstance()->LoadConfig();
    const int fileIndex = CSystemConfig::ReplayIndex(5);
    // An ASSERT inside a callback leaves only the callback and not the test, so the runs are
    // counted and checked at the end.
    int runs = 0;
    RunSettings(*window, [&](CSystemConfig& dialog) {
        ++runs;
        QComboBox* replay = dialog.Form().cmbReplayTime;
        ASSERT_EQ(replay->currentIndex(), fileIndex);
        // 30 differs from the file's 5, so a value that survived the Cancel would show as another
        // index at the second opening.
        replay->setCurrentIndex(CSystemConfig::ReplayIndex(30));
        dialog.Form().btnCancel->click();
    });
    RunSettings(*window, [&](CSystemConfig& dialog) {
        ++runs;
        EXPECT_EQ(dialog.Form().cmbReplayTime->currentIndex(), fileIndex) << "the cancelled value came back";
        // Changes a setting other than the cancelled one. If Apply wrote out stale values, the 30
        // from the first opening would reach the file here.
        dialog.Form().ckbRecoveryPreview->setChecked(true);
        dialog.Form().btnApple->click();
        dialog.Form().btnCancel->click();
    });
    ASSERT_EQ(runs, 2) << "each opening runs a modal dialog";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The word boundary keeps a longer number from passing: "ReplayTime=50" does not match.
    EXPECT_TRUE(written.contains(QRegularExpression(QStringLiteral("ReplayTime=5\\b")))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("RecoverPreview=true"))) << written.toStdString();
    // Apply has also changed the shared context, so the value is put back for the tests that
    // follow.
    CGlobalContext::GetInstance()->RecoverPreview = false;
}

TEST_F(TabTest, LiveViewPagesTakeTheLowestFreeNumberAndAFifthBringsPageOneForward)
{
    // On an empty window this opens live view 1 and the launcher together, not just one tab.
    window->AddNewTab();
    EXPECT_EQ(Names(window.get()), (QStringList{Live(1), Page(TAB_NEWTAB)}));
    // The second argument 1 adds the page and keeps the launcher. These two requests take numbers
    // 2 and 3.
    window->slot_TabOpen(TAB_LIVEVIEW, 1);
    window->slot_TabOpen(TAB_LIVEVIEW, 1);
    // Closing page 2 frees its number for the next request.
    window->removeTab(CPageNames::FindTab(window.get(), Live(2)));
    // The first request refills the freed number 2 and the next takes 4, so all four are in use.
    window->slot_TabOpen(TAB_LIVEVIEW, 1);
    window->slot_TabOpen(TAB_LIVEVIEW, 1);
    QStringList names = Names(window.get());
    // Sorted because the test is about which numbers exist, not about where the tabs stand.
    names.sort();
    EXPECT_EQ(names, (QStringList{Live(1), Live(2), Live(3), Live(4), Page(TAB_NEWTAB)}));
    // Moves the selection to the last tab, so that the jump to page 1 is a visible change.
    window->setCurrentIndex(window->count() - 1);
    // With no number free, the request adds nothing and selects page 1 instead.
    window->slot_TabOpen(TAB_LIVEVIEW, 1);
    EXPECT_EQ(window->count(), 5);
    EXPECT_EQ(CPageNames::TabName(window.get(), window->currentIndex()), Live(1));
}

TEST_F(TabTest, ALauncherTilePutsThePageInTheLaunchersPlace)
{
    window->AddNewTab();
    window->setCurrentIndex(CPageNames::FindTab(window.get(), Page(TAB_NEWTAB)));
    // Without the second argument the request counts as coming from a launcher tile, and the
    // current launcher tab is replaced. The tab count therefore stays at 2.
    window->slot_TabOpen(TAB_PLAYBACK);
    EXPECT_EQ(Names(window.get()), (QStringList{Live(1), Page(TAB_PLAYBACK)}));
    EXPECT_EQ(Program().OpenTabCount, 2);
    // Open already: brought forward, nothing inserted.
    window->setCurrentIndex(0);
    window->slot_TabOpen(TAB_PLAYBACK);
    EXPECT_EQ(window->count(), 2);
    EXPECT_EQ(window->currentIndex(), 1);
    // A kind that names no page changes nothing.
    window->slot_TabOpen(static_cast<tab_type>(3));
    EXPECT_EQ(window->count(), 2);
}

TEST_F(TabTest, MenuRightsAreCheckedWhereAPageOpens)
{
    window->AddNewTab();
    // These rights lack the bit 0x0004 that the user page needs. Both ways of opening a page are
    // tried, since each has to respect the rights.
    Program().MenuRights = 0x8000;
    window->SwitchTabFromHost(TAB_USER);
    window->slot_TabOpen(TAB_LOG, 1);
    EXPECT_EQ(CPageNames::FindTab(window.get(), Page(TAB_USER)), -1);
    EXPECT_EQ(CPageNames::FindTab(window.get(), Page(TAB_LOG)), -1);
    // Adding just that bit lets the same call succeed, which shows that the missing right was the
    // reason for the refusal.
    Program().MenuRights = 0x8000 | 0x0004;
    window->SwitchTabFromHost(TAB_USER);
    EXPECT_GE(CPageNames::FindTab(window.get(), Page(TAB_USER)), 0);
}

TEST_F(TabTest, TheOpenTabCountIsTheNumberOfOpenTabs)
{
    window->AddNewTab();
    // A counter that went up with each request would now be far above the real number. Just three
    // of the thirty add a tab, giving four live views and the launcher.
    for (int k = 0; k < 30; ++k)
        window->slot_TabOpen(TAB_LIVEVIEW, 1);   // only four live view pages exist
    EXPECT_EQ(Program().OpenTabCount, window->count());
    EXPECT_EQ(window->count(), 5);
    // Closing a tab moves the others down, so index 0 is closed again and again until one is left.
    while (window->count() > 1)
        window->tabCloseRequested(0);
    EXPECT_EQ(Program().OpenTabCount, 1);
    // Closing the last tab leaves a launcher and a live view page: the window keeps a title bar.
    window->tabCloseRequested(0);
    EXPECT_GE(window->count(), 1);
    EXPECT_EQ(Program().OpenTabCount, window->count());
}

TEST_F(TabTest, TheTabLimitFollowsTheWidthAndHiddenTabsStayReachable)
{
    window->AddNewTab();
    window->show();
    // Narrow on purpose: the limit has to fall below the number of tabs opened next, or nothing
    // would be hidden.
    window->resize(700, 600);
    const int limit = window->TabLimit();
    EXPECT_GE(limit, 1);
    for (int kind : {5, 7, 8, 9, 11, 12, 13, 14, 15})
        window->slot_TabOpen(static_cast<tab_type>(kind), 1);
    // The tabs over the limit stay in the widget and are only hidden, so count() still includes
    // them while the visible count stops at the limit.
    EXPECT_EQ(window->VisibleTabCount(), qMin(window->count(), limit));
    EXPECT_FALSE(window->Bar()->isTabVisible(window->count() - 1));
    window->resize(3000, 600);
    EXPECT_GT(window->TabLimit(), limit);
}

TEST_F(TabTest, TheClockShowsTheTimeAndStaysClearOfTheTabsAtEveryWidth)
{
    window->AddNewTab();
    for (int kind : {5, 7, 8, 9, 11, 12, 13, 14, 15})
        window->slot_TabOpen(static_cast<tab_type>(kind), 1);
    window->show();
    auto* clock = window->findChild<CMyLabel*>("labTime");
    ASSERT_NE(clock, nullptr);
    // Called directly, so the test need not wait for the clock's timer to tick.
    window->TimerUpdate();
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    EXPECT_TRUE(time.match(clock->GetText()).hasMatch()) << clock->GetText().toStdString();
    // Reads the widths from the skin's own picture files, so the expected position follows the
    // pictures and not fixed numbers.
    auto width = [](const char* name) { return QImage(Program().ResourcePath + "/TabImages/" + name).width(); };
    // Right of the shown tabs lie the title picture, the tab-list and the add-tab buttons.
    const int buttons = width("title.png") + width("tab_list.png") + width("addtab.png");
    // Fifteen widths from 600 to 2000, because the number of shown tabs and the room left for the
    // clock both change with the width.
    for (int w = 600; w <= 2000; w += 100) {
        SCOPED_TRACE(testing::Message() << "width " << w);
        window->resize(w, 600);
        QCoreApplication::processEvents();   // the tab bar takes its new width from the layout
        EXPECT_TRUE(clock->isVisible());
        EXPECT_GE(clock->x(), window->Bar()->width() + buttons);
        EXPECT_LT(clock->geometry().right(), w - 130) << "left of the right-hand group";
        // A narrower label would cut off the eight characters of the time.
        EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance("00:00:00"));
    }
}

TEST_F(TabTest, ADraggedOutTabOpensATearOffWindowAtTheReleasePoint)
{
    window->AddNewTab();
    // Puts the window at the screen's origin, so that the release point (400, 500) lies below its
    // tab strip and counts as dragged out.
    window->move(0, 0);
    window->show();
    // The comma operator opens the page first and then looks up its index, in one initialiser.
    const int log = (window->slot_TabOpen(TAB_LOG, 1), CPageNames::FindTab(window.get(), Page(TAB_LOG)));
    // Remembered so the test can show that the same widget moves between the windows and no new
    // page is built.
    QWidget* page = window->widget(log);
    window->sloself_tabDrag(log, QPoint(400, 500));
    ChildTabWidget* first = window->TearOff(0);
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), QPoint(400, 500));
    EXPECT_EQ(first->size(), QSize(1024, 768));
    EXPECT_EQ(first->widget(0), page);
    EXPECT_EQ(CPageNames::TabName(first, 0), Page(TAB_LOG));
    EXPECT_EQ(CPageNames::FindTab(window.get(), Page(TAB_LOG)), -1);
    // Opening the page again finds it in the tear-off window.
    window->slot_TabOpen(TAB_LOG, 1);
    EXPECT_EQ(CPageNames::FindTab(window.get(), Page(TAB_LOG)), -1);
    // Back onto the main window's strip: the tear-off window empties and hides.
    QMetaObject::invokeMethod(first, "sig_tabDrag", Q_ARG(int, 0), Q_ARG(QPoint, window->pos() + QPoint(200, 5)));
    EXPECT_EQ(window->widget(0), page);
    // The emptied window hides when its layout is updated. Calling this directly saves waiting for
    // it.
    first->UpdateTabLayout();
    EXPECT_TRUE(first->isHidden());
}

TEST_F(TabTest, TheWhiteSkinFindsPagesByTheirTabData)
{
    UseSkin(2);
    window->AddNewTab();
    // With the text blank, only the tab data can still identify the page.
    window->setTabText(0, QString());
    EXPECT_EQ(CPageNames::FindTab(window.get(), Live(1)), 0);
    EXPECT_EQ(CPageNames::KindOfName(Live(4)), TAB_LIVEVIEW);
    // 3 and 17 name no page and give an empty string, so a caller can tell an unknown kind by its
    // empty name.
    EXPECT_EQ(CPageNames::PageName(3), QString());
    EXPECT_EQ(CPageNames::PageName(17), QString());
}

class LastRunFilesTest : public MainWindowTree {};

// A file that can't be opened gives an empty string, which then fails the comparison in the
// calling test.
static QString Read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

TEST_F(LastRunFilesTest, LastPageListsTheTabsOfEveryWindowWithTabs)
{
    // Both skins must write the same file, although the white one keeps page names in the tab data
    // and not in the text.
    for (int style : {1, 2}) {
        UseSkin(style);
        QTabWidget main, empty, logs;
        main.move(10, 20);
        CPageNames::InsertPage(&main, 0, new QWidget, CPageNames::PageName(TAB_LIVEVIEW, 0));
        CPageNames::InsertPage(&main, 1, new QWidget, CPageNames::PageName(TAB_PLAYBACK));
        CPageNames::InsertPage(&logs, 0, new QWidget, CPageNames::PageName(TAB_LOG));
        logs.move(300, 40);
        // The empty window fills places 0 to 2, so the logs window is number 3. Empty windows are
        // left out of the file but keep their place in the numbering, and the main window is
        // written as -1.
        QList<QTabWidget*> tearOffs = {&empty, &empty, &empty, &logs};
        const QString path = tree.Path("Organization/lastPage.xml");
        ASSERT_TRUE(CLastRunFiles::SaveLastPage(path, &main, tearOffs));
        EXPECT_EQ(Read(path).toStdString(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                  "<LastPage>\n"
                  "    <Page No=\"-1\" Current=\"0\" X=\"10\" Y=\"20\">\n"
                  "        <Tab tabType=\"2\" />\n"
                  "        <Tab tabType=\"7\" />\n"
                  "    </Page>\n"
                  "    <Page No=\"3\" Current=\"0\" X=\"300\" Y=\"40\">\n"
                  "        <Tab tabType=\"9\" />\n"
                  "    </Page>\n"
                  "</LastPage>\n") << "skin " << style;
    }
}

TEST_F(LastRunFilesTest, PreviewListsTheLiveWindowsOfTheFirstPage)
{
    Program().LiveWndCount = 16;
    Program().TourRunning = 0;
    // Windows 0, 5 and 7 of the first page, with gaps between them: the file must carry each
    // window's own number and not a running count.
    CPlayWndInfo* windows[] = {Program().GetWndInfo(0, 0), Program().GetWndInfo(0, 5), Program().GetWndInfo(0, 7)};
    // The third window is of kind 3 and has to be missing from the file, although its other fields
    // are filled in like the rest.
    const int kinds[] = {1, 1, 3};
    for (int k = 0; k < 3; ++k) {
        windows[k]->wndKind = kinds[k];
        // Above 2147483647, the largest signed 32-bit value, so an id written as a signed number
        // would come out negative.
        windows[k]->devId = 3000000000u + k;
        windows[k]->channel = k;
        windows[k]->streamType = 2;
        windows[k]->playState = 1;
        windows[k]->autoSwitch = 1;
    }
    const QString path = tree.Path("Organization/preview.xml");
    ASSERT_TRUE(CLastRunFiles::SavePreview(path));
    // The windows belong to the shared context and are cleared for later tests. The file has been
    // written by now, so the comparison is unaffected.
    for (CPlayWndInfo* wnd : windows)
        wnd->Reset();
    EXPECT_EQ(Read(path).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<preview>\n"
              "    <monitor ScreenNumber=\"5\" bProj=\"0\" ProjName=\"\">\n"
              "        <Wnd WndNo=\"0\" RealPlayType=\"2\" DevID=\"3000000000\" ChannelNo=\"0\" PlayStatus=\"1\" ShowType=\"0\" NerverFocus=\"1\" />\n"
              "        <Wnd WndNo=\"5\" RealPlayType=\"2\" DevID=\"3000000001\" ChannelNo=\"1\" PlayStatus=\"1\" ShowType=\"0\" NerverFocus=\"1\" />\n"
              "    </monitor>\n"
              "</preview>\n");
}

TEST_F(TabTest, ATearOffLauncherStaysBehindThePageItOpens)
{
    window->AddNewTab();
    window->show();
    window->slot_TabOpen(TAB_LOG, 1);
    window->slot_TabOpen(TAB_PLAYBACK, 1);
    // Tears the log page off and leaves playback in the main window, so the test has one page that
    // is open in the other window.
    window->sloself_tabDrag(CPageNames::FindTab(window.get(), Page(TAB_LOG)), QPoint(300, 300));
    ChildTabWidget* tearOff = window->TearOff(0);
    tearOff->AddNewTab();
    // The launcher must be the current tab when its tile is used. Opening a page can move the
    // selection, so it is chosen again before the second request.
    tearOff->setCurrentIndex(CPageNames::FindTab(tearOff, Page(TAB_NEWTAB)));
    tearOff->slot_TabOpen(TAB_RECORDPLAN);
    tearOff->setCurrentIndex(CPageNames::FindTab(tearOff, Page(TAB_NEWTAB)));
    tearOff->slot_TabOpen(TAB_TOURTASK);
    // Each new page goes in just before the launcher, which stays last. In the main window, by
    // contrast, the page takes the launcher's place.
    EXPECT_EQ(Names(tearOff), (QStringList{Page(TAB_LOG), Page(TAB_RECORDPLAN), Page(TAB_TOURTASK), Page(TAB_NEWTAB)}));
    // Open in the main window already: brought forward there, nothing inserted here.
    tearOff->slot_TabOpen(TAB_PLAYBACK);
    EXPECT_EQ(tearOff->count(), 4);
    EXPECT_EQ(CPageNames::TabName(window.get(), window->currentIndex()), Page(TAB_PLAYBACK));
    // The program-wide count covers both windows together, not just the one that handled the
    // request.
    EXPECT_EQ(Program().OpenTabCount, window->count() + tearOff->count());
}

TEST_F(TabTest, TheAboutBoxShowsOnlyTheFilledRows)
{
    Program().Version = "2.4.1 (build 7)";
    Program().Name = Program().RealseData = Program().Email = Program().Home = Program().Contact = QString();
    CAboutDialog about;
    // isHidden is used because the dialog is never shown: isVisible would be false for the filled
    // rows as well.
    for (const char* row : {"NameWnd", "RealseDataWnd", "EmailWnd", "HomeWnd", "ContactWnd"})
        EXPECT_TRUE(about.findChild<QWidget*>(row)->isHidden()) << row;
    EXPECT_FALSE(about.findChild<QWidget*>("VersionWnd")->isHidden());
    EXPECT_EQ(about.findChild<QLabel*>("labVersion_d")->text(), "2.4.1 (build 7)");
    // The context outlives this test, so the version must not reach the next one.
    Program().Version.clear();
}

// A new installation's about box, after the first run on an empty organisation folder: the program's name
// and version unless the installation names its own, and the program's icon in either skin.
TEST_F(TabTest, ANewInstallationsAboutBoxNamesTheProgramUnderItsIcon)
{
    struct Case {
        const char* installed;   // Config.ini before the first run
        QRegularExpression name, version;
    };
    // Without an [About] section the program's own name and a version starting with two numbers
    // are expected. An installation that names itself keeps its name and gets no version, so the
    // version row must then be empty.
    const Case cases[] = {{"[Login]\nFirst=true\n", QRegularExpression("^Rurivi$"), QRegularExpression(R"(^\d+\.\d+)")},
                          {"[Login]\nFirst=true\n[About]\nName=Gatehouse\n", QRegularExpression("^Gatehouse$"),
                           QRegularExpression("^$")}};
    // The two XML paths are process-wide and are pointed at a temporary folder below, so the old
    // ones are kept to be put back.
    const QString users = XMLUserInfo::Path(), roles = XMLRoleInfo::Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        // A new folder for each case, so the second first run can't find the users or roles
        // written by the first.
        TempQtFolder installation;
        installation.Write("Organization/Config.ini", c.installed);
        const QString org = installation.Path("Organization");
        // The paths are held in several places and all have to move together before the first run,
        // or part of its data would be written to another folder.
        Program().OrgPath = org;
        Program().ViewInfoPath = org + "/viewinfo.xml";
        StoreEnvironment::SetOrgFolder(org);
        XMLUserInfo::SetPath(org + "/userinfo.xml");
        XMLRoleInfo::SetPath(org + "/roleinfo.xml");
        CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
        FirstRunChoices choices;
        choices.password = "abcd1234";
        // Gives every question an answer, so the first run has a complete set of choices to work
        // with.
        for (int i = 0; i < CSecurityAnswers::kCount; ++i) {
            choices.questions[i] = QString("Question %1").arg(i + 1);
            choices.answers[i] = "answer";
        }
        ASSERT_TRUE(CFirstRunSetup(Program(), *COrgDataStore::GetInstance()).Run(choices));
        for (int style : {1, 2}) {
            UseSkin(style);
            CAboutDialog about;
            const QLabel* name = about.findChild<QLabel*>("labName_d");
            const QLabel* version = about.findChild<QLabel*>("labVersion_d");
            EXPECT_TRUE(c.name.match(name->text()).hasMatch()) << name->text().toStdString();
            EXPECT_TRUE(c.version.match(version->text()).hasMatch()) << version->text().toStdString();
            // A row is hidden exactly when its text is empty, so the two are compared with each
            // other and hold for both cases.
            EXPECT_EQ(about.findChild<QWidget*>("NameWnd")->isHidden(), name->text().isEmpty());
            EXPECT_EQ(about.findChild<QWidget*>("VersionWnd")->isHidden(), version->text().isEmpty());
            // The label returns null when it has no picture at all, and a picture that failed to
            // load is non-null but empty, so both are checked before it is used.
            const QPixmap* icon = about.findChild<QLabel*>("labIcon")->pixmap();
            ASSERT_TRUE(icon && !icon->isNull()) << "skin " << style;
            EXPECT_EQ(icon->size(), QSize(96, 96));
            // (48, 48) is the middle of the 96 by 96 icon. A fully transparent picture would have
            // passed the size check.
            EXPECT_GT(icon->toImage().pixelColor(48, 48).alpha(), 0) << "the icon's middle is drawn";
        }
        // Drops the data store that worked on this folder, so the next case gets a new one for its
        // own folder.
        COrgDataStore::ReleaseInstance();
    }
    XMLUserInfo::SetPath(users);
    XMLRoleInfo::SetPath(roles);
    StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
    Program().OrgPath = tree.Path("Organization");
    Program().Name.clear();
    Program().Version.clear();
    UseSkin(1);
}

// Help opens the manual of the skin folder, under the name the language file gives it, wherever the
// program was installed.
TEST_F(TabTest, HelpOpensTheManualOfTheSkin)
{
    // The space, "#" and "%" matter: in a URL "#" starts a fragment and "%" an escape, so a path
    // pasted in unencoded would lead to the wrong file.
    TempQtFolder install("Rurivi #2 at 100%");
    // Links the real skin folder into that oddly named place, so the manual exists there without
    // being copied.
    QFile::link(Stage() + "/ResourcesWhite", install.Path("ResourcesWhite"));
    const QString skins[] = {Stage() + "/ResourcesBlank", Stage() + "/ResourcesWhite", install.Path("ResourcesWhite")};
    for (const QString& skin : skins) {
        SCOPED_TRACE(skin.toStdString());
        Program().ResourcePath = skin;
        // Made anew for each skin, so the list starts empty and exactly one opened file is
        // expected per click.
        UrlCatcher desktop("file");
        window->slo_Help_click();
        ASSERT_EQ(desktop.opened.size(), 1);
        const QString manual = desktop.opened[0].toLocalFile();
        // absoluteFilePath leaves symbolic links unresolved, so the linked folder's odd name stays
        // part of the comparison.
        EXPECT_EQ(QFileInfo(manual).absoluteFilePath().toStdString(),
                  (Program().ResourcePath + "/RURIVI USER MANUA.pdf").toStdString());
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << manual.toStdString();
        const QByteArray pdf = file.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF-")) << "a PDF document";
        EXPECT_TRUE(pdf.contains("/Type /Page")) << "with pages";
    }
    UseSkin(1);
}

TEST_F(TabTest, TheWhiteSkinKeepsTheWindowButtonsTenPixelsFromTheEdge)
{
    CTitleImages images;
    images.Load(Program().ResourcePath);
    const QRect dark = images.WindowButtonRect(CTitleImages::Close, 1000);
    UseSkin(2);
    // Loaded again after the skin change, because the button positions depend on the pictures and
    // margins of the skin in use.
    images.Load(Program().ResourcePath);
    const QRect white = images.WindowButtonRect(CTitleImages::Close, 1000);
    // An empty rectangle would mean the dark pictures were not loaded, and the edge checks below
    // would then say nothing useful.
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_EQ(dark.right(), 999);
    // Right edges are inclusive: in a width of 1000 the dark button ends on the last pixel, 999,
    // and the white one at 989, which leaves ten pixels free.
    EXPECT_EQ(white.right(), 989);
    // Minimise touches maximise without a gap or an overlap, so no pixel between them belongs to
    // neither or to both.
    EXPECT_EQ(images.WindowButtonRect(CTitleImages::Min, 1000).right(),
              images.WindowButtonRect(CTitleImages::Max, 1000).left() - 1);
}

TEST_F(TabTest, ADragPreviewIsAtMostThreeHundredOnItsLongerSide)
{
    // 1000 by 500 is scaled by 300/1000 to 300 by 150, and 200 by 800 by 300/800 to 75 by 300. 120
    // by 90 already fits and is not enlarged. A side of zero gives an invalid size, which avoids a
    // division by zero or an empty preview.
    const std::pair<QSize, QSize> cases[] = {{QSize(1000, 500), QSize(300, 150)},
                                             {QSize(200, 800), QSize(75, 300)},
                                             {QSize(120, 90), QSize(120, 90)},
                                             {QSize(0, 90), QSize()}};
    for (const auto& c : cases)
        EXPECT_EQ(FatherTabBar::PreviewSize(c.first), c.second);
}
