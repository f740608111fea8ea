// The dispatcher's choices within one id: which window a decode-password message is for, when a
// finished recording or snapshot shows a notice, the text of the P2P import notice; and that a
// closed dispatcher hands nothing on.
#include "MainWindowTree.h"

#include <cstring>

#include <QSignalSpy>

#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CLogicMsgDispatcher.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"

// Feeds hand-made messages straight into OnLogicMsg and watches where they come out: signal spies
// on the window catch what it is told, and the lambdas in CPageHandlers record what the page
// handlers receive. Those handlers sit in one shared object that outlives the fixture, so SetUp
// fills it and TearDown empties it. The two lists only grow, so a test that sends several messages
// clears them or counts on the sum.
class DispatchTest : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        window = std::make_unique<FatherTabWidget>();
        dispatcher = std::make_unique<CLogicMsgDispatcher>(*window);
        CPageHandlers& h = CPageHandlers::Get();
        h.monitorNotify = [this](const Inner_Msg_t& msg) { monitored << msg.msgId; };
        // Notes the id of the request, not of the answer, so an entry also shows that the
        // dispatcher found the saved request again.
        h.monitorAck = [this](const Inner_Msg_t& request, const Inner_Msg_t&) { monitored << request.msgId; };
        h.playbackWndMessage = [this](int wnd, const QString& text) { playbackMessages << qMakePair(wnd, text); };
        // The playback page exists, as it does once the operator opened it.
        ASSERT_TRUE(WaitFor([] { return CGuiCenter::GetInstance()->GetPlayBackWidget() != nullptr; }));
    }
    void TearDown() override
    {
        // The dispatcher was built on a reference to the window, so it goes first. The handlers
        // are then overwritten because their lambdas hold this fixture's address, which is dead
        // after the test.
        dispatcher.reset();
        window.reset();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    static Inner_Msg_t Notify(uint32_t id)
    {
        // Zeroed, so a test sets only the fields it is about; result 0, devId 0 and empty texts
        // are what the others leave in place.
        Inner_Msg_t msg{};
        msg.msgId = id;
        msg.msgKind = MsgKind_Notify;
        return msg;
    }
    static QString Text(const char* key) { return CInitLanguage::GetInstance()->GetString(key); }

    std::unique_ptr<FatherTabWidget> window;
    std::unique_ptr<CLogicMsgDispatcher> dispatcher;
    QList<uint32_t> monitored;
    QList<QPair<int, QString>> playbackMessages;
};

// The live windows a port's stream shows in are found through its decode channel (the live view's end-to-end
// test shows the window told and asked); a live port that no window shows tells nobody, whatever window
// shares its number.
TEST_F(DispatchTest, AWrongDecodePasswordIsToldToTheLiveOrThePlaybackWindow)
{
    // Signatures are matched as text at run time. Keep them in step with the window's signals: a
    // spy that did not connect stays empty, and the zero counts below would then prove nothing.
    QSignalSpy live(window.get(), SIGNAL(sig_SetWndMessage(int, int, QString)));
    QSignalSpy asked(window.get(), SIGNAL(sig_NeedDecodePassword(int, int, int)));
    const QString text = Text("Main.Please input right decode password!");
    Inner_Msg_t msg = Notify(15);
    msg.param1 = 3;
    msg.devId = 1;
    dispatcher->OnLogicMsg(msg);
    EXPECT_EQ(live.size(), 0);
    EXPECT_EQ(asked.size(), 0);
    EXPECT_TRUE(playbackMessages.isEmpty());
    // Port 75 reaches the playback handler as window 0, so the port number is not passed on as it
    // stands. The spies are not cleared in between; their zeros cover both messages.
    msg.param1 = 75;
    dispatcher->OnLogicMsg(msg);
    EXPECT_EQ(live.size(), 0);
    EXPECT_EQ(asked.size(), 0) << "playback windows keep their message alone";
    EXPECT_EQ(playbackMessages, (QList<QPair<int, QString>>{{0, text}}));
}

TEST_F(DispatchTest, FinishedFilesShowANoticeOnlyWhenTheyWereWritten)
{
    // A notice needs both result 0 and a file name. Folder and file are joined with a slash,
    // "/rec" and "a.mp4" giving "/rec/a.mp4", while an empty folder leaves "snap.jpg" without a
    // leading slash.
    const struct {
        uint32_t id;
        int32_t result;
        const char* file;
        const char* folder;
        const char* notice;   // null: none
    } cases[] = {{12, 0, "a.mp4", "/rec", "/rec/a.mp4"},
                 {12, -1, "a.mp4", "/rec", nullptr},
                 {16, 0, "snap.jpg", "", "snap.jpg"},
                 {16, 0, "", "", nullptr},
                 {16, -1, "snap.jpg", "", nullptr}};
    QSignalSpy notices(window.get(), SIGNAL(sig_showTipMessage(QString, int)));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.result << " " << c.file);
        notices.clear();
        monitored.clear();
        Inner_Msg_t msg = Notify(c.id);
        msg.result = c.result;
        std::strcpy(msg.text1, c.file);
        std::strcpy(msg.text2, c.folder);
        dispatcher->OnLogicMsg(msg);
        EXPECT_EQ(monitored, QList<uint32_t>{c.id}) << "the live-view handle hears of it either way";
        if (c.notice)
            EXPECT_EQ(notices, (QList<QList<QVariant>>{{QString(c.notice), 1}}));
        else
            EXPECT_TRUE(notices.isEmpty());
    }
}

TEST_F(DispatchTest, TheP2PImportNoticeSaysWhetherItWorked)
{
    QSignalSpy notices(window.get(), SIGNAL(sig_showTipMessage(QString, int)));
    // The outcome is read from devId: the first message leaves it 0 and brings the success text,
    // the second carries 3 and brings the failure text. Both notices have 0 as their second
    // argument, where those for finished files have 1.
    Inner_Msg_t msg = Notify(33);
    dispatcher->OnLogicMsg(msg);
    msg.devId = 3;
    dispatcher->OnLogicMsg(msg);
    EXPECT_EQ(notices, (QList<QList<QVariant>>{{Text("Device.Successfully to import device for P2P!"), 0},
                                               {Text("Device.Failed to import device for P2P!"), 0}}));
}

TEST_F(DispatchTest, ADroppedAnswerUsesUpItsRequestAndAClosedDispatcherHandsNothingOn)
{
    Inner_Msg_t request{};
    request.msgId = 258;
    Program().SaveRequest(request);
    Inner_Msg_t response{};
    response.msgId = 258;
    response.msgKind = MsgKind_Response;
    // Copied only after SaveRequest, so that the answer carries the number under which the request
    // was saved.
    response.seq = request.seq;
    dispatcher->OnLogicMsg(response);
    Inner_Msg_t kept{};
    // TakeRequest returns 0 when it finds the request, so anything else here means the dispatcher
    // has already taken it.
    EXPECT_NE(Program().TakeRequest(request.seq, kept), 0);

    dispatcher->Close();
    // 152 replaces 258 in both messages, and the request is saved anew because the first was used
    // up. After Close the answer must neither reach a handler nor take the request, which the test
    // can therefore still fetch itself.
    request.msgId = response.msgId = 152;
    Program().SaveRequest(request);
    response.seq = request.seq;
    dispatcher->OnLogicMsg(response);
    dispatcher->OnLogicMsg(Notify(1));
    // Never cleared in this test, so it also shows that the answer to 258 reached neither monitor
    // handler.
    EXPECT_TRUE(monitored.isEmpty());
    EXPECT_EQ(Program().TakeRequest(request.seq, kept), 0) << "the request is left for nobody";
}
