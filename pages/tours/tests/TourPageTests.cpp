// The tour plan page and its task list on a real organisation store: plans added, renamed, ticked and
// deleted, tasks added, edited, deleted, renamed and reordered, each change in the tour plan file.
#include "TourPageFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "CTaskEditDialog.h"
#include "CTaskItem.h"
#include "CTasksWidget.h"
#include "CTourTaskWidget.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "widgets/CDoubleButton.h"
#include "widgets/CDoubleLabel.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIconButton.h"

namespace {

// The search goes through the whole widget tree under the page, so a hint raised by a nested
// widget counts too, shown or not.
int Hints(QWidget* page)
{
    return page->findChildren<CHintDialog*>().size();
}

class TourPage : public TourPageFixture {
protected:
    // Each test puts its plans in the store before calling this, because the page is expected to
    // list them as soon as it is built.
    std::unique_ptr<CTourTaskWidget> NewPage()
    {
        auto page = std::make_unique<CTourTaskWidget>();
        page->resize(1280, 800);
        page->show();
        return page;
    }
};

TEST_F(TourPage, AddingAPlanListsItCurrentAndSavesIt)
{
    PlanWithTasks("Lobby", {"a"});
    auto page = NewPage();
    // The spy is attached after construction, so whatever the page announces while it is being
    // built is not counted.
    QSignalSpy announced(page.get(), &CTourTaskWidget::sig_updatecmb);
    ASSERT_EQ(page->PlanList()->count(), 1);
    EXPECT_EQ(page->PlanList()->currentRow(), -1) << "no plan is current after construction";
    EXPECT_TRUE(page->Tasks()->Widgets().isEmpty());

    page->AddButton()->click();
    ASSERT_EQ(page->PlanList()->count(), 2);
    // Row 0 is Lobby, so the added plan is expected behind it, in row 1.
    QListWidgetItem* item = page->PlanList()->item(1);
    EXPECT_EQ(item->text(), "New Tour Plan");
    EXPECT_EQ(item->checkState(), Qt::Unchecked);
    EXPECT_EQ(page->PlanList()->currentItem(), item);
    EXPECT_EQ(page->PlanName()->text(), "New Tour Plan");
    // Comparing pointers shows that the list item, the store and the task list all refer to one
    // plan object, not to copies that could drift apart.
    XMLPlan* plan = CTourTaskWidget::PlanOf(item);
    ASSERT_EQ(plan, Scheme()->Plans().back());
    EXPECT_EQ(page->Tasks()->Plan(), plan);
    // A plan without tasks and no plan at all differ: the first leaves one widget, the second,
    // checked above, leaves none.
    ASSERT_EQ(page->Tasks()->Widgets().size(), 1) << "only the add button";
    EXPECT_EQ(page->Tasks()->Widgets().first()->objectName(), "btnAddTask");
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(TourFile().contains("<Plan idPlan=\"2\" name=\"New Tour Plan\""));
}

TEST_F(TourPage, RenamingTheCurrentPlanReachesTheStoreTheLabelAndTheFile)
{
    PlanWithTasks("Lobby", {"a"});
    PlanWithTasks("Yard", {});
    auto page = NewPage();
    QSignalSpy announced(page.get(), &CTourTaskWidget::sig_updatecmb);
    page->PlanList()->setCurrentRow(1);
    EXPECT_EQ(page->PlanName()->text(), "Yard");
    // QListWidget emits itemChanged for setText just as it does for an edit made in place, so the
    // rename needs no open editor.
    page->PlanList()->item(1)->setText(QString::fromUtf8("Hof Süd"));
    // The store keeps the name as UTF-8 bytes, in which the umlaut takes two; the comparison is
    // byte by byte.
    EXPECT_STREQ(Scheme()->Plans().back()->name, "Hof Süd");
    EXPECT_EQ(page->PlanName()->text(), QString::fromUtf8("Hof Süd"));
    EXPECT_TRUE(TourFile().contains("name=\"Hof Süd\""));
    // The spy was already listening when row 1 became current, so a count of one also shows that
    // selecting a plan announces nothing.
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(TourPage, TheTickAllBoxFollowsTheTicksAndTicksEveryPlan)
{
    for (const char* name : {"a", "b", "c"})
        PlanWithTasks(name, {});
    auto page = NewPage();
    QListWidget* list = page->PlanList();
    struct Case {
        std::vector<int> ticked;
        Qt::CheckState box;
    };
    // With three plans, no tick gives an empty box, row 1 alone a partial one, and rows 0 to 2 a
    // full one.
    const Case cases[] = {{{}, Qt::Unchecked}, {{1}, Qt::PartiallyChecked}, {{0, 1, 2}, Qt::Checked}};
    for (const Case& c : cases) {
        // Every row is set in every case, so no tick is left over from the case before.
        for (int row = 0; row < 3; ++row) {
            const bool tick = std::find(c.ticked.begin(), c.ticked.end(), row) != c.ticked.end();
            list->item(row)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        }
        // Row 0 is passed whichever rows were ticked. In the second case it is itself unticked and
        // the box must still be partial, so the state has to come from the whole list and not from
        // the item handed over.
        page->slot_onListItemCheckChange(list->item(0));
        EXPECT_EQ(page->TickAll()->checkState(), c.box) << c.ticked.size() << " ticked";
    }
    // The last case left the box checked, and a click would then untick it; clearing it first
    // makes the click a tick.
    page->TickAll()->setCheckState(Qt::Unchecked);
    page->TickAll()->click();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked);
}

// Of a, b, c and d, the last three are ticked while c is the running plan, so b and d go and c
// stays with a.
TEST_F(TourPage, DeletingTakesTheTickedPlansButNeverTheRunningOne)
{
    for (const char* name : {"a", "b", "c", "d"})
        PlanWithTasks(name, {"t"});
    XMLPlan* running = *std::next(Scheme()->Plans().begin(), 2);
    // This pointer alone marks a plan as running; no runner is started here.
    CGlobalContext::GetInstance()->TourPlan = running;
    auto page = NewPage();
    QSignalSpy announced(page.get(), &CTourTaskWidget::sig_updatecmb);
    // The current plan, b, is one of those to be deleted, which forces the task list to move to
    // another plan.
    page->PlanList()->setCurrentRow(1);
    for (int row : {1, 2, 3})
        page->PlanList()->item(row)->setCheckState(Qt::Checked);
    // Selecting and ticking may have announced something; from here only the deletion counts.
    announced.clear();
    page->DeleteButton()->click();

    ASSERT_EQ(page->PlanList()->count(), 2);
    EXPECT_EQ(page->PlanList()->item(0)->text(), "a");
    EXPECT_EQ(page->PlanList()->item(1)->text(), "c");
    EXPECT_EQ(page->PlanList()->item(1)->checkState(), Qt::Checked) << "the running plan stays ticked";
    ASSERT_EQ(Scheme()->Plans().size(), 2u);
    EXPECT_EQ(Scheme()->Plans().back(), running);
    EXPECT_EQ(Hints(page.get()), 1) << "one hint for the refused plan";
    EXPECT_EQ(page->Tasks()->Plan(), CTourTaskWidget::PlanOf(page->PlanList()->currentItem()))
        << "the task list never shows a released plan";
    EXPECT_EQ(announced.count(), 1);
    const QByteArray file = TourFile();
    EXPECT_TRUE(file.contains("name=\"a\"") && file.contains("name=\"c\""));
    EXPECT_FALSE(file.contains("name=\"b\"") || file.contains("name=\"d\""));

    // Nothing ticked: nothing goes, the file is still written and the plans announced.
    QFile::remove(files.Path(XMLMonitorScheme::kFileName));
    for (int row : {0, 1})
        page->PlanList()->item(row)->setCheckState(Qt::Unchecked);
    announced.clear();
    page->DeleteButton()->click();
    EXPECT_EQ(page->PlanList()->count(), 2);
    // The file was removed before the click, so any content proves a fresh write.
    EXPECT_FALSE(TourFile().isEmpty());
    EXPECT_EQ(announced.count(), 1);
}

// Both plans carry id 5 and the second is ticked. A deletion that looked the plan up by id would
// find the first one, so the row has to lead to its plan object.
TEST_F(TourPage, ADeleteTakesThePlanTheUserChoseWhereTheFileGaveTwoPlansOneId)
{
    {
        // The enclosing block ends before the store loads, because the destructor of QFile is what
        // flushes and closes the file.
        QFile file(files.Path(XMLMonitorScheme::kFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<MonitorScheme>\n"
                   "    <Plans idCreator=\"7\">\n"
                   "        <Plan idPlan=\"5\" name=\"first\" />\n"
                   "        <Plan idPlan=\"5\" name=\"second\" />\n"
                   "    </Plans>\n</MonitorScheme>\n");
    }
    // The store is a single shared instance, so it is released and made anew to read the file just
    // written. The fixture's pointer has to be renewed with it, as it still names the released
    // instance.
    COrgDataStore::ReleaseInstance();
    store = COrgDataStore::GetInstance();
    store->LoadAll();
    auto page = NewPage();
    ASSERT_EQ(page->PlanList()->count(), 2);
    page->PlanList()->item(1)->setCheckState(Qt::Checked);
    page->DeleteButton()->click();
    ASSERT_EQ(Scheme()->Plans().size(), 1u);
    EXPECT_STREQ(Scheme()->Plans().front()->name, "first");
    ASSERT_EQ(page->PlanList()->count(), 1);
    EXPECT_EQ(CTourTaskWidget::PlanOf(page->PlanList()->item(0)), Scheme()->Plans().front());
}

// The store takes 256 plans. One more click must leave both the list and the store at 256 and
// raise a single hint.
TEST_F(TourPage, APlanBeyondTheLastFreeIdIsRefusedWithAHint)
{
    for (int n = 0; n < 256; ++n)
        ASSERT_NE(Scheme()->AddPlan("p"), nullptr);
    auto page = NewPage();
    page->AddButton()->click();
    EXPECT_EQ(page->PlanList()->count(), 256);
    EXPECT_EQ(Scheme()->Plans().size(), 256u);
    EXPECT_EQ(Hints(page.get()), 1);
}

// Runs the task list by itself, without the page around it, on a plan whose tasks one, two and
// three have the ids 1 to 3.
class TaskList : public TourPageFixture {
protected:
    void SetUp() override
    {
        TourPageFixture::SetUp();
        plan = PlanWithTasks("Lobby", {"one", "two", "three"});
        tasks = std::make_unique<CTasksWidget>();
        tasks->resize(1000, 600);
        tasks->show();
        tasks->SetPlan(plan);
    }
    void TearDown() override
    {
        // The tiles point at tasks of the plan, so the widget goes before the base takes down what
        // it set up.
        tasks.reset();
        TourPageFixture::TearDown();
    }
    // Borrowed from the fixture's store and not deleted here.
    XMLPlan* plan = nullptr;
    std::unique_ptr<CTasksWidget> tasks;
};

TEST_F(TaskList, ShowsTheAddButtonThenOneTilePerTaskAndNothingWithoutAPlan)
{
    // Widgets() counts the add button and Tile() does not: three tasks give four widgets, and tile
    // 0 is the first task.
    ASSERT_EQ(tasks->Widgets().size(), 4);
    for (int t = 0; t < 3; ++t) {
        ASSERT_NE(tasks->Tile(t), nullptr);
        EXPECT_EQ(tasks->Tile(t)->NameLabel()->text(), QString::fromUtf8(TaskNames(plan)[t].c_str()));
        EXPECT_EQ(tasks->Tile(t)->size(), QSize(190, 122));
    }
    EXPECT_EQ(tasks->Widgets().first()->size(), QSize(190, 122));
    tasks->SetPlan(nullptr);
    EXPECT_TRUE(tasks->Widgets().isEmpty());
}

TEST_F(TaskList, AnAcceptedNewTaskGoesLastWithTheNextIdAndACancelledOneNowhere)
{
    QSignalSpy saved(tasks.get(), &CTasksWidget::sig_save);
    {
        // The answer has to exist before the slot is called, since the slot does not return until
        // the modal editor is closed. The braces end one answer before the next begins.
        ModalAnswer cancel([](QDialog* editor) { static_cast<CTaskEditDialog*>(editor)->CancelButton()->click(); });
        tasks->slot_AddTask();
    }
    EXPECT_EQ(plan->Tasks().size(), 3u);
    EXPECT_EQ(saved.count(), 0);
    {
        ModalAnswer ok([](QDialog* editor) { static_cast<CTaskEditDialog*>(editor)->OkButton()->click(); });
        tasks->slot_AddTask();
    }
    ASSERT_EQ(plan->Tasks().size(), 4u);
    const XMLTask* added = plan->Tasks().back();
    // Ids 1 to 3 are taken, and the cancelled editor before used none up, so the new task gets 4.
    EXPECT_EQ(added->GetId(), 4u);
    EXPECT_STREQ(added->name, "New Task");
    // The editor was accepted untouched, so the name, the four windows and the time of 10 are the
    // values it starts with.
    EXPECT_EQ(added->windows, 4);
    EXPECT_EQ(added->time, 10);
    ASSERT_EQ(tasks->Widgets().size(), 5);
    EXPECT_EQ(tasks->Tile(3)->Task(), added);
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(TaskList, AnEditReachesTheTaskOnlyWhenAccepted)
{
    QSignalSpy saved(tasks.get(), &CTasksWidget::sig_save);
    CTaskItem* tile = tasks->Tile(1);
    // Builds an answer that types the same name and time either way and differs only in the button
    // pressed, so a change in the plan can come only from accepting.
    const auto rename = [](const char* name, bool accept) {
        return [name, accept](QDialog* dialog) {
            auto* editor = static_cast<CTaskEditDialog*>(dialog);
            editor->NameEdit()->setText(name);
            editor->TimeEdit()->setText("30");
            (accept ? editor->OkButton() : editor->CancelButton())->click();
        };
    };
    {
        ModalAnswer cancel(rename("never", false));
        tile->EditButton()->click();
    }
    EXPECT_STREQ(plan->Tasks().front()->name, "one");
    EXPECT_STREQ((*std::next(plan->Tasks().begin()))->name, "two");
    EXPECT_EQ(saved.count(), 0);
    {
        ModalAnswer ok(rename("Gates", true));
        tile->EditButton()->click();
    }
    // Looked up in the plan again, so the checks hold whether the edit changes the task in place
    // or replaces it.
    const XMLTask* edited = *std::next(plan->Tasks().begin());
    EXPECT_STREQ(edited->name, "Gates");
    EXPECT_EQ(edited->time, 30);
    EXPECT_EQ(edited->GetId(), 2u) << "the task keeps its id";
    // The tile was fetched before both edits, so an accepted edit has to keep the tile and refresh
    // its label.
    EXPECT_EQ(tile->NameLabel()->text(), "Gates");
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(TaskList, DeletingATileRemovesExactlyItsTaskAndSaves)
{
    QSignalSpy saved(tasks.get(), &CTasksWidget::sig_save);
    tasks->Tile(1)->DeleteButton()->click();
    EXPECT_EQ(TaskNames(plan), (std::vector<std::string>{"one", "three"}));
    ASSERT_EQ(tasks->Widgets().size(), 3);
    // Tile 1 now stands for the task that was third, so tiles and tasks have closed the gap in
    // step.
    EXPECT_EQ(tasks->Tile(1)->Task(), plan->Tasks().back());
    EXPECT_EQ(saved.count(), 1);
}

TEST_F(TaskList, ExchangingTilesReordersThePlanAndSavesAtOnce)
{
    QSignalSpy saved(tasks.get(), &CTasksWidget::sig_save);
    CTaskItem* first = tasks->Tile(0);
    CTaskItem* third = tasks->Tile(2);
    // The signal names the two tiles by their addresses; emitting it stands for dragging the first
    // tile onto the third.
    emit first->sig_swap(reinterpret_cast<qlonglong>(first), reinterpret_cast<qlonglong>(third));
    // The two tasks change places and the middle one stays. Moving the first to the end would give
    // two, three, one instead.
    EXPECT_EQ(TaskNames(plan), (std::vector<std::string>{"three", "two", "one"}));
    // The tile objects move along with their tasks; they do not swap contents.
    EXPECT_EQ(tasks->Tile(0), third);
    EXPECT_EQ(tasks->Tile(2), first);
    EXPECT_EQ(saved.count(), 1) << "the new order is saved at once";
    // Ids stay unique: deleting the moved tile takes its own task.
    first->DeleteButton()->click();
    EXPECT_EQ(TaskNames(plan), (std::vector<std::string>{"three", "two"}));
    // A swap naming a tile that is gone changes nothing.
    tasks->slot_swap(reinterpret_cast<qlonglong>(first), reinterpret_cast<qlonglong>(third));
    // The address of the deleted tile may no longer be valid, so the slot has to look it up among
    // the present tiles before using it.
    EXPECT_EQ(TaskNames(plan), (std::vector<std::string>{"three", "two"}));
}

TEST_F(TaskList, RenamingOnTheTileStoresTheNameCutToItsFieldAndSaves)
{
    QSignalSpy saved(tasks.get(), &CTasksWidget::sig_save);
    struct Case {
        QString typed;
        // Kept as UTF-8 bytes, because the limit counts bytes and not letters.
        std::string stored;
    };
    // With the two-byte letter the name comes to 64 bytes. Cutting at 63 would leave half a
    // letter, so 62 are expected.
    const std::string sixtyTwo(62, 'x');
    const Case cases[] = {
        {"Gates", "Gates"},
        {"", ""},
        // 62 bytes and a two-byte letter do not fit 63: the letter goes whole.
        {QString::fromStdString(sixtyTwo) + QString::fromUtf8("é"), sixtyTwo},
    };
    CTaskItem* tile = tasks->Tile(0);
    for (const Case& c : cases) {
        emit tile->NameLabel()->sig_openedit();
        // Asks whether the field would show if the tile did, which does not depend on the window
        // being on screen.
        ASSERT_TRUE(tile->NameEdit()->isVisibleTo(tile));
        EXPECT_FALSE(tile->NameLabel()->isVisibleTo(tile));
        tile->NameEdit()->setText(c.typed);
        QTest::keyClick(tile->NameEdit(), Qt::Key_Return);
        EXPECT_EQ(plan->Tasks().front()->name, c.stored);
        EXPECT_EQ(tile->NameLabel()->text(), QString::fromStdString(c.stored));
        EXPECT_FALSE(tile->NameEdit()->isVisibleTo(tile));
    }
    // One save for each Return, the empty name included.
    EXPECT_EQ(saved.count(), 3);
}

TEST_F(TaskList, TilesShowTheirLayoutPictureAndAskForTheEditor)
{
    auto* odd = new XMLTask(0, "odd", 12, 10);
    plan->AddTask(odd);
    // The task was added to the plan behind the list's back, so the plan is set again to get a
    // tile for it.
    tasks->SetPlan(plan);
    const QString folder = CGlobalContext::GetInstance()->ResourcePath;
    EXPECT_EQ(tasks->Tile(0)->PictureButton()->styleSheet(), "border-image: url(" + folder + "/TourTask/4.png)");
    EXPECT_TRUE(QFile::exists(folder + "/TourTask/4.png"));
    EXPECT_EQ(tasks->Tile(3)->PictureButton()->styleSheet(), "border-image: url()") << "no picture for 12 windows";
    QSignalSpy edit(tasks->Tile(0), &CTaskItem::sig_btnEditclick);
    // Cuts the tile off from the list, so its requests reach only the spy and no modal editor
    // opens to block the test.
    tasks->Tile(0)->disconnect(tasks.get());
    QTest::mouseDClick(tasks->Tile(0)->PictureButton(), Qt::LeftButton);
    tasks->Tile(0)->EditButton()->click();
    EXPECT_EQ(edit.count(), 2);
}

}  // namespace
