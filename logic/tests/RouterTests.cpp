// The router: routing by id range and by receiver, the page callback, notification 101, shut-down.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "RecordingModule.h"
#include "WaitFor.h"
#include "logic/CLogicMdl.h"
#include "logic/LogicMsgIds.h"

namespace {

// The modules the router makes in a test, by module id; reset per test.
std::map<uint32_t, RecordingModule*> g_modules;
// A global because the router takes a plain function pointer for making modules, which has no room
// for test data. Must be set before the router is built, since each module gets the pointer on
// creation.
Journal* g_journal = nullptr;

// These names appear in the journal lines, such as "stop live", which the shut-down test compares
// word for word.
const char* ModuleName(ModuleId_type id)
{
    switch (id) {
    case ModuleId_RealPlay:
        return "live";
    case ModuleId_Login:
        return "login";
    case ModuleId_Configure:
        return "configure";
    case ModuleId_Talk:
        return "talk";
    case ModuleId_Playback:
        return "playback";
    default:
        return "?";
    }
}

// The router owns and deletes the module. The map only keeps a pointer for the tests, which is no
// longer valid once the router is deleted.
CProcessBase* MakeRecordingWorker(ModuleId_type id, CProcessBase* owner)
{
    auto* module = new RecordingModule(owner, ModuleName(id), g_journal);
    g_modules[id] = module;
    return module;
}

// What the page callback received.
struct PageSide {
    std::mutex lock;
    std::vector<Inner_Envelope_t> seen;
    // Number of callbacks running right now; `overlapped` stays true once two have met.
    std::atomic<int> concurrent{0};
    std::atomic<bool> overlapped{false};

    std::vector<Inner_Envelope_t> Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }
};

int PageCallback(Inner_Envelope_t* envelope, void* user)
{
    auto* page = static_cast<PageSide*>(user);
    // fetch_add returns the count before this call, so anything but 0 means another callback is
    // still inside.
    if (page->concurrent.fetch_add(1) != 0)
        page->overlapped = true;
    {
        std::lock_guard<std::mutex> guard(page->lock);
        // Stores a copy, so the test does not depend on the pointer after the callback returns.
        page->seen.push_back(*envelope);
    }
    page->concurrent.fetch_sub(1);
    return 0;
}

Inner_Msg_t Message(uint32_t id, uint32_t kind, uint32_t seq = 0)
{
    Inner_Msg_t msg{};
    msg.msgId = id;
    msg.msgKind = kind;
    msg.seq = seq;
    return msg;
}

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_modules.clear();
        g_journal = &journal;
        // Creates the modules through the function above and fills g_modules, so tests can use the
        // map right after SetUp.
        router = new CLogicMdl(&MakeRecordingWorker);
        router->SetCallback(&PageCallback, &page);
    }
    void TearDown() override
    {
        // Does nothing if the test has already deleted the router and set the pointer to null. The
        // journal is a fixture member and outlives this call, so the modules can still write their
        // last lines.
        delete router;
        g_journal = nullptr;
        g_modules.clear();
    }

    Journal journal;
    PageSide page;
    CLogicMdl* router = nullptr;
};

}  // namespace

// Checks both ends of each range and the ids just outside: 152 and 199 belong to live, 151 and 200
// to the router. 0x80000098 is 152 with the top bit set and must not be taken for 152.
TEST(LogicMessages, IdRangesChooseTheirModule)
{
    const std::pair<uint32_t, ModuleId_type> cases[] = {
        {151, ModuleId_Router},    {152, ModuleId_RealPlay},  {199, ModuleId_RealPlay}, {200, ModuleId_Router},
        {201, ModuleId_Router},    {202, ModuleId_Login},     {249, ModuleId_Login},    {250, ModuleId_Router},
        {252, ModuleId_Configure}, {349, ModuleId_Configure}, {350, ModuleId_Router},   {352, ModuleId_Talk},
        {399, ModuleId_Talk},      {400, ModuleId_Router},    {402, ModuleId_Playback}, {499, ModuleId_Playback},
        {500, ModuleId_Router},    {101, ModuleId_Router},    {0, ModuleId_Router},     {0x80000098u, ModuleId_Router},
    };
    for (const auto& [id, module] : cases)
        EXPECT_EQ(ModuleForMsgId(id), module) << "id " << id;
}

// No results are set, so each module answers -1, and the sender of the answer shows which module
// handled the request.
TEST_F(RouterTest, EachRangeReachesItsModuleAndUnknownRequestsAreAnsweredMinusOne)
{
    const std::pair<uint32_t, ModuleId_type> cases[] = {
        {155, ModuleId_RealPlay}, {199, ModuleId_RealPlay},  {202, ModuleId_Login},    {249, ModuleId_Login},
        {266, ModuleId_Configure}, {349, ModuleId_Configure}, {352, ModuleId_Talk},    {399, ModuleId_Talk},
        {411, ModuleId_Playback}, {499, ModuleId_Playback},
    };
    uint32_t seq = 100;
    for (const auto& [id, module] : cases)
        router->PostFromUI(Message(id, MsgKind_Request, ++seq));
    ASSERT_TRUE(WaitFor([&] { return page.Seen().size() == std::size(cases); }));
    // Five modules answer from their own threads, so answers arrive in any order and are looked up
    // by seq.
    std::map<uint32_t, Inner_Envelope_t> bySeq;
    for (const Inner_Envelope_t& answer : page.Seen())
        bySeq[answer.msg.seq] = answer;
    // Starts again at 100 so that the second pass meets the same numbers: 155 had seq 101, 266 had
    // 105.
    seq = 100;
    for (const auto& [id, module] : cases) {
        const Inner_Envelope_t& answer = bySeq[++seq];
        EXPECT_EQ(answer.msg.msgId, id);
        EXPECT_EQ(answer.msg.msgKind, MsgKind_Response);
        EXPECT_EQ(answer.msg.result, -1);
        EXPECT_EQ(answer.senderId, uint32_t(module)) << "id " << id;
        EXPECT_EQ(answer.receiverId, uint32_t(ModuleId_Page));
        ASSERT_EQ(g_modules[module]->Requests().empty(), false);
    }
    EXPECT_FALSE(page.overlapped);
}

TEST_F(RouterTest, IdsOutsideEveryRangeStayWithTheRouterUnanswered)
{
    for (uint32_t id : {200u, 250u, 350u, 400u, 500u})
        router->PostFromUI(Message(id, MsgKind_Request, id));
    router->PostFromUI(Message(3, MsgKind_Notify));
    // A nonzero result is needed, because 0 would send no answer and the marker would never come
    // back.
    g_modules[ModuleId_RealPlay]->SetResult(160, 5);
    router->PostFromUI(Message(160, MsgKind_Request, 1));   // a marker that does come back
    ASSERT_TRUE(WaitFor([&] { return page.Seen().size() == 1; }));
    // Leaves time for a wrong late answer to arrive before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(page.Seen().size(), 1u);
    EXPECT_EQ(page.Seen()[0].msg.result, 5);
    // Live holds just the marker; neither the ids between the ranges nor the notification with id
    // 3 reached a module.
    for (const auto& [id, module] : g_modules)
        EXPECT_EQ(module->Requests().size() + module->Notifications().size(), id == ModuleId_RealPlay ? 1u : 0u);
}

// One notification from the page becomes two from the router, one to live and one to talk, each
// built afresh with only the device id taken over.
TEST_F(RouterTest, DeviceLoggedOutClosesItsLiveVideosAndItsTalk)
{
    Inner_Msg_t msg = Message(MSG_DEVICE_LOGGED_OUT, MsgKind_Notify);
    msg.devId = 7;
    msg.param1 = 3;
    msg.seq = 9;
    std::strcpy(msg.text1, "not copied");
    router->PostFromUI(msg);
    RecordingModule* live = g_modules[ModuleId_RealPlay];
    RecordingModule* talk = g_modules[ModuleId_Talk];
    ASSERT_TRUE(WaitFor([&] { return live->Notifications().size() == 1 && talk->Notifications().size() == 1; }));
    // Gives a second copy time to turn up, so that the count of one below means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (auto [module, id, receiver] : {std::make_tuple(live, MSG_CLOSE_LOGGED_OUT_VIDEOS, ModuleId_RealPlay),
                                        std::make_tuple(talk, MSG_STOP_LOGGED_OUT_TALK, ModuleId_Talk)}) {
        ASSERT_EQ(module->Notifications().size(), 1u);
        Inner_Envelope_t expected{};
        expected.msg.msgId = id;
        expected.msg.msgKind = MsgKind_Notify;
        expected.msg.devId = 7;
        expected.senderId = ModuleId_Router;
        expected.receiverId = receiver;
        // Compares the whole envelope, so a seq of 9, a param1 of 3 or a text carried over from
        // the original would fail here.
        EXPECT_EQ(std::memcmp(&module->Notifications()[0], &expected, sizeof expected), 0) << "every other field zero";
    }
    for (uint32_t other : {ModuleId_Login, ModuleId_Configure, ModuleId_Playback})
        EXPECT_TRUE(g_modules[other]->Notifications().empty());
}

// Without a target, the request goes to the router as configure's owner, which passes it on to
// login by its receiver. The answer returns the same way with sender and receiver swapped, meets
// the request configure saved, and never touches the page.
TEST_F(RouterTest, EnvelopesBetweenModulesTravelByReceiver)
{
    RecordingModule* configure = g_modules[ModuleId_Configure];
    RecordingModule* login = g_modules[ModuleId_Login];
    login->SetResult(MSG_LOGIN_DEVICE, 2);
    Inner_Envelope_t request{};
    request.msg = Message(MSG_LOGIN_DEVICE, MsgKind_Request);
    request.msg.contextId = 1;
    request.senderId = ModuleId_Configure;
    request.receiverId = ModuleId_Login;
    ASSERT_EQ(configure->SendMsg(request, nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return configure->Responses().size() == 1; }));
    const auto [response, saved] = configure->Responses()[0];
    EXPECT_EQ(response.msg.result, 2);
    EXPECT_EQ(response.senderId, uint32_t(ModuleId_Login));
    EXPECT_EQ(saved.msg.contextId, 1u);
    EXPECT_TRUE(page.Seen().empty());
}

TEST_F(RouterTest, PageEnvelopesWithoutACallbackDisappear)
{
    router->SetCallback(nullptr, nullptr);
    Inner_Envelope_t notice{};
    notice.msg = Message(NOTIFY_WINDOW_STATE, MsgKind_Notify);
    notice.receiverId = ModuleId_Page;
    router->PostMsg(notice);
    // Lets the router handle the first notice while no callback is set; otherwise it could still
    // be waiting and reach the page after all.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    router->SetCallback(&PageCallback, &page);
    // Tells the two notices apart: the single one seen must be this second one.
    notice.msg.param1 = 1;
    router->PostMsg(notice);
    ASSERT_TRUE(WaitFor([&] { return page.Seen().size() == 1; }));
    EXPECT_EQ(page.Seen()[0].msg.param1, 1);
}

TEST_F(RouterTest, ShutDownStopsRouterThenWorkersInOrderAndDeletesLoginLast)
{
    // Keeps each worker busy for 150 ms, so that deleting the router about 60 ms in has to wait
    // for running handlers.
    for (auto& [id, module] : g_modules)
        module->SetHandlerDelay(150);
    for (uint32_t id : {152u, 202u, 252u, 352u, 402u})
        router->PostFromUI(Message(id, MsgKind_Request, id));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));   // every worker is inside its handler
    delete router;
    // Keeps TearDown from deleting it again.
    router = nullptr;
    // All stops come before the first deletion, and "ended" in each delete line shows that no
    // module is deleted while its thread runs. Login is stopped second but deleted last.
    const std::vector<std::string> expected = {
        "stop live",     "stop login",      "stop configure", "stop talk",          "stop playback",
        "delete live ended", "delete configure ended", "delete talk ended", "delete playback ended",
        "delete login ended"};
    EXPECT_EQ(journal.Lines(), expected);
    g_modules.clear();
}

// The first round checks that nothing is lost in normal running, the second that shutting down
// under load repeats no answer.
TEST_F(RouterTest, ManyPostersGetEveryAnswerOnceAndShutDownAnswersNothingTwice)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 250;
    const uint32_t ids[] = {152, 202, 252, 352, 402};
    std::atomic<uint32_t> nextSeq{0};
    // The shared atomic counter gives each request its own seq across all threads. No results are
    // set, so each request gets an answer of -1.
    auto post = [&](int count) {
        for (int n = 0; n < count; ++n)
            router->PostFromUI(Message(ids[n % 5], MsgKind_Request, ++nextSeq));
    };
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back(post, kPerThread);
    for (auto& poster : posters)
        poster.join();
    // All 8 * 250 = 2000 answers must be in before the second round starts.
    ASSERT_TRUE(WaitFor([&] { return page.Seen().size() == size_t(kThreads * kPerThread); }));

    // Shut down while the posters go on; the router object outlives them.
    std::atomic<bool> posting{true};
    posters.clear();
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            while (posting)
                post(10);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The router's thread stops first, then the workers, while posters still call PostFromUI. The
    // object itself is deleted only in TearDown, after they are joined.
    router->Stop(CProcessBase::kWaitForever);
    router->StopAll();
    posting = false;
    for (auto& poster : posters)
        poster.join();

    std::set<uint32_t> answered;
    for (const Inner_Envelope_t& answer : page.Seen()) {
        // insert reports false for a seq already in the set, which is how a second answer is
        // found.
        EXPECT_TRUE(answered.insert(answer.msg.seq).second) << "seq " << answer.msg.seq << " answered twice";
        EXPECT_LE(answer.msg.seq, nextSeq.load());
    }
    // Only seqs 1 to 2000 must be answered. Later ones were posted around the shut-down and may go
    // unanswered.
    for (uint32_t seq = 1; seq <= uint32_t(kThreads * kPerThread); ++seq)
        ASSERT_TRUE(answered.count(seq)) << "seq " << seq << " lost";
    EXPECT_FALSE(page.overlapped);
}
