/*
 * Drives the pager with a real table view and reads the outcome from its return values, its labels
 * and the view's scroll bar. Fill builds and shows the table before handing it to the pager; a
 * test that skips Fill works with a pager that has no view. Buttons and labels are looked up by
 * object name, so those names must match the widget's own.
 */
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "widgets/tests/MessageBoxWatch.h"
#include "widgets/CTurePageWidget.h"

namespace {

// A table of `rows` rows of 20 pixels in a view 11 rows high: 10 rows per page.
class PagerFixture : public ::testing::Test {
protected:
    void Fill(int rows, int rowHeight = 20)
    {
        model.setRowCount(rows);
        model.setColumnCount(1);
        view.setModel(&model);
        view.verticalHeader()->setMinimumSectionSize(0);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.resize(200, 220);
        view.show();
        QTest::qWaitForWindowExposed(&view);
        // Attached only after the view is exposed, so the page size comes from the viewport's real
        // height.
        pager.SetView(&view);
        pager.UpdatePageInfo();
    }
    QString PageLabel() { return pager.findChild<QLabel*>(QStringLiteral("labPage"))->text(); }
    int Position() { return view.verticalScrollBar()->value(); }

    QStandardItemModel model;
    QTableView view;
    CTurePageWidget pager;
};

TEST_F(PagerFixture, WithoutViewAskingGivesMinusOneAndMovesNothing)
{
    EXPECT_EQ(pager.GetRowsPerPage(), -1);
    EXPECT_EQ(pager.GetPageCount(), -1);
    EXPECT_EQ(pager.GetCurrentPage(), -1);
    EXPECT_FALSE(pager.NextPage() || pager.PrePage() || pager.FirstPage() || pager.LastPage() || pager.GotoPage(1));
}

TEST_F(PagerFixture, EmptyTableShowsNoRowsAndOnePage)
{
    Fill(0);
    EXPECT_EQ(pager.GetRowsPerPage(), 0);
    EXPECT_EQ(pager.findChild<QLabel*>(QStringLiteral("labPageRowCount"))->text(), QStringLiteral("0"));
    EXPECT_EQ(PageLabel(), QStringLiteral("1/1"));
}

TEST_F(PagerFixture, TwentyFiveRowsMakeThreePages)
{
    Fill(25);
    ASSERT_EQ(pager.GetRowsPerPage(), 10);
    EXPECT_EQ(pager.GetPageCount(), 3);
    const int maximum = view.verticalScrollBar()->maximum();
    ASSERT_GT(maximum, 0);
    // The first page takes 10 of the 25 rows, so the full scroll range stands for the other 15 and
    // one page is 10/15 of it: a maximum of 15 gives 10, one of 300 gives 200.
    const int step = maximum * 10 / 15;
    EXPECT_EQ(PageLabel(), QStringLiteral("1/3"));

    pager.findChild<QPushButton*>(QStringLiteral("btnNext"))->click();
    EXPECT_EQ(Position(), step);
    pager.findChild<QPushButton*>(QStringLiteral("btnLast"))->click();
    EXPECT_EQ(Position(), maximum);
    EXPECT_EQ(PageLabel(), QStringLiteral("3/3"));
    // A step beyond the last page still reports success, though the position stays put.
    EXPECT_TRUE(pager.NextPage());
    EXPECT_EQ(Position(), maximum);

    pager.findChild<QPushButton*>(QStringLiteral("btnFirst"))->click();
    EXPECT_EQ(PageLabel(), QStringLiteral("1/3"));
    // A single step down from the top already counts as page 2, and the label follows the scroll
    // bar without any pager button.
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(PageLabel(), QStringLiteral("2/3"));
}

TEST_F(PagerFixture, RowsThatAllFitAllowNoMove)
{
    Fill(5);
    EXPECT_FALSE(pager.NextPage() || pager.PrePage() || pager.FirstPage() || pager.LastPage() || pager.GotoPage(1));
    EXPECT_EQ(PageLabel(), QStringLiteral("1/1"));
}

TEST_F(PagerFixture, HiddenFirstRowDividesByNothing)
{
    Fill(25);
    // The row is hidden after Fill's UpdatePageInfo, and a hidden row has height 0; the answers
    // must reflect that height without dividing by it.
    view.setRowHidden(0, true);
    EXPECT_EQ(pager.GetRowsPerPage(), 0);
    EXPECT_EQ(pager.GetPageCount(), 1);
    EXPECT_EQ(pager.GetCurrentPage(), 1);
    EXPECT_FALSE(pager.NextPage() || pager.GotoPage(1));
}

TEST_F(PagerFixture, JumpFieldTakesOnlyPagesItCanReach)
{
    Fill(25);
    auto* field = pager.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    QTest::keyClicks(field, QStringLiteral("0"));
    EXPECT_TRUE(field->text().isEmpty()) << "a leading 0 is refused";
    // Leaves the top first, so that position 0 afterwards proves the jump moved.
    pager.LastPage();
    pager.findChild<QPushButton*>(QStringLiteral("btnJump"))->click();   // empty: the first page
    EXPECT_EQ(Position(), 0);

    field->setText(QStringLiteral("2"));
    pager.findChild<QPushButton*>(QStringLiteral("btnJump"))->click();
    EXPECT_EQ(PageLabel(), QStringLiteral("2/3"));

    field->setText(QStringLiteral("9"));
    const int before = Position();
    // Page 9 of 3 opens a modal box that blocks click(), so the watch must exist beforehand; its
    // timer fires inside the box's event loop.
    MessageBoxWatch watch;
    pager.findChild<QPushButton*>(QStringLiteral("btnJump"))->click();
    EXPECT_TRUE(watch.Shown());
    EXPECT_EQ(Position(), before);
}

}  // namespace
