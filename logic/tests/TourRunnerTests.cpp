// The tour runner stepping through plans with an injected clock, and the page-0 handler posting its
// live-view calls to the GUI thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "WaitFor.h"
#include "XMLChannel.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CProcessMonitorProject.h"
#include "logic/CProjectCommandHandler.h"
#include "logic/ITourLiveView.h"
#include "testsupport/TempQtFolder.h"

namespace {

// A page of windows that shows whatever it is asked to, and notes every call.
class FakePage : public IMonitorProjectHandler {
public:
    struct Wnd {
        std::string key;
        bool busy = false;
    };
    std::vector<std::string> calls;
    Wnd wnds[8];

    bool IsWndBusy(int wnd) override { return wnd >= 8 || wnds[wnd].busy; }
    int ResetWnds(int count) override
    {
        calls.push_back("reset " + std::to_string(count));
        for (int i = 0; i < count && i < 8; ++i)
            wnds[i].key.clear();
        return 0;
    }
    void GetWndChannelKey(QString& key, int wnd) override { key = QString::fromStdString(wnds[wnd].key); }
    int OpenWndVideo(const XMLChannel* step, int wnd) override
    {
        wnds[wnd].key = std::to_string(step->id) + ":" + std::to_string(step->no);
        calls.push_back("open " + std::to_string(wnd) + " " + wnds[wnd].key);
        return 0;
    }
    int CloseWndVideo(uint32_t device, uint32_t channel, int wnd) override
    {
        calls.push_back("close " + std::to_string(wnd) + " " + std::to_string(device) + ":" + std::to_string(channel));
        return 0;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

XMLTask* Task(unsigned id, int windows, int time, std::vector<std::vector<std::pair<int, int>>> steps)
{
    auto* task = new XMLTask(id, "task", windows, time);
    for (size_t w = 0; w < steps.size(); ++w) {
        auto* window = new XMLWindow(unsigned(w));
        for (auto [device, dwell] : steps[w])
            window->AddChannel(device, 0, 2, dwell, 0);
        task->SetWindow(window);
    }
    return task;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(TourRunner, EachWindowRotatesThroughItsChannelsByTheirDwellTimes)
{
    XMLPlan plan(1, "plan");
    plan.AddTask(Task(1, 4, 1000, {{{1, 5}, {2, 10}}, {{3, 5}}}));
    FakePage page;
    CProcessMonitorProject runner(&page);
    runner.SetPlan(&plan, true);

    runner.RunStep(100);
    EXPECT_EQ(page.Take(), (Calls{"reset 4", "open 0 1:0", "open 1 3:0"})) << "every window opens at once";
    runner.RunStep(104);
    EXPECT_EQ(page.Take(), Calls{});
    runner.RunStep(105);
    EXPECT_EQ(page.Take(), Calls{"open 0 2:0"}) << "A's 5 s are over; the single channel stays";
    runner.RunStep(114);
    EXPECT_EQ(page.Take(), Calls{});
    runner.RunStep(115);
    EXPECT_EQ(page.Take(), Calls{"open 0 1:0"}) << "B's 10 s are over";

    page.wnds[1].key.clear();   // the single channel's video went away
    runner.RunStep(125);
    EXPECT_EQ(page.Take(), (Calls{"open 0 2:0", "open 1 3:0"}));
}

TEST(TourRunner, TasksFollowEachOtherAndThePlanStartsOver)
{
    XMLPlan plan(1, "plan");
    plan.AddTask(Task(1, 1, 20, {{{1, 100}}}));
    plan.AddTask(Task(2, 2, 30, {{{2, 100}}, {{3, 100}}}));
    FakePage page;
    CProcessMonitorProject runner(&page);
    runner.SetPlan(&plan, true);

    runner.RunStep(0);
    EXPECT_EQ(page.Take(), (Calls{"reset 1", "open 0 1:0"}));
    runner.RunStep(19);
    EXPECT_EQ(page.Take(), Calls{});
    runner.RunStep(20);
    EXPECT_EQ(page.Take(), (Calls{"close 0 1:0", "reset 2", "open 0 2:0", "open 1 3:0"}));
    page.wnds[1].busy = true;   // the user put live video there
    runner.RunStep(50);
    EXPECT_EQ(page.Take(), (Calls{"close 0 2:0", "reset 1", "open 0 1:0"}))
        << "the busy window is not closed; back to the first task";
    page.wnds[1].busy = false;

    runner.Stop();
    EXPECT_EQ(page.Take(), Calls{"close 0 1:0"});
    EXPECT_EQ(runner.Task(), nullptr);
}

TEST(TourRunner, APlanWithoutTasksKeepsTheRunnerIdle)
{
    XMLPlan plan(1, "empty");
    FakePage page;
    CProcessMonitorProject runner(&page);
    runner.SetPlan(&plan, true);
    runner.RunStep(0);
    runner.RunStep(5);
    EXPECT_EQ(page.Take(), Calls{});
    plan.AddTask(Task(1, 1, 10, {{{4, 10}}}));
    runner.RunStep(6);
    EXPECT_EQ(page.Take(), (Calls{"reset 1", "open 0 4:0"}));
}

TEST(TourRunner, KeepsItsPlaceInThePlanWhateverElseWalksOrDeletesItsTasks)
{
    XMLPlan plan(1, "plan");
    for (unsigned t = 1; t <= 4; ++t)
        plan.AddTask(Task(t, 1, 10, {{{int(t), 100}}}));
    FakePage page;
    CProcessMonitorProject runner(&page);
    runner.SetPlan(&plan, true);
    runner.RunStep(0);
    EXPECT_EQ(page.Take(), (Calls{"reset 1", "open 0 1:0"}));

    // The task list walks the running plan to show its tiles.
    for (XMLTask* task = plan.FirstTask(); task; task = plan.NextTask()) {
    }
    struct Step {
        const char* what;
        unsigned removed;   // task removed before the step, 0 for none
        Calls calls;
    };
    const Step steps[] = {
        {"a walk of the plan does not move the tour", 0, {"close 0 1:0", "reset 1", "open 0 2:0"}},
        {"the running task deleted: the one after it follows", 2, {"close 0 2:0", "reset 1", "open 0 3:0"}},
        {"the next task deleted: it is skipped", 4, {"close 0 3:0", "reset 1", "open 0 1:0"}},
        {"the last one left runs on", 3, {"close 0 1:0", "reset 1", "open 0 1:0"}},
    };
    uint32_t now = 0;
    for (const Step& step : steps) {
        if (step.removed)
            ASSERT_EQ(plan.RemoveTask(step.removed), 0);
        now += 10;
        runner.RunStep(now);
        EXPECT_EQ(page.Take(), step.calls) << step.what;
        ASSERT_NE(runner.Task(), nullptr);
        EXPECT_STREQ(runner.Task()->name, "task") << "the runner's copy outlives the deleted task";
    }
}

namespace {

// The live view, noting the calls and the thread that made them.
class FakeLiveView : public ITourLiveView {
public:
    void OpenVideo(uint32_t devId, uint32_t channel, uint32_t stream, int32_t wndKey, uint32_t kind,
                   uint32_t autoSwitch) override
    {
        Note("open " + std::to_string(devId) + ":" + std::to_string(channel) + " stream " + std::to_string(stream) +
             " wnd " + std::to_string(wndKey) + " kind " + std::to_string(kind) + " auto " + std::to_string(autoSwitch));
    }
    void CloseVideo(int32_t wndKey, uint32_t kind) override
    {
        Note("close " + std::to_string(wndKey) + " kind " + std::to_string(kind));
    }
    void ChangeShowWnd(int32_t count) override { Note("show " + std::to_string(count)); }

    std::vector<std::string> calls;
    bool offThread = false;

private:
    void Note(const std::string& line)
    {
        offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        calls.push_back(line);
    }
};

// The program's handler with a live view on this (the GUI) thread and the records of a context of
// its own.
class TourHandler : public ::testing::Test {
protected:
    TourHandler() : app(argc, argv), context(tree.Base()), handler(&view, &app, context) {}

    CPlayWndInfo& Record(int wnd) { return *context.GetWndInfo(0, wnd); }
    // A task of two windows, channel 7 in one and 8 in the other, run until the live view had at
    // least `calls` calls; every posted call has arrived when it returns.
    void RunTour(size_t calls)
    {
        XMLPlan plan(1, "plan");
        plan.AddTask(Task(1, 2, 100, {{{7, 100}}, {{8, 100}}}));
        handler.Runner().SetPlan(&plan, true);
        handler.Runner().Start();
        EXPECT_TRUE(WaitFor([&] {
            app.processEvents();
            return view.calls.size() >= calls;
        }));
        handler.Runner().Stop();
        app.processEvents();
    }

    int argc = 1;
    char name[5] = "tour";
    char* argv[2] = {name, nullptr};
    QCoreApplication app;
    TempQtFolder tree{QStringLiteral("bin")};
    CGlobalContext context;
    FakeLiveView view;
    CProjectCommandHandler handler;
};

}  // namespace

TEST_F(TourHandler, TheRunnersCallsReachTheLiveViewOnTheGuiThread)
{
    RunTour(6);
    ASSERT_GE(view.calls.size(), 6u);
    EXPECT_FALSE(view.offThread);
    EXPECT_EQ(std::vector<std::string>(view.calls.begin(), view.calls.begin() + 6),
              (std::vector<std::string>{"close 0 kind 1", "show 2", "close 1 kind 1", "show 2",
                                        "open 7:0 stream 2 wnd 0 kind 3 auto 1", "open 8:0 stream 2 wnd 1 kind 3 auto 1"}));

    Record(0).state = 1;
    Record(0).wndKind = 1;   // live video that is not the tour's
    EXPECT_TRUE(handler.IsWndBusy(0));
    EXPECT_FALSE(handler.IsWndBusy(1));
    EXPECT_TRUE(handler.IsWndBusy(CPlayWndTables::kLiveWnds)) << "no record";
    Record(1).state = 1;
    Record(1).wndKind = 3;
    Record(1).devId = 8;
    EXPECT_FALSE(handler.IsWndBusy(1));
    QString key;
    handler.GetWndChannelKey(key, 1);
    EXPECT_EQ(key, "8:0");
    handler.GetWndChannelKey(key, 5);
    EXPECT_TRUE(key.isEmpty());
}

// The pump keeps window 1 filled with live video of its own, writing its record under the lock
// while the tour steps; the tour leaves the window alone and reads it under the same lock.
TEST_F(TourHandler, TheTourReadsTheRecordsTheLiveViewChangesUnderTheirLock)
{
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    auto fillWithLiveVideo = [this] {
        CLiveWndGuard records(context);
        Record(1).state = 1;
        Record(1).wndKind = 1;
        Record(1).devId = 9;
    };
    fillWithLiveVideo();
    std::thread pump([&] {
        while (!stop) {
            fillWithLiveVideo();
            writes.fetch_add(1, std::memory_order_relaxed);   // no order: the lock alone gives it
        }
    });
    while (writes.load(std::memory_order_relaxed) == 0) {
    }

    RunTour(5);
    stop = true;
    pump.join();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"close 0 kind 1", "show 2", "close 1 kind 1", "show 2",
                                                    "open 7:0 stream 2 wnd 0 kind 3 auto 1"}));
}

// A call posted on the runner's thread reaches the live view with what the runner put into it.
// The posted events are sent here without the event loop, whose wake-up read would order the two
// threads by chance and so hide a hand-over the thread sanitizer cannot follow.
TEST_F(TourHandler, ACallPostedOnTheRunnersThreadIsHandedOverWhole)
{
    const XMLChannel step(7, 2, 1, 100, 0);
    Record(4).state = 1;
    Record(4).wndKind = 3;   // the tour's
    std::atomic<bool> posted{false};
    std::thread runner([&] {
        handler.OpenWndVideo(&step, 3);
        handler.CloseWndVideo(7, 2, 4);
        posted.store(true, std::memory_order_relaxed);   // no order: the hand-over alone gives it
    });
    while (!posted.load(std::memory_order_relaxed)) {
    }
    QCoreApplication::sendPostedEvents();
    runner.join();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"open 7:2 stream 1 wnd 3 kind 3 auto 1", "close 4 kind 1"}));
}
