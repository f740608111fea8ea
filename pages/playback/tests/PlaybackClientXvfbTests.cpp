// The whole client on a display: the main window's playback page searching, playing and pausing the
// recordings of a rurivi-devsim recorder, and a recorder that goes away during a playback.

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>

#include "CDownloadDialog.h"
#include "CPlaybackPrompt.h"
#include "CSeachResultsDialog.h"
#include "DownloadTask.h"
#include "CPlayBackWidget.h"
#include "CPlaybackMenuwnd.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPlaybackHandle.h"
#include "logic/CPlaybackStore.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/FatherTabWidget.h"
#include "mainwindow/tab_type.h"
#include "pages/liveview/tests/ClientLiveRun.h"
#include "MediaProbe.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

constexpr int kFileEvery = 1800;   // the simulator records a file every half hour ...
constexpr int kFileLength = 1200;  // ... of twenty minutes

// Midnight of yesterday, local time: a whole day of recordings lies behind it.
QDateTime Yesterday()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0, 0));
}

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

std::string RecorderWithRecordings(int channels)
{
    std::string xml = ClientLiveRun::RecorderXml(channels, "320x180", "160x96", 10);
    const std::string at = "type=\"1\"";
    xml.insert(xml.find(at) + at.size(), " recordDays=\"2\"");
    return xml;
}

class PlaybackClientTest : public ::testing::Test {
protected:
    void Open(int channels)
    {
        std::string why;
        ASSERT_TRUE(run.Start(RecorderWithRecordings(channels), &why)) << why;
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

    TempQtFolder downloads;
    ClientLiveRun run{1};
    CPlayBackWidget* page = nullptr;
    CPlaybackMenuwnd* pane = nullptr;
    QTreeWidgetItem* recorder = nullptr;
};

TEST_F(PlaybackClientTest, ADaySearchOfOneAndOfFourChannelsFindsWhatTheRecorderHolds)
{
    Open(4);
    const std::vector<uint32_t> held = HeldStarts();
    ASSERT_EQ(held.size(), 48u);
    for (int channels : {1, 4}) {
        SCOPED_TRACE(channels);
        for (int i = 0; i < 4; ++i)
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

}  // namespace
