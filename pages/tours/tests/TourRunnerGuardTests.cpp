// The tour runner stepping a plan on its own thread while the task list reorders, renames, deletes and
// shows that plan's tasks on the GUI thread (also under ThreadSanitizer).
#include "TourPageFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "CTaskItem.h"
#include "CTasksWidget.h"
#include "XMLChannel.h"
#include "logic/CProcessMonitorProject.h"
#include "logic/IMonitorProjectHandler.h"
#include "widgets/CDoubleLabel.h"

namespace {

// A page of windows that is never busy and shows whatever the runner opens.
class CountingPage : public IMonitorProjectHandler {
public:
    bool IsWndBusy(int) override { return false; }
    int ResetWnds(int) override { return 0; }
    void GetWndChannelKey(QString& key, int) override { key.clear(); }
    int OpenWndVideo(const XMLChannel*, int) override
    {
        ++opened;
        return 0;
    }
    int CloseWndVideo(uint32_t, uint32_t, int) override { return 0; }
    std::atomic<int> opened{0};
};

using TourRunnerGuard = TourPageFixture;

TEST_F(TourRunnerGuard, TheRunnerStepsThePlanWhileTheTaskListChangesIt)
{
    XMLPlan* plan = PlanWithTasks("Lobby", {"a", "b", "c", "d", "e", "f"});
    for (XMLTask* task : plan->Tasks()) {
        task->time = 1;
        task->GetWindow(0)->AddChannel(devId, 0, 2, 1, 0);
    }
    CTasksWidget tasks;
    tasks.SetPlan(plan);
    CountingPage page;
    CProcessMonitorProject runner(&page);
    runner.SetPlan(plan, true);

    // The tour steps a second of its clock at a time for as long as the list keeps changing the plan.
    std::atomic<bool> done{false};
    std::atomic<uint32_t> stepped{0};
    std::thread tour([&] {
        for (uint32_t now = 1; !done || now < 4; ++now) {
            runner.RunStep(now);
            stepped = now;
        }
    });
    // Every kind of change the list makes, over and over.
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        CTaskItem* first = tasks.Tile(0);
        CTaskItem* last = tasks.Tile(int(plan->Tasks().size()) - 1);
        tasks.slot_swap(reinterpret_cast<qlonglong>(first), reinterpret_cast<qlonglong>(last));
        emit first->NameLabel()->sig_openedit();
        first->NameEdit()->setText(QString("renamed %1").arg(round));
        QTest::keyClick(first->NameEdit(), Qt::Key_Return);
        if (plan->Tasks().size() > 2)
            tasks.Tile(1)->DeleteButton()->click();
        tasks.SetPlan(plan);
        QApplication::processEvents();
    }
    done = true;
    tour.join();
    EXPECT_GE(stepped.load(), 3u);
    EXPECT_GE(page.opened.load(), 1) << "the tour opened its windows";
    ASSERT_NE(runner.Task(), nullptr);
    EXPECT_EQ(runner.Task()->windows, 4);
    ASSERT_EQ(plan->Tasks().size(), 2u);
    EXPECT_STREQ(plan->Tasks().back()->name, "renamed 299") << "the last rename reached the last tile's task";
}

}  // namespace
