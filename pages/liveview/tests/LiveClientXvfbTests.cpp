// The whole client under Xvfb: the main window's live view page plays 4, 16 and 64 channels of a
// rurivi-devsim recorder, dropped onto its cells; every cell shows its own channel under the right
// title, in both skins. The pictures are kept in the build folder to be looked at.
#include <gtest/gtest.h>

#include "ClientLiveRun.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <QTreeWidget>

#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "widgets/CDeviceTreeWidget.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/CStartup.h"
#include "widgets/CHintDialog.h"

namespace {

class LiveClient : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { CPageHandlers::Get() = CPageHandlers(); }
};

TEST_P(LiveClient, EveryCellPlaysItsChannelAt4And16And64Windows)
{
    const int style = GetParam();
    ClientLiveRun run(style);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(64, "320x180", "160x96", 10), &why)) << why;
    run.Page().btnPTZ_click();   // the PTZ section open under the tree
    for (int windows : {4, 16, 64}) {
        EXPECT_TRUE(run.OpenWindows(windows, 30000))
            << run.CellsShowingTheirChannel(windows) << " of " << windows << " cells show their channel";
        EXPECT_EQ(run.WrongTitle(windows), QString());
        run.HoverCell(windows - 1);
        run.Shot().save(QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_client_%1_%2.png")
                            .arg(style == 1 ? "Blank" : "White")
                            .arg(windows));
        EXPECT_TRUE(run.CloseAll(15000)) << "the streams of " << windows << " windows close";
    }
}

// A window whose stream stops while the device stays logged in says so over its last picture, and
// the sign goes when the pictures come back.
TEST_P(LiveClient, AWindowWhoseStreamStoppedSaysSoUntilItPlaysAgain)
{
    const int style = GetParam();
    ClientLiveRun run(style);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "320x180", "160x96", 10), &why)) << why;
    ASSERT_TRUE(run.OpenWindows(4, 30000)) << run.CellsShowingTheirChannel(4) << " of 4 cells show their channel";
    const QString sign = QStringLiteral("Video stream stopped");
    auto cellsSaying = [&](const QString& text) {
        int saying = 0;
        for (int i = 0; i < 4; ++i)
            saying += run.CellText(i) == text;
        return saying;
    };
    EXPECT_EQ(cellsSaying(QString()), 4);
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " streams off");
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return cellsSaying(sign) == 4; }, 40000))
        << cellsSaying(sign) << " of 4 cells say \"" << sign.toStdString() << "\"";
    run.Shot().save(QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_stream_stopped_%1.png")
                        .arg(style == 1 ? "Blank" : "White"));
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " streams on");
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return cellsSaying(QString()) == 4 && run.CellsShowingTheirChannel(4) == 4; },
                                       40000))
        << cellsSaying(QString()) << " of 4 cells have no sign; " << run.CellsShowingTheirChannel(4)
        << " show their channel";
    EXPECT_TRUE(run.CloseAll(15000));
}

// Pictures left out to keep up reach the user through the main window: its notice in the screen's
// corner, once, with the whole English text in view.
TEST_P(LiveClient, PicturesLeftOutToKeepUpAreNoticedInTheMainWindow)
{
    const int style = GetParam();
    ClientLiveRun run(style);
    CStartup::ApplyStyleSheet();   // the notice's text takes its colour from the skin, as at a real start
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(1, "320x180", "160x96", 25), &why)) << why;
    ASSERT_TRUE(run.OpenWindows(1, 30000));
    const QString text = QStringLiteral("Too many videos for this computer: some pictures are left out.");
    auto notices = [&] {
        QList<QPushButton*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits("CHintDialog"))
                for (QPushButton* button : top->findChildren<QPushButton*>())
                    if (button->text() == text)
                        shown << button;
        return shown;
    };
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " hold on");
    ClientLiveRun::WaitFor([] { return false; }, 3000);
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " hold off");
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return !notices().isEmpty(); }, 20000)) << "no notice";
    QPushButton* button = notices().value(0);
    ASSERT_NE(button, nullptr);
    auto* notice = static_cast<CHintDialog*>(button->window());
    ClientLiveRun::WaitFor([&] { return notice->geometry().bottom() <= notice->ReferenceRect().bottom(); }, 3000);
    EXPECT_EQ(notices().size(), 1);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(text)) << "the text is cut";
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_pictures_left_out_%1.png").arg(style == 1 ? "Blank" : "White"));
    EXPECT_TRUE(run.CloseAll(15000));
    qApp->setStyleSheet(QString());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, LiveClient, ::testing::Values(1, 2));

// Windows opened together each show a picture from their stream's first key-frame interval: the
// recorder's streams have a key frame every 2 s but only the first one is ever sent, so a window
// whose first key frame is lost on the way never shows its channel.
TEST(LiveClientKeyFrames, WindowsOpenedTogetherShowTheFirstKeyFrameOfTheirStream)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(64, "320x180", "160x96", 25, " keyframe=\"2\" live=\"onekey\""),
                          &why))
        << why;
    for (int windows : {16, 64}) {
        EXPECT_TRUE(run.OpenWindows(windows, 30000))
            << run.CellsShowingTheirChannel(windows) << " of " << windows << " cells show their channel";
        EXPECT_TRUE(run.CloseAll(15000)) << "the streams of " << windows << " windows close";
    }
}

// Windows dropped together reach the recorder side by side: it answers no live-stream open until
// four wait at once (or one has waited 2 s), which a client that opens one stream after another
// only passes by waiting out every open.
TEST(LiveClientOpens, WindowsDroppedTogetherOpenSideBySide)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(16, "320x180", "160x96", 10), &why)) << why;
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " open-gate 4");
    EXPECT_TRUE(run.OpenWindows(16, 20000)) << run.CellsShowingTheirChannel(16) << " of 16 cells show their channel";
    EXPECT_EQ(run.RecorderStat("opening-most"), 4) << "live-stream opens waiting at the recorder at once";
    EXPECT_EQ(run.WrongTitle(16), QString());
    EXPECT_TRUE(run.CloseAll(15000));
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return run.RecorderStat("streams") == 0; }, 15000));
}

// A window closed while its stream is still opening ends closed: the close waits for the open and
// then ends the stream, so nothing plays in a window the user closed.
TEST(LiveClientOpens, AWindowClosedWhileItsStreamOpensEndsClosed)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "320x180", "160x96", 10), &why)) << why;
    run.Page().setPageNum(4);
    QTreeWidgetItem* recorder =
        run.Page().OrgTree()->Tree()->findItems(ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(recorder, nullptr);
    // The recorder keeps the single open's answer back for 2 s, well after the close is sent.
    run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " open-gate 2");
    run.Page().OrgTree()->slot_DragEvent(recorder->child(0), 0);
    run.Page().slot_closeAllWnd();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return run.RecorderStat("opening-most") == 1; }, 15000))
        << "the open reaches the recorder";
    // The open goes through once the recorder's hold ends; the close held behind it then ends the stream.
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [&] { return run.RecorderStat("opened") == 1 && run.RecorderStat("streams") == 0; }, 15000))
        << "the stream of the closed window stays open";
    EXPECT_TRUE(run.CloseAll(5000)) << "the channel's stream entry says open";
    // A picture drawn before the stream ended goes when the close's answer resets the cell.
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return run.CellsShowingTheirChannel(1) == 0; }, 5000))
        << "the closed window still shows its picture";
}

}   // namespace
