// The window records are changed by the live-view handle on the main window's pump thread while the
// live page reads and changes them on the GUI thread. The pump holds the context's window lock for
// each message, as the main window's loop does; the page takes the same lock, so the two never
// meet inside a record (run under ThreadSanitizer by scripts/test.sh).
#include <QMenu>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "CLiveViewWidget.h"
#include "LiveStoreFixture.h"
#include "app/CPlayWndInfo.h"
#include "logic/CMonitorHandle.h"
#include "logic/LogicMsgIds.h"

namespace {

class RecordLock : public LiveStoreFixture {};

TEST_F(RecordLock, ThePumpsWindowStatesAndThePagesPassesTakeTurns)
{
    DEVICE_INFO device;
    std::strcpy(device.Adress, "127.0.0.70");
    device.TotalChannel = 4;
    device.LoginHandle = 5;
    const int devId = store->AddDevice(&device, false);
    store->SetDevLoginState(devId, 2);
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlayWndInfo* record = context->GetWndInfo(0, 1);
    record->Reset();
    record->state = 1;
    record->wndKind = 1;
    record->devId = uint32_t(devId);
    record->channel = 2;

    CLiveViewWidget page(0);
    CMonitorHandle handle(context);
    std::atomic<bool> stop{false};
    std::thread pump([&] {
        Inner_Msg_t opened{};
        opened.msgId = NOTIFY_WINDOW_STATE;
        opened.msgKind = MsgKind_Notify;
        opened.devId = uint32_t(devId);
        opened.param1 = 2;
        opened.param4 = 1;   // window key of page 0, window 1
        opened.value1 = 1;   // a live window
        for (int i = 0; i < 400 && !stop; ++i) {
            std::lock_guard<std::recursive_mutex> records(context->WndLock);
            record->reconnectWait = true;   // the device dropped off
            handle.OnLogicMsgNotify(&opened);   // and its window plays again
        }
    });
    int passes = 0;
    for (; passes < 400; ++passes) {
        page.slot_TimerOut();
        QMenu menu;
        page.BuildWindowMenu(1, menu);
        page.slot_setDecVoice(1, 30);
    }
    stop = true;
    pump.join();
    EXPECT_EQ(passes, 400);
    std::lock_guard<std::recursive_mutex> records(context->WndLock);
    EXPECT_FALSE(record->reconnectWait) << "the last window state cleared the flag";
    EXPECT_EQ(record->title, QStringLiteral("127.0.0.70:") + store->GetChannelName(devId, 2));
    record->Reset();
}

}   // namespace
