// Snapshot, clip and download names: the names the user finds, and outside texts that would lead
// a file out of its folder or be cut into another name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "CPlaybackFileNames.h"
#include "testsupport/TempQtFolder.h"

namespace {

// Passed in as the current time, so the expected stamp 20240307_093000 does not depend on the
// clock.
const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 30, 0));

// The meaning of format depends on kind: for kind 1, 0 gives .jpg and 1 gives .bmp; for kind 2, 0
// gives .h264 and 2 gives .mp4.
struct WindowCase {
    int kind;
    bool local;
    bool filePlayback;
    int format;
    const char* expected;
};

TEST(PlaybackFileNames, WindowFilesAreNamedByKindWindowAndFormat)
{
    TempQtFolder tree;
    // The channel is zero-based and the window is not: channel 0 and window 2 give "Gate_1_2". A
    // local file has no device or channel in its name, only "WndNo_2".
    const WindowCase cases[] = {
        {1, false, false, 0, "Gate_1_2CapTime_20240307_093000.jpg"},
        {1, false, false, 1, "Gate_1_2CapTime_20240307_093000.bmp"},
        {1, true, false, 0, "WndNo_2CapTime_20240307_093000.jpg"},
        {2, false, false, 2, "Net_Gate_1_2_StartTime_20240307_093000.mp4"},
        {2, false, true, 2, "0_Net_Gate_1_2_StartTime_20240307_093000.mp4"},
        {2, true, false, 0, "Local_WndNo_2_StartTime_20240307_093000.h264"},
    };
    for (const WindowCase& c : cases) {
        CPlaybackFileNames::WindowFacts facts;
        facts.window = 2;
        facts.channel = 0;
        facts.localFile = c.local;
        facts.filePlayback = c.filePlayback;
        facts.deviceName = QStringLiteral("Gate");
        // Does not exist before the first case. The six names differ, so no case meets a name that
        // an earlier one reserved.
        const QString folder = tree.Path("made/by/name");
        const QString path = CPlaybackFileNames::WindowFile(c.kind, facts, c.format, folder, kNow);
        EXPECT_EQ(path, folder + "/" + c.expected);
        EXPECT_TRUE(QFileInfo::exists(path)) << "the missing folder is made and the name reserved";
    }
}

TEST(PlaybackFileNames, OutsideNamesStayInTheirFolderAndLongPathsAreRefused)
{
    TempQtFolder tree;
    CPlaybackFileNames::WindowFacts facts;
    // Combines climbing dots, slashes and a line break in one device name.
    facts.deviceName = QStringLiteral("../../etc/x\n");
    const QString path = CPlaybackFileNames::WindowFile(1, facts, 0, tree.Path("pics"), kNow);
    ASSERT_FALSE(path.isEmpty());
    // Equal folders prove that the slashes neither climbed out of "pics" nor opened a subfolder in
    // it.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(tree.Path("pics")).absolutePath());
    EXPECT_FALSE(QFileInfo(path).fileName().contains(".."));

    // An empty path is the sign of refusal, so callers must test for it before writing.
    facts.deviceName = QString(300, QChar('a'));
    EXPECT_TRUE(CPlaybackFileNames::WindowFile(1, facts, 0, tree.Path("pics"), kNow).isEmpty())
        << "a name too long for the request field is refused, not cut";

    CPlaybackFileNames::DownloadFacts download;
    download.vendor = 7;
    // The backslash is tested as well as the slash, because it separates folders on Windows.
    download.deviceName = QStringLiteral("a/b\\..");
    download.channel = 0;
    download.extension = QStringLiteral(".h264");
    const QString name = CPlaybackFileNames::DownloadName(download);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains('\\'));
    EXPECT_FALSE(name.contains(".."));
    download.deviceName = QString(300, QChar('b'));
    // For downloads the length is checked on the path joined by PathInside, which also answers
    // with an empty string.
    EXPECT_TRUE(CPlaybackFileNames::PathInside(tree.Path("dl"), CPlaybackFileNames::DownloadName(download)).isEmpty());
}

// The start is made from local time and must come back as 093000, so names are stamped in local
// time. Vendor 7 gets the prefix "00_07_", while vendor 3 gets just "03_".
TEST(PlaybackFileNames, DownloadNamesAndExtensions)
{
    CPlaybackFileNames::DownloadFacts byFile;
    byFile.vendor = 7;
    byFile.deviceName = QStringLiteral("Gate");
    byFile.startTime = uint32_t(kNow.toSecsSinceEpoch());
    byFile.extension = QStringLiteral(".h264");
    EXPECT_EQ(CPlaybackFileNames::DownloadName(byFile), "00_07_Gate_1_20240307_093000.h264");
    byFile.vendor = 3;
    EXPECT_EQ(CPlaybackFileNames::DownloadName(byFile), "03_Gate_1_20240307_093000.h264");
    CPlaybackFileNames::DownloadFacts byTime = byFile;
    // A name by time uses the address instead of the device name, pads the channel to "01" and
    // adds the end: 900 seconds after 09:30:00 is 094500. Its prefix is "00_" although the copied
    // vendor is still 3.
    byTime.byTime = true;
    byTime.address = QStringLiteral("Gate");
    byTime.endTime = byTime.startTime + 900;
    EXPECT_EQ(CPlaybackFileNames::DownloadName(byTime), "00_Gate_01_20240307_093000-094500.h264");
    // Setting 1 gives .avi for vendor 7 but .h264 for vendor 4, and a picture is .jpg even with
    // setting 1.
    const struct { int vendor, setting; bool picture; const char* extension; } cases[] = {
        {7, 1, false, ".avi"}, {7, 2, false, ".mp4"}, {7, 0, false, ".h264"}, {4, 1, false, ".h264"}, {7, 1, true, ".jpg"}};
    for (const auto& c : cases)
        EXPECT_EQ(CPlaybackFileNames::DownloadExtension(c.vendor, c.setting, c.picture), c.extension);
}

}  // namespace
