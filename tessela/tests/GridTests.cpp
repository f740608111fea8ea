// The grid: layouts and pages, active cell, maximise, full screen, remote control, drag and swap,
// per-cell texts and states.
#include "CMonitorToolBar.h"
#include "CTimePlayBackWidget.h"
#include "CVideoTitleWidget.h"
#include "CVideoWidget.h"
#include "QSubWidget.h"
#include "SplitLayoutManager.h"
#include "Tessela.h"
#include "TestTree.h"

#include <QApplication>
#include <QMouseEvent>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for the grid tests. It holds the test tree for the length of a test and gives the
// helpers that build a shown grid and read back which cells are on view.
class GridTest : public ::testing::Test {
protected:
    // The grid has no parent, so the test owns it through the pointer. On a live grid the height
    // of 950 leaves a cell area of 900 by 900. Pending events are run before returning so that
    // geometry and visibility have settled.
    std::unique_ptr<CTessela> Grid(_WND_TYPE type, int count, int perPage = 9)
    {
        auto grid = std::make_unique<CTessela>(nullptr, type, count);
        grid->resize(900, 950);
        grid->SetShowWndNo(perPage);
        grid->show();
        QApplication::processEvents();
        return grid;
    }
    // Uses isHidden, which tells whether the cell itself was hidden, so the answer does not depend
    // on the grid's own window being shown. The indices come out in rising order, ready to compare
    // with Range.
    static std::vector<int> Visible(const CTessela& grid)
    {
        std::vector<int> shown;
        for (int i = 0; i < grid.WndCount(); ++i)
            if (!grid.GetVideoWidget(i)->isHidden())
                shown.push_back(i);
        return shown;
    }
    // Half open: Range(45, 54) holds 45 to 53.
    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> values;
        for (int i = first; i < last; ++i)
            values.push_back(i);
        return values;
    }

    TestTree tree;
};

}  // namespace

TEST_F(GridTest, SixtyFourCellsAtNinePerPageGiveSevenPages)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    // 64 / 9 is rounded down to 7, so a rest that does not fill a page gets no page of its own.
    // The seven pages hold cells 0 to 62.
    EXPECT_EQ(grid->GetTotalPages(), 7);
    QSignalSpy switched(grid.get(), SIGNAL(sig_SwitchVideo(int,int,int)));
    for (int page = 1; page < 7; ++page) {
        grid->OnNextPage();
        EXPECT_EQ(Visible(*grid), Range(page * 9, page * 9 + 9));
    }
    // On the last page the call must change nothing: the page stays 6 and the switch count stays
    // at the six real changes.
    grid->OnNextPage();
    EXPECT_EQ(grid->CurrentPage(), 6);
    EXPECT_EQ(switched.count(), 6);
    // Cell 63 is the rest of 64 - 7 * 9 and is on no page.
    EXPECT_TRUE(grid->GetVideoWidget(63)->isHidden());
    grid->OnPreviePage();
    EXPECT_EQ(Visible(*grid), Range(45, 54));
}

TEST_F(GridTest, ThirtyTwoWindowsLayOutThirtySixAndResetTheActiveCell)
{
    auto grid = Grid(WND_TYPE_LIVE, 139);
    // The index is below 36 on purpose: it would fit the new page, yet the change of layout still
    // sets the active cell back to 0.
    grid->SetActiveWnd(33);
    QSignalSpy numbers(grid.get(), SIGNAL(sig_wndNumberChanged(int)));
    // 32 is taken as a request for the 36-window layout, and the signal carries the 36 really laid
    // out, not the number asked for.
    grid->slot_changePageNo(32);
    EXPECT_EQ(grid->WndPerPage(), 36);
    ASSERT_EQ(numbers.count(), 1);
    EXPECT_EQ(numbers[0][0].toInt(), 36);
    EXPECT_EQ(grid->activeWndNo(), 0);
    EXPECT_EQ(Visible(*grid), Range(0, 36));
}

TEST_F(GridTest, AnUnknownCountKeepsTheRectanglesOfTheLayout)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    const QRect third = grid->GetVideoWidget(2)->geometry();
    // There is no layout for five, so the nine-window rectangles stay in use and just the first
    // five cells are shown. The third cell must therefore keep its geometry.
    grid->slot_changePageNo(5);
    EXPECT_EQ(Visible(*grid), Range(0, 5));
    EXPECT_EQ(grid->GetVideoWidget(2)->geometry(), third);
    // 65 is more than the 64 cells of the grid, so the request is dropped and five stay.
    grid->slot_changePageNo(65);
    EXPECT_EQ(grid->WndPerPage(), 5);
}

TEST_F(GridTest, WindowRectanglesLeaveOnePixelBetweenCells)
{
    auto grid = Grid(WND_TYPE_LIVE, 64, 4);
    QRect rect;
    const QRect area(0, 0, 600, 400);
    // QRect built from two points includes both corners. A 600 by 400 area gives cells of 300 by
    // 200; the first spans 1 to 299 and the next starts at 301, so pixel 300 stays free between
    // them.
    const std::pair<int, QRect> expected[] = {{0, QRect(QPoint(1, 1), QPoint(299, 199))},
                                              {3, QRect(QPoint(301, 201), QPoint(599, 399))}};
    for (const auto& [n, want] : expected) {
        grid->CalcPageRect(rect, n, area);
        EXPECT_EQ(rect, want) << n;
    }
    // In the six-window layout the first window takes two thirds of each side: 400 of 600 pixels,
    // hence 1 to 399.
    grid->slot_changePageNo(6);
    grid->CalcPageRect(rect, 0, QRect(0, 0, 600, 600));
    EXPECT_EQ(rect, QRect(QPoint(1, 1), QPoint(399, 399)));
}

TEST_F(GridTest, ALayoutReplacedByTheEditorNeverReachesPastItsWindows)
{
    auto grid = Grid(WND_TYPE_LIVE, 139);
    // With 1 as first argument the second one picks a custom layout by its index, here
    // customLayouts[4], which starts with nine windows.
    grid->slot_changePageNo(1, 4);
    EXPECT_EQ(Visible(*grid), Range(0, 9));
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->customLayouts[4] = SplitLayoutManager::BuiltInLayout(1);
    // The window list and the count are separate fields, so both are cut to two.
    manager->customLayouts[4].wnds.resize(2);
    manager->customLayouts[4].count = 2;
    // The grid is already on this layout, so it has to take up the replaced one here and hide the
    // cells from 2 on.
    grid->updatePages();
    EXPECT_EQ(Visible(*grid), Range(0, 2));
    // Filled with values beforehand, so a null result shows that the call cleared it and did not
    // just return early.
    QRect rect(1, 2, 3, 4);
    grid->CalcPageRect(rect, 5, QRect(0, 0, 100, 100));
    EXPECT_TRUE(rect.isNull());
    // A custom layout with more windows than cells shows the cells there are.
    auto small = Grid(WND_TYPE_LIVE, 4);
    small->slot_changePageNo(1, 9);
    EXPECT_EQ(Visible(*small), Range(0, 4));
}

TEST_F(GridTest, ChooserCountsEmitTwiceAndTheToolBarMarksWithoutSignals)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    QSignalSpy numbers(grid.get(), SIGNAL(sig_wndNumberChanged(int)));
    // With 0 as first argument the index picks a normal layout, here the one with 16 windows. This
    // path reports the number twice with the same value, while a plain count reports it once.
    grid->slot_changePageNo(0, 5);
    ASSERT_EQ(numbers.count(), 2);
    EXPECT_EQ(numbers[0][0].toInt(), 16);
    EXPECT_EQ(numbers[1][0].toInt(), 16);

    const CMonitorToolBarUi& ui = grid->MonitorToolBar()->Ui();
    QSignalSpy pageNum(grid->MonitorToolBar(), SIGNAL(changePageNum(int)));
    numbers.clear();
    // A click goes from the bar's changePageNum to the grid and ends in the same double report as
    // the chooser.
    QTest::mouseClick(ui.btnNineFrame, Qt::LeftButton);
    EXPECT_EQ(pageNum.count(), 1);
    EXPECT_EQ(numbers.count(), 2);
    EXPECT_TRUE(ui.btnNineFrame->isChecked());
    EXPECT_EQ(grid->WndPerPage(), 9);
    // Set from code, the bar must move its mark without sending changePageNum, or the change would
    // come back to the grid as if the user had made it.
    grid->SetShowWndNo(4);
    EXPECT_EQ(pageNum.count(), 1);
    EXPECT_TRUE(ui.btnFourFrame->isChecked());
    EXPECT_FALSE(ui.btnNineFrame->isChecked());
}

TEST_F(GridTest, TourGridHidesNavigationAndNeverMaximises)
{
    auto grid = Grid(WND_TYPE_TOUR, 75);
    grid->show();
    const CMonitorToolBarUi& ui = grid->MonitorToolBar()->Ui();
    for (QToolButton* hidden : {ui.btnSaveView, ui.btnPrive, ui.btnNext, ui.btnPVplayer})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(ui.btmMoreFrame->menu(), ui.menu);
    QSignalSpy db(grid.get(), SIGNAL(sig_DbClickWnd(int)));
    // The same call maximises a cell on a live grid. On a tour grid it must neither signal nor
    // alter the page.
    grid->slot_dbWndClick(2, 0);
    EXPECT_EQ(db.count(), 0);
    EXPECT_EQ(Visible(*grid), Range(0, 9));
}

TEST_F(GridTest, DoubleClickMaximisesAndRestores)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    QSignalSpy db(grid.get(), SIGNAL(sig_DbClickWnd(int)));
    __WND_SHOW_MODE mode;
    // A second argument other than 0 leaves the page as it is, but the double click is still
    // reported: the three calls with index 4 give the three signals counted below.
    grid->slot_dbWndClick(4, 1);
    EXPECT_EQ(Visible(*grid), Range(0, 9));
    grid->slot_dbWndClick(4, 0);
    grid->GetShowMode(mode);
    EXPECT_EQ(mode, SHOW_MODE_MAXIMISED);
    EXPECT_EQ(Visible(*grid), std::vector<int>{4});
    // The maximised cell fills the whole cell area, the 950 pixels of height less 50.
    EXPECT_EQ(grid->GetVideoWidget(4)->geometry(), QRect(0, 0, 900, 900));
    grid->slot_dbWndClick(4, 0);
    EXPECT_EQ(Visible(*grid), Range(0, 9));
    EXPECT_EQ(db.count(), 3);
    // With one window per page a double click leads to the single mode and not to the maximised
    // one.
    grid->slot_changePageNo(1);
    grid->slot_dbWndClick(0, 0);
    grid->GetShowMode(mode);
    EXPECT_EQ(mode, SHOW_MODE_SINGLE);
}

TEST_F(GridTest, ADoubleClickOnAnIndexWithoutACellChangesNothing)
{
    auto grid = Grid(WND_TYPE_LIVE, 16);
    QSignalSpy db(grid.get(), SIGNAL(sig_DbClickWnd(int)));
    // Runs once from the normal page and once with cell 4 maximised, since a bad index must not
    // restore the page either.
    for (bool maximised : {false, true}) {
        if (maximised)
            grid->slot_dbWndClick(4, 0);
        // The maximising call has just signalled, so the spy is emptied before the bad indices are
        // tried.
        db.clear();
        __WND_SHOW_MODE before;
        grid->GetShowMode(before);
        const std::vector<int> shown = Visible(*grid);
        // 16 is the first index past the cells 0 to 15.
        for (int index : {-1, 16, 1000}) {
            SCOPED_TRACE(std::to_string(index) + (maximised ? " maximised" : " page"));
            grid->slot_dbWndClick(index, 0);
            __WND_SHOW_MODE mode;
            grid->GetShowMode(mode);
            EXPECT_EQ(mode, before);
            EXPECT_EQ(Visible(*grid), shown);
            EXPECT_EQ(db.count(), 0);
        }
    }
}

TEST_F(GridTest, ActiveCellSignalsAndSelection)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    QSignalSpy before(grid.get(), SIGNAL(sig_Activechangebefor(int)));
    QSignalSpy active(grid.get(), SIGNAL(sig_activeWnd(int)));
    grid->SetActiveWnd(3);
    grid->SetActiveWnd(3);
    // The signal before the change comes on both calls, even when the cell stays the same;
    // sig_activeWnd comes only when it really changes.
    EXPECT_EQ(before.count(), 2);
    ASSERT_EQ(active.count(), 1);
    EXPECT_TRUE(grid->GetVideoWidget(3)->IsSelected());
    EXPECT_FALSE(grid->GetVideoWidget(0)->IsSelected());
    // -1 means no active cell. It takes the selection off cell 3 and is reported like a change to
    // a cell.
    grid->SetActiveWnd(-1);
    EXPECT_EQ(active.last()[0].toInt(), -1);
    EXPECT_FALSE(grid->GetVideoWidget(3)->IsSelected());
    EXPECT_EQ(grid->GetCurrentWnd(), -1);
}

TEST_F(GridTest, FullScreenAndEscapeWithARemoteControlledCell)
{
    QWidget page;
    page.resize(800, 600);
    // The page is the parent and deletes the grid, so the test keeps a plain pointer. A parent is
    // needed here to see the grid leave it and return to it.
    CTessela* grid = new CTessela(&page, WND_TYPE_LIVE, 64);
    grid->resize(800, 600);
    grid->SetShowWndNo(9);
    page.show();
    QSignalSpy states(grid, SIGNAL(sig_OnStateChanged(Qt::WindowStates)));
    // Turning remote control on for a cell also takes the grid to full screen, where it becomes a
    // window of its own and hides its tool bar.
    grid->setMousMsg(5, true);
    QApplication::processEvents();
    EXPECT_EQ(grid->m_fullScreen, 1);
    EXPECT_TRUE(grid->isWindow());
    EXPECT_TRUE(grid->mousMsg(5));
    EXPECT_TRUE(grid->MonitorToolBar()->isHidden());
    // Another key must not leave full screen; Escape does.
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_TRUE(grid->isWindow());
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(grid->m_fullScreen, 0);
    EXPECT_FALSE(grid->isWindow());
    EXPECT_EQ(grid->parentWidget(), &page);
    // Escape ends the remote control together with full screen, and the grid is back in its page
    // with the same nine cells.
    EXPECT_FALSE(grid->mousMsg(5));
    EXPECT_EQ(Visible(*grid), Range(0, 9));
    bool sawFull = false, sawNone = false;
    // The checks ask only that both states were reported, whatever their order or number.
    for (const QList<QVariant>& s : states) {
        sawFull |= s[0].value<Qt::WindowStates>() == Qt::WindowFullScreen;
        sawNone |= s[0].value<Qt::WindowStates>() == Qt::WindowNoState;
    }
    EXPECT_TRUE(sawFull && sawNone);
    // There is no cell 70 among 64, so the call must not start full screen.
    grid->setMousMsg(70, true);
    EXPECT_EQ(grid->m_fullScreen, 0);
}

TEST_F(GridTest, DraggingOneCellOntoAnotherAsksForASwap)
{
    auto grid = Grid(WND_TYPE_LIVE, 64, 4);
    grid->show();
    // The cursor positions below are mapped through the window, so it has to be on the screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QSignalSpy swaps(grid.get(), SIGNAL(sig_ChangeWnd(int,int)));
    // The three events go to the source cell and carry the start point, as a cell keeps the mouse
    // during a drag. Only the cursor moves to the target, so the grid has to find the target from
    // the global position.
    auto drag = [&grid](int from, int to) {
        CVideoWidget* source = grid->GetVideoWidget(from);
        CVideoWidget* target = grid->GetVideoWidget(to);
        const QPoint start = source->rect().center(), end = target->rect().center();
        QCursor::setPos(source->mapToGlobal(start));
        QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source, &press);
        QCursor::setPos(target->mapToGlobal(end));
        // A move names no button of its own; the held left button is given in the button state.
        QMouseEvent move(QEvent::MouseMove, start, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(source, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(source, &release);
    };
    drag(0, 3);
    ASSERT_EQ(swaps.count(), 1);
    EXPECT_EQ(swaps[0][0].toInt(), 0);
    EXPECT_EQ(swaps[0][1].toInt(), 3);
    // Dropping a cell on itself asks for no swap.
    drag(2, 2);
    EXPECT_EQ(swaps.count(), 1);
    // The value 2 for parameter 1 turns the swap off, and 0 turns it on again.
    grid->SetFunctionParam(1, 2);
    drag(1, 0);
    EXPECT_EQ(swaps.count(), 1);
    grid->SetFunctionParam(1, 0);
    drag(1, 0);
    EXPECT_EQ(swaps.count(), 2);
}

TEST_F(GridTest, ToolBarButtonsReachTheActiveCellOfThePage)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    QSignalSpy buttons(grid.get(), SIGNAL(sig_OnWndBtnClick(int,Btn_type_EX)));
    const CMonitorToolBarUi& ui = grid->MonitorToolBar()->Ui();
    grid->SetActiveWnd(2);
    QTest::mouseClick(ui.btnSaveView, Qt::LeftButton);
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons[0][1].value<Btn_type_EX>(), BTN_SAVE_VIEW);
    // The paging button is handled by the grid itself and is not passed on as a cell button, so
    // the count stays at one.
    QTest::mouseClick(ui.btnNext, Qt::LeftButton);
    EXPECT_EQ(grid->CurrentPage(), 1);
    EXPECT_EQ(buttons.count(), 1);
    // With no active cell a tool bar button has no target and nothing is sent.
    grid->SetActiveWnd(-1);
    QTest::mouseClick(ui.btnSaveView, Qt::LeftButton);
    EXPECT_EQ(buttons.count(), 1);
}

TEST_F(GridTest, TitlesButtonsAndTheTitleBarFollowTheCell)
{
    auto grid = Grid(WND_TYPE_LIVE, 64);
    grid->SetTitle(1, "Gate");
    grid->showTitle(1);
    EXPECT_EQ(grid->TitleBar()->TitleText(), "Gate");
    // The second title is joined to the first as it stands, so its leading space is what separates
    // the two.
    emit grid->GetVideoWidget(1)->sig_wndMesInfo(WND_MSG_SECOND_TITLE, 0, " 02");
    EXPECT_EQ(grid->TitleBar()->TitleText(), "Gate 02");
    // The second part is kept apart from the title: a new title replaces only "Gate", and " 02"
    // remains.
    grid->SetTitle(1, "Yard");
    EXPECT_EQ(grid->GetVideoWidget(1)->FullTitle(), "Yard 02");

    // SetBtnCheck and setBtnCheck differ only in the first letter but do different work. This one
    // ticks the button on the bar and leaves the cell's own playback state off.
    grid->SetBtnCheck(1, BTN_INSTANT_PLAYBACK, true);
    EXPECT_TRUE(grid->TitleBar()->Button(BTN_INSTANT_PLAYBACK)->isChecked());
    EXPECT_FALSE(grid->GetVideoWidget(1)->InstantOn());
    // This one sets the state in the cell, and the bar over that cell follows.
    grid->setBtnCheck(1, BTN_DIGITAL_ZOOM);
    EXPECT_TRUE(grid->btncheck(1, BTN_DIGITAL_ZOOM));
    EXPECT_TRUE(grid->TitleBar()->Button(BTN_DIGITAL_ZOOM)->isChecked());
    grid->SetWndBtnState(1, BTN_LOCAL_RECORD, 1);
    EXPECT_TRUE(grid->btncheck(1, BTN_LOCAL_RECORD));
    // An index without a cell is accepted and ignored, and reading it back gives false.
    grid->SetWndBtnState(-1, BTN_LOCAL_RECORD, 0);
    EXPECT_FALSE(grid->btncheck(-1, BTN_LOCAL_RECORD));

    QSignalSpy buttons(grid.get(), SIGNAL(sig_OnWndBtnClick(int,Btn_type_EX)));
    // The bar's stop code is sent on as BTN_STOP for the cell under the bar, and that cell becomes
    // the active one.
    grid->slot_wndBtnClick(BTN_TITLE_STOP);
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons[0][0].toInt(), 1);
    EXPECT_EQ(buttons[0][1].value<Btn_type_EX>(), BTN_STOP);
    EXPECT_EQ(grid->activeWndNo(), 1);

    grid->ResetWnd(1);
    // Resetting the cell under the bar also takes the bar away, so no cell owns it any more.
    EXPECT_EQ(grid->TitleWnd(), -1);
    EXPECT_TRUE(grid->GetVideoWidget(1)->FullTitle().isEmpty());
    EXPECT_FALSE(grid->btncheck(1, BTN_DIGITAL_ZOOM));
}

TEST_F(GridTest, AlarmAndPlaybackTitleBarsShowTheirButtons)
{
    struct Case {
        _WND_TYPE type;
        std::vector<Btn_type_EX> shown;
    };
    // BTN_REMOTE_CONTROL is tested below but stands in none of these lists, so it must stay hidden
    // on the three types.
    const Case cases[] = {
        {WND_TYPE_ALARM, {BTN_CLOSE_VIDEO}},
        {WND_TYPE_PLAYBACK, {BTN_SNAPSHOT, BTN_DIGITAL_ZOOM, BTN_CLOSE_VIDEO}},
        {WND_TYPE_LIVE, {BTN_LOCAL_RECORD, BTN_SNAPSHOT, BTN_AUDIO, BTN_INSTANT_PLAYBACK, BTN_DIGITAL_ZOOM, BTN_CLOSE_VIDEO}},
    };
    for (const Case& c : cases) {
        auto grid = Grid(c.type, 9);
        for (Btn_type_EX code : {BTN_REMOTE_CONTROL, BTN_LOCAL_RECORD, BTN_SNAPSHOT, BTN_AUDIO, BTN_INSTANT_PLAYBACK,
                                 BTN_DIGITAL_ZOOM, BTN_CLOSE_VIDEO}) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), code) != c.shown.end();
            // isHidden looks at the button's own state, which counts even while the bar itself is
            // not on view.
            EXPECT_EQ(!grid->TitleBar()->Button(code)->isHidden(), expected) << c.type << " " << code;
        }
    }
    // Close on an alarm grid reports the close and then the stop of the cell under the bar.
    auto alarm = Grid(WND_TYPE_ALARM, 9);
    CVideoWidget* third = alarm->GetVideoWidget(3);
    QCursor::setPos(third->mapToGlobal(third->rect().center()));
    alarm->showTitle(3);
    QSignalSpy buttons(alarm.get(), SIGNAL(sig_OnWndBtnClick(int,Btn_type_EX)));
    alarm->TitleBar()->Button(BTN_CLOSE_VIDEO)->click();
    ASSERT_EQ(buttons.count(), 2);
    EXPECT_EQ(buttons[0][1].value<Btn_type_EX>(), BTN_CLOSE_VIDEO);
    EXPECT_EQ(buttons[1][1].value<Btn_type_EX>(), BTN_STOP);
    EXPECT_EQ(alarm->activeWndNo(), 3);
}

TEST_F(GridTest, SpeedTextsOfPlaybackCells)
{
    auto grid = Grid(WND_TYPE_PLAYBACK, 9);
    grid->SetActiveWnd(0);
    EXPECT_EQ(grid->GetSpeedInfo(), "1X");
    // 1024 is normal speed and the text is the ratio to it: 128 / 1024 is 1/8X and 8192 / 1024 is
    // 8X. 0 also reads as 1X, and a value outside the list, such as 3000, gives no text.
    const std::pair<int, const char*> speeds[] = {{0, "1X"}, {128, "1/8X"}, {256, "1/4X"}, {512, "1/2X"},
                                                  {1024, "1X"}, {2048, "2X"}, {4096, "4X"}, {8192, "8X"}, {3000, ""}};
    for (const auto& [speed, text] : speeds) {
        grid->SetSpeedInfo(0, speed);
        EXPECT_EQ(grid->GetSpeedInfo(), text) << speed;
    }
    // After a reset the text is empty, not the 1X a new playback cell starts with.
    grid->ResetWnd(0);
    EXPECT_EQ(grid->GetSpeedInfo(), "");
    auto live = Grid(WND_TYPE_LIVE, 9);
    live->SetActiveWnd(0);
    // Live cells show no speed, so the value leaves no text.
    live->SetSpeedInfo(0, 2048);
    EXPECT_EQ(live->GetSpeedInfo(), "");
    live->SetActiveWnd(-1);
    EXPECT_EQ(live->GetSpeedInfo(), "");
}

TEST_F(GridTest, SurfacesKeepTheirLabelAndSwapAspectModes)
{
    auto grid = Grid(WND_TYPE_LIVE, 9);
    void* label = grid->GetHWND(2);
    ASSERT_NE(label, nullptr);
    // Nine cells end at index 8, so 9 and -1 have no surface.
    EXPECT_EQ(grid->GetHWND(9), nullptr);
    EXPECT_EQ(grid->GetHWND(-1), nullptr);
    // The two cells are made different in both aspect mode and video size, so the checks can tell
    // that the exchange moves both.
    grid->setScaseType(SCASE_4_3, 2);
    grid->GetVideoWidget(5)->SetVideoSize(1920, 1080);
    grid->ExchangeDisplay(2, 5);
    EXPECT_EQ(grid->getScaseType(2), SCASE_FILL);
    EXPECT_EQ(grid->getScaseType(5), SCASE_4_3);
    int width = 0, height = 0;
    grid->GetVideoWidget(2)->GetVideoSize(width, height);
    EXPECT_EQ(width, 1920);
    // With no cell 40 there is no partner, so cell 2 keeps its mode. Asking for the mode of cell
    // 40 gives SCASE_FILL.
    grid->ExchangeDisplay(2, 40);
    EXPECT_EQ(grid->getScaseType(2), SCASE_FILL);
    EXPECT_EQ(grid->getScaseType(40), SCASE_FILL);
    grid->slot_changePageNo(4);
    grid->slot_dbWndClick(2, 0);
    // The surface must survive both a change of layout and a maximise, so that a handle fetched
    // earlier still matches.
    EXPECT_EQ(grid->GetHWND(2), label);
}

TEST_F(GridTest, TheTitleBarComesOnlyOverCellsThatMayShowIt)
{
    struct Case {
        _WND_TYPE type;
        bool painting;
        bool shows;
    };
    // A live cell that is painting gets no bar, while an alarm cell does. A tour cell gets none
    // even when it is not painting.
    const Case cases[] = {{WND_TYPE_LIVE, true, false}, {WND_TYPE_LIVE, false, true}, {WND_TYPE_ALARM, true, true},
                          {WND_TYPE_TOUR, false, false}, {WND_TYPE_PLAYBACK, false, true}};
    for (const Case& c : cases) {
        auto grid = Grid(c.type, 9);
        grid->EnableRefresh(4, c.painting);
        // The event is sent straight to the cell, so the result does not hang on where the real
        // cursor is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(grid->GetVideoWidget(4), &enter);
        EXPECT_EQ(grid->TitleWnd() == 4, c.shows) << c.type << " " << c.painting;
        if (c.shows) {
            const QRect cell = grid->GetVideoWidget(4)->geometry();
            // The bar lies one pixel inside the cell on the left, top and right and is 20 pixels
            // high: a cell 300 wide gets a bar of 298.
            EXPECT_EQ(grid->TitleBar()->geometry(), QRect(cell.x() + 1, cell.y() + 1, cell.width() - 2, 20));
        }
    }
}

TEST_F(GridTest, TheInstantPlaybackStripOpensOnceAndRelaysItsButtons)
{
    auto grid = Grid(WND_TYPE_LIVE, 9);
    // The bar has to be over cell 2 for its playback button to follow that cell's strip.
    grid->showTitle(2);
    grid->OpenPlayBackSlider(2);
    CTimePlayBackWidget* strip = grid->GetVideoWidget(2)->PlayBackStrip();
    ASSERT_NE(strip, nullptr);
    // Opening again must keep the strip already there and not build a second one.
    grid->OpenPlayBackSlider(2);
    EXPECT_EQ(grid->GetVideoWidget(2)->PlayBackStrip(), strip);
    EXPECT_TRUE(grid->TitleBar()->Button(BTN_INSTANT_PLAYBACK)->isChecked());
    QSignalSpy stops(grid.get(), SIGNAL(sig_btnStopClick(int,bool)));
    QSignalSpy closes(grid.get(), SIGNAL(sig_btnCloseClick(int)));
    QSignalSpy seeks(grid.get(), SIGNAL(sig_ReplaySeek(int,int)));
    strip->StopButton()->click();
    // The close button reports the wish to close; the strip has to outlive the click, as its
    // slider is used next.
    strip->CloseButton()->click();
    emit strip->Slider()->sliderReleased();
    EXPECT_EQ(stops.count(), 1);
    EXPECT_EQ(stops[0], (QList<QVariant>{2, true}));
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(seeks.count(), 1);
    // This call is what removes the strip, and it also unticks the button on the bar.
    grid->ClosePlayBackSlider(2);
    EXPECT_EQ(grid->GetVideoWidget(2)->PlayBackStrip(), nullptr);
    EXPECT_FALSE(grid->TitleBar()->Button(BTN_INSTANT_PLAYBACK)->isChecked());
    // Without a strip, closing again or setting a position does nothing, and no strip is made.
    grid->ClosePlayBackSlider(2);
    grid->SetPlayBackSliderPos(2, 10, 0);
    EXPECT_EQ(grid->GetVideoWidget(2)->PlayBackStrip(), nullptr);
}

TEST_F(GridTest, AddedWidgetsStandAtTheLeftOfTheLiveToolBar)
{
    auto grid = Grid(WND_TYPE_LIVE, 9);
    // Made without a parent: addWidget puts it into the tool bar, which then owns and deletes it.
    QToolButton* mine = new QToolButton;
    grid->addWidget(mine);
    QApplication::processEvents();
    // Forces the layout to place the new button now, since the comparisons below read x positions.
    grid->MonitorToolBar()->layout()->activate();
    EXPECT_EQ(mine->parentWidget(), grid->MonitorToolBar());
    EXPECT_LT(mine->x(), grid->MonitorToolBar()->Ui().btnSignalFrame->x());
    EXPECT_GT(mine->x(), grid->MonitorToolBar()->Ui().btnSaveView->x());
    auto playback = Grid(WND_TYPE_PLAYBACK, 9);
    // A playback grid does not take added widgets. This one lives on the stack and must stay
    // without a parent.
    QToolButton other;
    playback->addWidget(&other);
    EXPECT_EQ(other.parentWidget(), nullptr);
}

TEST_F(GridTest, APlaybackGridMaximisesOnePixelInside)
{
    auto grid = Grid(WND_TYPE_PLAYBACK, 9, 4);
    grid->SetActiveWnd(1);   // the press of the double click
    grid->slot_dbWndClick(1, 0);
    // Resized while maximised, so the cell has to follow the new size.
    grid->resize(1000, 801);
    QApplication::processEvents();
    // The cell starts one pixel in from the corner but has the full size of the area. The height
    // is 801 - 90 = 711, as 90 pixels stay free on a playback grid.
    EXPECT_EQ(grid->GetVideoWidget(1)->geometry(), QRect(1, 1, 1000, 801 - 90));
}
