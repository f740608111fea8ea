// The whole client under Xvfb: the main window's live view page plays 4, 16 and 64 channels of a
// rurivi-devsim recorder, dropped onto its cells; every cell shows its own channel under the right
// title, in both skins. The pictures are kept in the build folder to be looked at.
#include <gtest/gtest.h>

#include "ClientLiveRun.h"

#include "CLiveViewWidget.h"
#include "mainwindow/CPageHandlers.h"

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

}   // namespace
