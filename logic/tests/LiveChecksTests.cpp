// The live module's instant playback and stream events over a network double that the test drives
// as the library's threads would: which request a search answer opens, a failed start, the end of
// a replaced playback, a stop the library does not confirm, and the stream-event table. The
// rectangle, digital zoom and overlay messages are read back from the play library doubles.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "DoubleLibrary.h"
#include "PlayApiDoubleControl.h"
#include "OrgStore.h"
#include "PageSide.h"
#include "WaitFor.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CRealPlayMdl.h"
#include "logic/CRealPlaySession.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/COrgDataStore.h"
#include "store/LiveStreamEntry.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"

namespace {

using StreamEvent = void (*)(int64_t, uint32_t);
using AnswerSearch = void (*)(int32_t);
using EndPlayback = void (*)(int64_t);
using SetDouble = void (*)(bool failPlayback, bool stopResult);

// Plays the user, the page and the network library around the live module. Messages are posted to
// the module's thread, the network double logs each call and holds a search open until the test
// answers it, and the play doubles log what is drawn. Tests therefore wait for a log line, a
// notification or a session state before they go on. Live video and instant playback share one
// session for each device and channel, so its stream handle changes as one replaces the other, and
// the store's replay state is checked beside it.
constexpr int64_t kLogin = 777;

// Writes an address as a decimal number, the form in which the play doubles log pointers.
std::string Addr(const void* pointer)
{
    return std::to_string(reinterpret_cast<uintptr_t>(pointer));
}

// Owns the whole chain from the temporary folder to the module. The module holds plain pointers to
// the SDK manager, the decode manager and the context, and the decode manager to the other two, so
// the order of construction and its reverse in TearDown both matter.
class LiveChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.MakeFolder("bin/SDK/net");
        tree.MakeFolder("bin/SDK/play");
        tree.MakeFolder("Organization");
        // Both vendors use this one network library, so a single log shows the calls of both.
        std::filesystem::copy_file(LIVE_NET_DOUBLE_LIB, SdkFile("net/libLive.so"));
        std::filesystem::copy_file(PLAY_DOUBLE_LIB, SdkFile("play/libPlay.so"));
        // A second file gives play number 3 an instance and a log of its own, apart from play
        // number 0.
        std::filesystem::copy_file(PLAY_DOUBLE_LIB, SdkFile("play/libPlay3.so"));
        // Vendor 3 decodes with play library 3, whose zoom is drawn in the native window.
        tree.Write("bin/SDK/SDKInfo.xml",
                   "<NetSDK><Total Number=\"2\">\n"
                   "<NetSDKName path=\"net/libLive.so\" Dirpath=\"net\" Info=\"V\" fac=\"0\" decode=\"0\"/>\n"
                   "<NetSDKName path=\"net/libLive.so\" Dirpath=\"net\" Info=\"V\" fac=\"3\" decode=\"3\"/>\n"
                   "</Total></NetSDK>\n<PlaySDK><Total Number=\"2\">\n"
                   "<PlaySDKName path=\"play/libPlay.so\" Dirpath=\"play\" fac=\"0\"/>\n"
                   "<PlaySDKName path=\"play/libPlay3.so\" Dirpath=\"play\" fac=\"3\"/>\n"
                   "</Total></PlaySDK>\n");
        net = std::make_unique<DoubleLibrary>(SdkFile("net/libLive.so"), "LiveDouble_Log", "LiveDouble_Reset");
        // Cleared before the SDK manager loads the library, so calls made while loading and
        // starting remain readable. The play logs are not cleared here; the overlay test does that
        // itself.
        net->Reset();
        for (int number : {0, 3})
            plays[number] = std::make_unique<DoubleLibrary>(SdkFile(number ? "play/libPlay3.so" : "play/libPlay.so"),
                                                            "PlayDouble_Log", "PlayDouble_Reset");
        // The store has to be open before AddDevice writes to it.
        OpenOrgStore(tree.Path("Organization"));
        context = std::make_unique<CGlobalContext>(tree.Path("bin"));
        // Minutes: 5 gives the span of 300 seconds seen in the query and playback lines.
        context->ReplayTime = 5;
        context->HandleRecordPath = tree.Path("Record");
        sdk = std::make_unique<CSdkManager>(tree.Path("bin"), CNetSdkWrapper::P2PServer{});
        sdk->LoadAll();
        decoders = std::make_unique<CDecodeChannelManager>(sdk.get(), context.get());
        ASSERT_TRUE(decoders->SetChannelCount(150));
        devId = AddDevice();
        // Started ahead of the module, which posts its notifications to the page.
        page.Start(QThread::InheritPriority);
        module = std::make_unique<CRealPlayMdl>(&page, CLiveServices{sdk.get(), decoders.get(), context.get()});
        module->Start(QThread::InheritPriority);
    }

    void TearDown() override
    {
        // The module goes first, as its thread may use everything below. The decode manager
        // follows before the SDK manager and the context that it points to.
        module.reset();
        decoders.reset();
        sdk.reset();
        context.reset();
        CloseOrgStore();
    }

    std::string SdkFile(const std::string& relative) const
    {
        return tree.Path(QString::fromStdString("bin/SDK/" + relative)).toStdString();
    }

    static uint32_t AddDevice(int32_t vendor = 0)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, "Gate");
        // The last number is 9 plus the vendor, so the devices of vendors 0 and 3 get different
        // addresses, ending in 9 and 12.
        store::CopyTextField(device.Adress, "127.0.0." + std::to_string(9 + vendor));
        device.Port = 34567;
        device.DevFac = vendor;
        COrgDataStore* store = COrgDataStore::GetInstance();
        const int id = store->AddDevice(&device, false);
        // The login state and handle are written straight into the store, so no login runs. The
        // handle comes back as "login 777" in the query lines.
        store->SetDevLoginState(id, 2);
        DEVICE_INFO* record = store->GetDeviceInfo(id);
        record->LoginHandle = kLogin;
        // The record obtained from GetDeviceInfo has to be given back once it has been changed.
        record->Release();
        return uint32_t(id);
    }

    // Takes the message by value, so the caller's copy can be sent again. A device of 0 is
    // replaced by the fixture's device.
    void Send(uint32_t msgId, uint32_t kind, Inner_Msg_t msg)
    {
        Inner_Envelope_t envelope{};
        msg.msgId = msgId;
        msg.msgKind = kind;
        if (msg.devId == 0)
            msg.devId = devId;
        envelope.msg = msg;
        envelope.senderId = ModuleId_Router;
        envelope.receiverId = ModuleId_RealPlay;
        module->PostMsg(envelope);
    }
    void Notify(uint32_t msgId, Inner_Msg_t msg = {}) { Send(msgId, MsgKind_Notify, msg); }

    // Builds the window part of a message. The two addresses are plain numbers that differ by key,
    // so a logged window can be traced to its key: key 2 has 0x5000000 + 2 in addr2. value2 holds
    // the key that comes back in the notifications.
    static Inner_Msg_t Window(int32_t channel, int32_t key)
    {
        Inner_Msg_t msg{};
        msg.param1 = channel;
        msg.addr1 = 0x1000 + uint64_t(key);
        msg.addr2 = 0x5000000 + uint64_t(key);
        msg.value2 = key;
        return msg;
    }

    // Returns all notes of that kind since the test began, oldest first. A caller interested in
    // new ones has to count before it sends.
    std::vector<Inner_Msg_t> Notes(uint32_t msgId)
    {
        std::vector<Inner_Msg_t> found;
        for (const Inner_Msg_t& msg : page.Received(MsgKind_Notify))
            if (msg.msgId == msgId)
                found.push_back(msg);
        return found;
    }
    // The count is a total for the test, not a number of further notes.
    bool WaitNotes(uint32_t msgId, size_t count, int ms = 10000)
    {
        return WaitFor([&] { return Notes(msgId).size() >= count; }, ms);
    }

    // Opens live video of `channel` with `stream` in window `key`; the session.
    // `device` 0 is the fixture's device.
    CRealPlayMdl::SessionPtr Open(int32_t channel, int32_t stream, int32_t key, uint32_t device = 0)
    {
        // Counted before the message goes out; counted later, a quick answer might already be
        // included and the wait would run out.
        const size_t before = Notes(NOTIFY_WINDOW_STATE).size();
        Inner_Msg_t open = Window(channel, key);
        open.param2 = stream;
        open.param3 = 1;
        open.devId = device;
        Notify(MSG_OPEN_VIDEO, open);
        if (!WaitNotes(NOTIFY_WINDOW_STATE, before + 1)) {
            ADD_FAILURE() << "no window state for channel " << channel;
            return nullptr;
        }
        // A window state of 0 in param2 is a successful open. The newest note belongs to this
        // call, as opens are made one after another.
        EXPECT_EQ(Notes(NOTIFY_WINDOW_STATE).back().param2, 0);
        return Session(channel, device);
    }
    CRealPlayMdl::SessionPtr Session(int32_t channel, uint32_t device = 0)
    {
        // Gives null when the module keeps no session for that device and channel.
        return module->FindSession(CRealPlayMdl::SessionKey(device ? device : devId, uint32_t(channel)));
    }

    // The calls of play library `number` that begin with `prefix`.
    std::vector<std::string> PlayCalls(int number, const std::string& prefix) const
    {
        std::vector<std::string> found;
        // A match at position 0 makes this a test for the beginning of the line.
        for (const std::string& line : plays.at(number)->Lines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    bool HasLine(const std::string& line) const
    {
        // Compares whole lines, so "StopRealPlay 1" is not found in "StopRealPlay 12".
        for (const std::string& logged : net->Lines())
            if (logged == line)
                return true;
        return false;
    }
    bool WaitLine(const std::string& line) const { return WaitFor([&] { return HasLine(line); }); }

    // Starts an instant playback of `channel` in window `key` whose search finds `found` files.
    void StartReplay(int32_t channel, int32_t key, int32_t found)
    {
        // The answer may only be given while the library is searching. The log growing past this
        // size shows that the query has arrived.
        const size_t queries = net->Lines().size();
        Notify(MSG_INSTANT_PLAYBACK_START, Window(channel, key));
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(WaitFor([&] { return net->Lines().size() > queries; }));
        Control<AnswerSearch>("LiveDouble_AnswerSearch")(found);
    }

    template <typename Fn>
    Fn Control(const char* name) const
    {
        return net->Function<Fn>(name);
    }

    // The store files its replay state and stream entries under the same key as the module's
    // sessions.
    std::string Key(int32_t channel) const { return CRealPlayMdl::SessionKey(devId, uint32_t(channel)); }

    TempQtFolder tree;
    std::unique_ptr<DoubleLibrary> net;
    std::map<int, std::unique_ptr<DoubleLibrary>> plays;   // by play number
    std::unique_ptr<CGlobalContext> context;
    std::unique_ptr<CSdkManager> sdk;
    std::unique_ptr<CDecodeChannelManager> decoders;
    PageSide page;
    uint32_t devId = 0;
    std::unique_ptr<CRealPlayMdl> module;
};

TEST_F(LiveChecks, StreamEventsCloseTheStreamTheyNameAndAreReportedByCode)
{
    // The callback was registered during the set-up and is still in the log, as the log was
    // cleared before that.
    EXPECT_TRUE(HasLine("SetMessageCallback 10"));
    // Event handling is not running until the library raises its first event; it is checked again
    // after the events below.
    EXPECT_FALSE(module->StreamEventsRunning());
    // Codes 0 and 8 are reported as -2 and codes 1, 3 and 6 as -1. The others leave the stream
    // alone, also the one with the top bit set, which would be negative as a signed number. The
    // reported code 3 stands last so that its note marks the end of the table.
    const struct {
        uint32_t code;
        int32_t reported;   // 0: ignored
    } cases[] = {{0, -2}, {1, -1}, {6, -1}, {8, -2}, {7, 0}, {9, 0}, {0x80000000u, 0}, {3, -1}};
    std::vector<int64_t> handles;
    // The row number serves as both channel and window key, which ties each event to its row.
    for (size_t i = 0; i < std::size(cases); ++i)
        handles.push_back(Open(int32_t(i), 1, int32_t(i))->StreamHandle());
    // The last channel records: its file is reported before the error.
    const int32_t recorded = int32_t(std::size(cases) - 1);
    Inner_Msg_t record{};
    record.param1 = recorded;
    Send(MSG_START_LOCAL_RECORD, MsgKind_Request, record);
    // Recording has to be under way before the stream breaks, or there would be no file to report.
    ASSERT_TRUE(WaitFor([&] { return Session(recorded)->Recording(); }));

    auto raise = Control<StreamEvent>("LiveDouble_StreamEvent");
    // An event for an unknown handle must neither close a stream nor stop the events behind it.
    raise(987654, 0);   // no session has that stream
    for (size_t i = 0; i < std::size(cases); ++i)
        raise(handles[i], cases[i].code);
    EXPECT_TRUE(module->StreamEventsRunning());
    // One event a second, in their order: once the last is reported, every one was handled.
    const size_t reported =
        size_t(std::count_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.reported != 0; }));
    // Nine events at one a second take about nine seconds, too close to the default wait of ten.
    ASSERT_TRUE(WaitNotes(NOTIFY_STREAM_ERROR, reported, 30000));
    ASSERT_EQ(Notes(NOTIFY_STREAM_ERROR).back().value1, recorded);
    const std::vector<Inner_Msg_t> errors = Notes(NOTIFY_STREAM_ERROR);
    // Walks the reports beside the table and moves on only for reported rows: row 7 is compared
    // with report 4, as rows 4, 5 and 6 are ignored.
    size_t next = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t channel = int32_t(i);
        CRealPlayMdl::SessionPtr session = Session(channel);
        ASSERT_NE(session, nullptr) << i;   // kept in the map for the next open
        LIVE_STREAM_ENTRY entry;
        COrgDataStore::GetInstance()->GetStreamEntry(Key(channel), entry);
        if (cases[i].reported == 0) {
            // An ignored code leaves the same handle running and the store's entry open.
            EXPECT_EQ(session->StreamHandle(), handles[i]) << i;
            EXPECT_EQ(entry.OpenFlag, 1) << i;
            continue;
        }
        ASSERT_LT(next, errors.size());
        const Inner_Msg_t& error = errors[next++];
        EXPECT_EQ(error.devId, devId);
        EXPECT_EQ(error.value1, channel);
        EXPECT_EQ(error.param1, 1);
        EXPECT_EQ(error.param2, cases[i].reported) << i;
        EXPECT_EQ(error.param3, 0);
        // A reported code closes the stream in three places: the session's handle, the store's
        // flag and the library itself.
        EXPECT_EQ(session->StreamHandle(), 0) << i;
        EXPECT_EQ(entry.OpenFlag, 0) << i;
        EXPECT_TRUE(HasLine("StopRealPlay " + std::to_string(handles[i]))) << i;
    }
    // No report is left over that the table does not account for.
    EXPECT_EQ(next, errors.size());
    const std::vector<Inner_Msg_t> files = Notes(NOTIFY_RECORD_FILE_DONE);
    // Only the recording channel reports a file, although four other streams were closed as well.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].param1, recorded);
    EXPECT_EQ(files[0].param2, 0);
    EXPECT_FALSE(Session(recorded)->Recording());
}

TEST_F(LiveChecks, ASearchAnswerOpensTheRequestThatStartedItNotALaterOne)
{
    Open(0, 1, 5);
    Open(1, 1, 6);
    Notify(MSG_INSTANT_PLAYBACK_START, Window(0, 5));
    // Waits until the first search is pending; only then does the second start meet a busy
    // library. The span is five minutes in seconds.
    ASSERT_TRUE(WaitLine("Query login 777 channel 0 span 300 type 0 rows 50"));
    // A second start while the library still searches: refused, and it changes nothing.
    Notify(MSG_INSTANT_PLAYBACK_START, Window(1, 6));
    ASSERT_TRUE(WaitLine("Query login 777 channel 1 span 300 type 0 rows 50"));
    // This single answer belongs to channel 0 in window 5, even though the start for channel 1
    // came later.
    Control<AnswerSearch>("LiveDouble_AnswerSearch")(3);
    ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_OPENED, 1));
    const Inner_Msg_t opened = Notes(NOTIFY_INSTANT_PLAYBACK_OPENED)[0];
    EXPECT_EQ(opened.param1, 0);
    EXPECT_EQ(opened.param2, 5);
    EXPECT_TRUE(COrgDataStore::GetInstance()->GetReplayState(Key(0)));
    EXPECT_TRUE(Session(0)->InstantPlayback());
    // The playback covers the whole span that was searched.
    EXPECT_EQ(Session(0)->InstantEnd() - Session(0)->InstantStart(), 300u);
    EXPECT_FALSE(Session(1)->InstantPlayback());
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetReplayState(Key(1)));

    // Nothing found, or a failed search: notification 31 with the window key; live goes on.
    for (int32_t count : {0, -1}) {
        const size_t before = Notes(NOTIFY_INSTANT_PLAYBACK_NO_RECORD).size();
        // The earlier refusal leaves nothing behind: channel 1 can start a search again, and its
        // answer is reported for window 6.
        StartReplay(1, 6, count);
        ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_NO_RECORD, before + 1)) << count;
        const Inner_Msg_t none = Notes(NOTIFY_INSTANT_PLAYBACK_NO_RECORD).back();
        EXPECT_EQ(none.devId, devId);
        EXPECT_EQ(none.param1, 1);
        EXPECT_EQ(none.param2, 6);
        EXPECT_FALSE(Session(1)->InstantPlayback());
    }
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_OPENED).size(), 1u);
}

TEST_F(LiveChecks, AFailedPlaybackStartReopensLiveInTheWindowWithItsStreamType)
{
    const int64_t live = Open(0, 2, 3)->StreamHandle();
    // Makes the next playback start fail, while stops are still confirmed.
    Control<SetDouble>("LiveDouble_Set")(true, true);
    StartReplay(0, 3, 2);
    // A playback handle of 0 is the library's failure.
    ASSERT_TRUE(WaitLine("PlaybackByTime 0 span 300 word 0 -> 0"));
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> lines = net->Lines();
        // The first open logged the same kind of line, so only a start at the end of the log shows
        // that live came back. The new handle is left out of the comparison.
        return lines.back().rfind("StartRealPlay 0 stream 2 -> ", 0) == 0;
    }));
    EXPECT_TRUE(HasLine("StopRealPlay " + std::to_string(live)));
    CRealPlayMdl::SessionPtr session = Session(0);
    EXPECT_FALSE(session->InstantPlayback());
    EXPECT_NE(session->StreamHandle(), 0);
    // Live was stopped for the playback attempt and opened afresh, with a new handle.
    EXPECT_NE(session->StreamHandle(), live);
    EXPECT_EQ(session->StreamType(), 2u);
    // One port for the one live stream: neither the old stream nor the failed playback keeps one.
    EXPECT_EQ(decoders->GetUsedPortCount(), 1);
    EXPECT_TRUE(Notes(NOTIFY_INSTANT_PLAYBACK_OPENED).empty());
}

TEST_F(LiveChecks, OnlyTheEndOfTheRunningPlaybackReturnsToLive)
{
    CRealPlayMdl::SessionPtr session = Open(0, 1, 2);
    StartReplay(0, 2, 1);
    ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_OPENED, 1));
    // During an instant playback the session's stream handle is the playback's.
    const int64_t first = session->StreamHandle();
    Inner_Msg_t pause = Window(0, 2);
    pause.param2 = 1;
    Notify(MSG_INSTANT_PLAYBACK_PAUSE, pause);
    ASSERT_TRUE(WaitLine("PausePlayback " + std::to_string(first) + " 1"));

    // A seek to the middle replaces the playback by one over the second half.
    Inner_Msg_t seek = Window(0, 2);
    // The position counts in thousandths of the span: 500 is 150 seconds into 300, which leaves
    // the 150 seconds of the new playback.
    seek.param2 = 500;
    Notify(MSG_INSTANT_PLAYBACK_SEEK, seek);
    ASSERT_TRUE(WaitFor([&] { return session->StreamHandle() != first; }));
    EXPECT_TRUE(HasLine("StopPlayback " + std::to_string(first)));
    EXPECT_TRUE(HasLine("PlaybackByTime 0 span 150 word 0 -> " + std::to_string(session->StreamHandle())));
    auto end = Control<EndPlayback>("LiveDouble_EndPlayback");
    // The end of the replaced playback may still arrive after the seek and must not close its
    // successor. Only the second end counts, which is why a single closed notification is
    // expected.
    end(first);
    end(session->StreamHandle());
    ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_CLOSED, 1));
    // Waits for both conditions, as the playback flag may drop before the live stream has a handle
    // again.
    ASSERT_TRUE(WaitFor([&] { return !session->InstantPlayback() && session->StreamHandle() != 0; }));
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetReplayState(Key(0)));
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_CLOSED).size(), 1u);

    // A stop the library does not confirm: live again, but the state stays and nothing is posted.
    StartReplay(0, 2, 1);
    ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_OPENED, 2));
    const int64_t unconfirmed = session->StreamHandle();
    // A stream switch meanwhile leaves the playback alone; live comes back on the sub stream.
    const size_t answered = page.Received(MsgKind_Response).size();
    // The window's param2 of 0 asks for the sub stream. The request succeeds but only takes effect
    // when live returns, seen below as stream 2.
    Send(MSG_SWITCH_STREAM, MsgKind_Request, Window(0, 2));
    ASSERT_TRUE(WaitFor([&] { return page.Received(MsgKind_Response).size() > answered; }));
    EXPECT_EQ(page.Received(MsgKind_Response).back().result, 0);
    EXPECT_EQ(session->StreamHandle(), unconfirmed);
    EXPECT_FALSE(HasLine("StopRealPlay " + std::to_string(unconfirmed)));
    // From here the library answers a stop with failure, while playback starts still succeed.
    Control<SetDouble>("LiveDouble_Set")(false, false);
    Notify(MSG_INSTANT_PLAYBACK_STOP, Window(0, 2));
    ASSERT_TRUE(WaitFor([&] { return !session->InstantPlayback() && session->StreamHandle() != 0; }));
    EXPECT_TRUE(HasLine("StopPlayback " + std::to_string(unconfirmed)));
    EXPECT_EQ(net->Lines().back().rfind("StartRealPlay 0 stream 2 -> ", 0), 0u);
    // Without confirmation the store keeps its replay state and the number of closed notifications
    // stays at one, although the session is live again.
    EXPECT_TRUE(COrgDataStore::GetInstance()->GetReplayState(Key(0)));
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_CLOSED).size(), 1u);

    // A logout during an instant playback stops the playback itself, not a live stream.
    Control<SetDouble>("LiveDouble_Set")(false, true);
    StartReplay(0, 2, 1);
    ASSERT_TRUE(WaitNotes(NOTIFY_INSTANT_PLAYBACK_OPENED, 3));
    const int64_t last = session->StreamHandle();
    Notify(MSG_CLOSE_LOGGED_OUT_VIDEOS);
    // Unlike a stream error, which keeps the session for the next open, this removes it from the
    // module.
    ASSERT_TRUE(WaitFor([&] { return Session(0) == nullptr; }));
    EXPECT_TRUE(HasLine("StopPlayback " + std::to_string(last)));
    EXPECT_FALSE(HasLine("StopRealPlay " + std::to_string(last)));
    // The finished playback and this logout make two; the unconfirmed stop added none.
    EXPECT_EQ(Notes(NOTIFY_INSTANT_PLAYBACK_CLOSED).size(), 2u);
    EXPECT_FALSE(COrgDataStore::GetInstance()->GetReplayState(Key(0)));
    EXPECT_EQ(decoders->GetUsedPortCount(), 0);
}

TEST_F(LiveChecks, RectangleZoomAndOverlaysReachTheDecodeChannelOfTheKeysSession)
{
    const uint32_t vendor3 = AddDevice(3);
    // Both sessions show channel 0; the device in the key keeps them apart.
    const CRealPlayMdl::SessionPtr sessions[] = {Open(0, 1, 1), Open(0, 1, 2, vendor3)};
    ASSERT_TRUE(sessions[0] && sessions[1]);
    // The decode index is the port number that the play library calls carry.
    const int32_t ports[] = {sessions[0]->DecodeIndex(), sessions[1]->DecodeIndex()};
    for (auto& [number, library] : plays) {
        // Zoom regions are converted from window to picture coordinates, so the doubles need a
        // picture size. The reset after it removes the calls logged while the streams were opened.
        library->Function<PlayDoubleSetPictureSize>("PlayDouble_SetPictureSize")(1920, 1080);
        library->Reset();
    }
    // text1 and text2 carry the two corners and text3 the window size. A rectangle needs no size
    // and leaves it at zero.
    auto withPoints = [](Inner_Msg_t msg, QPoint from, QPoint to, QPoint size = QPoint()) {
        SetMsgPoint(msg.text1, from);
        SetMsgPoint(msg.text2, to);
        SetMsgPoint(msg.text3, size);
        return msg;
    };
    // The records are aligned for reading as 32-bit fields. This one is passed on in three parts:
    // 20 bytes at its start, 36 at byte 180 and 64 at byte 216, which ends at 280.
    alignas(int32_t) uint8_t rule[280] = {};
    rule[12] = 1;   // a rule of the second kind: its block starts at byte 180
    // Begins with two 32-bit numbers, logged as 7 and 0. Then come 740 bytes from byte 8 and 64
    // from byte 748, which add up to 812.
    alignas(int32_t) uint8_t line[812] = {};
    line[0] = 7;
    // The 84 bytes passed on are followed by one more byte, set here.
    alignas(int32_t) uint8_t hum[85] = {};
    hum[84] = 1;
    // The message carries only the record's address. The arrays must stay in place until the
    // module has handled the message, which the wait in each round ensures.
    auto overlay = [](Inner_Msg_t msg, const void* record) {
        msg.addr2 = reinterpret_cast<uint64_t>(record);
        return msg;
    };

    // Keys without a session change nothing: the first case below sees only its own calls.
    Inner_Msg_t idle = Window(5, 9);
    idle.param3 = 1;
    Notify(MSG_RECTANGLE_REGION, withPoints(idle, {10, 20}, {30, 40}));
    Notify(MSG_DIGITAL_ZOOM, withPoints(idle, {160, 120}, {480, 360}, {640, 480}));
    Notify(MSG_ANALYSIS_RULE, overlay(idle, rule));

    const struct {
        uint32_t device;
        int32_t key;
        int play;              // the library that draws the rectangle and the zoom
        uint64_t zoomWindow;   // the window the zoom is drawn in
    } cases[] = {{0, 1, 0, 0}, {vendor3, 2, 3, 0x5000000 + 2}};
    // The same messages go to both devices, to show which library and window each one reaches.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string port = std::to_string(ports[i]);
        Inner_Msg_t msg = Window(0, c.key);
        msg.devId = c.device;
        // The corners are passed on as they are, even the -4 outside the window.
        Notify(MSG_RECTANGLE_REGION, withPoints(msg, {10, 20}, {300, -4}));
        msg.param3 = 1;
        // The worked example: a quarter of a 640 x 480 window of a 1920 x 1080 picture.
        Notify(MSG_DIGITAL_ZOOM, withPoints(msg, {160, 120}, {480, 360}, {640, 480}));
        // Switching the zoom off sends an empty region with a closing 0, again to the same window.
        msg.param3 = 0;
        Notify(MSG_DIGITAL_ZOOM, withPoints(msg, {0, 0}, {0, 0}, {640, 480}));
        Notify(MSG_ANALYSIS_RULE, overlay(msg, rule));
        Notify(MSG_ANALYSIS_LINE, overlay(msg, line));
        Notify(MSG_ANALYSIS_HUM, overlay(msg, hum));
        const std::string zoomWindow = std::to_string(c.zoomWindow);
        // The picture is 3 times as wide as the window and 2.25 times as high: 160 and 480 become
        // 480 and 1440, 120 and 360 become 270 and 810.
        const std::vector<std::string> zooms = {
            "PlayApi_SetDisplayRegion " + port + " 0 [480,270,1440,810] " + zoomWindow + " 1",
            "PlayApi_SetDisplayRegion " + port + " 0 [0,0,0,0] " + zoomWindow + " 0"};
        // The module handles its messages in order and this one was posted last, so its call shows
        // that the others are done. It is looked for in library 0 for both devices.
        ASSERT_TRUE(WaitFor([&] { return !PlayCalls(0, "PlayApi_SetHum").empty(); })) << i;
        EXPECT_EQ(PlayCalls(c.play, "PlayApi_SetDisplayRegion"), zooms) << i;
        EXPECT_EQ(PlayCalls(c.play, "PlayApi_RectangleRegion"),
                  std::vector<std::string>{"PlayApi_RectangleRegion " + port + " [10,20,300,-4]"}) << i;
        // The overlays are drawn by the default play library whatever the vendor.
        EXPECT_EQ(PlayCalls(0, "PlayApi_SetPEARule"),
                  std::vector<std::string>{"PlayApi_SetPEARule " + port + " 1 " + Addr(rule) + " 20 " +
                                           Addr(rule + 180) + " 36 " + Addr(rule + 216) + " 64"}) << i;
        EXPECT_EQ(PlayCalls(0, "PlayApi_SetAnalysiLine"),
                  std::vector<std::string>{"PlayApi_SetAnalysiLine " + port + " 1 7 0 " + Addr(line + 8) + " 740 " +
                                           Addr(line + 748) + " 64"}) << i;
        EXPECT_EQ(PlayCalls(0, "PlayApi_SetHum"),
                  std::vector<std::string>{"PlayApi_SetHum " + port + " 1 " + Addr(hum) + " 84"}) << i;
        // Both logs are emptied, as the next round again expects exactly its own calls.
        for (auto& [number, library] : plays)
            library->Reset();
    }
}

}  // namespace
