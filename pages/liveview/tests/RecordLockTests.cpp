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
#include "LockProbe.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CMonitorHandle.h"
#include "logic/LogicMsgIds.h"
#include "testsupport/TempQtFolder.h"

namespace {

class RecordLock : public LiveStoreFixture {
protected:
    // A recorder of four channels at `address`, logged in.
    int AddLoggedInDevice(const char* address, int64_t loginHandle)
    {
        DEVICE_INFO device;
        std::strcpy(device.Adress, address);
        device.TotalChannel = 4;
        device.LoginHandle = loginHandle;
        const int devId = store->AddDevice(&device, false);
        store->SetDevLoginState(devId, 2);
        return devId;
    }

    // The pump's side, at most 400 messages until `stop`: each under the records' lock, as the main
    // window's loop takes it.
    static void PumpWindowStates(CMonitorHandle& handle, int devId, CPlayWndInfo* record,
                                 const std::atomic<bool>& stop)
    {
        Inner_Msg_t opened{};
        opened.msgId = NOTIFY_WINDOW_STATE;
        opened.msgKind = MsgKind_Notify;
        opened.devId = uint32_t(devId);
        opened.param1 = 2;
        opened.param4 = 1;   // window key of page 0, window 1
        opened.value1 = 1;   // a live window
        std::recursive_mutex& lock = CGlobalContext::GetInstance()->WndLock;
        for (int i = 0; i < 400 && !stop; ++i) {
            std::lock_guard<std::recursive_mutex> records(lock);
            record->reconnectWait = true;   // the device dropped off
            handle.OnLogicMsgNotify(&opened);   // and its window plays again
        }
    }
};

TEST_F(RecordLock, ThePumpsWindowStatesAndThePagesPassesTakeTurns)
{
    const int devId = AddLoggedInDevice("127.0.0.70", 5);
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
    std::thread pump([&] { PumpWindowStates(handle, devId, record, stop); });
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

// The tour and the main window call the handle without a lock of their own; the handle takes the
// records' lock itself, so the pump's window states never meet an open or close half done.
TEST_F(RecordLock, TheHandlesOwnCallsAndThePumpsWindowStatesTakeTurns)
{
    const int devId = AddLoggedInDevice("127.0.0.71", 6);
    CGlobalContext* context = CGlobalContext::GetInstance();
    CPlayWndInfo* record = context->GetWndInfo(0, 1);
    record->Reset();

    constexpr uint32_t kTourKind = 3;
    CMonitorHandle handle(context);
    std::atomic<bool> stop{false};
    std::thread pump([&] { PumpWindowStates(handle, devId, record, stop); });
    for (int pass = 0; pass < 400; ++pass) {
        handle.OpenVideo(uint32_t(devId), 2, 1, 1, kTourKind, 1);   // the tour's open
        handle.CloseVideo(1, kTourKind);                             // and its close
        handle.OpenVideo(uint32_t(devId), 2, 1, 1, kTourKind, 1);
        handle.LoginOutDevice(uint32_t(devId), 6, 0);                // the main window drops the device
    }
    stop = true;
    pump.join();

    handle.OpenVideo(uint32_t(devId), 2, 1, 1, kTourKind, 1);
    std::lock_guard<std::recursive_mutex> records(context->WndLock);
    EXPECT_EQ(record->state, 1);
    EXPECT_EQ(record->devId, uint32_t(devId));
    EXPECT_EQ(record->channel, 2);
    EXPECT_EQ(record->wndKind, int(kTourKind));
    record->Reset();
}

// A handle may keep the records of a context of its own; a dialog shown under guards of both
// contexts frees both, and takes both again when it closes.
TEST(LiveWndGuard, ADialogFreesTheLocksOfEveryContextThisThreadHolds)
{
    TempQtFolder tree(QStringLiteral("bin"));
    CGlobalContext other(tree.Base());
    std::recursive_mutex* locks[] = {&CGlobalContext::GetInstance()->WndLock, &other.WndLock};
    {
        CLiveWndGuard process;
        CLiveWndGuard own(other);
        CLiveWndGuard nested;
        for (std::recursive_mutex* lock : locks)
            EXPECT_FALSE(FreeForAnotherThread(*lock));
        {
            CLiveWndGuard::Modal dialog;
            for (std::recursive_mutex* lock : locks)
                EXPECT_TRUE(FreeForAnotherThread(*lock));
            CLiveWndGuard insideTheDialog(other);
            EXPECT_FALSE(FreeForAnotherThread(other.WndLock));
        }
        for (std::recursive_mutex* lock : locks)
            EXPECT_FALSE(FreeForAnotherThread(*lock));
    }
    for (std::recursive_mutex* lock : locks)
        EXPECT_TRUE(FreeForAnotherThread(*lock));
}

}   // namespace
