// The whole client on a display: the main window's playback page searching, playing by time and by file,
// pausing, changing speed, seeking on the time line, playing nine windows in step and downloading the
// recordings of a rurivi-devsim recorder, and a recorder that goes away during a playback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

#include "CDownloadDialog.h"
#include "CPlaybackPrompt.h"
#include "CSeachResultsDialog.h"
#include "CShapeWidget.h"
#include "DownloadTask.h"
#include "CPlayBackWidget.h"
#include "CPlaybackMenuwnd.h"
#include "CPlaybackToolBar.h"
#include "CVideoPicButton.h"
#include "CVideoWidget.h"
#include "Tessela.h"
#include "TesselaLanguage.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPlaybackHandle.h"
#include "logic/CPlaybackStore.h"
#include "mainwindow/tests/UrlCatcher.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "pages/liveview/tests/ClientLiveRun.h"
#include "MediaProbe.h"
#include "PlaybackRun.h"
#include "pages/playback/CPlaybackFileNames.h"
#include "store/COrgDataStore.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

constexpr int kFileEvery = 1800;   // the simulator records a file every half hour ...
constexpr int kFileLength = 1200;  // ... of twenty minutes

using playback_run::RecorderWithRecordings;
using playback_run::ShownTime;
using playback_run::Yesterday;

constexpr int kClipFrames = 20;   // the simulator's pictures repeat every two seconds at ten a second

// The start times of the files the simulator holds for a channel on yesterday's date.
std::vector<uint32_t> HeldStarts()
{
    const int64_t from = Yesterday().toSecsSinceEpoch();
    const int64_t to = from + 86399;
    std::vector<uint32_t> starts;
    for (int64_t slot = ((from - kFileLength) / kFileEvery) * kFileEvery; slot < to; slot += kFileEvery)
        if (slot + kFileLength > from)
            starts.push_back(uint32_t(slot));
    return starts;
}

class PlaybackClientTest : public ::testing::Test {
protected:
    // `more`: further attributes of the recorder, each with a space before it.
    void Open(int channels, const char* codec = "h264", const char* more = "")
    {
        std::string why;
        std::string xml = RecorderWithRecordings(channels);
        const std::string at = "type=\"1\"";
        xml.insert(xml.find(at) + at.size(), std::string(" codec=\"") + codec + "\"" + more);
        ASSERT_TRUE(run.Start(xml, &why)) << why;
        run.Window().TabOpen(TAB_PLAYBACK);
        page = qobject_cast<CPlayBackWidget*>(CGuiCenter::GetInstance()->ExistingPage(TAB_PLAYBACK));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return page->isVisible(); }, 5000));
        pane = page->DevicePane();
        QTreeWidget* tree = pane->Tree();
        ASSERT_TRUE(ClientLiveRun::WaitFor(
            [&] {
                recorder = tree->findItems(ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
                return recorder && recorder->childCount() == channels;
            },
            10000))
            << "the recorder and its channels in the playback tree";
    }

    // Ticks the channels, sets yesterday's whole day and presses Search; true once the search is over.
    bool SearchYesterday(int channels)
    {
        for (int i = 0; i < channels; ++i)
            recorder->child(i)->setCheckState(0, Qt::Checked);
        pane->StartEdit()->setDateTime(Yesterday());
        pane->FinishEdit()->setDateTime(Yesterday().addSecs(86399));
        pane->SearchButton()->click();
        return ClientLiveRun::WaitFor([&] { return pane->SearchButton()->isEnabled(); }, 30000);
    }

    std::vector<uint32_t> FoundStarts(int channel)
    {
        VG_Record_Result_Info found{};
        std::vector<uint32_t> starts;
        if (!CPlaybackStore::GetInstance()->FindRecordResult(uint32_t(run.RecorderId()), uint32_t(channel), &found))
            return starts;
        for (int i = 0; i < found.count; ++i)
            starts.push_back(found.records[i].startTime);
        return starts;
    }

    bool WindowShows(int window, int channel)
    {
        auto* cell = static_cast<QWidget*>(page->Grid()->GetHWND(window));
        if (!cell)
            return false;
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
        if (picture.isNull())
            return false;
        const QColor seen = picture.pixelColor(picture.width() / 4, picture.height() / 2);
        const QColor want = ClientLiveRun::ChannelColour(channel);
        return std::abs(seen.red() - want.red()) <= 32 && std::abs(seen.green() - want.green()) <= 32 &&
               std::abs(seen.blue() - want.blue()) <= 32;
    }

    // Plays yesterday by time from the time line's start into the active window 0.
    void PlayByTime()
    {
        CGlobalContext::GetInstance()->ActivePlaybackWnd = 0;
        page->slot_StartTimePlayback();
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return WindowShows(0, 0); }, 20000)) << "a picture of channel 1";
    }

    CPlayWndInfo* Window0() { return CGlobalContext::GetInstance()->GetPlaybackWndInfo(0); }
    CPlayWndInfo* Window(int window) { return CGlobalContext::GetInstance()->GetPlaybackWndInfo(window); }

    void ReleaseTimeLineAt(int secondOfDay) { ASSERT_TRUE(playback_run::ReleaseTimeLineAt(page, secondOfDay)); }

    // Which of the clip's pictures a window shows, from where the bar crossing its bottom band stands;
    // -1 when no bar is found.
    int ShownClipFrame(int window, int channel)
    {
        auto* cell = static_cast<QWidget*>(page->Grid()->GetHWND(window));
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
        if (picture.isNull() || picture.width() < kClipFrames)
            return -1;
        const QColor field = ClientLiveRun::ChannelColour(channel);
        const int y = picture.height() * 9 / 10;
        std::vector<bool> bar(size_t(picture.width()));
        for (int x = 0; x < picture.width(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            bar[size_t(x)] = std::abs(seen.red() - field.red()) + std::abs(seen.green() - field.green()) +
                                 std::abs(seen.blue() - field.blue()) > 150;
        }
        // The bar's left edge: a bar column with no bar column before it (the bar wraps at the right edge).
        const int width = picture.width();
        for (int x = 0; x < width; ++x)
            if (bar[size_t(x)] && !bar[size_t((x + width - 1) % width)])
                return (x * kClipFrames + width / 2) / width % kClipFrames;
        return -1;
    }

    // Every window of `windows` has paused on one picture: two looks at all of them see the same.
    bool AllHeld(int windows, std::vector<int>* frames)
    {
        std::vector<int> first, second;
        for (int w = 0; w < windows; ++w)
            first.push_back(ShownClipFrame(w, w));
        for (int w = 0; w < windows; ++w)
            second.push_back(ShownClipFrame(w, w));
        *frames = second;
        return first == second && std::find(first.begin(), first.end(), -1) == first.end();
    }

    // The position reports of the active window from now on.
    std::vector<unsigned long>& CollectPositions()
    {
        positions.clear();
        QObject::connect(page, &CPlayBackWidget::sig_wndPose,
                         [this](int, unsigned long position, bool) { positions.push_back(position); });
        return positions;
    }

    // Queues a download of a span of channel 1 and waits for it to be done.
    DownloadTask* DownloadByTime(uint32_t from, uint32_t seconds)
    {
        auto* task = new DownloadTask;
        task->devID = run.RecorderId();
        task->channelNo = 0;
        task->nPlayKind = DownloadTask::kByTime;
        task->startTime = from;
        task->endTime = from + seconds;
        EXPECT_TRUE(page->AddDownloadTask(task));
        return task;
    }

    // Channel 1 searched, downloads into a folder of the test under the names the setting Record
    // chooses (1 AVI, 2 MP4).
    void OpenForDownloads(int record = 2, const char* codec = "h264", const char* more = "")
    {
        Open(1, codec, more);
        CGlobalContext::GetInstance()->RemoteRecordPath = downloads.Path("remote");
        CGlobalContext::GetInstance()->Record = record;
        ASSERT_TRUE(SearchYesterday(1));
    }

    // A downloaded MP4 or AVI read back by FFmpeg's own tools: that container, the recorded pictures,
    // ten a second, no decoding error, and the span downloaded as its length.
    static void ExpectAsRecorded(const QString& path, int seconds, const char* codec = "h264")
    {
        const playsdk_test::IndependentReading reading = playsdk_test::ReadWithFfmpeg(path.toStdString());
        ASSERT_TRUE(reading.read) << path.toStdString();
        EXPECT_EQ(reading.format, QFileInfo(path).suffix() == QStringLiteral("avi") ? "avi" : "mov,mp4,m4a,3gp,3g2,mj2");
        EXPECT_EQ(reading.codec, codec);
        EXPECT_EQ(reading.frames, seconds * 10);
        EXPECT_NEAR(reading.seconds, seconds, seconds / 100.0);
        EXPECT_EQ(reading.errorLines, 0);
    }

    // The file's sound is the recorder's A-law (AVI) or AAC (MP4), and lies beside its pictures.
    static void ExpectSoundWithThePictures(const QString& path)
    {
        const playsdk_test::SoundBesidePictures sound = playsdk_test::CompareSoundWithPictures(path.toStdString());
        EXPECT_EQ(sound.codec, QFileInfo(path).suffix() == QStringLiteral("avi") ? "pcm_alaw" : "aac");
        EXPECT_NEAR(sound.startOffset, 0, 0.04) << "the sound starts with the pictures";
        EXPECT_NEAR(sound.lengthOffset, 0, 0.1) << "as long as the pictures";
    }

    bool Fault(const std::string& what)
    {
        const std::vector<std::string> answer =
            run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " " + what);
        return !answer.empty() && answer[0].substr(0, 2) == "OK";
    }

    std::vector<unsigned long> positions;

    TempQtFolder downloads;
    ClientLiveRun run{1};
    CPlayBackWidget* page = nullptr;
    CPlaybackMenuwnd* pane = nullptr;
    QTreeWidgetItem* recorder = nullptr;
};

TEST_F(PlaybackClientTest, ADaySearchOfOneFourAndNineChannelsFindsWhatTheRecorderHolds)
{
    Open(9);
    const std::vector<uint32_t> held = HeldStarts();
    ASSERT_EQ(held.size(), 48u);
    for (int channels : {1, 4, 9}) {
        SCOPED_TRACE(channels);
        for (int i = 0; i < 9; ++i)
            recorder->child(i)->setCheckState(0, Qt::Unchecked);
        ASSERT_TRUE(SearchYesterday(channels));
        for (int channel = 0; channel < channels; ++channel)
            EXPECT_EQ(FoundStarts(channel), held) << "channel " << channel + 1;
        // The time line shows the first channel's files second by second.
        const uint32_t* line = page->TimeLine();
        int marked = 0;
        for (int second = 0; second < 86400; ++second)
            marked += line[second] != CPlaybackHandle::kEmptyColour;
        EXPECT_EQ(marked, 48 * kFileLength);
        EXPECT_EQ(line[kFileLength], CPlaybackHandle::kEmptyColour) << "the gap after the first file";
    }
}

TEST_F(PlaybackClientTest, PlayByTimeShowsPicturesPausesAndResumes)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    PlayByTime();
    CPlayWndInfo* record = Window0();
    EXPECT_EQ(record->state, 2);
    EXPECT_EQ(record->playState, 1);

    page->slot_BtnClicked(0, BTN_PLAY_PAUSE);
    EXPECT_EQ(record->playState, 2) << "paused";
    page->slot_BtnClicked(0, BTN_PLAY_PAUSE);
    EXPECT_EQ(record->playState, 1) << "playing again";
    // Pictures still arrive after the resume: the reported position moves on.
    std::vector<unsigned long> positions;
    QObject::connect(page, &CPlayBackWidget::sig_wndPose,
                     [&](int, unsigned long position, bool) { positions.push_back(position); });
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [&] { return positions.size() >= 2 && positions.back() > positions.front(); }, 20000));
}

// A user whose role lost the playback right on channel 1 after the search: neither by time nor by
// file does the window play, and it says why.
TEST_F(PlaybackClientTest, AChannelWithoutThePlaybackRightStaysIdleAndTheWindowSaysWhy)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() == 48; }, 10000));
    CGlobalContext* context = CGlobalContext::GetInstance();
    const QString channel = QStringLiteral("%1:0").arg(run.RecorderId());
    const QString refused = CInitLanguage::GetInstance()->GetString("toolFuction.No right to play back this channel");
    const struct {
        const char* road;
        std::function<void()> play;
    } roads[] = {{"by time", [&] { page->slot_StartTimePlayback(); }},
                 {"by file", [&] {
                      results->item(20, 0)->setCheckState(Qt::Checked);
                      page->ResultsDialog()->slot_Playselected();
                  }}};
    for (const bool given : {false, true})
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.road) + (given ? ", right given" : ", right withheld"));
            context->ChannelRights = {{channel, given ? "2" : "29"}};
            context->ActivePlaybackWnd = 0;
            road.play();
            if (given) {
                EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return WindowShows(0, 0); }, 20000));
                EXPECT_EQ(Window0()->state, 2);
                CPlaybackHandle::GetInstance()->StopWndPlay(0);
                ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return Window0()->state == 0; }, 10000));
                continue;
            }
            EXPECT_EQ(Window0()->state, 0);
            EXPECT_EQ(Window0()->playId, 0u);
            EXPECT_EQ(page->Grid()->GetVideoWidget(0)->FullTitle(), refused);
        }
}

TEST_F(PlaybackClientTest, PlayByFileShowsTheChosenFile)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() == 48; }, 10000));
    const std::vector<uint32_t> found = FoundStarts(0);
    ASSERT_EQ(found.size(), 48u);
    CGlobalContext::GetInstance()->ActivePlaybackWnd = 0;
    std::vector<unsigned long>& reported = CollectPositions();
    results->item(20, 0)->setCheckState(Qt::Checked);
    page->ResultsDialog()->slot_Playselected();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return WindowShows(0, 0); }, 20000)) << "a picture of channel 1";
    EXPECT_EQ(Window0()->state, 2);
    EXPECT_FALSE(Window0()->timePlayback);
    // The pictures are the chosen file's, from its start on.
    const uint32_t start = found[20];
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return ShownTime(0) != 0; }, 10000));
    EXPECT_GE(ShownTime(0), start);
    EXPECT_LT(ShownTime(0), start + kFileLength);
    // Its place in the file moves on.
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return reported.size() >= 2 && reported.back() > reported.front(); }, 20000));
}

// Where the time line's playhead stands: the second of the day it holds (what a release or a double
// click takes) and whether its thumb is on show at that second, to the pixel.
struct Playhead {
    int second = -1;
    bool thumbThere = false;
};

Playhead PlayheadOf(CPlayBackWidget* page)
{
    Playhead head;
    auto* slider = page->Grid()->findChild<CPlaybackSliderWidget*>();
    if (!slider || !slider->isVisible())
        return head;
    short h = 0, m = 0, s = 0, eh = 0, em = 0, es = 0;
    slider->GetSelectedTime(h, m, s, eh, em, es);
    head.second = h * 3600 + m * 60 + s;
    CTimerSlider* ruler = slider->Ruler();
    QWidget* thumb = ruler->Thumb();
    // Most of it on show, not cut away by the page below the ruler's strip.
    const QRegion shown = thumb->visibleRegion();
    if (!thumb->isVisible() || shown.isEmpty() || shown.boundingRect().height() < thumb->height() * 3 / 4)
        return head;
    const int perPixel = 86400 / qMax(1, ruler->width()) + 1;
    head.thumbThere = std::abs(ruler->ValueAt(thumb->x()) - head.second) <= perPixel;
    return head;
}

int SecondOfDay(uint32_t time)
{
    return QDateTime::fromSecsSinceEpoch(time).time().msecsSinceStartOfDay() / 1000;
}

TEST_F(PlaybackClientTest, TheTimeLinesPlayheadFollowsThePlayingTimeOfTheActiveWindow)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    PlayByTime();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return ShownTime(0) != 0; }, 10000));
    const uint32_t start = ShownTime(0);
    // Five seconds of the recording played.
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return ShownTime(0) >= start + 5; }, 30000));
    Playhead head;
    int shown = 0;
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] {
        shown = SecondOfDay(ShownTime(0));
        head = PlayheadOf(page);
        return std::abs(head.second - shown) <= 1 && head.thumbThere;
    }, 5000)) << "the playhead stands on second " << head.second << " of the day (thumb there: " << head.thumbThere
              << "), the window plays second " << shown << " (started at " << SecondOfDay(start) << ")";
    EXPECT_GE(head.second, SecondOfDay(start) + 4);

    // A release of the thumb seeks (the release path), and the playhead goes on from there.
    ReleaseTimeLineAt(15 * 3600 + 20 * 60);
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] {
        head = PlayheadOf(page);
        return ShownTime(0) >= Yesterday(15, 20, 0) && std::abs(head.second - SecondOfDay(ShownTime(0))) <= 1 &&
               head.thumbThere;
    }, 20000)) << "after the seek the playhead stands on " << head.second;
}

TEST_F(PlaybackClientTest, ReleasingTheTimeLineSeeksToThatTimeOfTheDay)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    PlayByTime();
    const struct { int hour, minute, second; } seeks[] = {{10, 5, 0}, {3, 31, 10}, {22, 45, 30}, {0, 12, 0}};
    for (const auto& seek : seeks) {
        const uint32_t target = Yesterday(seek.hour, seek.minute, seek.second);
        SCOPED_TRACE(QDateTime::fromSecsSinceEpoch(target).toString().toStdString());
        ReleaseTimeLineAt(seek.hour * 3600 + seek.minute * 60 + seek.second);
        // The recorder goes on from the key picture at that second.
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return ShownTime(0) >= target && ShownTime(0) < target + 5; }, 20000))
            << "shown " << ShownTime(0);
        EXPECT_EQ(Window0()->playState, 1);
        EXPECT_EQ(Window0()->speed, 1024);
    }
}

TEST_F(PlaybackClientTest, FastAndSlowStepTheSpeedWithinItsEndsAndTheRecorderPlaysAtIt)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    PlayByTime();
    CPlaybackToolBar* bar = page->Grid()->PlaybackToolBar();
    ASSERT_NE(bar, nullptr);
    const QString quickTip = tessela::GetString("Tessela.Quick"), slowTip = tessela::GetString("Tessela.Slow");
    const struct { Btn_type_EX press; int speed; const char* shown; } steps[] = {
        {BTN_FAST, 2048, "2X"}, {BTN_FAST, 4096, "4X"}, {BTN_FAST, 8192, "8X"}, {BTN_FAST, 8192, "8X"},   // the end
        {BTN_SLOW, 4096, "4X"}, {BTN_SLOW, 2048, "2X"}, {BTN_SLOW, 1024, "1X"}, {BTN_SLOW, 512, "1/2X"},
        {BTN_SLOW, 256, "1/4X"}, {BTN_SLOW, 128, "1/8X"}, {BTN_SLOW, 128, "1/8X"},                      // the other
        {BTN_FAST, 256, "1/4X"}, {BTN_FAST, 512, "1/2X"}, {BTN_FAST, 1024, "1X"}, {BTN_FAST, 2048, "2X"},
        {BTN_FAST, 4096, "4X"}, {BTN_FAST, 8192, "8X"}};
    int step = 0;
    for (const auto& each : steps) {
        page->slot_BtnClicked(0, each.press);
        EXPECT_EQ(Window0()->speed, each.speed) << "step " << step;
        // The window's speed is what the fast and slow buttons tell on hovering.
        EXPECT_EQ(page->Grid()->GetSpeedInfo(), each.shown) << "step " << step;
        EXPECT_EQ(bar->HoverText(bar->Ui().m_quickBtn), quickTip + each.shown) << "step " << step;
        EXPECT_EQ(bar->HoverText(bar->Ui().m_slowBtn), slowTip + each.shown) << "step " << step;
        ++step;
    }
    // At eight times the recording's time runs well ahead of the reports, which come once a second.
    std::vector<unsigned long>& reported = CollectPositions();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return reported.size() >= 6; }, 30000));
    const unsigned long fast = reported[5] - reported[2];
    EXPECT_GE(fast, 3u * 3u) << "three reports at eight times";
    // At an eighth it barely moves.
    for (int i = 0; i < 6; ++i)
        page->slot_BtnClicked(0, BTN_SLOW);
    ASSERT_EQ(Window0()->speed, 128);
    reported.clear();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return reported.size() >= 6; }, 30000));
    EXPECT_LE(reported[5] - reported[2], 1u) << "three reports at an eighth";
}

TEST_F(PlaybackClientTest, NineWindowsPlayInStepAndShowTheSamePictureAfterASeek)
{
    Open(9);
    ASSERT_TRUE(SearchYesterday(9));
    CGlobalContext::GetInstance()->ActivePlaybackWnd = 0;
    page->slot_StartTimePlayback();
    ASSERT_TRUE(ClientLiveRun::WaitFor(
        [&] {
            for (int w = 0; w < 9; ++w)
                if (!WindowShows(w, w))
                    return false;
            return true;
        },
        30000))
        << "every window a picture of its channel";
    for (int w = 0; w < 9; ++w)
        EXPECT_TRUE(Window(w)->timePlayback && Window(w)->state == 2) << "window " << w;

    const uint32_t target = Yesterday(12, 10, 0);
    ReleaseTimeLineAt(12 * 3600 + 10 * 60);
    ASSERT_TRUE(ClientLiveRun::WaitFor(
        [&] {
            for (int w = 0; w < 9; ++w)
                if (ShownTime(w) < target || ShownTime(w) > target + 5)
                    return false;
            return true;
        },
        20000))
        << "every window went to the time";
    // One pause holds all nine; then each shows the same picture of its channel's recording, one apart at most.
    page->slot_BtnClicked(0, BTN_PLAY_PAUSE);
    for (int w = 0; w < 9; ++w)
        EXPECT_EQ(Window(w)->playState, 2) << "window " << w;
    std::vector<int> frames;
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return AllHeld(9, &frames); }, 10000));
    const uint32_t second = ShownTime(0);
    for (int w = 0; w < 9; ++w) {
        const int apart = std::abs(frames[size_t(w)] - frames[0]);
        EXPECT_LE(std::min(apart, kClipFrames - apart), 1) << "window " << w << " picture " << frames[size_t(w)]
                                                           << " against " << frames[0];
        EXPECT_LE(std::abs(int(ShownTime(w)) - int(second)), 1) << "window " << w;
    }
}

TEST_F(PlaybackClientTest, ARecorderGoneDuringPlaybackIsSaidInTheWindowAndNothingHangs)
{
    Open(1);
    ASSERT_TRUE(SearchYesterday(1));
    PlayByTime();
    // While pictures come the cell leaves its painting to the video.
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return !page->Grid()->UpdateEnable(0); }, 10000));
    const std::vector<std::string> answer =
        run.Devsim().Control(std::string("remove-device ") + ClientLiveRun::kRecorder);
    ASSERT_FALSE(answer.empty());
    ASSERT_EQ(answer[0].substr(0, 2), "OK");
    // No more data: the window paints itself again rather than hold the last picture.
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return page->Grid()->UpdateEnable(0); }, 30000)) << "the window says so";
    // The page still answers: stopping the window returns it to idle.
    page->slot_BtnClicked(0, BTN_STOP);
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return Window0()->state == 0; }, 10000));
}

TEST_F(PlaybackClientTest, TheDownloadListGoesPastARefusedStartAndDeletesAFinishedTaskByItsIdentity)
{
    Open(1);
    CGlobalContext::GetInstance()->RemoteRecordPath = downloads.Path("remote");
    ASSERT_TRUE(SearchYesterday(1));
    CDownloadDialog* list = page->DownloadList();

    // First in the queue: a channel the recorder does not have, which it refuses.
    auto* refused = new DownloadTask;
    refused->devID = run.RecorderId();
    refused->channelNo = 5;
    refused->nPlayKind = DownloadTask::kByTime;
    refused->startTime = uint32_t(Yesterday().toSecsSinceEpoch());
    refused->endTime = refused->startTime + 60;
    ASSERT_TRUE(page->AddDownloadTask(refused));
    // Then the day's first two files, ticked in the search results.
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() == 48; }, 10000));
    results->item(0, 0)->setCheckState(Qt::Checked);
    results->item(1, 0)->setCheckState(Qt::Checked);
    page->ResultsDialog()->DownloadSelected()->click();
    QTableWidget* progress = list->InProgress();
    ASSERT_EQ(progress->rowCount(), 3);
    const int first = list->TaskIdOfRow(progress, 1);
    const int second = list->TaskIdOfRow(progress, 2);

    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return refused->nState == DownloadTask::kFailed; }, 20000))
        << "the refused start is marked failed";
    QTableWidgetItem* status = progress->item(0, CDownloadDialog::kStatusColumn);
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->text().isEmpty()) << "with its reason";
    DownloadTask* firstTask = list->TaskById(first);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return firstTask->nState == DownloadTask::kDownloading; }, 20000))
        << "the queue goes on to the next task";

    // The user asks to delete the running download; before the answer it finishes and leaves its row.
    CPlaybackPrompt::SetResponder([&](const QString&, bool) {
        ClientLiveRun::WaitFor([&] { return list->TaskIdOfRow(list->Exported(), 0) == first; }, 120000);
        return true;
    });
    list->DeleteTaskRow(1, true);
    CPlaybackPrompt::SetResponder(nullptr);
    EXPECT_EQ(list->TaskById(first), nullptr) << "the finished task is the one deleted";
    EXPECT_EQ(list->Exported()->rowCount(), 0);
    ASSERT_NE(list->TaskById(second), nullptr) << "the task behind it is kept";

    DownloadTask* secondTask = list->TaskById(second);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return secondTask->nState == DownloadTask::kCompleted; }, 120000));
    const playsdk_test::IndependentReading reading = playsdk_test::ReadWithFfmpeg(secondTask->strFilePath.toStdString());
    ASSERT_TRUE(reading.read) << secondTask->strFilePath.toStdString();
    // The file is the stream as recorded, which holds no duration of its own: its pictures give it.
    EXPECT_EQ(reading.codec, "h264");
    EXPECT_EQ(reading.frames, kFileLength * 10) << "twenty minutes at ten pictures a second";
    EXPECT_EQ(reading.errorLines, 0);
}

TEST_F(PlaybackClientTest, TwoDownloadsByTimeQueuedReadBackAsRecorded)
{
    OpenForDownloads();
    const struct { uint32_t from, seconds; } spans[] = {{Yesterday(10, 0, 0), 60}, {Yesterday(14, 35, 0), 30}};
    std::vector<DownloadTask*> tasks;
    for (const auto& span : spans)
        tasks.push_back(DownloadByTime(span.from, span.seconds));
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return tasks[i]->nState == DownloadTask::kCompleted; }, 120000));
        EXPECT_EQ(QFileInfo(tasks[i]->strFilePath).suffix(), QStringLiteral("mp4"));
        ExpectAsRecorded(tasks[i]->strFilePath, int(spans[i].seconds));
    }
}

// A recorder whose recordings carry sound: a download by time keeps it in either container, and so does
// a playback window's own recording.
TEST_F(PlaybackClientTest, TheRecordingsSoundIsKeptInDownloadsAndInAPlaybackWindowsRecording)
{
    OpenForDownloads(1, "h264", " recordedSound=\"1\"");
    for (const int record : {1, 2}) {
        SCOPED_TRACE(record);
        CGlobalContext::GetInstance()->Record = record;
        DownloadTask* task = DownloadByTime(Yesterday(10, 0, 0), 20);
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return task->nState == DownloadTask::kCompleted; }, 120000));
        ExpectAsRecorded(task->strFilePath, 20);
        ExpectSoundWithThePictures(task->strFilePath);
    }

    const QString clips = downloads.Path("clips");
    CGlobalContext::GetInstance()->HandleRecordPath = clips;
    CGlobalContext::GetInstance()->Record = 2;
    PlayByTime();
    page->slot_BtnClicked(0, BTN_LOCAL_RECORD);
    ASSERT_TRUE(Window0()->localRecording);
    ClientLiveRun::WaitFor([] { return false; }, 4000);
    page->slot_BtnClicked(0, BTN_LOCAL_RECORD);
    const QFileInfoList made = QDir(clips).entryInfoList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0].suffix(), QStringLiteral("mp4"));
    EXPECT_GE(playsdk_test::ReadWithFfmpeg(made[0].filePath().toStdString()).frames, 20);
    ExpectSoundWithThePictures(made[0].filePath());
}

// A download into a folder whose name holds "#" and "?": the list shows its times to the second and its
// size in kilobytes, and "open folder" hands the desktop that folder whole; so does a local picture
// opened from the search results.
TEST_F(PlaybackClientTest, TheDownloadListShowsKilobytesAndTimesAndOpensTheWholeFolder)
{
    Open(1);
    const QString folder = downloads.Path(QStringLiteral("rec #1?x"));
    CGlobalContext::GetInstance()->RemoteRecordPath = folder;
    CGlobalContext::GetInstance()->Record = 2;
    ASSERT_TRUE(SearchYesterday(1));
    DownloadTask* task = DownloadByTime(Yesterday(0, 0, 0), 20);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return task->nState == DownloadTask::kCompleted; }, 120000));
    CDownloadDialog* list = page->DownloadList();
    QTableWidget* done = list->Exported();
    ASSERT_EQ(done->rowCount(), 1);
    const QDate day = Yesterday().date();
    const QString dayText = QStringLiteral("%1.%2.%3").arg(day.year()).arg(day.month(), 2, 10, QChar('0')).arg(day.day(), 2, 10, QChar('0'));
    EXPECT_EQ(done->item(0, 1)->text(), dayText + QStringLiteral("    00:00:00"));
    EXPECT_EQ(done->item(0, 2)->text(), dayText + QStringLiteral("    00:00:20"));
    const qint64 bytes = QFileInfo(task->strFilePath).size();
    ASSERT_GT(bytes, 2048);
    EXPECT_EQ(done->item(0, 3)->text(), QString::number((bytes + 1023) / 1024)) << bytes << " bytes";

    UrlCatcher desktop(QStringLiteral("file"));
    auto* open = done->cellWidget(0, 5)->findChild<QPushButton*>(QStringLiteral("btnOpen"));
    ASSERT_NE(open, nullptr);
    open->click();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].toLocalFile(), QFileInfo(task->strFilePath).absolutePath());

    Series_Play_Info_t picture;
    picture.local = 1;
    picture.picture = 1;
    RECORD_FILE_INFO record{};
    const QByteArray path = (folder + QStringLiteral("/snap #2.jpg")).toUtf8();
    std::snprintf(record.filePath, sizeof(record.filePath), "%s", path.constData());
    picture.records.push_back(record);
    page->slot_StartFilePlayback(picture);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[1].toLocalFile(), QString::fromUtf8(path));
}

// An H.265 recorder's span by time and its first file by file, under AVI names: both AVI files that
// FFmpeg reads whole, each as long as what was downloaded; no partial name is left beside them.
TEST_F(PlaybackClientTest, DownloadsOfAnH265RecorderUnderAviNamesAreAviFilesOfTheirSpan)
{
    OpenForDownloads(1, "h265");
    DownloadTask* byTime = DownloadByTime(Yesterday(10, 0, 0), 30);
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() == 48; }, 10000));
    results->item(0, 0)->setCheckState(Qt::Checked);
    page->ResultsDialog()->DownloadSelected()->click();
    CDownloadDialog* list = page->DownloadList();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return list->Exported()->rowCount() == 2; }, 240000));
    ASSERT_EQ(byTime->nState, DownloadTask::kCompleted);
    ExpectAsRecorded(byTime->strFilePath, 30, "hevc");
    DownloadTask* byFile = list->TaskById(list->TaskIdOfRow(list->Exported(), 1));
    ASSERT_NE(byFile, nullptr);
    EXPECT_EQ(QFileInfo(byFile->strFilePath).suffix(), QStringLiteral("avi"));
    ExpectAsRecorded(byFile->strFilePath, kFileLength, "hevc");
    const QStringList left = QDir(downloads.Path("remote")).entryList({QStringLiteral("*.part")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// A file downloading (held by the recorder part-way) shows its size in kilobytes, as its column and the
// search results say, also once the recorder's progress (in bytes) has come.
TEST_F(PlaybackClientTest, ADownloadInProgressShowsItsSizeInKilobytes)
{
    OpenForDownloads();
    ASSERT_TRUE(Fault("cut-download 40000 hold"));
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() > 0; }, 10000));
    const QString kilobytes = results->item(0, 2)->text();
    results->item(0, 0)->setCheckState(Qt::Checked);
    page->ResultsDialog()->DownloadSelected()->click();
    QTableWidget* running = page->DownloadList()->InProgress();
    ASSERT_TRUE(ClientLiveRun::WaitFor(
        [&] { return running->rowCount() == 1 && !running->item(0, CDownloadDialog::kStatusColumn); }, 20000))
        << "the recorder's progress reached the row";
    ClientLiveRun::WaitFor([&] { return running->item(0, 3)->text() != kilobytes; }, 3000);
    EXPECT_EQ(running->item(0, 3)->text().toStdString(), kilobytes.toStdString());
}

// A download of the channel that plays waits and says why where its progress bar would be: the bar's
// cell, under the skin's background for every widget, must not cover the text. Once the window stops,
// the bar comes back and the download runs.
TEST_F(PlaybackClientTest, ADownloadWaitingForItsPlayingChannelSaysWhyInItsRow)
{
    OpenForDownloads();
    ASSERT_TRUE(Fault("cut-download 40000 hold"));  // the download stays running once it started
    PlayByTime();
    QTableWidget* results = page->ResultsDialog()->Table();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return results->rowCount() > 0; }, 10000));
    results->item(0, 0)->setCheckState(Qt::Checked);
    page->ResultsDialog()->DownloadSelected()->click();
    // The client's whole style, as start-up applies it: every widget paints its background.
    qApp->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
    struct PlainStyleAfter {
        ~PlainStyleAfter() { qApp->setStyleSheet(QString()); }
    } plainAfter;
    CDownloadDialog* list = page->DownloadList();
    list->show();
    QTableWidget* running = list->InProgress();
    ASSERT_EQ(running->rowCount(), 1);
    ASSERT_TRUE(ClientLiveRun::WaitFor(
        [&] { return running->item(0, CDownloadDialog::kStatusColumn) != nullptr; }, 10000))
        << "the row says why it waits";

    running->repaint();
    const QRect cell = running->visualRect(running->model()->index(0, CDownloadDialog::kStatusColumn));
    const QImage shown = running->viewport()->grab(cell).toImage();
    const QRgb background = shown.pixel(1, 1);
    int textPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            textPixels += shown.pixel(x, y) != background ? 1 : 0;
    EXPECT_GT(textPixels, 20) << "the waiting text is seen, not covered by the bar's cell";

    QWidget* barCell = running->cellWidget(0, CDownloadDialog::kStatusColumn);
    ASSERT_NE(barCell, nullptr);
    QProgressBar* bar = barCell->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    page->slot_BtnClicked(0, BTN_STOP);
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [&] { return !running->item(0, CDownloadDialog::kStatusColumn) && bar->isVisible(); }, 20000))
        << "once the window has stopped the download runs and its progress bar is back";
    list->hide();
}

TEST_F(PlaybackClientTest, ADownloadPausedOnItsRowAndResumedReadsBackWhole)
{
    OpenForDownloads();
    // The recorder sends a part of the download and then holds it: the task is caught in progress.
    ASSERT_TRUE(Fault("cut-download 40000 hold"));
    DownloadTask* task = DownloadByTime(Yesterday(10, 0, 0), 60);
    CDownloadDialog* list = page->DownloadList();
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return task->nState == DownloadTask::kDownloading; }, 20000));
    auto* pause = list->InProgress()->cellWidget(0, 5)->findChild<QPushButton*>(QStringLiteral("btnPause"));
    ASSERT_NE(pause, nullptr);
    pause->click();
    EXPECT_EQ(task->nState, DownloadTask::kPaused);
    EXPECT_FALSE(list->IsBusy()) << "the queue is free for the next task";

    ASSERT_TRUE(Fault("cut-download off"));
    pause->click();
    EXPECT_NE(task->nState, DownloadTask::kPaused) << "resumed";
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return task->nState == DownloadTask::kCompleted; }, 120000));
    ExpectAsRecorded(task->strFilePath, 60);   // the whole minute, once
}

// A span downloaded again goes into a file of its own, the first left as it was; a link that takes a
// download's name (to a file elsewhere, or to none yet) is not written through: the download takes the
// next free name.
TEST_F(PlaybackClientTest, ASpanDownloadedTwiceGivesTwoFilesAndALinkOfItsNameIsNotWrittenThrough)
{
    OpenForDownloads();
    const uint32_t from = Yesterday(10, 0, 0);
    DownloadTask* first = DownloadByTime(from, 20);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return first->nState == DownloadTask::kCompleted; }, 120000));
    QFile firstFile(first->strFilePath);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = firstFile.readAll();
    firstFile.close();
    ASSERT_GT(firstBytes.size(), 1024);

    DownloadTask* again = DownloadByTime(from, 20);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return again->nState == DownloadTask::kCompleted; }, 120000));
    const QFileInfo firstInfo(first->strFilePath);
    EXPECT_EQ(again->strFilePath,
              firstInfo.path() + "/" + firstInfo.completeBaseName() + "_2." + firstInfo.suffix());
    ExpectAsRecorded(again->strFilePath, 20);
    ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(firstFile.readAll(), firstBytes) << "the first download was changed";

    struct Case {
        const char* what;
        uint32_t from;
        bool targetExists;
    };
    const Case cases[] = {{"a link to a file elsewhere", Yesterday(11, 0, 0), true},
                          {"a link to no file yet", Yesterday(12, 0, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlaybackFileNames::DownloadFacts facts;
        DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(run.RecorderId());
        ASSERT_NE(device, nullptr);
        facts.address = QString::fromUtf8(device->Adress, int(qstrnlen(device->Adress, sizeof device->Adress)));
        device->Release();
        facts.channel = 0;
        facts.byTime = true;
        facts.startTime = c.from;
        facts.endTime = c.from + 20;
        facts.extension = QStringLiteral(".mp4");
        const QString name = CPlaybackFileNames::DownloadName(facts);
        const QString target = downloads.Path(QString("elsewhere-") + (c.targetExists ? "file" : "none"));
        if (c.targetExists) {
            QFile victim(target);
            ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
            victim.write("keep me");
        }
        const QString link = CGlobalContext::GetInstance()->RemoteRecordPath + "/" + name;
        ASSERT_TRUE(QFile::link(target, link));
        DownloadTask* task = DownloadByTime(c.from, 20);
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return task->nState == DownloadTask::kCompleted; }, 120000));
        EXPECT_EQ(QFileInfo(task->strFilePath).fileName(), QFileInfo(name).completeBaseName() + "_2.mp4");
        ExpectAsRecorded(task->strFilePath, 20);
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link was replaced";
        if (c.targetExists) {
            QFile victim(target);
            ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
            EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "a file was made through the link";
        }
    }
}

}  // namespace

