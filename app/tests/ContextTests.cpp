// The global context: folders, skin, rights, event records, screen slots and the window tables.
#include <gtest/gtest.h>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "TempTree.h"

namespace {

// Each test gets its own fixture object and so its own runtime tree, which no other test has
// written to. A test writes the files it needs into m_tree first and only then builds a context on
// m_tree.AppDir().
class ContextTest : public ::testing::Test {
protected:
    // The key object is shared by the whole process, so it is pointed into this test's tree before
    // a context is built. Without this it would still name a file in the tree of an earlier test.
    void SetUp() override { CCipherKey::Instance().SetKeyFile(m_tree.Path("Cipher.ini").toStdString()); }
    TempTree m_tree;
};

}  // namespace

// The files must be there before the context is built, since its fields are read with no call in
// between. Style 2 picks ResourcesWhite, and Top then comes from the colour file in that skin's
// Qss folder.
TEST_F(ContextTest, FoldersOfTheRuntimeTree)
{
    m_tree.Write("Organization/Config.ini", "[style]\nstyle=2\n");
    m_tree.MakeFolder("ResourcesWhite/Qss");
    m_tree.Write("ResourcesWhite/Qss/QPainterColor.ini", "top=7\n");
    CGlobalContext c(m_tree.AppDir());
    const QString root = QDir(m_tree.Root()).absolutePath();
    EXPECT_EQ(c.OrgPath, root + "/Organization");
    EXPECT_EQ(c.UserInfoPath, root + "/Organization/userinfo.xml");
    EXPECT_EQ(c.RoleInfoPath, root + "/Organization/roleinfo.xml");
    EXPECT_EQ(c.ViewInfoPath, root + "/Organization/viewinfo.xml");
    EXPECT_EQ(c.ConfigPath(), root + "/Organization/Config.ini");
    EXPECT_EQ(c.Style, 2);
    EXPECT_EQ(c.ResourcePath, root + "/ResourcesWhite");
    EXPECT_EQ(c.QssPath, root + "/ResourcesWhite/Qss");
    EXPECT_EQ(c.Top, 7);
}

// A style of 3 is taken as 0. With no skin folder to add, ResourcePath stays at the root and
// QssPath is empty, even though ResourcesBlank exists in this tree. Style 1 is the value that
// picks that folder.
TEST_F(ContextTest, StyleOutsideOneAndTwoHasNoSkinFolder)
{
    m_tree.Write("Organization/Config.ini", "[style]\nstyle=3\n");
    m_tree.MakeFolder("ResourcesBlank/Qss");
    m_tree.Write("ResourcesBlank/Qss/QPainterColor.ini", "top=abc\n");
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.Style, 0);
    EXPECT_EQ(c.ResourcePath, QDir(m_tree.Root()).absolutePath());   // the parent folder
    EXPECT_EQ(c.QssPath, "");
    EXPECT_EQ(c.Top, 0);

    TempTree other;   // a new file: the settings class caches what it read of the first
    other.Write("Organization/Config.ini", "[style]\nstyle=1\n");
    other.MakeFolder("ResourcesBlank");
    CGlobalContext blank(other.AppDir());
    EXPECT_EQ(blank.Style, 1);
    EXPECT_TRUE(blank.ResourcePath.endsWith("/ResourcesBlank"));
    EXPECT_EQ(blank.Top, 0);   // not a number
}

// A tree without prepared organisation files still gives a full path, and the folder exists once
// the context is built. An empty application folder must give empty paths: joining a file name to
// an empty folder would make "/userinfo.xml", a file at the root of the filesystem.
TEST_F(ContextTest, MissingOrganisationFolderNeverFallsBackToTheRoot)
{
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.OrgPath, QDir(m_tree.Path("Organization")).absolutePath());
    EXPECT_TRUE(QDir(c.OrgPath).exists());

    CGlobalContext nowhere(QString{});
    EXPECT_EQ(nowhere.OrgPath, "");
    EXPECT_EQ(nowhere.ConfigPath(), "");
    EXPECT_EQ(nowhere.UserInfoPath, "");
    EXPECT_EQ(nowhere.ViewInfoPath, "");
    EXPECT_FALSE(nowhere.UserInfoPath.startsWith("/"));
}

TEST_F(ContextTest, StartValues)
{
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.TourId, -1);
    EXPECT_TRUE(c.AlarmSoundOn);
    for (int speed : c.PtzSpeed)
        EXPECT_EQ(speed, 8);
    EXPECT_EQ(c.GetLogicMdl(), nullptr);   // no router until the logic layer hands its factory over
}

TEST_F(ContextTest, DeviceRightsAreTheAndOfTheChannelMasks)
{
    CGlobalContext c(m_tree.AppDir());
    c.CurrentUser = "operator";
    // Keys are "device:channel" and values are decimal masks. Device 5 gets 7 & 5 = 5. Device 6
    // has one channel and keeps its 3. A key without a colon is filed under the empty device, and
    // "x" counts as 0, so device 8 gets 0 & 6 = 0.
    c.ChannelRights = {{"5:0", "7"}, {"5:1", "5"}, {"6:0", "3"}, {"7", "9"}, {"8:0", "x"}, {"8:1", "6"}};
    c.BuildDeviceRights();
    const QMap<QString, QString> expected = {{"5", "5"}, {"6", "3"}, {"", "9"}, {"8", "0"}};
    EXPECT_EQ(c.DeviceRights, expected);
    c.BuildDeviceRights();   // the same again
    EXPECT_EQ(c.DeviceRights, expected);

    // For the user admin the channel masks are not combined: the map holds the single entry admin,
    // and device 5 does not appear in it.
    CGlobalContext admin(m_tree.AppDir());
    admin.CurrentUser = "admin";
    admin.ChannelRights = {{"5:0", "7"}};
    admin.BuildDeviceRights();
    EXPECT_EQ(admin.DeviceRights, (QMap<QString, QString>{{"admin", "admin"}}));
}

// Ids start at 1, and a lookup returns the very record that NewEventInfo handed out, not a copy.
// An id not yet given out finds nothing.
TEST_F(ContextTest, EventRecordsGetIncreasingIds)
{
    CGlobalContext c(m_tree.AppDir());
    EVENT_INFO* first = c.NewEventInfo();
    EVENT_INFO* second = c.NewEventInfo();
    EXPECT_EQ(first->ID, 1u);
    EXPECT_EQ(second->ID, 2u);
    EXPECT_EQ(first->DevID, 0u);
    EXPECT_EQ(c.GetEventInfo(2), second);
    EXPECT_EQ(c.GetEventInfo(3), nullptr);
}

// A storm of events keeps only as many records as the event page lists: the newest.
TEST_F(ContextTest, EventRecordsKeepOnlyTheNewestTheEventPageCanList)
{
    CGlobalContext c(m_tree.AppDir());
    // With K records kept, 3K + 5 are made and the ids run from 1 to 3K + 5. The oldest one left
    // is then 3K + 5 - K + 1 = 2K + 6, and 2K + 5 is already gone. DevID is set to n + 1, the same
    // number as the id, so a record found under the wrong id would show.
    const uint32_t kMade = uint32_t(CGlobalContext::kEventInfosKept) * 3 + 5;
    for (uint32_t n = 0; n < kMade; ++n)
        c.NewEventInfo()->DevID = n + 1;
    EXPECT_EQ(c.EventInfoCount(), CGlobalContext::kEventInfosKept);
    const uint32_t oldestKept = kMade - uint32_t(CGlobalContext::kEventInfosKept) + 1;
    EXPECT_EQ(c.GetEventInfo(oldestKept - 1), nullptr) << "older records are given up";
    EVENT_INFO copy{};
    // CopyEventInfo fills the caller's record and returns false once the id has been given up, so
    // the caller holds no pointer into the kept records.
    ASSERT_TRUE(c.CopyEventInfo(oldestKept, copy));
    EXPECT_EQ(copy.DevID, oldestKept);
    ASSERT_NE(c.GetEventInfo(kMade), nullptr);
    EXPECT_EQ(c.GetEventInfo(kMade)->DevID, kMade);
    EXPECT_FALSE(c.CopyEventInfo(oldestKept - 1, copy));
}

// The lowest free slot wins: with 0 and 2 taken the answer is 1. Once all four are taken it is -1,
// which callers must check before using it as an index.
TEST_F(ContextTest, FreeScreenIndex)
{
    CGlobalContext c(m_tree.AppDir());
    EXPECT_EQ(c.GetFreeScreenIndex(), 0);
    c.ScreenInUse[0] = c.ScreenInUse[2] = true;
    EXPECT_EQ(c.GetFreeScreenIndex(), 1);
    c.ScreenInUse[1] = c.ScreenInUse[3] = true;
    EXPECT_EQ(c.GetFreeScreenIndex(), -1);
}

TEST_F(ContextTest, WindowTablesByPosition)
{
    CGlobalContext c(m_tree.AppDir());
    // The last valid position: pages run from 0 to 3 and windows from 0 to 74. The key is 3 * 1000
    // + 74 = 3074.
    CPlayWndInfo* last = c.GetWndInfo(3, 74);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->page, 3);
    EXPECT_EQ(last->wndIndex, 74);
    EXPECT_EQ(last->WndKey(), 3074);
    EXPECT_EQ(c.GetWndInfo(4, 0), nullptr);
    EXPECT_EQ(c.GetWndInfo(0, 75), nullptr);
    EXPECT_EQ(c.GetWndInfo(-1, 0), nullptr);
    EXPECT_EQ(c.GetPlaybackWndInfo(9), nullptr);
    EXPECT_EQ(c.GetAlarmWndInfo(-1), nullptr);
    EXPECT_EQ(c.GetEMapWndInfo(2), nullptr);
    ASSERT_NE(c.GetPlaybackWndInfo(8), nullptr);
    EXPECT_EQ(c.GetAlarmWndInfo(74)->wndIndex, 74);
    EXPECT_EQ(c.GetEMapWndInfo(1)->wndIndex, 1);
    EXPECT_EQ(c.GetCfgWndInfo()->wndIndex, 0);
    EXPECT_EQ(c.GetWndInfo(1, 1), c.GetWndInfo(1, 1));   // fixed records

    // An invented address serves as the widget, so the setters and getters may store and compare
    // it but must not dereference it.
    auto* widget = reinterpret_cast<QWidget*>(0x1234);
    // The setter takes the window index before the page, while GetWndInfo takes the page first: 5,
    // 2 here is (2, 5) there.
    c.SetWndWidget(widget, 77, 5, 2);
    EXPECT_EQ(c.GetWndInfo(2, 5)->wndWidget, widget);
    EXPECT_EQ(c.GetWndInfo(2, 5)->nativeWnd, 77u);
    c.SetWndWidget(widget, 77, 75, 0);   // outside: nothing
    c.SetPlaybackWndWidget(widget, 8, 3);
    EXPECT_EQ(c.GetPlaybackWndInfo(3)->nativeWnd, 8u);
    c.SetAlarmWndWidget(widget, 9, 74);
    EXPECT_EQ(c.GetAlarmWndInfo(74)->nativeWnd, 9u);
    c.SetAlarmWndWidget(widget, 9, 75);
}

// The search goes by page and then by window, so page 0 window 1 is found before page 2 window 5,
// although that was filled first. Window 0 of page 0 holds the same channel but is skipped because
// its state is 0.
TEST_F(ContextTest, FindWindowsByDeviceChannel)
{
    CGlobalContext c(m_tree.AppDir());
    auto show = [](CPlayWndInfo* info, int state, uint32_t dev, int channel) {
        info->state = state;
        info->devId = dev;
        info->channel = channel;
    };
    show(c.GetWndInfo(2, 5), 1, 9, 3);
    show(c.GetWndInfo(0, 1), 1, 9, 3);
    show(c.GetWndInfo(0, 0), 0, 9, 3);   // idle
    EXPECT_EQ(c.FindWndInfo(9, 3), c.GetWndInfo(0, 1));
    EXPECT_EQ(c.FindWndInfo(9, 4), nullptr);

    show(c.GetPlaybackWndInfo(0), 1, 9, 3);
    show(c.GetPlaybackWndInfo(1), 0, 9, 3);
    // State 1 is enough for a live window but not for a playback window. The later hit is slot 2,
    // although slot 4 was filled before it.
    EXPECT_EQ(c.FindPlaybackWndInfo(9, 3), nullptr);
    show(c.GetPlaybackWndInfo(4), 3, 9, 3);
    show(c.GetPlaybackWndInfo(2), 2, 9, 3);
    EXPECT_EQ(c.FindPlaybackWndInfo(9, 3), c.GetPlaybackWndInfo(2));
}

// Reset returns the playing values to their defaults and drops the time line. Position, widget,
// native window and playKind stay, so the record can be used again for the same window.
TEST(PlayWndInfo, ResetKeepsTheWindowIdentity)
{
    CPlayWndInfo info(12, 3);
    auto* widget = reinterpret_cast<QWidget*>(0x42);
    info.SetWnd(widget, 99);
    info.playKind = 1;
    info.state = 2;
    info.devId = 7;
    info.speed = 4096;
    info.mouseMode = 2;
    info.soundOn = true;
    info.title = "Cam";
    // SetTimeLine is given a pointer without a length, so the caller must provide all
    // kTimeLineEntries values.
    std::vector<uint32_t> day(CPlayWndInfo::kTimeLineEntries, 5);
    info.SetTimeLine(day.data());
    uint32_t* buffer = info.timeLine;
    day[100] = 6;
    info.SetTimeLine(day.data());
    EXPECT_EQ(info.timeLine, buffer);   // reused
    EXPECT_EQ(info.timeLine[100], 6u);

    info.Reset();
    EXPECT_EQ(info.state, 0);
    EXPECT_EQ(info.devId, 0u);
    EXPECT_EQ(info.speed, 1024);
    EXPECT_EQ(info.mouseMode, -1);
    EXPECT_FALSE(info.soundOn);
    EXPECT_EQ(info.timeLine, nullptr);
    EXPECT_TRUE(info.title.isEmpty());
    EXPECT_EQ(info.wndWidget, widget);
    EXPECT_EQ(info.nativeWnd, 99u);
    EXPECT_EQ(info.page, 3);
    EXPECT_EQ(info.wndIndex, 12);
    EXPECT_EQ(info.playKind, 1);
}

// The same video needs the same stream type as well as the same device and channel. IsSameChannel
// leaves the stream out, so streams 1 and 2 of channel 4/2 differ as videos but share a channel.
TEST(PlayWndInfo, SameVideoAndCopiedState)
{
    CPlayWndInfo main(0), sub(1);
    main.devId = sub.devId = 4;
    main.channel = sub.channel = 2;
    main.streamType = 1;
    sub.streamType = 2;
    EXPECT_FALSE(main.IsSameVideo(sub));
    EXPECT_TRUE(main.IsSameChannel(4, 2));
    EXPECT_FALSE(main.IsSameChannel(4, 3));

    main.state = 2;
    main.title = "Door";
    main.soundOn = true;
    // The stream type is copied too, which is why both windows show the same video afterwards.
    sub.CopyPlayState(main);
    EXPECT_TRUE(sub.IsSameVideo(main));
    EXPECT_EQ(sub.state, 2);
    EXPECT_EQ(sub.title, "Door");
    EXPECT_FALSE(sub.soundOn);   // window-local
    EXPECT_EQ(sub.wndIndex, 1);
}
