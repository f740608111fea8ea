// Playback end to end: rurivi-devsim's recordings searched, played and downloaded through the
// playback module, the staged device-access library and the play library into real X windows.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "PlaybackFixture.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"
#include "support/CDevSimProcess.h"
#include "testsupport/TempQtFolder.h"
// Last: Xlib's macros clash with the headers above.
#include "TestWindow.h"

namespace {

// SetUp starts a simulated device, loads the libraries, logs in and runs the playback module
// against a page that collects its messages. A test puts a query or playback into the store under
// an id, posts a message naming that id with Ask, and waits for the answer with the same sequence
// number. It then looks at window pixels, notices or the downloaded file. The store must be filled
// before the message is posted, as the message carries only the id.
class PlaybackXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        // One device with a single channel, whose plain colour is the one the tests look for in
        // the window as kRed.
        ASSERT_TRUE(devsim.Start("<DevSim>\n"
                                 "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"2\""
                                 " analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
                                 "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
                                 "  </Device>\n"
                                 "</DevSim>\n",
                                 &why))
            << why;
        cam = devsim.Find("cam");
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        // The libraries are loaded from the bin folder below this path, so the environment
        // variable must be set or the test fails here.
        const char* stage = std::getenv("RURIVI_STAGE");
        ASSERT_NE(stage, nullptr);
        sdk = std::make_unique<CSdkManager>(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        ASSERT_NE(sdk->GetNetSdk(0), nullptr);
        channels = std::make_unique<CDecodeChannelManager>(sdk.get(), context.get());
        ASSERT_TRUE(channels->SetChannelCount(150));

        kxsdk::LoginInfoRecord info{};
        int32_t error = 256;
        device.ID = 3;
        // The fixture holds one reference itself; findDevice adds another each time it hands the
        // device out.
        device.RefCount = 1;
        device.LoginHandle = sdk->GetNetSdk(0)->LoginDevice(cam.address.c_str(), uint32_t(cam.port), "admin", "pw",
                                                            &info, &error, 0);
        ASSERT_NE(device.LoginHandle, 0) << "error " << error;

        services.netSdk = [this](int vendor) { return sdk->GetNetSdk(vendor); };
        services.channel = [this](int index) { return channels->GetChannel(index); };
        services.store = &store;
        services.findDevice = [this](uint32_t id) -> DEVICE_INFO* {
            if (id != 3)
                return nullptr;
            device.AddRef();
            return &device;
        };
        // Real time plus an offset, so a test can jump over the stall limit without waiting for
        // it.
        services.now = [this] { return uint32_t(time(nullptr)) + clockAhead.load(); };
        services.recordFormat = [] { return 0; };
        // The page is started first, since the module is given its address and sends it answers
        // and notices.
        page.Start(QThread::InheritPriority);
        module = std::make_unique<CPlayBackMdl>(&page, services);
        module->Start(QThread::InheritPriority);
    }
    void TearDown() override
    {
        // The module is stopped and destroyed before the logout, because its sessions use this
        // login. It may not exist if SetUp ended early.
        if (module)
            module->Stop(CProcessBase::kWaitForever);
        module.reset();
        if (device.LoginHandle)
            sdk->GetNetSdk(0)->Logout(device.LoginHandle);
    }

    // The kind is 0 to play files, 1 to play a span, 2 to download files and 3 to download a span.
    // The other values mean different things for each message, so devId also serves as the choice
    // of seek mode.
    int32_t Ask(uint32_t msgId, int32_t playId, int32_t kind, uint32_t devId = 0, int32_t value1 = 0,
                const std::string& text = "", int32_t param3 = 0)
    {
        Inner_Envelope_t envelope;
        std::memset(&envelope, 0, sizeof envelope);
        envelope.msg.msgId = msgId;
        envelope.msg.seq = ++seq;
        envelope.msg.param1 = playId;
        envelope.msg.param2 = kind;
        envelope.msg.param3 = param3;
        envelope.msg.devId = devId;
        envelope.msg.value1 = value1;
        // The last byte is left out of the copy, so the zero from the memset ends even a text that
        // is too long.
        std::strncpy(envelope.msg.text1, text.c_str(), sizeof envelope.msg.text1 - 1);
        module->PostMsg(envelope);
        // Returned when no answer comes within 20 seconds, so the caller's own check fails too.
        int32_t result = 99;
        EXPECT_TRUE(WaitFor([&] { return page.ResultOf(envelope.msg.seq, &result); }, 20000)) << msgId;
        return result;
    }
    // The play id travels in the notice's devId. Values are thousandths or 10000 for a download,
    // but clock times for a playback by time.
    std::vector<uint32_t> ProgressOf(uint32_t playId)
    {
        std::vector<uint32_t> values;
        for (const Inner_Msg_t& msg : page.Received(MsgKind_Notify))
            if (msg.msgId == NOTIFY_PLAYBACK_EVENT && msg.devId == playId && msg.param1 == 3)
                values.push_back(uint32_t(msg.value1));
        return values;
    }

    // Members are destroyed from the last to the first, so the simulator goes last. Put a new
    // member below whatever it depends on.
    CDevSimProcess devsim;
    CDevSimProcess::Device cam;
    TempQtFolder tree;
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<CDecodeChannelManager> channels;
    DEVICE_INFO device;
    CPlaybackStore store;
    CPlaybackServices services;
    PageSide page;
    std::unique_ptr<CPlayBackMdl> module;
    uint32_t seq = 0;
    // Atomic because the test changes it while other threads read the clock. It stands below the
    // module, which is no problem as TearDown has destroyed the module by then.
    std::atomic<uint32_t> clockAhead{0};
};

// The same value as the channel colour #E01010 given to the simulator.
const playsdk_test::Rgb kRed{0xE0, 0x10, 0x10};

}  // namespace

TEST_F(PlaybackXvfbTest, ADaysRecordsPlayByFileAndByTimeIntoTheWindowAndDownload)
{
    const uint32_t now = uint32_t(time(nullptr));
    RECORD_QUERY_COND condition{};
    condition.devID = 3;
    condition.channelNo = 0;
    // One day back in seconds. A file every half hour would make 48, so the check for 40 below
    // leaves room at the edges.
    condition.startTime = now - 86400;
    condition.endTime = now;
    condition.maxRows = 320;
    store.SetQueryCondition(1, &condition);
    ASSERT_EQ(Ask(MSG_SEARCH_RECORDS, 1, 0), 0);
    VG_Record_Result_Info found{};
    ASSERT_EQ(store.GetRecordResult(1, &found), 0);
    ASSERT_GE(found.count, 40) << "a file every half hour";
    EXPECT_TRUE(store.HasRecordResult(3, 0));

    playsdk_test::TestWindow window(0, 0, 320, 180);
    ASSERT_TRUE(window.ok());
    Series_Play_Info_t file;
    file.devId = 3;
    file.channel = 0;
    file.window = 0;
    file.nativeWnd = window.id();
    file.records.assign(found.records, found.records + 2);
    file.playId = 10;
    store.SetFilePlayInfo(10, &file);
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 10, 0), 0);
    // The pixel is the middle of the 320 by 180 window.
    EXPECT_TRUE(window.waitForColour(160, 90, kRed, 40, 30000)) << "the file plays in its channel's colour";
    EXPECT_EQ(Ask(MSG_PLAYBACK_SPEED, 10, 0, 0, 0, "", 1), 0);
    // The same message twice, with no on or off value in it; both must be accepted.
    EXPECT_EQ(Ask(MSG_PAUSE_PLAYBACK, 10, 0), 0);
    EXPECT_EQ(Ask(MSG_PAUSE_PLAYBACK, 10, 0), 0);
    // The devId argument picks the way to seek: 0 seeks in the running playback, 1 starts again at
    // the position, here 250 of 1000.
    EXPECT_EQ(Ask(MSG_SEEK_PLAYBACK, 10, 0, 0, 500), 0);
    EXPECT_EQ(Ask(MSG_SEEK_PLAYBACK, 10, 0, 1, 250), 0) << "a restart at a quarter";
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 10, 0), 0);
    // Window 0 plays on decode channel 75, which must be free again after the stop.
    EXPECT_FALSE(channels->GetChannel(75)->StreamOpen);

    playsdk_test::TestWindow second(400, 0, 320, 180);
    Time_Play_Info_t span{};
    span.playId = 11;
    span.devId = 3;
    span.channel = 0;
    span.window = 1;
    span.nativeWnd = second.id();
    // Play begins 30 seconds into the second record, while dayStart stays at its start; the
    // reported times are checked against dayStart, the lower of the two.
    span.begin = found.records[1].startTime + 30;
    span.dayStart = found.records[1].startTime;
    span.end = found.records[1].startTime + 120;
    store.SetTimePlayInfo(11, &span);
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 11, 1), 0);
    EXPECT_TRUE(second.waitForColour(160, 90, kRed, 40, 30000));
    ASSERT_TRUE(WaitFor([&] { return !ProgressOf(11).empty(); }, 20000)) << "the play time is reported";
    for (uint32_t value : ProgressOf(11))
        EXPECT_TRUE(value >= span.dayStart && value <= span.end) << value;
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 11, 1), 0);

    const std::string target = tree.Path("download.h264").toStdString();
    // Takes over the two records of the playback above; only the id has to differ, so that its
    // notices can be told apart.
    Series_Play_Info_t download = file;
    download.playId = 12;
    download.channel = 0;
    store.SetFilePlayInfo(12, &download);
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 12, 2, 0, 0, target), 0);
    ASSERT_TRUE(WaitFor([&] {
        const auto values = ProgressOf(12);
        // Only 10000 means complete; 1000 may still come before the end.
        return !values.empty() && values.back() == 10000;
    }, 60000));
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 12, 2), 0);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_GT(info.st_size, 1000);
}

TEST_F(PlaybackXvfbTest, ADownloadCutOffByTheDeviceIsReportedAsStalled)
{
    Time_Play_Info_t span{};
    span.playId = 20;
    span.devId = 3;
    span.channel = 0;
    const uint32_t now = uint32_t(time(nullptr));
    // Nineteen hours at a file every half hour is about 38 recordings.
    span.dayStart = now - 20 * 3600;   // many recordings: the drop comes long before the end
    span.end = now - 3600;
    store.SetTimePlayInfo(20, &span);
    const std::string target = tree.Path("cut.h264").toStdString();
    ASSERT_EQ(Ask(MSG_OPEN_PLAYBACK, 20, 3, 0, 0, target), 0);
    // The download must be seen running before the connection is dropped, or the test would show a
    // failed start instead of a stall.
    ASSERT_TRUE(WaitFor([&] { return !ProgressOf(20).empty(); }, 20000));
    devsim.Control("fault cam drop");
    // Leaves time for what is already on its way to be handled, so the progress read next is
    // settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto before = ProgressOf(20);
    // On a fast machine the whole span may arrive before the drop. There is then no stall to see,
    // so the test is skipped rather than failed.
    if (!before.empty() && before.back() == 10000)
        GTEST_SKIP() << "the download finished before the drop";
    // The session tests show a stall after 30 seconds of silence; 31 is just past that.
    clockAhead = 31;
    auto stalls = [&] {
        size_t n = 0;
        for (const Inner_Msg_t& msg : page.Received(MsgKind_Notify))
            n += msg.msgId == NOTIFY_PLAYBACK_EVENT && msg.devId == 20 && msg.param1 == 7 ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return stalls() == 1; }, 10000));
    // Gives a repeated report time to arrive before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(stalls(), 1u) << "one report for the stall";
    const auto after = ProgressOf(20);
    EXPECT_TRUE(after.empty() || after.back() != 10000) << "never reported as complete";
    EXPECT_EQ(Ask(MSG_STOP_PLAYBACK, 20, 3), 0);
}
