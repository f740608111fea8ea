/*
 * Checks the tour model in memory, without a file: how plan and task ids are given out, what
 * deleting a plan does to the schedules, and how tasks, windows and names behave at their limits.
 * The helpers at the top turn a walk into a list of ids to compare. They use the cursor stored in
 * the object they list, so calling one ends a walk in progress on that object.
 */
#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int> PlanIds(XMLMonitorScheme& store)
{
    std::vector<int> ids;
    for (XMLPlan* plan = store.FirstPlan(); plan; plan = store.NextPlan())
        ids.push_back(plan->GetId());
    return ids;
}

std::vector<unsigned> TaskIds(XMLPlan& plan)
{
    std::vector<unsigned> ids;
    for (XMLTask* task = plan.FirstTask(); task; task = plan.NextTask())
        ids.push_back(task->GetId());
    return ids;
}

// Gives the plan id of each item in list order, with repeats, since a plan may be scheduled more
// than once.
std::vector<int> ItemPlans(XMLProject& project)
{
    std::vector<int> ids;
    for (XMLItemTask* item = project.FirstItem(); item; item = project.NextItem())
        ids.push_back(item->id);
    return ids;
}

}  // namespace

TEST(TourPlanIds, CountUpAndWrapIntoTheSignedByte)
{
    XMLMonitorScheme store;
    EXPECT_EQ(store.AddPlan(nullptr), nullptr);
    EXPECT_EQ(store.AddPlan("first")->GetId(), 1);
    for (int i = 2; i <= 127; ++i)
        store.AddPlan("p");
    // The counter reaches 128 here, which wraps to -128 in a signed byte.
    XMLPlan* plan128 = store.AddPlan("p128");
    EXPECT_EQ(plan128->GetId(), -128);
    EXPECT_EQ(store.GetPlan(-128), plan128);
    // The id asked for is not cut to a byte: if it were, 128 would find the plan with id -128.
    EXPECT_EQ(store.GetPlan(128), nullptr);
    EXPECT_EQ(store.GetPlan(500), nullptr);
    EXPECT_EQ(store.DeletePlan(500), -1);
}

TEST(TourPlanIds, ANewPlanNeverTakesTheIdOfAPlanThatExists)
{
    XMLMonitorScheme store;
    // 256 plans use up the values of a signed byte: 1 to 127, then -128 to -1, then 0.
    for (int i = 0; i < 256; ++i)
        store.AddPlan("p");
    // Every id is taken: no plan can be made, and the counter does not move.
    EXPECT_EQ(store.AddPlan("one too many"), nullptr);
    EXPECT_EQ(store.idCreator, 256u);

    // Free ids 5 and 9: the counter (256 gives id 0, 257 id 1, ...) skips the ids still in use.
    ASSERT_EQ(store.DeletePlan(5), 0);
    ASSERT_EQ(store.DeletePlan(9), 0);
    XMLPlan* a = store.AddPlan("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetId(), 5);
    // 257 to 260 stand for ids 1 to 4, which are in use; 261 - 256 = 5 is free. Plan "b" then
    // passes 262 to 264 and gets 9 from 265.
    EXPECT_EQ(store.idCreator, 261u);
    EXPECT_EQ(store.AddPlan("b")->GetId(), 9);
    const std::vector<int> ids = PlanIds(store);
    // A set drops duplicates, so equal sizes mean that the ids differ.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "no two plans share an id";
    // Deleting by id now hits exactly the plan that was made for it.
    ASSERT_EQ(store.DeletePlan(5), 0);
    EXPECT_EQ(store.GetPlan(5), nullptr);
    EXPECT_EQ(std::string(store.GetPlan(9)->name), "b");
}

TEST(TourPlanIds, DeletingAPlanRemovesOnlyItsScheduleItems)
{
    XMLMonitorScheme store;
    const int first = store.AddPlan("a")->GetId();
    const int second = store.AddPlan("b")->GetId();
    XMLProject* weekday = store.AddProject("weekday");
    XMLProject* weekend = store.AddProject("weekend");
    weekday->AddItem(first, 0, 60);
    weekday->AddItem(second, 60, 120);
    weekday->AddItem(first, 120, 180);
    // No plan 7 exists. AddItem does not check that, and deleting another plan must leave the item
    // alone.
    weekday->AddItem(7, 180, 240);
    weekend->AddItem(first, 0, 1439);
    ASSERT_EQ(store.DeletePlan(first), 0);
    // Both items of the first plan go, though another stands between them, and the rest keep their
    // order.
    EXPECT_EQ(ItemPlans(*weekday), (std::vector<int>{second, 7}));
    EXPECT_TRUE(ItemPlans(*weekend).empty());
    EXPECT_EQ(PlanIds(store), std::vector<int>{second});
    EXPECT_EQ(store.AddProject(nullptr), nullptr);
}

TEST(TourTasks, IdsAreUniqueAndNeverReused)
{
    XMLPlan plan(1, "plan");
    EXPECT_EQ(plan.FirstTask(), nullptr);
    EXPECT_EQ(plan.AddTask(nullptr), -1);
    for (const char* name : {"a", "b", "c"})
        plan.AddTask(new XMLTask(77, name, 4, 10));
    EXPECT_EQ(TaskIds(plan), (std::vector<unsigned>{1, 2, 3})) << "the carried id is replaced";
    EXPECT_EQ(plan.RemoveTask(9), -1);
    EXPECT_EQ(plan.RemoveTask(2), 0);
    // The counter stands at 3 after the removal, so "d" becomes 4 and the freed 2 is not used
    // again.
    plan.AddTask(new XMLTask(0, "d", 4, 10));
    EXPECT_EQ(TaskIds(plan), (std::vector<unsigned>{1, 3, 4}));

    // Positions are exchanged, not ids: 1, 3, 4 becomes 4, 3, 1.
    plan.SwapTasks(0, 2);
    plan.SwapTasks(0, 5);   // outside the list: nothing
    EXPECT_EQ(TaskIds(plan), (std::vector<unsigned>{4, 3, 1}));
    EXPECT_EQ(std::string(plan.FirstTask()->name), "d");
    // After the end the walk stays at the end until it starts again.
    plan.NextTask();
    plan.NextTask();
    EXPECT_EQ(plan.NextTask(), nullptr);
    EXPECT_EQ(plan.NextTask(), nullptr);
    // Besides starting again, this call puts the cursor on task 4, the one removed next.
    EXPECT_NE(plan.FirstTask(), nullptr);
    // Removing the task under the cursor ends the walk instead of leaving it dangling.
    plan.RemoveTask(4);
    EXPECT_EQ(plan.NextTask(), nullptr);
}

TEST(TourTasks, WindowSlotsAndCounts)
{
    XMLTask task(1, "t", 4, 10);
    EXPECT_EQ(task.GetWindow(64), nullptr);
    EXPECT_EQ(task.GetWindow(-1), nullptr);
    // The task was made with a count of 4, but the constructor fills every slot.
    ASSERT_NE(task.GetWindow(63), nullptr);
    EXPECT_EQ(task.GetWindow(63)->GetNumber(), 63u);

    // Both counts are refused before anything changes, so `windows` is still 4 below.
    EXPECT_EQ(task.SetWindowCount(65), -1);
    EXPECT_EQ(task.SetWindowCount(-1), -1);
    EXPECT_EQ(task.windows, 4);
    // Slot 6 lies above the count of 4 and still holds a window. Raising the count must keep it
    // with its channel and not put a new one in its place.
    XMLWindow* kept = task.GetWindow(6);
    kept->AddChannel(1, 0, 1, 5, 0);
    ASSERT_EQ(task.SetWindowCount(9), 0);
    EXPECT_EQ(task.GetWindow(6), kept) << "slots that hold a window keep it";
    task.GetWindow(8)->AddChannel(1, 1, 1, 5, 0);
    // This deletes the windows in slots 4 to 8, among them `kept`, which must not be used from
    // here on.
    ASSERT_EQ(task.SetWindowCount(4), 0);
    for (int slot = 4; slot < 9; ++slot)
        EXPECT_EQ(task.GetWindow(slot), nullptr) << slot;
    ASSERT_EQ(task.SetWindowCount(9), 0);
    EXPECT_EQ(task.GetWindow(8)->GetChannelCount(), 0) << "a released slot gets a fresh window";

    task.GetWindow(0)->AddChannel(3, 0, 1, 5, 0);
    task.SwapWindows(0, 2);
    EXPECT_EQ(task.GetWindow(2)->GetNumber(), 2u);
    EXPECT_EQ(task.GetWindow(2)->GetChannelCount(), 1);
    EXPECT_EQ(task.GetWindow(0)->GetChannelCount(), 0);

    // The task deletes the window that was in slot 1 and owns the replacement, so the test does
    // not delete it.
    auto* replacement = new XMLWindow(1);
    EXPECT_EQ(task.SetWindow(replacement), 0);
    EXPECT_EQ(task.GetWindow(1), replacement);
    // A window on the stack works here because a refused one stays with the caller; had the task
    // taken it, it would later delete it.
    XMLWindow outside(64);
    EXPECT_EQ(task.SetWindow(&outside), -1);
    EXPECT_EQ(task.SetWindow(nullptr), -1);

    task.ClearWindows();
    EXPECT_EQ(task.windows, 0);
    // Clearing leaves null slots, not empty windows.
    EXPECT_EQ(task.GetWindow(0), nullptr);
}

TEST(TourTasks, CloneAndCopyTakeTheWindowsBelowTheCount)
{
    XMLTask source(5, "source", 4, 30);
    // Makes steps with ids 10, 11, 12 and time spans 5, 10, 15.
    for (int step = 0; step < 3; ++step)
        source.GetWindow(0)->AddChannel(10 + step, step, 2, 5 * (step + 1), 0);
    source.GetWindow(5)->AddChannel(99, 0, 1, 1, 0);   // beyond the count: not copied

    XMLTask* clone = source.Clone();
    EXPECT_EQ(clone->GetId(), 5u);
    EXPECT_STREQ(clone->name, "source");
    EXPECT_EQ(clone->time, 30);
    EXPECT_EQ(clone->windows, 4);
    std::vector<int> ids;
    for (XMLChannel* c = clone->GetWindow(0)->FirstChannel(); c; c = clone->GetWindow(0)->NextChannel())
        ids.push_back(c->id);
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 12}));
    EXPECT_NE(clone->GetWindow(0)->FirstChannel(), source.GetWindow(0)->FirstChannel()) << "copies, not shared";
    // The clone has an empty window here, whereas the CopyFrom target below gets null. Clone
    // starts from a count of 0, so CopyFrom does not clear the windows its constructor made.
    EXPECT_EQ(clone->GetWindow(5)->GetChannelCount(), 0);

    XMLTask target(9, "old", 8, 5);
    target.GetWindow(6)->AddChannel(1, 1, 1, 1, 1);
    EXPECT_EQ(target.CopyFrom(nullptr), -1);
    ASSERT_EQ(target.CopyFrom(&source), 0);
    EXPECT_EQ(target.GetWindow(6), nullptr) << "nothing of the old windows stays";
    EXPECT_EQ(target.GetWindow(0)->GetChannelCount(), 3);
    // Copying a task onto itself must return before the clearing, or the three channels would be
    // lost.
    ASSERT_EQ(target.CopyFrom(&target), 0);
    EXPECT_EQ(target.GetWindow(0)->GetChannelCount(), 3) << "a copy onto itself keeps everything";
    // Clone hands its result to the caller, who has to delete it.
    delete clone;
}

TEST(TourWindows, RotationWalksAndSums)
{
    XMLWindow window(0);
    EXPECT_EQ(window.RotateChannel(true), nullptr);
    EXPECT_EQ(window.GetTimeSpanSum(), 0);
    XMLChannel* a = window.AddChannel(1, 0, 1, 10, 0);
    XMLChannel* b = window.AddChannel(1, 1, 1, 20, 0);
    EXPECT_EQ(window.AppendChannel(nullptr), -1);
    XMLChannel* c = new XMLChannel;
    EXPECT_EQ(c->no, -1);
    EXPECT_EQ(c->presetPos, -1);
    c->timeSpan = 5;
    ASSERT_EQ(window.AppendChannel(c), 0);
    // 10 + 20 + 5, so an appended channel counts like one made by AddChannel.
    EXPECT_EQ(window.GetTimeSpanSum(), 35);

    XMLWindow* copy = window.Clone();
    EXPECT_EQ(copy->RotateChannel(true)->timeSpan, 10) << "a cloned window starts with its first step";
    delete copy;

    // The first call gives the first step even with advance set, since there is no current step to
    // leave.
    EXPECT_EQ(window.RotateChannel(true), a);
    const std::vector<XMLChannel*> expected{a, b, c, a, b};
    // Passing false goes back to the first step; the four advances after it give b, c and, past
    // the end, a and b.
    std::vector<XMLChannel*> seen{window.RotateChannel(false)};
    for (int i = 0; i < 4; ++i)
        seen.push_back(window.RotateChannel(true));
    EXPECT_EQ(seen, expected);

    // Summing does not disturb a walk in progress.
    EXPECT_EQ(window.FirstChannel(), a);
    window.GetTimeSpanSum();
    EXPECT_EQ(window.NextChannel(), b);
}

TEST(TourNames, LongNamesAreCutAtACharacterBoundary)
{
    std::string name;
    for (int i = 0; i < 30; ++i)
        name += "\xE6\x97\xA5";   // three bytes each: 90 bytes
    XMLMonitorScheme store;
    XMLPlan* plan = store.AddPlan(name.c_str());
    // 23 characters take 69 bytes and a 24th would need 72, so one of the 70 bytes stays unused.
    EXPECT_EQ(std::string(plan->name), name.substr(0, 69)) << "23 whole characters fit in 70 bytes";
    XMLTask task(1, name.c_str(), 4, 10);
    // This field has room for 63 bytes, which 21 characters fill exactly.
    EXPECT_EQ(std::string(task.name), name.substr(0, 63));
    XMLProject project(name.c_str());
    EXPECT_EQ(std::string(project.name), name.substr(0, 63));
    plan->SetName("short");
    EXPECT_STREQ(plan->name, "short");
}
