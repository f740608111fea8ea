// A tour plan made on the tour page of the real main window, with the task editor's device tree of a
// device of rurivi-devsim, run on the live view through the real logic layer: the live windows show
// each task's channels from the second the task's time is up, also after tasks were reordered,
// renamed and deleted while the tour ran. The tour's clock is the test's, read by the runner.
#include "pages/alarms/tests/AlarmDevsimDevice.h"
#include "TourPageFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <map>

#include "CTaskEditDialog.h"
#include "CTaskItem.h"
#include "CTasksWidget.h"
#include "CTourTaskWidget.h"
#include "Tessela.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/CProjectCommandHandler.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "widgets/tab_type.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "pages/liveview/CLiveViewWidget.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CDoubleLabel.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIconButton.h"
#include "widgets/CLoginDeviceTree.h"

namespace {

const char* const kDevices = kGateDevsim;

// Window -> channel of the device on live page 0.
using Shown = std::map<int, int>;

class TourRoad : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
    }
    void TearDown() override
    {
        window.reset();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }

    // The editor answers a new task: name, time, layout, then each channel dragged onto its cell.
    static std::function<void(QDialog*)> Fill(const char* name, int seconds, int windows, Shown channels)
    {
        return [=](QDialog* dialog) {
            auto* editor = static_cast<CTaskEditDialog*>(dialog);
            editor->NameEdit()->setText(name);
            editor->TimeEdit()->setText(QString::number(seconds));
            editor->StayTimeEdit()->setText(QString::number(seconds));
            editor->Grid()->SetShowWndNo(windows);
            for (auto [wnd, channel] : channels) {
                QTreeWidgetItem* item = ChannelItem(editor->Tree(), channel);
                ASSERT_NE(item, nullptr) << "the editor's tree lists channel " << channel;
                emit editor->Grid()->sig_DragEvent(item, wnd);
            }
            editor->OkButton()->click();
        };
    }
    static QTreeWidgetItem* ChannelItem(CLoginDeviceTree* tree, int channel)
    {
        for (QTreeWidgetItemIterator it(tree->Tree()); *it; ++it)
            if ((*it)->data(0, CLoginDeviceTree::kKindRole).toInt() == CLoginDeviceTree::kVideoChannel &&
                (*it)->data(0, CLoginDeviceTree::kIdRole).toInt() == channel)
                return *it;
        return nullptr;
    }
    // The channels live page 0 shows in the tour's windows.
    Shown LiveTour()
    {
        Shown shown;
        CLiveWndGuard records(Program());
        for (int wnd = 0; wnd < 64; ++wnd) {
            const CPlayWndInfo* record = Program().LiveWnds[0][wnd];
            if (record && record->state == 1 && record->wndKind == int32_t(CProjectCommandHandler::kTourKind) &&
                record->devId == uint32_t(devId))
                shown[wnd] = record->channel;
        }
        return shown;
    }
    // Sets the tour's clock and waits until the runner has finished a step at that time.
    void At(uint32_t seconds)
    {
        clock = seconds;
        const int reads = clockReads;
        ASSERT_TRUE(WaitFor([&] { return clockReads >= reads + 2; }, 10000)) << "the runner steps";
    }
    bool Shows(const Shown& expected)
    {
        return WaitFor([&] { return LiveTour() == expected; }, 15000);
    }
    std::string Describe()
    {
        std::string text;
        for (auto [wnd, channel] : LiveTour())
            text += std::to_string(wnd) + ":" + std::to_string(channel) + " ";
        return text;
    }

    std::unique_ptr<FatherTabWidget> window;
    int devId = 0;
    std::atomic<uint32_t> clock{1000};
    std::atomic<int> clockReads{0};
};

TEST_F(TourRoad, APlanOfThreeTasksRunsOnTheLiveViewAndFollowsEditsWhileItRuns)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0) << "the device is added and logged in";
    auto* live = qobject_cast<CLiveViewWidget*>(CGuiCenter::GetInstance()->GetLiveViewWidget(0));
    auto* page = qobject_cast<CTourTaskWidget*>(CGuiCenter::GetInstance()->GetPage(TAB_TOURTASK));
    ASSERT_NE(live, nullptr);
    ASSERT_NE(page, nullptr) << "the factory builds the tour plan page";
    page->resize(1280, 800);
    page->show();

    // The plan: made on the page, its tasks in the editor, in the order A, C, B.
    page->AddButton()->click();
    CTasksWidget* tasks = page->Tasks();
    for (auto answer : {Fill("A", 20, 1, {{0, 1}}), Fill("C", 10, 1, {{0, 2}}),
                        Fill("B", 30, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}})}) {
        ModalAnswer editor(answer);
        tasks->slot_AddTask();
    }
    XMLPlan* plan = tasks->Plan();
    ASSERT_EQ(TaskNames(plan), (std::vector<std::string>{"A", "C", "B"}));
    // B's tile dragged onto C's: A, B, C. A renamed on its tile.
    emit tasks->Tile(2)->sig_swap(reinterpret_cast<qlonglong>(tasks->Tile(2)), reinterpret_cast<qlonglong>(tasks->Tile(1)));
    CTaskItem* first = tasks->Tile(0);
    emit first->NameLabel()->sig_openedit();
    first->NameEdit()->setText("Entry");
    QTest::keyClick(first->NameEdit(), Qt::Key_Return);
    ASSERT_EQ(TaskNames(plan), (std::vector<std::string>{"Entry", "B", "C"}));
    // The file holds what the page shows, in that order.
    XMLMonitorScheme reread;
    ASSERT_EQ(reread.Load(COrgDataStore::GetInstance()->GetMonitorScheme()->Path()), 0);
    ASSERT_EQ(reread.Plans().size(), 1u);
    EXPECT_EQ(TaskNames(reread.Plans().front()), (std::vector<std::string>{"Entry", "B", "C"}));

    // The live view's tour combo follows the plans: renamed in the list, the plan shows its new name.
    ASSERT_TRUE(WaitFor([&] { return live->TourCombo()->findText("New Tour Plan") >= 0; }));
    page->PlanList()->item(0)->setText("Lobby");
    ASSERT_TRUE(WaitFor([&] { return live->TourCombo()->findText("Lobby") >= 0; }));
    EXPECT_EQ(live->TourCombo()->findText("New Tour Plan"), -1);
    // The tour starts on the test's clock.
    live->TourCombo()->setCurrentIndex(live->TourCombo()->findText("Lobby"));
    CProjectCommandHandler::GetInstance()->Runner().SetClock([this] {
        ++clockReads;
        return clock.load();
    });
    live->TourButton()->click();
    ASSERT_EQ(Program().TourPlan, plan);

    struct Step {
        uint32_t at;
        Shown shown;
        const char* what;
    };
    const Step before[] = {
        {1000, {{0, 1}}, "Entry from the start"},
        {1019, {{0, 1}}, "Entry for its 20 s"},
        {1020, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "B when Entry's time is up"},
        {1049, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "B for its 30 s"},
        {1050, {{0, 2}}, "C"},
    };
    for (const Step& step : before) {
        At(step.at);
        EXPECT_TRUE(Shows(step.shown)) << step.what << " at " << step.at << ": " << Describe();
    }

    // While C runs: the running plan cannot be deleted, B's tile can.
    page->PlanList()->item(0)->setCheckState(Qt::Checked);
    page->DeleteButton()->click();
    EXPECT_EQ(page->PlanList()->count(), 1);
    EXPECT_EQ(page->findChildren<CHintDialog*>().size(), 1);
    tasks->Tile(1)->DeleteButton()->click();
    ASSERT_EQ(TaskNames(plan), (std::vector<std::string>{"Entry", "C"}));
    const Step after[] = {
        {1060, {{0, 1}}, "back to the first task after the last"},
        {1080, {{0, 2}}, "C follows Entry now that B is gone"},
    };
    for (const Step& step : after) {
        At(step.at);
        EXPECT_TRUE(Shows(step.shown)) << step.what << " at " << step.at << ": " << Describe();
    }

    live->TourButton()->click();
    EXPECT_EQ(Program().TourPlan, nullptr);
    EXPECT_TRUE(Shows({})) << "the tour's windows close with it";
}

}  // namespace
