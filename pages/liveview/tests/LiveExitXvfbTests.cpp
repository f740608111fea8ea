// The host channel ends the whole client while 16 windows play and record: the host's close (999)
// and the watchdog of a silent host (222). The network library's threads deliver frames to the end;
// nothing they reach may be gone (run it in the AddressSanitizer build too), and every recording is
// closed and in the record index before the process ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QLocalSocket>
#include <QTimer>

#include "ClientLiveRun.h"

#include "CLiveViewWidget.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/IPCServer.h"
#include "store/CRecordIndexDB.h"
#include "store/RecordQueryCond.h"
#include "testsupport/TempQtFolder.h"

namespace {

constexpr int kWindows = 16;
const char* const kChannel = "exittest";

bool Recording(int window)
{
    CLiveWndGuard guard;
    return MainWindowRuntime::Program().GetWndInfo(0, window)->localRecording;
}

// In the child: the channel first, as start-up makes it, then the client playing; the host then
// closes it, or falls silent. Returns only when the channel did not end the process.
void EndWhilePlaying(bool hostCloses)
{
    IPCServer channel;
    if (!channel.Listen(kChannel))
        _exit(3);
    QLocalSocket host;
    host.connectToServer(IPCServer::SocketPath(kChannel));
    if (!host.waitForConnected(5000))
        _exit(4);
    // Heartbeats while the client comes up, so that the watchdog waits for the windows.
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { host.write("{\"type\":\"heartbeat\"};"); });
    beat.start(1000);

    ClientLiveRun run(1);
    std::string why;
    if (!run.Start(ClientLiveRun::RecorderXml(kWindows, "640x360", "320x180", 25), &why))
        _exit(5);
    const QString records = QDir::tempPath() + "/Record";
    QDir().mkpath(records);
    MainWindowRuntime::Program().HandleRecordPath = records;
    if (!run.OpenWindows(kWindows, 30000))
        _exit(6);
    // Every window records, with a few seconds in its file.
    for (int i = 0; i < kWindows; ++i)
        run.Page().slot_OnWndBtnClick(i, BTN_LOCAL_RECORD);
    auto recorded = [&] {
        const QFileInfoList files = QDir(records).entryInfoList(QDir::Files);
        if (files.size() != kWindows)
            return false;
        for (int i = 0; i < kWindows; ++i)
            if (!Recording(i) || files[i].size() <= 16 * 1024)
                return false;
        return true;
    };
    if (!ClientLiveRun::WaitFor(recorded, 20000))
        _exit(7);
    fprintf(stderr, "%d windows play and record\n", kWindows);
    fflush(stderr);
    beat.stop();
    if (hostCloses) {
        host.write("{\"type\":\"VAD_Close\"};");
        host.flush();
    }
    ClientLiveRun::WaitFor([] { return false; }, 30000);
}

// The recordings that a client ended in the folder left an index entry for, and the files there.
struct LeftBehind {
    QStringList indexed;
    QStringList files;
};

LeftBehind Look(const QString& folder)
{
    LeftBehind found;
    for (QDirIterator it(folder, {"*.h264", "*.h265"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        found.files << it.next();
    for (QDirIterator it(folder, {"StoryageInfo.db"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        CRecordIndexDB index;
        if (!index.OpenFile(it.next()))
            continue;
        RECORD_QUERY_COND cond{};
        cond.devID = 1;
        cond.startTime = 0;
        cond.endTime = 0x7FFFFFFF;
        cond.recordType = 4;
        cond.maxRows = 10;
        for (cond.channelNo = 0; cond.channelNo < kWindows; ++cond.channelNo) {
            std::list<RECORD_FILE_INFO> rows;
            index.QueryByCondition(cond, rows);
            for (const RECORD_FILE_INFO& row : rows)
                found.indexed << QString::fromUtf8(row.filePath);
        }
        index.Close();
    }
    return found;
}

struct ExitCase {
    const char* name;
    bool hostCloses;
    int code;
};

class LiveExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(LiveExit, TheChannelEndsTheClientWhileItPlaysWithItsRecordingClosedAndIndexed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase& c = GetParam();
    const QByteArray tmp = qgetenv("TMPDIR");
    // The child's trees, its channel and its recording all go in here.
    TempQtFolder base;
    qputenv("TMPDIR", base.Path("").toUtf8());
    // A process status keeps the low eight bits of the code.
    EXPECT_EXIT(EndWhilePlaying(c.hostCloses), ::testing::ExitedWithCode(c.code & 0xFF),
                "16 windows play and record");
    if (tmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);
    LeftBehind left = Look(base.Path(""));
    left.files.sort();
    left.indexed.sort();
    EXPECT_EQ(left.files.size(), kWindows);
    EXPECT_EQ(left.indexed.join('\n').toStdString(), left.files.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(HostChannel, LiveExit,
                         ::testing::Values(ExitCase{"TheHostCloses", true, IPCServer::kExitClosed},
                                           ExitCase{"TheHostFallsSilent", false, IPCServer::kExitHostSilent}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}   // namespace
