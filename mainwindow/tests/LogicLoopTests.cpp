// The page end of the logic-message loop: numbering, order through the pump, and the routing of
// every response and notification id.
#include "MainWindowTree.h"

#include <cstring>
#include <mutex>
#include <thread>

#include <QFile>
#include <QSignalSpy>

#include "XMLChannel.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "pages/alarms/CAlarmHandle.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/CLiveViewHost.h"

// Drives a FatherTabWidget with logic messages and checks what comes out: the numbers requests
// get, the order of arrival, and the handler or signal each id ends at. Messages take one of two
// ways: posted to the program's mailbox for the window's pump thread, or passed straight to
// OnLogicMsg on the test thread, which makes the result readable as soon as the call returns. A
// response also needs a request saved under the same number. Mailbox, saved requests and page
// handlers are shared by the whole process, so a test must not leave its own behind for the next
// one.
class LogicLoopTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        // The tree comes first: it puts the organisation folder, menu rights and skin paths into
        // the global context before the window is built.
        MainWindowTree::SetUp();
        window = std::make_unique<FatherTabWidget>();
    }
    void TearDown() override
    {
        // The pump stops with the window, before the handlers it reads are reset.
        window.reset();
        // The handlers outlive the test, while the lambdas put into them capture the fixture or a
        // test's locals. Empty ones take their place before those objects go.
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(LogicLoopTest, RequestsAreNumberedInTurnAndNotificationsKeepTheirNumber)
{
    Inner_Msg_t first{}, second{}, notify{};
    first.msgId = second.msgId = 9999;   // the router's own range, answered by nobody
    // SendLogicMsg writes the number it gives into the caller's message, so the checks below can
    // read it from there.
    window->SendLogicMsg(first);
    window->SendLogicMsg(second);
    EXPECT_GT(first.seq, 0u);
    EXPECT_EQ(second.seq, first.seq + 1);
    notify.msgId = 9999;
    notify.msgKind = MsgKind_Notify;
    notify.seq = 4242;
    window->SendLogicMsg(notify);
    EXPECT_EQ(notify.seq, 4242u);
    Inner_Msg_t saved{};
    // TakeRequest finds a request by its number, returns 0 on success and fills the second
    // argument.
    EXPECT_EQ(Program().TakeRequest(second.seq, saved), 0);
    EXPECT_EQ(saved.msgId, 9999u);
    EXPECT_NE(Program().TakeRequest(notify.seq, saved), 0) << "a notification is not saved";
}

TEST_F(LogicLoopTest, AThousandPostsFromOtherThreadsArriveInPostingOrder)
{
    std::vector<int> seen;
    // The pump thread appends to the list while the test thread polls its size.
    std::mutex seenLock;
    // Direct: the collector runs on the pump thread, in dispatch order.
    QObject::connect(window.get(), &FatherTabWidget::sig_searchResult, window.get(),
                     [&](int order, int, int) {
                         std::lock_guard<std::mutex> lock(seenLock);
                         seen.push_back(order);
                     }, Qt::DirectConnection);
    std::mutex postLock;
    int next = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            for (int n = 0; n < 250; ++n) {
                // One lock covers both taking the number and posting. Without it a thread could
                // take 5, be overtaken by the post of 6, and the order would be wrong before the
                // pump saw either.
                std::lock_guard<std::mutex> lock(postLock);
                Inner_Msg_t msg{};
                msg.msgId = 11;
                msg.msgKind = MsgKind_Notify;
                // The running number travels in result and comes back as the first argument of
                // sig_searchResult, the signal for notification 11.
                msg.result = next++;
                Program().PostMsg(msg);
            }
        });
    for (auto& poster : posters)
        poster.join();
    // Four threads post 250 messages each. The assertion also guards the loop below, which indexes
    // all 1000 entries.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(seenLock);
        return seen.size() == 1000;
    }));
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(seen[k], k);
}

// Records where a message ends up. Page handlers write their names into handled, the window's
// signals are caught by spies, and Reached merges both into one list to compare.
class RoutingTest : public LogicLoopTest {
protected:
    void SetUp() override
    {
        LogicLoopTest::SetUp();
        // The pages the routing asks for exist, as they do once the operator opened them; the
        // configuration page's host registers its own handlers, replaced by the recording ones below.
        ASSERT_TRUE(WaitFor([] {
            // This wait has to end before the handlers are replaced, or a page created later could
            // register its own over the recording ones.
            return CGuiCenter::GetInstance()->GetPlayBackWidget() && CGuiCenter::GetInstance()->GetDeviceConfig();
        }));
        CPageHandlers& h = CPageHandlers::Get();
        h.monitorAck = [this](const Inner_Msg_t&, const Inner_Msg_t&) { handled << "monitorAck"; };
        h.monitorNotify = [this](const Inner_Msg_t&) { handled << "monitorNotify"; };
        h.configureAck = [this](const Inner_Msg_t&, const Inner_Msg_t&) { handled << "configureAck"; };
        h.alarmPost = [this](const Inner_Msg_t&) { handled << "alarmPost"; };
        h.playbackAck = [this](const Inner_Msg_t&, const Inner_Msg_t&) { handled << "playbackAck"; };
        h.playbackNotify = [this](const Inner_Msg_t&) { handled << "playbackNotify"; };
        h.playbackWndMessage = [this](int, const QString&) { handled << "playbackWndMessage"; };
        h.remoteCfgGet = [this](uint32_t, int, uint64_t, int) { handled << "remoteCfgGet"; };
        h.remoteCfgSet = [this](uint32_t, int, uint64_t, int) { handled << "remoteCfgSet"; };
        const QMetaObject* meta = window->metaObject();
        // Starting at methodOffset leaves out signals inherited from Qt's classes, which say
        // nothing about routing.
        for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
            const QMetaMethod method = meta->method(m);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // The "2" is the prefix the SIGNAL macro puts before a signature; QSignalSpy expects
            // it in a signature built by hand.
            const QByteArray signature = "2" + method.methodSignature();
            auto spy = std::make_unique<QSignalSpy>(window.get(), signature.constData());
            if (spy->isValid())
                spies.emplace_back(QString::fromLatin1(method.name()), std::move(spy));
        }
    }
    // Returns what was reached since the last call and clears it. Handlers come first, in call
    // order and once per call; signals follow in the window's declaration order, once each however
    // often they were emitted.
    QStringList Reached()
    {
        QStringList reached = handled;
        handled.clear();
        for (auto& spy : spies) {
            // These two signals are cleared but not reported, so a test that cares about one needs
            // its own spy.
            if (spy.first != "sig_showTipMessage" && spy.first != "sig_InsertOperateInfo" && !spy.second->isEmpty())
                reached << spy.first;
            spy.second->clear();
        }
        return reached;
    }
    QStringList Respond(uint32_t id)
    {
        Inner_Msg_t request{};
        request.msgId = id;
        // Saving gives the request its number, which the response must carry to be matched.
        Program().SaveRequest(request);
        Inner_Msg_t response{};
        response.msgId = id;
        response.msgKind = MsgKind_Response;
        response.seq = request.seq;
        // Throws away what earlier events left, so the list holds this dispatch alone.
        Reached();
        window->OnLogicMsg(response);
        const QStringList first = Reached();
        // The first dispatch used up the saved request, so the same response again must reach
        // nothing.
        window->OnLogicMsg(response);
        EXPECT_TRUE(Reached().isEmpty()) << "response " << id << " dispatched twice";
        return first;
    }
    // Needs no saved request. subCode goes into param2 and flags into value2, the fields that
    // decide how id 5 is routed.
    QStringList Notify(uint32_t id, int subCode = 0, int flags = 0)
    {
        Inner_Msg_t msg{};
        msg.msgId = id;
        msg.msgKind = MsgKind_Notify;
        msg.param2 = subCode;
        msg.value2 = flags;
        Reached();
        window->OnLogicMsg(msg);
        return Reached();
    }
    QStringList handled;
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
};

TEST_F(RoutingTest, EveryResponseIdReachesItsHandlerOnce)
{
    QMap<uint32_t, QString> expected;
    for (uint32_t id : {152, 153, 154, 156, 157, 158, 159, 202, 272, 352, 353})
        expected[id] = "monitorAck";
    for (uint32_t id : {252, 253, 254, 255, 256, 257, 259, 260, 261})
        expected[id] = "sig_ptzOnLogicMsgAck";
    expected[262] = "remoteCfgGet";
    expected[263] = "remoteCfgSet";
    // 272 is absent from this run because it belongs to monitorAck above.
    for (uint32_t id : {264, 265, 266, 267, 268, 269, 270, 271, 273})
        expected[id] = "configureAck";
    expected[274] = "sig_ChangeDevInfoResult";
    expected[275] = "sig_ChangeOverNetDevInfoResult";
    expected[277] = "sig_UpgradeResult";
    for (uint32_t id : {402, 403, 404, 405, 406, 409, 410})
        expected[id] = "playbackAck";
    // The sweep covers the gaps too: 155, for example, has no entry and must reach nothing.
    for (uint32_t id = 140; id <= 420; ++id) {
        const QStringList reached = Respond(id);
        if (expected.contains(id))
            EXPECT_EQ(reached, QStringList{expected[id]}) << "response " << id;
        else
            EXPECT_TRUE(reached.isEmpty()) << "response " << id << " reached " << reached.join(",").toStdString();
    }
}

TEST_F(RoutingTest, TheNetworkAnswersHandBackTheKeptLoginRecordAndSettings)
{
    LOGININFO login{};
    login.Row = 7;
    login.DevFac = 10;
    std::strcpy(login.Adress, "192.0.2.15");
    login.Port = 34567;
    std::strcpy(login.UserName, "admin");
    std::strcpy(login.PassWord, "pw");
    struct Seen {
        int result = 0;
        LOGININFO login{};
        QByteArray settings;
    } seen;
    // Copies the settings bytes, because the pointer refers to a slot's by-value argument that is
    // gone after the call.
    auto keep = [&](int result, const LOGININFO& got, const void* settings, size_t size) {
        seen.result = result;
        seen.login = got;
        seen.settings = QByteArray(static_cast<const char*>(settings), int(size));
    };
    // Direct, so that seen is filled before OnLogicMsg returns and the checks follow.
    QObject::connect(window.get(), &FatherTabWidget::sig_ChangeDevInfoResult, window.get(),
                     [&](int result, LOGININFO got, VG_NET_CONFIGURE cfg) { keep(result, got, &cfg, sizeof cfg); },
                     Qt::DirectConnection);
    QObject::connect(window.get(), &FatherTabWidget::sig_ChangeOverNetDevInfoResult, window.get(),
                     [&](int result, LOGININFO got, VG_CONFIG_NET_COMMON cfg) {
                         keep(result, got, &cfg, sizeof cfg);
                     }, Qt::DirectConnection);
    // One success and one failure: the login record and settings must come back with a result of
    // -1 too.
    const struct {
        uint32_t id;
        int32_t result;
        size_t settingsSize;
    } cases[] = {{274, 0, sizeof(VG_NET_CONFIGURE)}, {275, -1, sizeof(VG_CONFIG_NET_COMMON)}};
    for (const auto& c : cases) {
        Inner_Msg_t request{};
        request.msgId = c.id;
        // Neighbouring bytes differ by 7, so settings copied from a wrong offset show up. For 274
        // the bytes start 18, 25, 32 (274 modulo 256 is 18); for 275 they start at 19.
        for (size_t i = 0; i < sizeof request.text1; ++i)
            request.text1[i] = char(i * 7 + c.id);
        // The request keeps the settings in text1 and the raw login record in text2.
        std::memcpy(request.text2, &login, sizeof login);
        Program().SaveRequest(request);
        Inner_Msg_t response{};
        response.msgId = c.id;
        response.msgKind = MsgKind_Response;
        response.seq = request.seq;
        response.result = c.result;
        // Cleared so that the second case cannot pass on values left by the first.
        seen = Seen{};
        window->OnLogicMsg(response);
        EXPECT_EQ(seen.result, c.result) << c.id;
        EXPECT_EQ(std::memcmp(&seen.login, &login, sizeof login), 0) << c.id;
        EXPECT_EQ(seen.settings, QByteArray(request.text1, int(c.settingsSize))) << c.id;
    }
    // The signals also travel queued: the record is known to the meta-type system.
    EXPECT_NE(QMetaType::type("LOGININFO"), int(QMetaType::UnknownType));
}

TEST_F(RoutingTest, AResponseWithoutSavedRequestIsDropped)
{
    Inner_Msg_t response{};
    response.msgId = 152;
    response.msgKind = MsgKind_Response;
    // A number far above those handed out here, so no request is saved under it. With one, 152
    // would reach monitorAck.
    response.seq = 0x7fffff00;
    window->OnLogicMsg(response);
    EXPECT_TRUE(Reached().isEmpty());
}

TEST_F(RoutingTest, EveryNotificationIdReachesItsHandler)
{
    QMap<uint32_t, QString> expected;
    for (uint32_t id : {1, 3, 4, 6, 7, 8, 12, 13, 16, 36})
        expected[id] = "monitorNotify";
    expected[2] = "alarmPost";
    // This holds for the sweep's subCode of 0; with 10 the same id becomes an operation event, as
    // tested below.
    expected[5] = "sig_InsertAlarmInfo";
    expected[9] = "playbackNotify";
    expected[11] = "sig_searchResult";
    expected[17] = "sig_UpdateDevice";
    for (uint32_t id = 19; id <= 27; ++id)
        expected[id] = "sig_DanaResult";
    expected[28] = "sig_DevStutasResult";
    expected[29] = expected[30] = "sig_ReplayChange";
    expected[34] = "sig_AliLoginResult";
    expected[35] = "sig_FreezeChange";
    // 14, 15 and 18 need a matching window, 32 instant playback that is on: none here.
    for (uint32_t id = 0; id <= 40; ++id) {
        const QStringList reached = Notify(id);
        if (expected.contains(id))
            EXPECT_EQ(reached, QStringList{expected[id]}) << "notification " << id;
        else
            EXPECT_TRUE(reached.isEmpty()) << "notification " << id << " reached " << reached.join(",").toStdString();
    }
}

TEST_F(RoutingTest, ALogRecordOfTypeTenIsAnOperationEvent)
{
    // Reached leaves this signal out, hence a spy of its own.
    QSignalSpy operations(window.get(), SIGNAL(sig_InsertOperateInfo(long, QString)));
    // An empty list here shows that no alarm event was raised alongside the operation.
    EXPECT_EQ(Notify(5, 10), QStringList{});
    EXPECT_EQ(operations.size(), 1);
    EXPECT_EQ(Notify(5, 3), QStringList{"sig_InsertAlarmInfo"});
}

TEST_F(RoutingTest, ASystemAlarmFromTheProcessorIsAnAlarmEventNotAnOperation)
{
    QSignalSpy operations(window.get(), SIGNAL(sig_InsertOperateInfo(long, QString)));
    // The flag in value2 outweighs type 10 in param2.
    EXPECT_EQ(Notify(5, 10, CAlarmHandle::kAlarmLogFlag), QStringList{"sig_InsertAlarmInfo"});
    EXPECT_EQ(operations.size(), 0);
}

TEST_F(RoutingTest, RelaysWithAKindEmitOnlyForTheirKinds)
{
    for (int kind = 0; kind < 7; ++kind) {
        window->EmitResetWnd(1, kind);
        window->EmitEnableRefreshWnd(1, true, kind);
    }
    window->EmitLogoutDevice(1, 2, 0);
    window->EmitLogoutDevice(1, 2, 1);
    // A signal counts once however many kinds raised it, and the names stand in declaration order,
    // not call order.
    EXPECT_EQ(Reached(), (QStringList{"sig_resetWnd", "sig_resetAlarmWnd", "sig_EnableRefresWnd",
                                      "sig_PlaybackEnableRefresWnd", "sig_CFGEnableRefresWnd",
                                      "sig_EmapEnableRefresWnd", "sig_LogoutDevice"}));
}

TEST_F(LogicLoopTest, NothingReachesAHandleThatShutDownDeleted)
{
    // Atomic because the handler reads it on the pump thread while the window is being destroyed
    // from the test thread.
    std::atomic<bool> deleted{false};
    std::atomic<int> late{0}, delivered{0};
    CPageHandlers::Get().monitorNotify = [&](const Inner_Msg_t&) {
        ++delivered;
        if (deleted)
            ++late;
    };
    CPageHandlers::Get().shutdown = [&] { deleted = true; };
    // A large backlog makes it likely that the pump is still dispatching when the window goes.
    for (int n = 0; n < 5000; ++n) {
        Inner_Msg_t msg{};
        msg.msgId = 1;
        msg.msgKind = MsgKind_Notify;
        Program().PostMsg(msg);
    }
    // Destroying the window must end the pump before it calls shutdown; a notification handled
    // after that counts as late.
    window.reset();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(late, 0) << "of " << delivered << " delivered";
    Inner_Msg_t rest{};
    // The stopped pump may leave messages in the shared mailbox. They are drained here so the next
    // test's window does not receive them.
    while (Program().TakeMsg(rest) == 0) {
    }
}

TEST_F(LogicLoopTest, APlaybackAnswerFromThePumpReachesThePlaybackHandle)
{
    // The playback page's own handlers are under test here, so the page must exist before the
    // answer is posted.
    ASSERT_TRUE(WaitFor([] { return CGuiCenter::GetInstance()->GetPlayBackWidget() != nullptr; }));
    // A refused download: the handle deletes the file it had begun.
    const QString path = tree.Path("Organization") + "/download.h264";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Inner_Msg_t request{};
    request.msgId = 403;
    request.param1 = 77;   // play id
    request.param2 = 2;    // download by file
    // The saved request carries the path, and the response just the number and result, so the
    // handle can learn the file from the request alone.
    qstrncpy(request.text1, path.toUtf8().constData(), sizeof request.text1);
    Program().SaveRequest(request);
    Inner_Msg_t response{};
    response.msgId = 403;
    response.msgKind = MsgKind_Response;
    response.seq = request.seq;
    response.result = -1;
    Program().PostMsg(response);
    // The answer is handled on another thread, so the file's disappearance is polled for.
    EXPECT_TRUE(WaitFor([&] { return !QFile::exists(path); }));
}

TEST_F(LogicLoopTest, TheLiveViewTourButtonRunsThePlanThroughTheLiveViewHandle)
{
    QSignalSpy showWnd(window.get(), SIGNAL(sig_ChangeShowWnd(int)));
    XMLPlan plan(1, "plan");
    auto* task = new XMLTask(1, "task", 4, 1000);
    for (unsigned w = 0; w < 4; ++w) {
        auto* steps = new XMLWindow(w);
        // Windows count from 0 and the first argument from 1: window 3 gets 4.
        steps->AddChannel(int(w) + 1, 0, 2, 100, 0);
        task->SetWindow(steps);
    }
    plan.AddTask(task);
    CLiveViewHost::Get()->StartTour(&plan);
    // The runner's first step lays out the task's four windows on live page 0.
    ASSERT_TRUE(WaitFor([&] { return !showWnd.isEmpty(); }));
    // The signal's argument is the window count given to the task.
    EXPECT_EQ(showWnd.first().first().toInt(), 4);
    // Stops the tour while the plan, a local of this test, still exists.
    CLiveViewHost::Get()->StopTour();
}
