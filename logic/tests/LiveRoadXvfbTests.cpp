// The road of one request, end to end in one process: the live-view handle opens a channel of a
// device that is not logged in, the login module logs in through the staged device-access library
// to rurivi-devsim, the open runs again, and the live module plays the stream into a real X window.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QRegExp>
#include <QFileInfo>

#include <atomic>
#include <ctime>
#include <set>

#include "LivePage.h"
#include "MediaProbe.h"
#include "OrgStore.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "app/CInitLanguage.h"
#include "logic/CDecodeChannel.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CDevTalkMdl.h"
#include "logic/CDeviceRef.h"
#include "logic/DigitalChannelRecords.h"
#include "logic/LOGININFO.h"
#include "logic/CLoginDeviceMdl.h"
#include "logic/CRealPlayMdl.h"
#include "logic/CRealPlaySession.h"
#include "logic/CSdkManager.h"
#include "logic/CTalkSession.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/COrgDataStore.h"
#include "store/CRecordFileManager.h"
#include "store/LiveStreamEntry.h"
#include "store/PtzRecords.h"
#include "store/SearchDeviceInfo.h"
#include "store/RecordQueryCond.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "testsupport/TempQtFolder.h"
// Last: Xlib's macros clash with the headers above.
#include "TestWindow.h"

namespace {

using playsdk_test::Rgb;
using playsdk_test::TestWindow;

const Rgb kRed{0xE0, 0x10, 0x10};
const Rgb kBlue{0x10, 0x10, 0xE0};
constexpr int kWndA = 0;      // page 0, window 0
constexpr int kWndB = 1;      // page 0, window 1

const char* kDevices =
    "<DevSim>\n"
    "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"2\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "    <Channel index=\"1\" colour=\"#1010E0\"/>\n"
    "  </Device>\n"
    "  <Device name=\"door\" address=\"127.0.0.3\" user=\"admin\" password=\"pw\" type=\"2\""
    " analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\" recordDays=\"0\">\n"
    "    <Channel index=\"0\" colour=\"#10E010\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

class LiveRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        tree.MakeFolder("Record");
        tree.MakeFolder("Picture");
        OpenOrgStore(tree.Path("Organization"));
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        // The admin is logged in, as after the login dialog.
        context->ChannelRights.insert("admin", "admin");
        context->HandleRecordPath = tree.Path("Record");
        context->PicturePath = tree.Path("Picture");
        const char* stage = std::getenv("RURIVI_STAGE");
        ASSERT_NE(stage, nullptr);
        sdk = std::make_unique<CSdkManager>(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        decoders = std::make_unique<CDecodeChannelManager>(sdk.get(), context.get());
        ASSERT_TRUE(decoders->SetChannelCount(150));
        windowA = std::make_unique<TestWindow>(0, 0, 320, 180);
        windowB = std::make_unique<TestWindow>(400, 0, 320, 180);
        ASSERT_TRUE(windowA->ok() && windowB->ok());
        // The widget pointer is only the window's identity for the decode channel.
        context->SetWndWidget(reinterpret_cast<QWidget*>(0x1000), windowA->id(), kWndA, 0);
        context->SetWndWidget(reinterpret_cast<QWidget*>(0x2000), windowB->id(), kWndB, 0);
        page = std::make_unique<LivePage>(*context, CLiveServices{sdk.get(), decoders.get(), context.get()});
    }

    void TearDown() override
    {
        page.reset();
        CRecordFileManager::ReleaseInstance();
        decoders.reset();
        sdk.reset();
        context.reset();
        CloseOrgStore();
    }

    // A device of the simulator; with `port` an address where nothing answers.
    uint32_t AddDevice(const char* name, const std::string& password, const char* simName = "cam", int port = 0)
    {
        return AddDeviceAt(name, password, port ? CDevSimProcess::Device{"127.0.0.4", port} : devsim.Find(simName));
    }

    uint32_t AddDeviceAt(const char* name, const std::string& password, const CDevSimProcess::Device& cam)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, cam.address);
        store::CopyTextField(device.UserName, "admin");
        store::CopyTextField(device.PassWord, password);
        device.Port = cam.port;
        device.DevFac = 0;
        const int id = COrgDataStore::GetInstance()->AddDevice(&device, false);
        EXPECT_GT(id, 0);
        return uint32_t(id);
    }

    CPlayWndInfo* Wnd(int key) { return context->GetWndInfo(0, key); }

    // What a recording check saw: the blocks the channel received and the record folder's files.
    std::string RecordState(uint32_t devId, uint32_t channel)
    {
        std::string text;
        if (CRealPlayMdl::SessionPtr session = Session(devId, channel))
            text += "data blocks " + std::to_string(session->DataCount()) + (session->Recording() ? ", recording" : "");
        for (const QFileInfo& file : QDir(tree.Path("Record")).entryInfoList(QDir::Files))
            text += "; " + file.fileName().toStdString() + " " + std::to_string(file.size());
        for (const std::string& line : devsim.Control("stats"))
            text += "; " + line;
        return text;
    }

    // Waits until the channel's current recording file is one the client keeps when it ends (over 1 KB;
    // smaller ones are removed). The recorder writes from the first key frame on, at each key frame, and
    // a busy machine may deliver them seconds late.
    bool RecordingHolds(uint32_t devId, uint32_t channel, qint64 bytes = 1024)
    {
        const CRealPlayMdl::SessionPtr session = Session(devId, channel);
        if (!session || !session->Recording())
            return false;
        const QString file = session->RecordFolder() + "/" + session->RecordFileName();
        // The recorder writes each key frame out at once; a loaded machine may take long to send one.
        return page->PumpUntil([&] { return QFileInfo(file).size() > bytes; }, 60000);
    }

    // Opens a channel through the handle and waits for its window state.
    bool Open(uint32_t devId, uint32_t channel, uint32_t stream, int key, int32_t code = 0, uint32_t autoSwitch = 0)
    {
        const size_t from = page->notifications.size();
        page->Handle().OpenVideo(devId, channel, stream, key, 1, autoSwitch);
        return page->PumpUntil([&] { return page->HasWndState(key, code, from); });
    }

    bool Request(uint32_t msgId, const std::function<void()>& send)
    {
        const size_t from = page->answers.size();
        send();
        return page->PumpUntil([&] { return page->HasAnswer(msgId, from); });
    }

    // The notifications `msgId` dispatched since `from` that `match` accepts.
    std::vector<Inner_Msg_t> Notes(uint32_t msgId, size_t from,
                                   const std::function<bool(const Inner_Msg_t&)>& match = nullptr) const
    {
        std::vector<Inner_Msg_t> found;
        for (size_t i = from; i < page->notifications.size(); ++i)
            if (page->notifications[i].msgId == msgId && (!match || match(page->notifications[i])))
                found.push_back(page->notifications[i]);
        return found;
    }
    bool WaitNote(uint32_t msgId, size_t from, const std::function<bool(const Inner_Msg_t&)>& match = nullptr,
                  int ms = 30000)
    {
        return page->PumpUntil([&] { return !Notes(msgId, from, match).empty(); }, ms);
    }
    CRealPlayMdl::SessionPtr Session(uint32_t devId, uint32_t channel)
    {
        return page->LiveModule()->FindSession(CRealPlayMdl::SessionKey(devId, channel));
    }
    // The live stream runs and delivers data again.
    bool LiveAgain(uint32_t devId, uint32_t channel)
    {
        CRealPlayMdl::SessionPtr session = Session(devId, channel);
        if (!session || session->InstantPlayback() || session->StreamHandle() == 0)
            return false;
        const uint32_t counted = session->DataCount();
        return page->PumpUntil([&] { return session->DataCount() > counted + 5; });
    }

    CDevSimProcess devsim;
    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<CDecodeChannelManager> decoders;
    std::unique_ptr<TestWindow> windowA;
    std::unique_ptr<TestWindow> windowB;
    std::unique_ptr<LivePage> page;
};

TEST_F(LiveRoad, AnOpenLogsTheDeviceInAndPlaysItsChannelCloseReopenSwitchAndSwap)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    // The first message was the login request carrying the saved open.
    ASSERT_FALSE(page->sent.empty());
    EXPECT_EQ(page->sent.front().msgId, uint32_t(MSG_LOGIN_DEVICE));
    EXPECT_NE(page->sent.front().contextId, 0u);
    EXPECT_EQ(COrgDataStore::GetInstance()->GetDevLoginState(int(cam)), 2);
    EXPECT_EQ(page->hostReports.front(), QString("{\"cmd\":\"VAD_Login\",\"state\":0}"));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    EXPECT_EQ(Wnd(kWndA)->state, 1);
    ASSERT_FALSE(page->titles.empty());
    EXPECT_TRUE(page->titles.back().text.startsWith("Gate:"));

    // Close: the port goes back and the channel's entry is reset.
    ASSERT_TRUE(Request(MSG_CLOSE_VIDEO, [&] { page->Handle().CloseVideo(kWndA, 1); }));
    EXPECT_EQ(Wnd(kWndA)->state, 0);
    EXPECT_EQ(decoders->GetUsedPortCount(), 0);
    LIVE_STREAM_ENTRY entry;
    COrgDataStore::GetInstance()->GetStreamEntry(CRealPlayMdl::SessionKey(cam, 0), entry);
    EXPECT_EQ(entry.OpenFlag, 0);

    // Re-open while logged in: no new login, the open goes straight to the live module.
    const size_t sentBefore = page->sent.size();
    ASSERT_TRUE(Open(cam, 0, 1, kWndA, 0, 1));
    EXPECT_EQ(page->sent[sentBefore].msgId, uint32_t(MSG_OPEN_VIDEO));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));

    // Switch to the sub stream: the grid's show mode asks for it.
    context->LiveShowMode = 0;
    ASSERT_TRUE(Request(MSG_SWITCH_STREAM, [&] { page->Handle().SwitchStreamType(kWndA); }));
    EXPECT_EQ(page->LastAnswer(MSG_SWITCH_STREAM)->result, 0);
    EXPECT_EQ(Wnd(kWndA)->streamType, 2);
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));

    // Swap with a window that shows the second channel.
    ASSERT_TRUE(Open(cam, 1, 1, kWndB));
    EXPECT_TRUE(windowB->waitForColour(160, 90, kBlue, 40, 30000));
    ASSERT_TRUE(Request(MSG_SWAP_VIDEOS, [&] {
        Inner_Msg_t swap{};
        swap.msgId = MSG_SWAP_VIDEOS;
        swap.devId = kWndA;
        swap.value1 = kWndB;
        swap.param1 = int32_t(cam);
        swap.param2 = int32_t(cam);
        swap.param3 = 0;
        swap.param4 = 1;
        swap.addr1 = reinterpret_cast<uint64_t>(Wnd(kWndA)->wndWidget);
        swap.addr2 = reinterpret_cast<uint64_t>(Wnd(kWndB)->wndWidget);
        swap.addr3 = Wnd(kWndA)->nativeWnd;
        swap.addr4 = Wnd(kWndB)->nativeWnd;
        page->SendLogicMsg(&swap);
    }));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kBlue, 40, 30000));
    EXPECT_TRUE(windowB->waitForColour(160, 90, kRed, 40, 30000));
    EXPECT_EQ(Wnd(kWndA)->channel, 1);
    EXPECT_EQ(Wnd(kWndB)->channel, 0);
}

TEST_F(LiveRoad, RefusalsAndTheDeviceStatusAfterFailedLogins)
{
    const uint32_t wrong = AddDevice("Wrong", "nope", "door");
    const uint32_t away = AddDevice("Away", "pw", "cam", CDevSimProcess::FreePort());
    struct Case {
        uint32_t devId;
        int32_t status;
    } cases[] = {{wrong, 3}, {away, 2}};   // wrong password; host not found
    for (const Case& c : cases) {
        const size_t reports = page->hostReports.size();
        ASSERT_TRUE(Request(MSG_LOGIN_DEVICE, [&] { page->Handle().LoginDevice(c.devId); })) << c.devId;
        ASSERT_TRUE(page->PumpUntil([&] { return page->hostReports.size() > reports; })) << c.devId;
        EXPECT_EQ(page->LastAnswer(MSG_LOGIN_DEVICE)->result, -2) << c.devId;
        EXPECT_EQ(LivePage::DeviceStatus(c.devId), c.status) << c.devId;
        EXPECT_EQ(page->hostReports.back(), QString("{\"cmd\":\"VAD_Login\",\"state\":%1}").arg(c.status));
    }
    // A wrong password leaves the re-login list after one more try; an unreachable device stays.
    EXPECT_TRUE(page->PumpUntil([&] { return !page->LoginModule()->IsInReloginList(wrong); }, 15000));
    EXPECT_TRUE(page->LoginModule()->IsInReloginList(away));

    // -3: an open notification for a device that is not logged in; -7: no such device.
    const struct {
        uint32_t devId;
        int32_t code;
    } refusals[] = {{wrong, -3}, {9999, -7}};
    for (const auto& r : refusals) {
        const size_t from = page->notifications.size();
        Inner_Msg_t open{};
        open.msgId = MSG_OPEN_VIDEO;
        open.msgKind = MsgKind_Notify;
        open.devId = r.devId;
        open.param2 = 1;
        open.param3 = 1;
        open.value2 = kWndB;
        page->SendLogicMsg(&open);
        EXPECT_TRUE(page->PumpUntil([&] { return page->HasWndState(kWndB, r.code, from); })) << r.code;
    }

    // -14: the same channel and stream in a second live window; the first keeps playing.
    const uint32_t cam = AddDevice("Gate", "pw");
    // -14 and stream in a second live window; the first keeps playing.
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(Open(cam, 0, 1, kWndB, -14));
    EXPECT_EQ(page->messages.back().text, CMonitorHandle::OpenVideoErrorText(-14));
    EXPECT_EQ(Wnd(kWndB)->state, 0);
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
}

// Every road through the handle into a channel's video, as a user whose role holds the preview
// right on channel 0 but has it on channel 1 only in the given half.
TEST_F(LiveRoad, AChannelWithoutTheRightStaysIdleOnEveryRoadAndTheWindowSaysWhy)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    context->SetAlarmWndWidget(reinterpret_cast<QWidget*>(0x3000), windowB->id(), 0);
    context->GetEMapWndInfo(0)->SetWnd(reinterpret_cast<QWidget*>(0x4000), windowB->id());
    const QString own = QStringLiteral("%1:0").arg(cam), other = QStringLiteral("%1:1").arg(cam);
    constexpr uint32_t kLive = 1, kAlarm = 2, kTour = 3, kEMap = 5;
    const struct {
        const char* road;
        uint32_t kind;
        int32_t key;
    } roads[] = {{"live view", kLive, kWndA}, {"tour step", kTour, kWndB}, {"alarm pop-up", kAlarm, 0},
                 {"e-map viewer", kEMap, 0}};
    auto opened = [&](const Inner_Msg_t& m, const auto& road) {
        return uint32_t(m.value1) == road.kind && m.param4 == road.key && m.param1 == 1 && m.param2 == 0;
    };
    for (const bool given : {true, false}) {
        context->CurrentUser = "viewer";
        context->ChannelRights = {{own, "31"}, {other, given ? "1" : "30"}};
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(road.road) + (given ? ", right given" : ", right withheld"));
            const size_t from = page->notifications.size(), titles = page->titles.size(), sent = page->sent.size();
            page->Handle().OpenVideo(cam, 1, 1, road.key, road.kind, 0);
            if (given) {
                EXPECT_TRUE(WaitNote(NOTIFY_WINDOW_STATE, from, [&](const Inner_Msg_t& m) { return opened(m, road); }));
                page->Handle().CloseVideo(road.key, road.kind);
                continue;
            }
            CPlayWndInfo* wnd = page->Handle().FindWnd(road.key, road.kind);
            ASSERT_NE(wnd, nullptr);
            EXPECT_EQ(wnd->state, 0);
            ASSERT_GT(page->titles.size(), titles);
            EXPECT_EQ(page->titles.back().wnd, road.key);
            EXPECT_EQ(page->titles.back().text, CMonitorHandle::NoPreviewRightText());
            // Nothing was asked of the device: no open, no login.
            EXPECT_EQ(page->sent.size(), sent);
        }
    }

    // Instant playback in a live window asks for the playback right of its channel.
    context->ReplayTime = 60;
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    for (const bool given : {true, false}) {
        SCOPED_TRACE(given ? "instant playback, right given" : "instant playback, right withheld");
        context->ChannelRights[own] = given ? "3" : "1";
        const size_t from = page->notifications.size(), titles = page->titles.size(), sent = page->sent.size();
        page->Handle().StartReplay(cam, 0, kWndA);
        auto inWindowA = [](const Inner_Msg_t& m) { return m.param2 == kWndA; };
        if (given) {
            EXPECT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_OPENED, from, inWindowA));
            page->Handle().StopReplay(cam, 0);
            ASSERT_TRUE(page->PumpUntil([&] { return !Session(cam, 0)->InstantPlayback(); }));
            continue;
        }
        ASSERT_GT(page->titles.size(), titles);
        EXPECT_EQ(page->titles.back().text, CMonitorHandle::NoPlaybackRightText());
        EXPECT_EQ(page->sent.size(), sent);
        EXPECT_FALSE(Session(cam, 0)->InstantPlayback());
    }
}

TEST_F(LiveRoad, ADroppedDeviceIsReportedAndItsWindowPlaysAgainWhenItReturns)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    const size_t from = page->notifications.size();
    const size_t reports = page->hostReports.size();
    devsim.Control("fault cam drop");

    // Lost: the alarm, the host hears the status, the window waits for its device.
    ASSERT_TRUE(page->PumpUntil([&] {
        for (size_t i = from; i < page->notifications.size(); ++i)
            if (page->notifications[i].msgId == NOTIFY_DEVICE_STATUS && page->notifications[i].userPtr != 0)
                return true;
        return false;
    }));
    bool alarm = false;
    for (size_t i = from; i < page->notifications.size(); ++i)
        alarm |= page->notifications[i].msgId == NOTIFY_DEVICE_ALARM && page->notifications[i].param2 == 7;
    EXPECT_TRUE(alarm);
    ASSERT_GT(page->hostReports.size(), reports);
    EXPECT_EQ(page->hostReports[reports], QString("{\"cmd\":\"VAD_Login\",\"state\":11}"));
    EXPECT_TRUE(Wnd(kWndA)->reconnectWait);

    // Back: logged in again without the operator, and the window opens its channel once more.
    const size_t lost = page->notifications.size();
    ASSERT_TRUE(page->PumpUntil([&] { return page->HasWndState(kWndA, 0, lost); }, 15000));
    EXPECT_EQ(COrgDataStore::GetInstance()->GetDevLoginState(int(cam)), 2);
    EXPECT_EQ(page->hostReports.back(), QString("{\"cmd\":\"VAD_Login\",\"state\":0}"));
    EXPECT_FALSE(Wnd(kWndA)->reconnectWait);
    const uint32_t counted = page->LiveModule()->FindSession(CRealPlayMdl::SessionKey(cam, 0))->DataCount();
    EXPECT_TRUE(page->PumpUntil([&] {
        return page->LiveModule()->FindSession(CRealPlayMdl::SessionKey(cam, 0))->DataCount() > counted + 5;
    }));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
}

TEST_F(LiveRoad, ALocalRecordingAndASnapshotKeepTheirFoldersAndAreIndexed)
{
    // A name from outside with a path, a drive mark, ".." and a control character in it.
    const uint32_t cam = AddDevice("Ga/te:..\x01", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { EXPECT_EQ(page->Handle().SwitchHandleRecord(kWndA), 0); }));
    EXPECT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
    EXPECT_TRUE(Wnd(kWndA)->localRecording);
    ASSERT_TRUE(RecordingHolds(cam, 0)) << RecordState(cam, 0);
    const size_t from = page->notifications.size();
    ASSERT_TRUE(Request(MSG_STOP_LOCAL_RECORD, [&] { EXPECT_EQ(page->Handle().SwitchHandleRecord(kWndA), 0); }));
    ASSERT_TRUE(page->PumpUntil([&] {
        for (size_t i = from; i < page->notifications.size(); ++i)
            if (page->notifications[i].msgId == NOTIFY_RECORD_FILE_DONE)
                return true;
        return false;
    }));
    EXPECT_FALSE(Wnd(kWndA)->localRecording);

    const QStringList records = QDir(tree.Path("Record")).entryList(QDir::Files);
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(QRegExp("00_Ga_te____\\_1_\\d{8}_\\d{6}\\.h26[45]").exactMatch(records.front())) << records.front().toStdString();
    RECORD_QUERY_COND cond{};
    cond.devID = int32_t(cam);
    cond.startTime = 0;
    cond.endTime = 0x7FFFFFFF;
    cond.recordType = 4;
    cond.maxRows = 10;
    RECORD_FILE_INFO rows[10] = {};
    ASSERT_EQ(CRecordFileManager::GetInstance()->QueryRecordFiles(cond, rows, 10), 1);
    EXPECT_EQ(QString::fromUtf8(rows[0].filePath), tree.Path("Record") + "/" + records.front());
    EXPECT_GT(rows[0].fileSize, 0);
    EXPECT_GE(rows[0].endTime, rows[0].startTime);

    // The file plays back through the play library.
    int port = -1;
    ASSERT_EQ(decoders->GetFreePort(&port), 0);
    CDecodeChannel* file = decoders->GetChannel(port);
    ASSERT_TRUE(file->OpenFile(0, 0, rows[0].filePath));
    ASSERT_TRUE(file->AddDisplayWnd(0x3000, windowB->id(), 0));
    ASSERT_TRUE(file->StartPlay(windowB->id()));
    EXPECT_TRUE(windowB->waitForColour(160, 90, kRed, 40, 30000));
    file->StopPlay(0, false);
    file->CloseFile(0);

    // A snapshot lands in the picture folder under the same safe name and is indexed as a picture.
    const size_t shots = page->notifications.size();
    ASSERT_TRUE(page->Handle().CapturePicture(kWndA, "", 0));
    ASSERT_TRUE(page->PumpUntil([&] {
        for (size_t i = shots; i < page->notifications.size(); ++i)
            if (page->notifications[i].msgId == NOTIFY_SNAPSHOT)
                return true;
        return false;
    }));
    const QStringList pictures = QDir(tree.Path("Picture")).entryList(QDir::Files);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(QRegExp("\\[RealCapture\\]\\[Ga_te_____1\\]\\d{8}_\\d{6}\\.jpg").exactMatch(pictures.front()))
        << pictures.front().toStdString();
    cond.bPicture = 1;
    cond.recordType = 24;
    ASSERT_EQ(CRecordFileManager::GetInstance()->QueryRecordFiles(cond, rows, 10), 1);
    EXPECT_EQ(rows[0].bPicture, 1);
}

TEST_F(LiveRoad, SnapshotsAndRecordingsOfOneSecondEachGetTheirOwnFileAndIndexRow)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    // Files of earlier snapshots and recordings under every name this minute can give.
    QStringList earlier;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = -1; second < 60; ++second) {
        const QString time = now.addSecs(second).toString("yyyyMMdd_hhmmss");
        earlier << "Picture/[RealCapture][Gate_1]" + time + ".jpg" << "Record/00_Gate_1_" + time + ".h264"
                << "Record/00_Gate_1_" + time + ".h265";
    }
    for (const QString& file : earlier)
        tree.Write(file, file.toUtf8());

    const size_t shots = page->notifications.size();
    ASSERT_TRUE(page->Handle().CapturePicture(kWndA, "", 0));
    ASSERT_TRUE(page->Handle().CapturePicture(kWndA, "", 0));
    ASSERT_TRUE(page->PumpUntil([&] { return Notes(NOTIFY_SNAPSHOT, shots).size() == 2; }));
    for (int recording = 0; recording < 2; ++recording) {
        ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
        ASSERT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
        const std::string before = RecordState(cam, 0);
        ASSERT_TRUE(RecordingHolds(cam, 0)) << "before: " << before << "\nafter: " << RecordState(cam, 0);
        const size_t from = page->notifications.size();
        ASSERT_TRUE(Request(MSG_STOP_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
        ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from));
    }

    for (const QString& file : earlier)
        EXPECT_TRUE(tree.Read(file) == file.toUtf8()) << "overwritten: " << file.toStdString();
    struct Kind {
        const char* folder;
        uint8_t picture;
        int32_t recordType;
    };
    for (const Kind& kind : {Kind{"Picture", 1, 24}, Kind{"Record", 0, 4}}) {
        SCOPED_TRACE(kind.folder);
        QStringList made;
        for (const QString& name : QDir(tree.Path(kind.folder)).entryList(QDir::Files))
            if (!earlier.contains(QString(kind.folder) + "/" + name))
                made << tree.Path(kind.folder) + "/" + name;
        EXPECT_EQ(made.size(), 2) << made.join(", ").toStdString();
        RECORD_QUERY_COND cond{};
        cond.devID = int32_t(cam);
        cond.endTime = 0x7FFFFFFF;
        cond.bPicture = kind.picture;
        cond.recordType = kind.recordType;
        cond.maxRows = 10;
        RECORD_FILE_INFO rows[10] = {};
        ASSERT_EQ(CRecordFileManager::GetInstance()->QueryRecordFiles(cond, rows, 10), 2);
        EXPECT_STRNE(rows[0].filePath, rows[1].filePath);
        for (const RECORD_FILE_INFO& row : {rows[0], rows[1]})
            EXPECT_TRUE(made.contains(QString::fromUtf8(row.filePath))) << row.filePath;
    }
}

// The value of `name=` in an answer line of the simulator's control socket.
std::string Field(const std::string& line, const std::string& name)
{
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t begin = at + name.size() + 2;
    return line.substr(begin, line.find(' ', begin) - begin);
}

TEST_F(LiveRoad, PtzMovesPresetsAndToursReachTheDevice)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    context->ActiveLiveWnd[0] = kWndA;
    auto state = [&] { return devsim.Control("ptz cam 0").back(); };
    auto ptz = [&](int command, int stop, int speed) {
        return Request(command >= 4 && command <= 9 ? MSG_PTZ_LENS
                       : command < 10 || (command >= 32 && command <= 35) ? MSG_PTZ_DIRECTION : MSG_PTZ_OTHER,
                       [&] { page->Handle().PtzControl(0, command, stop, speed); });
    };
    const std::string before = state();
    // Right at speed 6, then stop; with speed 0 the page's own speed (8) is taken for a zoom.
    ASSERT_TRUE(ptz(3, 0, 6));
    EXPECT_EQ(page->LastAnswer(MSG_PTZ_DIRECTION)->result, 0);
    page->PumpUntil([] { return false; }, 600);
    ASSERT_TRUE(ptz(3, 1, 6));
    const std::string moved = state();
    EXPECT_NE(Field(moved, "pan"), Field(before, "pan")) << moved;
    EXPECT_EQ(Field(moved, "running"), "0") << moved;
    ASSERT_TRUE(ptz(4, 0, 0));
    EXPECT_EQ(page->LastAnswer(MSG_PTZ_LENS)->result, 0);
    EXPECT_EQ(page->sent.back().param3, 8);

    // A preset set and gone to.
    ASSERT_TRUE(Request(MSG_PTZ_SET_PRESET, [&] {
        Inner_Msg_t preset{};
        preset.msgId = MSG_PTZ_SET_PRESET;
        preset.devId = cam;
        preset.value1 = 3;
        std::strcpy(preset.text1, "Door");
        page->SendLogicMsg(&preset);
    }));
    EXPECT_EQ(page->LastAnswer(MSG_PTZ_SET_PRESET)->result, 0);
    EXPECT_NE(Field(state(), "presets"), Field(before, "presets")) << state();
    context->PtzPreset = 3;
    ASSERT_TRUE(ptz(11, 0, 0));
    EXPECT_EQ(page->LastAnswer(MSG_PTZ_OTHER)->result, 0);
    EXPECT_EQ(page->sent.back().param3, 3);

    // An automatic pan started on a device that was never logged in: logged in first, then run.
    const uint32_t door = AddDevice("Door", "pw", "door");
    ASSERT_TRUE(Request(MSG_PTZ_OTHER, [&] {
        Inner_Msg_t tour{};
        tour.msgId = MSG_PTZ_OTHER;
        tour.devId = door;
        tour.param2 = 40;
        page->SendLogicMsg(&tour);
    }));
    EXPECT_EQ(page->LastAnswer(MSG_PTZ_OTHER)->result, 0);
    EXPECT_EQ(COrgDataStore::GetInstance()->GetDevLoginState(int(door)), 2);
    PTZ_RUN_STATE run{};
    ASSERT_EQ(COrgDataStore::GetInstance()->GetPtzRunState(CRealPlayMdl::SessionKey(door, 0), run), 0);
    EXPECT_EQ(run.Data[0], 4);
    EXPECT_NE(Field(devsim.Control("ptz door 0").back(), "running"), "0");
}

// The panel's tour button hands the handle command 14 with the chosen tour: the device runs that tour and
// stops it again, and its auxiliary output is left as it was.
TEST_F(LiveRoad, TheTourButtonRunsAndStopsTheChosenTourOnTheDevice)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    context->ActiveLiveWnd[0] = kWndA;
    auto state = [&] { return devsim.Control("ptz cam 0").back(); };
    const std::string before = state();
    ASSERT_EQ(Field(before, "running"), "0") << before;
    context->PtzCruise = 3;
    struct Step {
        int stop;
        const char* running;
        int runState;
    };
    for (const Step& step : {Step{0, "3", 3}, Step{1, "0", 0}}) {
        SCOPED_TRACE(step.stop ? "stop" : "start");
        ASSERT_TRUE(Request(MSG_PTZ_OTHER, [&] { page->Handle().PtzControl(0, 14, step.stop, 0); }));
        EXPECT_EQ(page->LastAnswer(MSG_PTZ_OTHER)->result, 0);
        const std::string now = state();
        EXPECT_EQ(Field(now, "running"), step.running) << now;
        EXPECT_EQ(Field(now, "aux"), Field(before, "aux")) << now;
        PTZ_RUN_STATE run{};
        ASSERT_EQ(COrgDataStore::GetInstance()->GetPtzRunState(CRealPlayMdl::SessionKey(cam, 0), run), 0);
        EXPECT_EQ(run.Data[0], step.runState);
    }
}

TEST_F(LiveRoad, ConfigurationReadsTheLanSearchAndNetworkSettings)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Request(MSG_LOGIN_DEVICE, [&] { page->Handle().LoginDevice(cam); }));
    auto request = [&](uint32_t msgId, int32_t value1) {
        EXPECT_TRUE(Request(msgId, [&] {
            Inner_Msg_t msg{};
            msg.msgId = msgId;
            msg.devId = cam;
            msg.value1 = value1;
            page->SendLogicMsg(&msg);
        })) << msgId;
        return page->LastAnswer(msgId)->result;
    };
    EXPECT_EQ(request(MSG_GET_CHANNEL_NAMES, 0), 0);
    EXPECT_EQ(COrgDataStore::GetInstance()->GetChannelName(int(cam), 1).toStdString(), "CH2");
    // The names are cached, but the device-access library has no write of command 1.
    EXPECT_EQ(request(MSG_SET_CHANNEL_NAMES, 0), -1);
    EXPECT_EQ(request(MSG_IO_CONTROL, 1), -1);   // the library has no I/O control

    // Search over every library, then for a vendor without one: a start and one result each.
    setenv("RURIVI_DEVSIM_SEARCH_PORT", std::to_string(devsim.SearchPort()).c_str(), 1);
    const struct {
        int32_t vendor;
        int32_t announced;
        int32_t result;
        int32_t resultVendor;
    } searches[] = {{17, 1, 0, 0}, {9, 1, -1, 0}};
    for (const auto& search : searches) {
        const size_t from = page->notifications.size();
        Inner_Msg_t msg{};
        msg.msgId = MSG_LAN_SEARCH;
        msg.msgKind = MsgKind_Notify;
        msg.param2 = search.vendor;
        page->SendLogicMsg(&msg);
        std::vector<Inner_Msg_t> seen;
        ASSERT_TRUE(page->PumpUntil([&] {
            seen.clear();
            for (size_t i = from; i < page->notifications.size(); ++i)
                if (page->notifications[i].msgId == NOTIFY_LAN_SEARCH)
                    seen.push_back(page->notifications[i]);
            return seen.size() == 2;
        })) << search.vendor;
        EXPECT_EQ(seen[0].param1, search.announced);
        EXPECT_EQ(seen[0].param2, -1);
        EXPECT_EQ(seen[1].result, search.result) << search.vendor;
        EXPECT_EQ(seen[1].param2, search.resultVendor);
    }
    // Every simulated device was stored once, under the library's vendor.
    SEARCH_DEVICE_INFO found{};
    std::vector<std::string> addresses;
    for (int more = COrgDataStore::GetInstance()->GetFirstSearchResult(found, 0); more == 0;
         more = COrgDataStore::GetInstance()->GetNextSearchResult(found, 0))
        addresses.push_back(found.Adress);
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (std::vector<std::string>{"127.0.0.1", "127.0.0.3"}));
    store::CopyTextField(found.Adress, "127.0.0.1");
    ASSERT_EQ(COrgDataStore::GetInstance()->GetSearchResult(found), 0);
    EXPECT_EQ(found.Port, devsim.Find("cam").port);
    EXPECT_EQ(found.DevFac, 0);

    // New network settings: over the LAN for the found camera, then through a login of their own.
    CNetSdkWrapper* net = sdk->GetNetSdk(0);
    const int64_t login = CDeviceRef(cam)->LoginHandle;
    auto gateway = [&] {
        VG_NET_CONFIGURE read{};
        EXPECT_TRUE(net->GetDevConfig(login, 41, uint32_t(-1), nullptr, &read, 1000, 0, 0));
        return std::string(read.Gateway);
    };
    auto loginInfo = [&](int32_t vendor, const char* password) {
        LOGININFO info{};
        info.DevFac = vendor;
        store::CopyTextField(info.Adress, found.Adress);
        info.Port = found.Port;
        store::CopyTextField(info.UserName, "admin");
        store::CopyTextField(info.PassWord, password);
        return info;
    };
    auto change = [&](uint32_t msgId, const void* settings, size_t size, const LOGININFO& info) {
        EXPECT_TRUE(Request(msgId, [&] {
            Inner_Msg_t msg{};
            msg.msgId = msgId;
            std::memcpy(msg.text1, settings, size);
            std::memcpy(msg.text2, &info, sizeof info);
            page->SendLogicMsg(&msg);
        })) << msgId;
        return page->LastAnswer(msgId)->result;
    };
    VG_CONFIG_NET_COMMON overLan = found.NetConfig;
    overLan.Gateway = htonl(0x7F0000C8);   // 127.0.0.200
    EXPECT_EQ(change(MSG_SET_NET_OVER_LAN, &overLan, sizeof overLan, loginInfo(9, "")), -1);   // no library
    EXPECT_EQ(gateway(), "127.0.0.1");
    EXPECT_EQ(change(MSG_SET_NET_OVER_LAN, &overLan, sizeof overLan, loginInfo(0, "")), 0);
    EXPECT_EQ(gateway(), "127.0.0.200");

    VG_NET_CONFIGURE settings{};
    ASSERT_TRUE(net->GetDevConfig(login, 41, uint32_t(-1), nullptr, &settings, 1000, 0, 0));
    store::CopyTextField(settings.Gateway, "127.0.0.254");
    const struct {
        int32_t vendor;
        const char* password;
        int32_t result;
        const char* gateway;
    } writes[] = {{0, "wrong", -1, "127.0.0.200"}, {9, "pw", -1, "127.0.0.200"}, {0, "pw", 0, "127.0.0.254"}};
    for (const auto& write : writes) {
        EXPECT_EQ(change(MSG_SET_DEV_NET_CONFIG, &settings, sizeof settings, loginInfo(write.vendor, write.password)),
                  write.result) << write.password << " " << write.vendor;
        EXPECT_EQ(gateway(), write.gateway);
    }
    unsetenv("RURIVI_DEVSIM_SEARCH_PORT");
}

TEST_F(LiveRoad, ADecoderChannelIsBoundToASourceChannel)
{
    // A recorder whose channel 0 is its own camera input and whose channels 1 and 2 are fed by cameras.
    const std::vector<std::string> added = devsim.Control(
        "add-device <Device name=\"nvr\" address=\"127.0.0.5\" user=\"admin\" password=\"nv\" type=\"1\""
        " analog=\"1\" digital=\"2\" main=\"160x96\" sub=\"160x96\" fps=\"5\"/>");
    ASSERT_FALSE(added.empty());
    ASSERT_EQ(added.back().rfind("OK ", 0), 0u) << added.back();
    const uint32_t decoder = AddDeviceAt("Decoder", "nv", {"127.0.0.5", std::atoi(added.back().c_str() + 3)});
    const uint32_t cam = AddDevice("Gate", "pw");
    const uint32_t door = AddDevice("Door", "pw", "door");   // never logged in
    ASSERT_TRUE(Request(MSG_LOGIN_DEVICE, [&] { page->Handle().LoginDevice(decoder); }));
    ASSERT_EQ(page->LastAnswer(MSG_LOGIN_DEVICE)->result, 0);

    auto bind = [&](uint32_t to, int32_t channel, uint32_t from, int32_t fromChannel) {
        EXPECT_TRUE(Request(MSG_BIND_DECODER_CHANNEL, [&] {
            Inner_Msg_t msg{};
            msg.msgId = MSG_BIND_DECODER_CHANNEL;
            msg.devId = to;
            msg.value1 = channel;
            msg.value2 = int32_t(from);
            msg.value3 = fromChannel;
            page->SendLogicMsg(&msg);
        }));
        return page->LastAnswer(MSG_BIND_DECODER_CHANNEL)->result;
    };
    const struct {
        const char* what;
        uint32_t decoder;
        int32_t channel;
        uint32_t source;
        int32_t sourceChannel;
        int32_t result;
    } cases[] = {
        {"a channel fed by a camera", decoder, 2, cam, 1, 1},
        {"a channel without any source", decoder, 0, cam, 0, 1},
        {"past the table", decoder, 64, cam, 0, -1},
        {"before the table", decoder, -1, cam, 0, -1},
        {"no such source", decoder, 1, 9999, 0, -1},
        {"a decoder not logged in", door, 0, cam, 0, -1},
    };
    CNetSdkWrapper* net = sdk->GetNetSdk(0);
    const int64_t login = CDeviceRef(decoder)->LoginHandle;
    auto table = std::make_unique<VG_DIGITAL_CHANNEL_CFG>();
    for (const auto& c : cases) {
        ASSERT_EQ(bind(c.decoder, c.channel, c.source, c.sourceChannel), c.result) << c.what;
        if (c.result != 1)
            continue;
        // Read back from the recorder: the channel's first source is the camera's channel.
        std::memset(table.get(), 0, sizeof *table);
        ASSERT_TRUE(net->GetDevConfig(login, 49, uint32_t(c.channel), nullptr, table.get(), 1000, 0, 0)) << c.what;
        const VG_DIGITAL_CHANNEL& channel = table->Channels[c.channel];
        EXPECT_EQ(channel.FirstWord, 1u) << c.what;
        ASSERT_GE(channel.SourceCount, 1u) << c.what;
        const VG_DIGITAL_SOURCE& first = channel.Sources[0];
        EXPECT_EQ(first.Enable, 1u) << c.what;
        EXPECT_STREQ(first.Address, "127.0.0.1") << c.what;
        EXPECT_EQ(first.Port, uint32_t(devsim.Find("cam").port)) << c.what;
        EXPECT_STREQ(first.UserName, "admin") << c.what;
        EXPECT_STREQ(first.PassWord, "pw") << c.what;
        EXPECT_EQ(first.ValueA, 0u) << c.what;
        EXPECT_EQ(first.ValueB, uint32_t(c.sourceChannel)) << c.what;
    }
}

TEST_F(LiveRoad, ATalkSendsG711FramesAndPlaysTheEcho)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    const uint32_t door = AddDevice("Door", "pw", "door");
    for (uint32_t device : {cam, door})
        ASSERT_TRUE(Request(MSG_LOGIN_DEVICE, [&] { page->Handle().LoginDevice(device); }));
    ASSERT_TRUE(Request(MSG_START_TALK, [&] { page->Handle().StartTalk(cam, 2, 1, 0); }));
    ASSERT_EQ(page->LastAnswer(MSG_START_TALK)->result, 0);
    EXPECT_EQ(context->TalkDevice, int32_t(cam));
    // Captured blocks go out and come back from the device's echo, to the talk play port.
    EXPECT_TRUE(page->PumpUntil([&] {
        const CTalkSession* talk = page->TalkModule()->Session();
        return talk && talk->FramesSent() > 3 && talk->BlocksReceived() > 3;
    }));

    // One talk at a time: another start is refused, another device cannot stop it.
    ASSERT_TRUE(Request(MSG_START_TALK, [&] { page->Handle().StartTalk(door, 2, 1, 0); }));
    EXPECT_EQ(page->LastAnswer(MSG_START_TALK)->result, -2);
    ASSERT_TRUE(Request(MSG_STOP_TALK, [&] { page->Handle().StopTalk(door, 0); }));
    EXPECT_EQ(page->LastAnswer(MSG_STOP_TALK)->result, -1);
    ASSERT_TRUE(Request(MSG_STOP_TALK, [&] { page->Handle().StopTalk(cam, 0); }));
    EXPECT_EQ(page->LastAnswer(MSG_STOP_TALK)->result, 0);
    EXPECT_EQ(context->TalkDevice, 0);
}

TEST_F(LiveRoad, InstantPlaybackShowsTheLastMinutesInTheLiveWindowAndReturnsToLive)
{
    context->ReplayTime = 60;
    const uint32_t cam = AddDevice("Gate", "pw");
    const std::string key = CRealPlayMdl::SessionKey(cam, 0);
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    const int64_t liveHandle = Session(cam, 0)->StreamHandle();

    size_t from = page->notifications.size();
    page->Handle().StartReplay(cam, 0, kWndA);
    auto inWindowA = [](const Inner_Msg_t& m) { return m.param2 == kWndA; };
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_OPENED, from, inWindowA));
    EXPECT_TRUE(COrgDataStore::GetInstance()->GetReplayState(key));
    CRealPlayMdl::SessionPtr session = Session(cam, 0);
    ASSERT_TRUE(session->InstantPlayback());
    EXPECT_NE(session->StreamHandle(), liveHandle);
    const uint32_t start = session->InstantStart();
    const uint32_t end = session->InstantEnd();
    EXPECT_EQ(end - start, 3600u);
    // The live port is closed by now: only the playback can paint the cleared window red again.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XClearWindow(display, ::Window(windowA->id()));
    XSync(display, False);
    XCloseDisplay(display);
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));

    // The decoded frames carry the recording's times: positions within the range, once a second.
    auto inRange = [&](const Inner_Msg_t& m) {
        return m.devId == cam && m.param2 >= 0 && m.param2 <= 1000 && uint32_t(m.value1) >= start &&
               uint32_t(m.value1) <= end;
    };
    ASSERT_TRUE(page->PumpUntil([&] { return Notes(NOTIFY_INSTANT_PLAYBACK_POSITION, from, inRange).size() >= 2; }));
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_POSITION, from).size(),
              Notes(NOTIFY_INSTANT_PLAYBACK_POSITION, from, inRange).size());
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));

    // Paused, the play time stands; resumed, it moves on.
    page->Handle().PauseReplay(cam, 0, true);
    page->PumpUntil([] { return false; }, 1500);
    from = page->notifications.size();
    page->PumpUntil([] { return false; }, 2500);
    std::set<int32_t> pausedTimes;
    for (const Inner_Msg_t& m : Notes(NOTIFY_INSTANT_PLAYBACK_POSITION, from))
        pausedTimes.insert(m.value1);
    EXPECT_LE(pausedTimes.size(), 1u);
    page->Handle().PauseReplay(cam, 0, false);
    from = page->notifications.size();
    ASSERT_TRUE(page->PumpUntil([&] {
        std::set<int32_t> times;
        for (const Inner_Msg_t& m : Notes(NOTIFY_INSTANT_PLAYBACK_POSITION, from))
            times.insert(m.value1);
        return times.size() >= 2;
    }));

    // A seek close to the end: the range runs out, the window plays live again.
    from = page->notifications.size();
    page->Handle().SeekReplay(cam, 0, 999);
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_POSITION, from, [](const Inner_Msg_t& m) { return m.param2 >= 990; }));
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_CLOSED, from, [&](const Inner_Msg_t& m) { return m.devId == cam; }));
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetReplayState(key));
    EXPECT_TRUE(LiveAgain(cam, 0));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));

    // Again, stopped by the page this time; one play port in use before and after.
    EXPECT_EQ(decoders->GetUsedPortCount(), 1);
    from = page->notifications.size();
    page->Handle().StartReplay(cam, 0, kWndA);
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_OPENED, from, inWindowA));
    EXPECT_EQ(decoders->GetUsedPortCount(), 1);
    from = page->notifications.size();
    page->Handle().StopReplay(cam, 0);
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_CLOSED, from));
    EXPECT_TRUE(LiveAgain(cam, 0));
    EXPECT_EQ(decoders->GetUsedPortCount(), 1);

    // Closing the window during an instant playback ends it first, and frees every port.
    page->Handle().StartReplay(cam, 0, kWndA);
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_OPENED, from, inWindowA));
    from = page->notifications.size();
    ASSERT_TRUE(Request(MSG_CLOSE_VIDEO, [&] { page->Handle().CloseVideo(kWndA, 1); }));
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_CLOSED, from).size(), 1u);
    EXPECT_EQ(decoders->GetUsedPortCount(), 0);
    EXPECT_EQ(Session(cam, 0), nullptr);
}

TEST_F(LiveRoad, InstantPlaybackWithoutRecordingsKeepsTheLivePicture)
{
    context->ReplayTime = 5;
    const uint32_t door = AddDevice("Door", "pw", "door");
    ASSERT_TRUE(Open(door, 0, 1, kWndB));
    const size_t from = page->notifications.size();
    page->Handle().StartReplay(door, 0, kWndB);
    ASSERT_TRUE(WaitNote(NOTIFY_INSTANT_PLAYBACK_NO_RECORD, from,
                         [&](const Inner_Msg_t& m) { return m.devId == door && m.param1 == 0 && m.param2 == kWndB; }));
    EXPECT_TRUE(Notes(NOTIFY_INSTANT_PLAYBACK_OPENED, from).empty());
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetReplayState(CRealPlayMdl::SessionKey(door, 0)));
    EXPECT_TRUE(LiveAgain(door, 0));
    EXPECT_TRUE(windowB->waitForColour(160, 90, Rgb{0x10, 0xE0, 0x10}, 40, 30000));
}

TEST_F(LiveRoad, TheFiveSecondChecksReportStallsSplitFilesAndStopRecordingOnAFullDisk)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    const std::string key = CRealPlayMdl::SessionKey(cam, 0);
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    auto ofCam = [&](const Inner_Msg_t& m) { return m.devId == cam && m.value1 == 0 && m.value2 == 0; };

    // 25 s of frames the library throws away: a stall, then its end.
    size_t from = page->notifications.size();
    devsim.Control("fault cam malformed 250");
    ASSERT_TRUE(WaitNote(NOTIFY_STREAM_NO_DATA, from, ofCam, 40000));
    ASSERT_TRUE(WaitNote(NOTIFY_STREAM_DATA_AGAIN, from, ofCam, 45000));
    EXPECT_EQ(Notes(NOTIFY_STREAM_NO_DATA, from, ofCam).size(), 1u);
    // Data again is any data; the damaged frames not yet sent would keep the recorder from its first
    // key frame, so they end here.
    ASSERT_EQ(devsim.Control("fault cam clear")[0], "OK");

    // The checks' disk and clock; shared with the disk-check thread, which runs until the module ends.
    struct CheckWorld {
        std::atomic<uint32_t> freeMiB{5000};
        std::atomic<uint32_t> ahead{0};
    };
    const auto world = std::make_shared<CheckWorld>();
    std::atomic<uint32_t>& freeMiB = world->freeMiB;
    std::atomic<uint32_t>& ahead = world->ahead;
    const QString recordFolder = tree.Path("Record");
    page->LiveModule()->SetCheckServices(
        [world, recordFolder](uint32_t* out, const QString& folder) {
            EXPECT_EQ(folder, recordFolder);
            *out = world->freeMiB;
            return true;
        },
        [world] { return uint32_t(std::time(nullptr)) + world->ahead; });
    context->HandlePackInterval = 1;
    context->isTimeCover = false;
    EXPECT_FALSE(page->LiveModule()->DiskCheckRunning());
    ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
    ASSERT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
    EXPECT_TRUE(page->LiveModule()->DiskCheckRunning());

    // A file older than the interval is split: reported with reason 1, the recording goes on.
    auto reason = [&](int32_t code) {
        return [&, code](const Inner_Msg_t& m) { return m.devId == cam && m.param1 == 0 && m.param2 == code; };
    };
    ASSERT_TRUE(RecordingHolds(cam, 0)) << RecordState(cam, 0);
    from = page->notifications.size();
    ahead = 120;
    ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from, reason(1), 15000));
    ahead = 0;
    EXPECT_TRUE(Session(cam, 0)->Recording());
    EXPECT_TRUE(COrgDataStore::GetInstance()->GetLocalRecordState(key));
    EXPECT_TRUE(page->PumpUntil([&] { return QDir(tree.Path("Record")).entryList(QDir::Files).size() >= 2; }))
        << RecordState(cam, 0);

    // A full disk without recycling ends every recording and the disk check.
    page->PumpUntil([] { return false; }, 1500);
    from = page->notifications.size();
    freeMiB = 1;
    ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from, reason(2), 15000));
    EXPECT_FALSE(Session(cam, 0)->Recording());
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetLocalRecordState(key));
    EXPECT_TRUE(page->PumpUntil([&] { return !page->LiveModule()->DiskCheckRunning(); }, 15000));

    // With recycling the low disk is reported on every turn, and the recording goes on.
    context->isTimeCover = true;
    ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
    ASSERT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
    from = page->notifications.size();
    ASSERT_TRUE(page->PumpUntil([&] { return Notes(NOTIFY_DISK_LOW, from).size() >= 2; }, 20000));
    EXPECT_TRUE(Session(cam, 0)->Recording());
    for (const Inner_Msg_t& done : Notes(NOTIFY_RECORD_FILE_DONE, from))
        ADD_FAILURE() << "a file ended while recycling: reason " << done.param2 << ", " << done.text1 << " from "
                      << done.value1 << " to " << done.value2;
    freeMiB = 5000;
    ASSERT_TRUE(Request(MSG_STOP_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
}

// The image adjustment's hue reaches the shown picture through the live-view handle: at its low end
// the red channel shows turned by -90 degrees (a violet), back at 64 red again.
TEST_F(LiveRoad, TheHueOfTheImageAdjustmentTurnsTheShownColours)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    context->ActiveLivePage = 0;
    context->ActiveLiveWnd[0] = kWndA;
    ASSERT_TRUE(page->Handle().SetVideoColor(64, 64, 64, 0));
    // Red (224, 16, 16) with its chroma turned a quarter back: (127, 17, 255).
    EXPECT_TRUE(windowA->waitForColour(160, 90, Rgb{127, 17, 255}, 40, 30000))
        << windowA->pixel(160, 90).r << "," << windowA->pixel(160, 90).g << "," << windowA->pixel(160, 90).b;
    ASSERT_TRUE(page->Handle().SetVideoColor(64, 64, 64, 64));
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
}

// With the window's sound on, the camera sends G.711 beside its pictures: an AVI recording keeps it as
// PCM, an MP4 recording as AAC, the sound track starting with the pictures and as long as they are.
TEST_F(LiveRoad, RecordingsOfAChannelWithSoundKeepItInStepWithThePictures)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    ASSERT_TRUE(page->Handle().OpenSound(Wnd(kWndA)));
    // Sound blocks come 25 a second beside 10 pictures: once these many blocks more arrived, sound flows.
    const uint32_t counted = Session(cam, 0)->DataCount();
    ASSERT_TRUE(page->PumpUntil([&] { return Session(cam, 0)->DataCount() > counted + 150; }, 60000));
    const struct {
        int32_t record;
        const char* extension;
        bool pcm;
    } formats[] = {{1, "avi", true}, {2, "mp4", false}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        context->Record = f.record;
        ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
        ASSERT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
        ASSERT_TRUE(RecordingHolds(cam, 0, 30000)) << RecordState(cam, 0);
        const QString path = Session(cam, 0)->RecordFolder() + "/" + Session(cam, 0)->RecordFileName();
        const size_t from = page->notifications.size();
        ASSERT_TRUE(Request(MSG_STOP_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
        ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from));
        EXPECT_EQ(QFileInfo(path).suffix(), f.extension);
        ASSERT_TRUE(playsdk_test::ProbeVideoFile(path.toStdString()).opened) << path.toStdString();
        const playsdk_test::SoundBesidePictures sound = playsdk_test::CompareSoundWithPictures(path.toStdString());
        if (f.pcm) EXPECT_TRUE(sound.codec == "pcm_mulaw" || sound.codec == "pcm_alaw") << sound.codec;
        else EXPECT_EQ(sound.codec, "aac");
        EXPECT_NEAR(sound.startOffset, 0, 0.04) << "the sound starts with the pictures";
        EXPECT_NEAR(sound.lengthOffset, 0, 0.1) << "as long as the pictures";
        EXPECT_EQ(playsdk_test::ReadWithFfmpeg(path.toStdString()).errorLines, 0);
    }
}

// Under an MP4 recording the stream changes codec and picture size (a camera whose main stream is
// H.264 640x360 and whose sub stream is H.265 1920x1080, switched): the recording goes on in a second
// file from the change, both files are indexed, and FFmpeg reads each whole at its own codec and size.
TEST_F(LiveRoad, AStreamChangeUnderAnMp4RecordingGoesOnInASecondIndexedFile)
{
    const std::vector<std::string> added = devsim.Control(
        "add-device <Device name=\"mixed\" address=\"127.0.0.5\" user=\"admin\" password=\"pw\" type=\"2\""
        " analog=\"1\" main=\"640x360\" sub=\"1920x1080\" subCodec=\"h265\" fps=\"10\" recordDays=\"0\"/>");
    ASSERT_EQ(added.at(0).rfind("OK ", 0), 0u) << added.at(0);
    const uint32_t cam = AddDeviceAt("Mixed", "pw", CDevSimProcess::Device{"127.0.0.5", std::atoi(added[0].c_str() + 3)});
    context->Record = 2;
    ASSERT_TRUE(Open(cam, 0, 1, kWndA, 0, 1));
    ASSERT_TRUE(LiveAgain(cam, 0));
    ASSERT_TRUE(Request(MSG_START_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
    ASSERT_EQ(page->LastAnswer(MSG_START_LOCAL_RECORD)->result, 0);
    ASSERT_TRUE(RecordingHolds(cam, 0)) << RecordState(cam, 0);

    auto reason = [&](int32_t code) {
        return [&, code](const Inner_Msg_t& m) { return m.devId == cam && m.param1 == 0 && m.param2 == code; };
    };
    size_t from = page->notifications.size();
    context->LiveShowMode = 0;   // the grid's show mode asks for the sub stream
    ASSERT_TRUE(Request(MSG_SWITCH_STREAM, [&] { page->Handle().SwitchStreamType(kWndA); }));
    ASSERT_EQ(page->LastAnswer(MSG_SWITCH_STREAM)->result, 0);
    ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from, reason(1), 30000)) << RecordState(cam, 0);
    EXPECT_TRUE(Session(cam, 0)->Recording());
    ASSERT_TRUE(RecordingHolds(cam, 0, 20000)) << RecordState(cam, 0);
    from = page->notifications.size();
    ASSERT_TRUE(Request(MSG_STOP_LOCAL_RECORD, [&] { page->Handle().SwitchHandleRecord(kWndA); }));
    ASSERT_TRUE(WaitNote(NOTIFY_RECORD_FILE_DONE, from, reason(0)));

    RECORD_QUERY_COND cond{};
    cond.devID = int32_t(cam);
    cond.startTime = 0;
    cond.endTime = 0x7FFFFFFF;
    cond.recordType = 4;
    cond.maxRows = 10;
    RECORD_FILE_INFO rows[10] = {};
    ASSERT_EQ(CRecordFileManager::GetInstance()->QueryRecordFiles(cond, rows, 10), 2) << RecordState(cam, 0);
    std::sort(rows, rows + 2, [](const RECORD_FILE_INFO& a, const RECORD_FILE_INFO& b) {
        return a.startTime != b.startTime ? a.startTime < b.startTime : strcmp(a.filePath, b.filePath) < 0;
    });
    EXPECT_LE(rows[0].endTime, rows[1].startTime);
    const struct {
        const char* codec;
        int width, height;
    } expected[] = {{"h264", 640, 360}, {"hevc", 1920, 1080}};
    for (int i = 0; i < 2; ++i) {
        const std::string path = rows[i].filePath;
        EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).suffix() == "mp4") << path;
        const playsdk_test::IndependentReading reading = playsdk_test::ReadWithFfmpeg(path);
        ASSERT_TRUE(reading.read) << path;
        EXPECT_EQ(reading.codec, expected[i].codec) << path;
        EXPECT_EQ(reading.width, expected[i].width) << path;
        EXPECT_EQ(reading.height, expected[i].height) << path;
        EXPECT_GT(reading.frames, 0) << path;
        EXPECT_NEAR(reading.seconds, reading.frames / 10.0, 0.15) << path << ": no gap inside";
        EXPECT_EQ(reading.errorLines, 0) << path;
    }
    EXPECT_EQ(QDir(tree.Path("Record")).entryList(QDir::Files).size(), 2) << RecordState(cam, 0);
}

// The caption box of the simulator's picture (black, white text) sits in its top-left corner; the
// rest of channel 0's picture is red.
// Pictures that come faster than a window can show them (the camera held 3 s of them back and sends
// them at once): the play library leaves some out, the five-second check finds it and the user is told
// once, in English, while the window plays on.
TEST_F(LiveRoad, PicturesLeftOutToKeepUpAreToldToTheUserOnce)
{
    CInitLanguage::GetInstance()->SetRootPath(QString::fromStdString(CDevSimProcess::StageDir()) + "/bin");
    CInitLanguage::GetInstance()->SetLanguage("en");
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    const size_t from = page->notifications.size();
    devsim.Control("fault cam hold on");
    page->PumpUntil([] { return false; }, 3000);
    devsim.Control("fault cam hold off");
    ASSERT_TRUE(WaitNote(NOTIFY_PICTURES_DROPPED, from, [](const Inner_Msg_t&) { return true; }, 20000));
    ASSERT_EQ(page->tips.size(), 1u);
    EXPECT_EQ(page->tips[0], QStringLiteral("Too many videos for this computer: some pictures are left out."));
    EXPECT_TRUE(Notes(NOTIFY_STREAM_NO_DATA, from, [](const Inner_Msg_t&) { return true; }).empty());
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
}

TEST_F(LiveRoad, ADigitalZoomShowsTheMarkedRegionAndARectangleIsOutlined)
{
    const uint32_t cam = AddDevice("Gate", "pw");
    ASSERT_TRUE(Open(cam, 0, 1, kWndA));
    ASSERT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 30000));
    const CPlayWndInfo* wnd = Wnd(kWndA);
    auto send = [&](uint32_t msgId, int32_t enable, QPoint from, QPoint to) {
        Inner_Msg_t msg{};
        msg.msgId = msgId;
        msg.msgKind = MsgKind_Notify;
        msg.devId = cam;
        msg.param1 = 0;
        msg.param3 = enable;
        msg.addr1 = reinterpret_cast<uint64_t>(wnd->wndWidget);
        msg.addr2 = wnd->nativeWnd;
        SetMsgPoint(msg.text1, from);
        SetMsgPoint(msg.text2, to);
        SetMsgPoint(msg.text3, QPoint(320, 180));
        page->SendLogicMsg(&msg);
    };
    const QPoint samples[] = {{160, 90}, {20, 20}, {300, 20}, {20, 160}, {300, 160}};
    auto noRedLeft = [&] {
        for (const QPoint& at : samples)
            if (playsdk_test::Near(windowA->pixel(at.x(), at.y()), kRed, 60))
                return false;
        return true;
    };

    // Zoom into the caption box: the window shows no red any more.
    send(MSG_DIGITAL_ZOOM, 1, {6, 6}, {48, 20});
    EXPECT_TRUE(page->PumpUntil(noRedLeft, 15000)) << "the window shows the caption box";
    // Zoom off: the whole picture again.
    send(MSG_DIGITAL_ZOOM, 0, {0, 0}, {0, 0});
    EXPECT_TRUE(windowA->waitForColour(160, 90, kRed, 40, 15000));
    EXPECT_TRUE(windowA->waitForColour(300, 160, kRed, 40, 15000));

    // A rectangle drawn over the picture: its left edge is green.
    send(MSG_RECTANGLE_REGION, 0, {100, 60}, {220, 140});
    EXPECT_TRUE(windowA->waitForColour(100, 100, Rgb{0x00, 0xFF, 0x00}, 40, 15000));
    EXPECT_TRUE(playsdk_test::Near(windowA->pixel(160, 100), kRed, 40));
}

}  // namespace
