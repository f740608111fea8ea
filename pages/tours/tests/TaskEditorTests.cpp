// The task editor on a real store: the checks of OK, channels dropped from the device tree onto the
// tour grid, the table written back when the active window changes, layouts, swaps and row moves.
#include "TourPageFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "CTaskEditDialog.h"
#include "Tessela.h"
#include "XMLChannel.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CPortTable.h"

namespace {

// (device, channel, stay time, stream) of each step of a window.
using Steps = std::vector<std::vector<int>>;

// Lists a window's steps as five numbers each, the preset being the fifth. AddChannel() takes the
// stream before the stay time, so AddChannel(devId, 0, 1, 5, 3) reads back here as {devId, 0, 5,
// 1, 3}. The window must exist.
Steps StepsOf(XMLWindow* window)
{
    Steps steps;
    for (const XMLChannel* c : window->Channels())
        steps.push_back({c->id, c->no, c->timeSpan, c->subStream, c->presetPos});
    return steps;
}

// Gives each test an editor over the fixture's store and a task of four windows and 60 s without
// steps. The tests emit the grid's signals themselves in place of mouse work.
class TaskEditor : public TourPageFixture {
protected:
    void SetUp() override
    {
        TourPageFixture::SetUp();
        editor = std::make_unique<CTaskEditDialog>();
        editor->resize(960, 720);
        task = std::make_unique<XMLTask>(0, "task", 4, 60);
    }
    void TearDown() override
    {
        // The editor goes first, while the store it works on still exists.
        editor.reset();
        TourPageFixture::TearDown();
    }

    std::unique_ptr<QTreeWidgetItem> TreeItem(int kind, int device, int channel)
    {
        auto item = std::make_unique<QTreeWidgetItem>();
        item->setData(0, CLoginDeviceTree::kKindRole, kind);
        item->setData(0, CLoginDeviceTree::kDeviceRole, device);
        item->setData(0, CLoginDeviceTree::kIdRole, channel);
        return item;
    }
    void Drop(int channel, int wnd, int kind = CLoginDeviceTree::kVideoChannel)
    {
        // The item lives until the end of this call, which is enough as the connected slot runs
        // inside the emit.
        auto item = TreeItem(kind, devId, channel);
        emit editor->Grid()->sig_DragEvent(item.get(), wnd);
    }
    // OK pressed with each message box answered by `answer`; the texts the boxes showed.
    QStringList PressOk(std::function<void(QDialog*)> answer = {})
    {
        // Set up before the click, since a modal box blocks inside click() until it is answered.
        ModalAnswer boxes(std::move(answer));
        editor->OkButton()->click();
        return boxes.texts;
    }

    std::unique_ptr<CTaskEditDialog> editor;
    std::unique_ptr<XMLTask> task;
};

// Runs OK through a table of inputs. The name limit is 50 characters: 50 pass, 51 do not, and
// blanks count as a name. A step of 20 s fits a 20 s task, while 21 s brings up the question,
// whose answer decides. 99999999999 does not fit a 32-bit int and meets the same question even
// with a step of 1 s.
TEST_F(TaskEditor, OkChecksTheNameAndTimeAndAsksWhenTheStepsOutlastTheTask)
{
    const QString fifty(50, QChar('n'));
    struct Case {
        QString name;
        QString time;
        int stepSeconds;      // stay time of the one step in window 3
        bool answerOk;        // how the time question is answered
        const char* message;  // the box shown, empty for none
        bool accepted;
    };
    const Case cases[] = {
        {"", "10", 0, true, "Please enter a task name.", false},
        {"Gate", "", 0, true, "Please enter a task time.", false},
        {fifty + "n", "10", 0, true, "The task name is too long.", false},
        {fifty, "10", 0, true, "", true},
        {"   ", "10", 0, true, "", true},
        {"Gate", "20", 20, true, "", true},
        {"Gate", "20", 21, false, "The task time is shorter", false},
        {"Gate", "20", 21, true, "The task time is shorter", true},
        {"Gate", "99999999999", 1, true, "The task time is shorter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " / " + c.time.toStdString() + " / " + std::to_string(c.stepSeconds));
        // A new task for each case, so a name accepted in one cannot satisfy the next; window 3 is
        // the last of the four.
        XMLTask fresh(0, "task", 4, 60);
        fresh.GetWindow(3)->AddChannel(devId, 0, 2, c.stepSeconds, 0);
        editor->SetTask(&fresh);
        // The cases share the editor, and a refused OK would leave the result of an earlier
        // accepted one in place.
        editor->setResult(0);
        editor->NameEdit()->setText(c.name);
        editor->TimeEdit()->setText(c.time);
        const QStringList shown = PressOk([&](QDialog* box) { c.answerOk ? box->accept() : box->reject(); });
        if (*c.message) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().contains(c.message)) << shown.first().toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(',').toStdString();
        }
        EXPECT_EQ(editor->result() == 1, c.accepted);
        if (c.accepted)
            EXPECT_EQ(QString::fromUtf8(fresh.name), c.name);
    }
}

TEST_F(TaskEditor, ALongUtf8NameIsCutAtACharacterBoundary)
{
    editor->SetTask(task.get());
    // 31 two-byte letters and a third one that no longer fits 63 bytes.
    editor->NameEdit()->setText(QString(32, QChar(0x00E9)));
    // The 32 letters are below the 50-character limit, so no box comes up, yet they need 64 bytes.
    // 31 letters fill 62; a 63rd byte would be half a letter, so the cut is made at 62.
    EXPECT_TRUE(PressOk().isEmpty());
    EXPECT_EQ(std::string(task->name), QString(31, QChar(0x00E9)).toUtf8().toStdString());
}

// Drops channel 1 six times on window 0 with different texts in the stay time field: an empty text
// and values under 5 become 5, and 6 stays 6.
TEST_F(TaskEditor, ADroppedStepStaysAtLeastFiveSeconds)
{
    editor->SetTask(task.get());
    const struct { const char* typed; int stay; } cases[] = {{"", 5}, {"0", 5}, {"1", 5}, {"4", 5}, {"5", 5}, {"6", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor->StayTimeEdit()->setText(c.typed);
        Drop(1, 0);
        // A drop is appended, so the newest step is the last row.
        const int row = editor->Table()->rowCount() - 1;
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor->Table()->item(row, CTaskEditDialog::ColStayTime)->text(), QString::number(c.stay));
    }
    EXPECT_TRUE(PressOk().isEmpty());
    const Steps saved = StepsOf(task->GetWindow(0));
    ASSERT_EQ(saved.size(), 6u);
    // The parentheses around the Steps value keep the macro from splitting its argument at the
    // commas inside the braces.
    EXPECT_EQ(saved[0], (Steps{{devId, 1, 5, 2, 0}})[0]);
}

TEST_F(TaskEditor, DroppedChannelsGoToTheirCellWithTheToolBarDefaults)
{
    editor->SetTask(task.get());
    ASSERT_EQ(editor->Grid()->activeWndNo(), 0);
    Drop(1, 0);
    editor->StayTimeEdit()->setText("25");
    editor->StreamCombo()->setCurrentIndex(0);
    Drop(2, 2);   // another cell: window 0 is saved, the table now shows window 2
    Drop(2, 2);   // the same channel twice gives two steps
    // A device and an organisation are not taken. They neither add a row nor save the window: the
    // table keeps 2 rows, and window 2 still holds a single step below.
    Drop(0, 2, CLoginDeviceTree::kDevice);
    Drop(0, 2, CLoginDeviceTree::kOrganisation);
    EXPECT_EQ(editor->Grid()->activeWndNo(), 2);
    EXPECT_EQ(editor->Table()->rowCount(), 2);
    EXPECT_EQ(editor->Table()->item(0, CTaskEditDialog::ColDevice)->text(), "Gate");
    EXPECT_EQ(editor->Table()->item(0, CTaskEditDialog::ColChannel)->text(), "Channel 3");
    EXPECT_EQ(editor->Table()->item(0, CTaskEditDialog::ColStream)->text(), "Main Stream");
    EXPECT_EQ(StepsOf(task->GetWindow(0)), (Steps{{devId, 1, 10, 2, 0}})) << "sub stream, 10 s until changed";
    // Each drop saves the window it activates first, so the last step reaches it with the next save.
    EXPECT_EQ(StepsOf(task->GetWindow(2)), (Steps{{devId, 2, 25, 1, 0}}));
    EXPECT_TRUE(PressOk().isEmpty());
    EXPECT_EQ(StepsOf(task->GetWindow(2)), (Steps{{devId, 2, 25, 1, 0}, {devId, 2, 25, 1, 0}}));
    // A drop on a cell beyond the task's windows has nowhere to go.
    Drop(3, 7);
    EXPECT_EQ(editor->Grid()->activeWndNo(), 2);
}

TEST_F(TaskEditor, RowsMoveAndGoAndTheWindowIsWrittenInTableOrder)
{
    editor->SetTask(task.get());
    for (int channel : {0, 1, 2})
        Drop(channel, 0);
    CPortTable* table = editor->Table();
    // Finds a button in a row's operation cell by its object name. It is looked up anew for each
    // click, as rows change places.
    const auto button = [&](int row, const char* name) {
        return table->cellWidget(row, CTaskEditDialog::ColOperation)->findChild<QPushButton*>(name);
    };
    const auto channels = [&] {
        std::vector<int> out;
        for (int row = 0; row < table->rowCount(); ++row)
            out.push_back(table->item(row, CTaskEditDialog::ColChannel)->data(Qt::UserRole).toInt());
        return out;
    };
    button(0, "btnMoveup")->click();
    EXPECT_EQ(channels(), (std::vector<int>{0, 1, 2})) << "the first row stays";
    button(2, "btnMovedown")->click();
    EXPECT_EQ(channels(), (std::vector<int>{0, 1, 2})) << "the last row stays";
    // Row 2 moves up past row 1, and the current row follows it to 1.
    button(2, "btnMoveup")->click();
    EXPECT_EQ(channels(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(table->currentRow(), 1);
    button(0, "btnMovedown")->click();
    EXPECT_EQ(channels(), (std::vector<int>{2, 0, 1}));
    // Row 1 holds channel 0 by now, so channels 2 and 1 remain.
    button(1, "btnDelete")->click();
    EXPECT_EQ(channels(), (std::vector<int>{2, 1}));
    table->item(0, CTaskEditDialog::ColStayTime)->setText("40");
    EXPECT_TRUE(PressOk().isEmpty());
    EXPECT_EQ(StepsOf(task->GetWindow(0)), (Steps{{devId, 2, 40, 2, 0}, {devId, 1, 10, 2, 0}}));
}

TEST_F(TaskEditor, LayoutsAndSwapsChangeTheTasksWindows)
{
    // Nine windows make index 6 valid. Window 0 gets preset 3 so that the checks below can tell a
    // saved step, which has preset 0, from the original.
    task->SetWindowCount(9);
    task->GetWindow(0)->AddChannel(devId, 0, 1, 5, 3);
    task->GetWindow(6)->AddChannel(devId, 1, 2, 7, 0);
    task->GetWindow(6)->AddChannel(devId, 2, 2, 8, 0);
    editor->SetTask(task.get());
    EXPECT_EQ(editor->Table()->rowCount(), 1);
    // Exchanges cells 6 and 0 while 0 is active: its table is saved first, the windows change
    // places, and the table then shows the new content of window 0.
    emit editor->Grid()->sig_ChangeWnd(6, 0);
    EXPECT_EQ(editor->Grid()->activeWndNo(), 0);
    EXPECT_EQ(editor->Table()->rowCount(), 2) << "cell 0 shows the steps cell 6 had";
    EXPECT_EQ(StepsOf(task->GetWindow(6)), (Steps{{devId, 0, 5, 1, 0}})) << "window 0 was saved before the swap";
    // A swap with a cell beyond the task's windows is ignored.
    emit editor->Grid()->sig_ChangeWnd(0, 20);
    EXPECT_EQ(StepsOf(task->GetWindow(0)).size(), 2u);

    editor->Grid()->SetShowWndNo(4);   // the operator picks four windows: window 6 goes with its step
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(task->GetWindow(6), nullptr);
    // Going back to nine creates window 6 anew, so its old step does not return.
    editor->Grid()->SetShowWndNo(9);
    ASSERT_NE(task->GetWindow(6), nullptr);
    EXPECT_TRUE(StepsOf(task->GetWindow(6)).empty());
    EXPECT_TRUE(PressOk().isEmpty());
    EXPECT_EQ(StepsOf(task->GetWindow(0)), (Steps{{devId, 1, 7, 2, 0}, {devId, 2, 8, 2, 0}}))
        << "a saved window writes preset 0";
}

// Leaves window 7 of a nine-window task active, then opens a task with just four windows. The old
// table must not land in the new task, and the active cell must return to 0.
TEST_F(TaskEditor, OpeningAnotherTaskNeverWritesTheOldTableIntoIt)
{
    task->SetWindowCount(9);
    task->GetWindow(7)->AddChannel(devId, 3, 2, 10, 0);
    editor->SetTask(task.get());
    // The signal tells the editor that cell 7 was chosen; SetActiveWnd() sets the grid's own
    // active cell.
    emit editor->Grid()->sig_activeWnd(7);
    editor->Grid()->SetActiveWnd(7);
    ASSERT_EQ(editor->Table()->rowCount(), 1);
    editor->StayTimeEdit()->setText("12");

    XMLTask next(0, "next", 4, 30);
    next.GetWindow(0)->AddChannel(devId, 1, 1, 15, 0);
    editor->SetTask(&next);
    EXPECT_EQ(editor->Grid()->activeWndNo(), 0);
    EXPECT_EQ(editor->NameEdit()->text(), "next");
    EXPECT_EQ(editor->TimeEdit()->text(), "30");
    EXPECT_EQ(StepsOf(next.GetWindow(0)), (Steps{{devId, 1, 15, 1, 0}})) << "window 0 kept its own step";
    EXPECT_EQ(editor->Table()->rowCount(), 1);
    EXPECT_EQ(editor->StayTimeEdit()->text(), "12") << "the defaults stay as the operator left them";
    EXPECT_EQ(StepsOf(task->GetWindow(7)), (Steps{{devId, 3, 10, 2, 0}}));
}

// The fixture adds a single device, and id 9999 stands for one the store does not know. Such a
// step gets no table row when loaded or dropped, and since OK writes the window from the table, it
// also leaves the task.
TEST_F(TaskEditor, StepsOfDevicesTheStoreNoLongerHoldsAreLeftOut)
{
    task->GetWindow(0)->AddChannel(devId, 0, 2, 10, 0);
    task->GetWindow(0)->AddChannel(9999, 0, 2, 10, 0);
    editor->SetTask(task.get());
    EXPECT_EQ(editor->Table()->rowCount(), 1);
    // Built by hand because Drop() uses devId for its item.
    auto item = TreeItem(CLoginDeviceTree::kVideoChannel, 9999, 0);
    emit editor->Grid()->sig_DragEvent(item.get(), 0);
    EXPECT_EQ(editor->Table()->rowCount(), 1);
    EXPECT_TRUE(PressOk().isEmpty());
    EXPECT_EQ(StepsOf(task->GetWindow(0)), (Steps{{devId, 0, 10, 2, 0}}));
}

}  // namespace
