// The main window's pump thread hands the page the logic layer's answers and notifications while the
// GUI thread works on the same window record: the page takes each over to the GUI thread whole, so
// the two never meet in the record (run under ThreadSanitizer by scripts/test.sh).
#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "CPlayBackWidget.h"
#include "CPlaybackMenuwnd.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPlaybackStore.h"
#include "logic/LogicMsgIds.h"
#include "logic/Series_Play_Info_t.h"
#include "testsupport/QtEventWait.h"

namespace {

constexpr uint32_t kPlayId = 4711;
constexpr int kMessages = 300;

Inner_Msg_t PositionOfFilePlay(int position)
{
    Inner_Msg_t msg;
    std::memset(&msg, 0, sizeof msg);
    msg.msgId = NOTIFY_PLAYBACK_EVENT;
    msg.msgKind = MsgKind_Notify;
    msg.param1 = 3;   // position
    msg.param2 = 0;   // a playback by file
    msg.devId = kPlayId;
    msg.value1 = position;
    return msg;
}

Inner_Msg_t AnswerOfUnknownSearch(Inner_Msg_t* request)
{
    std::memset(request, 0, sizeof *request);
    request->msgId = MSG_SEARCH_RECORDS;
    request->param1 = 999999;   // a query the store does not hold
    Inner_Msg_t response;
    std::memset(&response, 0, sizeof response);
    response.msgKind = MsgKind_Response;
    return response;
}

}  // namespace

TEST(PlaybackHandOver, ThePumpsAnswersAndNotificationsAreHandledOnTheGuiThread)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlayBackWidget page;
    CPlayWndInfo* record = context->GetPlaybackWndInfo(0);
    record->Reset();
    record->state = 2;
    record->playId = kPlayId;
    context->ActivePlaybackWnd = 0;
    Series_Play_Info_t play;
    play.window = 0;
    play.playId = kPlayId;
    CPlaybackStore::GetInstance()->SetFilePlayInfo(kPlayId, &play);

    QThread* gui = QThread::currentThread();
    int positions = 0, answers = 0;
    bool elsewhere = false;
    QObject::connect(&page, &CPlayBackWidget::sig_wndPose, [&](int, unsigned long, bool) {
        elsewhere |= QThread::currentThread() != gui;
        ++positions;
    });
    QObject::connect(page.DevicePane(), &CPlaybackMenuwnd::sig_EnableSearch, [&](bool) {
        elsewhere |= QThread::currentThread() != gui;
        ++answers;
    });

    std::atomic<int> sent{0};
    std::thread pump([&] {
        for (int i = 0; i < kMessages; ++i) {
            page.OnLogicMsgNotify(PositionOfFilePlay(i));
            Inner_Msg_t request;
            const Inner_Msg_t response = AnswerOfUnknownSearch(&request);
            page.OnLogicMsgAck(request, response);
            ++sent;
        }
    });
    // Meanwhile the GUI thread changes the record as a seek and its answer do.
    while (sent < kMessages) {
        record->seekTime = 0;
        record->waiting = false;
        QCoreApplication::processEvents();
    }
    pump.join();
    EXPECT_TRUE(WaitWithEvents([&] { return positions == kMessages && answers == kMessages; }, 20000))
        << positions << " positions, " << answers << " answers";
    EXPECT_FALSE(elsewhere) << "handled on the pump thread";
    CPlaybackStore::GetInstance()->DelFilePlayInfo(kPlayId);
    record->Reset();
}
