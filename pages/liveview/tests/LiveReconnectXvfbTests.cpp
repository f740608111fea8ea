// The whole client under Xvfb, its logic layer built by the main window as the program builds it: a
// recorder of rurivi-devsim playing in 16 windows drops off and comes back, and the client notices,
// shows it offline, logs it in again and plays every window once more, one stream each; the
// recorder's alarms reach the login module before and after; a local recording goes on in a new file.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTreeWidget>

#include "ClientLiveRun.h"

#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPageHandlers.h"
#include "store/CRecordFileManager.h"
#include "store/RecordQueryCond.h"
#include "testsupport/TempQtFolder.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

constexpr int kWindows = 16;
constexpr int kBackWithinMs = 3000;
constexpr int kAwayMs = 3000;
constexpr qint64 kRecordedBytes = 16 * 1024;
constexpr uint32_t kAlarmSensor = 0;   // the simulator's event 1
constexpr uint32_t kAlarmDisconnect = 7;

// The alarm notifications that the main window hands on to the alarms, taken on its pump thread.
class AlarmLog {
public:
    void Install()
    {
        CPageHandlers::Get().alarmPost = [this](const Inner_Msg_t& msg) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_alarms.push_back(msg);
        };
    }
    size_t Count(uint32_t devId, uint32_t type, int channel)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t count = 0;
        for (const Inner_Msg_t& msg : m_alarms)
            count += msg.devId == devId && uint32_t(msg.param2) == type && msg.param1 == channel && msg.param3 == 1;
        return count;
    }

private:
    std::mutex m_lock;
    std::vector<Inner_Msg_t> m_alarms;
};

class LiveReconnect : public ::testing::Test {
protected:
    void TearDown() override { CPageHandlers::Get() = CPageHandlers(); }

    int Stat(const char* name)
    {
        const std::string answer = run.Devsim().Control(std::string("stats ") + ClientLiveRun::kRecorder).back();
        const size_t at = answer.find(std::string(" ") + name + "=");
        return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + strlen(name) + 2);
    }

    bool ShownOnline()
    {
        QTreeWidgetItem* item = run.Page().OrgTree()->Tree()->findItems(
            ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        return item && item->childCount() > 0;
    }

    bool AllPlaying(int windows = kWindows)
    {
        return run.WindowsWaitingForDevice(windows) == 0 && run.CellsShowingTheirChannel(windows) == windows;
    }

    std::vector<QImage> Pictures()
    {
        std::vector<QImage> pictures;
        for (int i = 0; i < kWindows; ++i)
            pictures.push_back(run.CellPicture(i));
        return pictures;
    }

    // Logged in anew, and every window shows its channel in a picture drawn since `before`.
    bool BackSince(int64_t handle, const std::vector<QImage>& before)
    {
        const int64_t now = run.RecorderLoginHandle();
        if (now == 0 || now == handle || !AllPlaying())
            return false;
        const std::vector<QImage> pictures = Pictures();
        for (int i = 0; i < kWindows; ++i)
            if (pictures[size_t(i)] == before[size_t(i)])
                return false;
        return true;
    }

    static bool Recording(int window)
    {
        CLiveWndGuard guard;
        return MainWindowRuntime::Program().GetWndInfo(0, window)->localRecording;
    }

    // The local recordings of a channel of the recorder in the record index.
    std::vector<RECORD_FILE_INFO> IndexedRecordings(int channel)
    {
        RECORD_QUERY_COND cond{};
        cond.devID = run.RecorderId();
        cond.channelNo = channel;
        cond.startTime = 0;
        cond.endTime = 0x7FFFFFFF;
        cond.recordType = 4;
        cond.maxRows = 10;
        RECORD_FILE_INFO rows[10] = {};
        const int found = CRecordFileManager::GetInstance()->QueryRecordFiles(cond, rows, 10);
        return std::vector<RECORD_FILE_INFO>(rows, rows + std::max(found, 0));
    }

    ClientLiveRun run{1};
    AlarmLog alarms;
};

TEST_F(LiveReconnect, EveryWindowPlaysAgainOnceTheRecorderIsBackAndItsAlarmsStillArrive)
{
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(kWindows, "320x180", "160x96", 10), &why)) << why;
    alarms.Install();
    ASSERT_TRUE(run.OpenWindows(kWindows, 30000)) << run.CellsShowingTheirChannel(kWindows) << " cells play";
    ASSERT_EQ(Stat("streams"), kWindows);
    const uint32_t recorder = uint32_t(run.RecorderId());
    const std::string add = run.RecorderAddCommand();
    CDevSimProcess& devsim = run.Devsim();

    struct Cycle {
        const char* name;
        std::string down;
        std::string up;   // empty: the recorder stays where it is
    } cycles[] = {
        {"removed and added back", std::string("remove-device ") + ClientLiveRun::kRecorder, add},
        {"its connections dropped", std::string("fault ") + ClientLiveRun::kRecorder + " drop", ""},
        {"removed and added back again", std::string("remove-device ") + ClientLiveRun::kRecorder,
         add},
    };
    for (const Cycle& cycle : cycles) {
        SCOPED_TRACE(cycle.name);
        const size_t lost = alarms.Count(recorder, kAlarmDisconnect, 0);
        const int64_t handle = run.RecorderLoginHandle();
        ASSERT_EQ(devsim.Control(cycle.down).back().rfind("OK", 0), 0u);
        // Noticed: the disconnect alarm, and while the recorder is away every window waits for it
        // and the tree shows it offline.
        ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return alarms.Count(recorder, kAlarmDisconnect, 0) > lost; }, 15000));
        const std::vector<QImage> before = Pictures();
        if (!cycle.up.empty()) {
            // Away for a while, as a restarting recorder is.
            ClientLiveRun::WaitFor([] { return false; }, kAwayMs);
            EXPECT_EQ(run.WindowsWaitingForDevice(kWindows), kWindows);
            EXPECT_FALSE(ShownOnline());
            ASSERT_EQ(devsim.Control(cycle.up).back().rfind("OK", 0), 0u);
        }
        QElapsedTimer back;
        back.start();
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return BackSince(handle, before); }, kBackWithinMs))
            << run.CellsShowingTheirChannel(kWindows) << " cells show their channel, "
            << run.WindowsWaitingForDevice(kWindows) << " wait, after " << back.elapsed() << " ms";
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return BackSince(handle, before); }, 30000)) << "not even later";
        EXPECT_EQ(Stat("streams"), kWindows);
        EXPECT_TRUE(ShownOnline());
    }

    // The returned recorder's login is a live one: a double-clicked channel plays in the active window.
    ASSERT_TRUE(run.CloseAll(15000));
    MainWindowRuntime::Program().ActiveLiveWnd[0] = 0;
    QTreeWidget* tree = run.Page().OrgTree()->Tree();
    QTreeWidgetItem* item = tree->findItems(ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(item && item->childCount() > 0);
    tree->setCurrentItem(item->child(0));
    run.Page().OrgTree()->OnNMDblclkTree1(tree->currentIndex());
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return run.CellsShowingTheirChannel(1) == 1; }, 15000));
    EXPECT_EQ(Stat("streams"), 1);

    // A sensor alarm raised on the recorder after it has returned reaches the login module.
    ASSERT_EQ(devsim.Control(std::string("alarm ") + ClientLiveRun::kRecorder + " 3 1 0").back(), "OK 1");
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return alarms.Count(recorder, kAlarmSensor, 3) > 0; }, 15000));
}

TEST_F(LiveReconnect, ALocalRecordingGoesOnInANewFileWhenTheRecorderReturns)
{
    TempQtFolder records;
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "320x180", "160x96", 10), &why)) << why;
    alarms.Install();
    records.MakeFolder("Record");
    MainWindowRuntime::Program().HandleRecordPath = records.Path("Record");
    ASSERT_TRUE(run.OpenWindows(4, 30000));
    auto files = [&] { return QDir(records.Path("Record")).entryInfoList(QDir::Files, QDir::Name); };
    // The operator's record button on window 1; a few seconds of video in the file.
    run.Page().slot_OnWndBtnClick(1, BTN_LOCAL_RECORD);
    ASSERT_TRUE(ClientLiveRun::WaitFor(
        [&] { return Recording(1) && files().size() == 1 && files()[0].size() > kRecordedBytes; }, 15000));

    const uint32_t recorder = uint32_t(run.RecorderId());
    ASSERT_EQ(run.Devsim().Control(std::string("fault ") + ClientLiveRun::kRecorder + " drop").back(), "OK");
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return alarms.Count(recorder, kAlarmDisconnect, 0) > 0; }, 15000));
    // The first file ends with the lost stream; the window records again into a second one.
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [&] { return AllPlaying(4) && Recording(1) && files().size() == 2 && files()[1].size() > kRecordedBytes; },
        15000))
        << files().size() << " files, recording " << Recording(1);
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return IndexedRecordings(1).size() == 1; }, 15000));

    run.Page().slot_OnWndBtnClick(1, BTN_LOCAL_RECORD);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return !Recording(1) && IndexedRecordings(1).size() == 2; }, 15000))
        << IndexedRecordings(1).size() << " indexed";
    QStringList indexed;
    for (const RECORD_FILE_INFO& row : IndexedRecordings(1)) {
        indexed << QString::fromUtf8(row.filePath);
        EXPECT_EQ(row.channelNo, 1);
        EXPECT_GT(row.fileSize, 0);
        EXPECT_GE(row.endTime, row.startTime);
    }
    QStringList onDisk;
    for (const QFileInfo& file : files())
        onDisk << file.absoluteFilePath();
    indexed.sort();
    EXPECT_EQ(indexed, onDisk);
}

}   // namespace
