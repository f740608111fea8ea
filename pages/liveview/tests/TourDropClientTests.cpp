// A tour plan of the live view's page 0 in the whole client, run from its tool-bar button over 16
// windows of a rurivi-devsim recorder while the recorder drops its connections and comes back twice.
// Also run under ThreadSanitizer: the tour runner's thread, the pump, the login module's reconnects and
// the page meet on the window records. Offscreen: what the windows show is judged by their records and
// the channels' open streams.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "ClientLiveRun.h"

#include "CLiveViewWidget.h"
#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPageHandlers.h"
#include "store/tours/XMLChannel.h"
#include "store/tours/XMLMonitorScheme.h"
#include "store/tours/XMLPlan.h"
#include "store/tours/XMLTask.h"
#include "store/tours/XMLWindow.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"

namespace {

constexpr int kWindows = 16;

class ClientTourDrop : public ::testing::Test {
protected:
    void TearDown() override { CPageHandlers::Get() = CPageHandlers(); }

    // Window w shows channel w and channel w + 16 in turn, each for a second.
    static void AddRound(int devId)
    {
        XMLPlan* plan = COrgDataStore::GetInstance()->GetMonitorScheme()->AddPlan("Round");
        auto* task = new XMLTask(1, "All doors", kWindows, 3600);
        for (int w = 0; w < kWindows; ++w) {
            auto* window = new XMLWindow(unsigned(w));
            window->AddChannel(devId, w, 2, 1, 0);
            window->AddChannel(devId, w + kWindows, 2, 1, 0);
            task->SetWindow(window);
        }
        plan->AddTask(task);
    }
    // Windows that show a channel of their tour whose stream is open.
    static int WindowsOnTour(int devId)
    {
        CLiveWndGuard guard;
        int showing = 0;
        for (int w = 0; w < kWindows; ++w) {
            const CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(0, w);
            LIVE_STREAM_ENTRY entry;
            const bool own = record->channel == w || record->channel == w + kWindows;
            if (record->state == 1 && record->wndKind == 3 && own &&
                COrgDataStore::GetInstance()->GetStreamEntry(
                    QStringLiteral("%1:%2").arg(devId).arg(record->channel).toStdString(), entry) &&
                entry.OpenFlag == 1)
                ++showing;
        }
        return showing;
    }
};

TEST_F(ClientTourDrop, ATourOver16WindowsGoesOnWhileTheRecorderDropsAndReturns)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(2 * kWindows, "160x96", "160x96", 5), &why)) << why;
    AddRound(run.RecorderId());
    CLiveViewWidget& page = run.Page();
    page.slot_updateCmbTourPlan();
    ASSERT_EQ(page.TourCombo()->count(), 1);
    page.TourButton()->click();
    ASSERT_TRUE(page.TourButton()->isChecked());
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return WindowsOnTour(run.RecorderId()) == kWindows; }, 60000))
        << WindowsOnTour(run.RecorderId()) << " of " << kWindows << " windows show a channel of their tour";

    COrgDataStore* store = COrgDataStore::GetInstance();
    const auto loginHandle = [&] {
        DEVICE_INFO* device = store->GetDeviceInfo(run.RecorderId());
        const int64_t handle = device ? device->LoginHandleNow() : 0;
        if (device)
            device->Release();
        return handle;
    };
    for (int round = 1; round <= 2; ++round) {
        const int64_t before = loginHandle();
        run.Devsim().Control("fault Recorder drop");
        // The client may log in again between two looks at the state: a new login handle shows the drop too.
        EXPECT_TRUE(ClientLiveRun::WaitFor(
            [&] { return store->GetDevLoginState(run.RecorderId()) != 2 || loginHandle() != before; }, 30000))
            << "round " << round << ": the drop is noticed";
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return store->GetDevLoginState(run.RecorderId()) == 2; }, 60000))
            << "round " << round << ": logged in again";
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return WindowsOnTour(run.RecorderId()) == kWindows; }, 60000))
            << "round " << round << ": " << WindowsOnTour(run.RecorderId()) << " of " << kWindows << " windows on tour again";
    }
    page.TourButton()->click();
    EXPECT_FALSE(page.TourButton()->isChecked());
    EXPECT_EQ(CGlobalContext::GetInstance()->TourRunning, 0);
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [] {
            CLiveWndGuard guard;
            for (int w = 0; w < kWindows; ++w)
                if (CGlobalContext::GetInstance()->GetWndInfo(0, w)->state != 0)
                    return false;
            return true;
        },
        30000))
        << "the tour's windows close";
}

}   // namespace
