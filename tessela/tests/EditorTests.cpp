// The custom layout editor: the grid editor's merges, splits and raster changes, and the dialog that
// stores and writes every change.
#include "CSegmentationDialog.h"
#include "CSplitButton.h"
#include "CSplitWidget.h"
#include "SplitLayoutManager.h"
#include "TestTree.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Windows = std::vector<SplitWndRect>;

// Windows are stored as top row, left column, bottom row, right column, with the two ends
// exclusive. Singles(2, 2) gives {0,0,1,1}, {0,1,1,2}, {1,0,2,1} and {1,1,2,2}, row by row. The
// count field is separate from the vector, so it is set once the vector is full.
SplitLayout Singles(int rows, int cols)
{
    SplitLayout layout;
    layout.row = rows;
    layout.col = cols;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            layout.wnds.push_back({r, c, r + 1, c + 1});
    layout.count = static_cast<int>(layout.wnds.size());
    return layout;
}

class EditorTest : public ::testing::Test {
protected:
    // The widget is square, so a raster line lies at size / cols or size / rows: 400 pixels over
    // two columns put the inner line at 200. The old grid is replaced, so a test may call this
    // repeatedly.
    void Start(int rows, int cols, int size)
    {
        editor.resize(size, size);
        SplitMarkGrid grid;
        SplitLayoutManager::LayoutToMarks(Singles(rows, cols), grid);
        editor.SetMarkGrid(grid);
    }
    // No release follows, because the editor acts on the press itself.
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&editor, button, Qt::NoModifier, QPoint(x, y));
    }
    // Converts the editor's marks back through the manager, so the tests compare windows and not
    // marks.
    Windows Layout() const
    {
        SplitLayout layout;
        SplitLayoutManager::MarksToLayout(editor.m_grid, layout);
        return layout.wnds;
    }
    using Line = std::pair<QPoint, QPoint>;
    // Asks what a press would do without pressing. The removal flag is checked here, so callers
    // compare just the lines.
    std::vector<Line> Preview(int x, int y, bool removal)
    {
        const CSplitWidget::Preview preview = editor.PreviewAt(QPoint(x, y));
        EXPECT_EQ(preview.removal, removal);
        return preview.lines;
    }

    CSplitWidget editor;
};

}  // namespace

TEST_F(EditorTest, MergingTwoByTwoCellsStepByStep)
{
    Start(2, 2, 400);
    // The point lies on the border between the two upper cells, so only the upper half of the
    // vertical line would go.
    EXPECT_EQ(Preview(200, 100, true), (std::vector<Line>{{QPoint(200, 0), QPoint(200, 200)}}));
    Press(200, 100);
    EXPECT_EQ(Layout(), (Windows{{0, 0, 1, 2}, {1, 0, 2, 1}, {1, 1, 2, 2}}));
    // The upper window is now two cells wide. Joining it to the lower left cell alone would not
    // give a rectangle, so the lower right cell joins too and three border pieces go: both halves
    // of the horizontal line and the lower vertical one.
    const std::vector<Line> three = Preview(100, 200, true);
    EXPECT_EQ(three.size(), 3u);
    for (const Line& line : {Line{QPoint(0, 200), QPoint(200, 200)}, Line{QPoint(200, 200), QPoint(400, 200)},
                             Line{QPoint(200, 200), QPoint(200, 400)}})
        EXPECT_NE(std::find(three.begin(), three.end(), line), three.end());
    Press(100, 200);
    EXPECT_EQ(Layout(), (Windows{{0, 0, 2, 2}}));
    EXPECT_EQ(editor.m_grid.marks[2][2], 0);

    // No border is left at this point, so the same press now splits. The new line runs from 0 to
    // 400 because the window spans both rows.
    EXPECT_EQ(Preview(200, 100, false), (std::vector<Line>{{QPoint(200, 0), QPoint(200, 400)}}));
    Press(200, 100);
    EXPECT_EQ(Layout(), (Windows{{0, 0, 2, 1}, {0, 1, 2, 2}}));
    // Only the left window lies under the point, so the right one keeps its two rows. Windows come
    // back ordered by top row, then left column, which puts {0,1,2,2} second.
    Press(100, 200);
    EXPECT_EQ(Layout(), (Windows{{0, 0, 1, 1}, {0, 1, 2, 2}, {1, 0, 2, 1}}));
}

TEST_F(EditorTest, ThreeByThreeMergesFollowDanglingBorders)
{
    Start(3, 3, 300);
    // Lines lie at 100 and 200, so this removes the border between the last two cells of the
    // middle row, leaving 9 - 1 = 8 windows.
    Press(200, 150);
    Windows merged = Layout();
    EXPECT_EQ(merged.size(), 8u);
    EXPECT_NE(std::find(merged.begin(), merged.end(), SplitWndRect{1, 1, 2, 3}), merged.end());
    // The point is above the two-cell window. The cells at row 0, columns 1 and 2, must both join
    // to keep a rectangle, so three windows become one and 8 become 6.
    Press(150, 100);
    const Windows six = Layout();
    EXPECT_EQ(six.size(), 6u);
    EXPECT_NE(std::find(six.begin(), six.end(), SplitWndRect{0, 1, 2, 3}), six.end());
    // A third press on the same place splits the big window across.
    Press(150, 100);
    const Windows seven = Layout();
    EXPECT_NE(std::find(seven.begin(), seven.end(), SplitWndRect{0, 1, 1, 3}), seven.end());
    EXPECT_NE(std::find(seven.begin(), seven.end(), SplitWndRect{1, 1, 2, 3}), seven.end());
}

TEST_F(EditorTest, RasterChangesKeepOrCutTheWindows)
{
    Start(3, 3, 300);
    Press(200, 150);
    QSignalSpy updates(&editor, SIGNAL(sig_update()));
    // Index 0 sets the rows and index 1 the columns. The merged window ends at row 2, so dropping
    // the third row leaves it whole.
    editor.SetRasterCount(0, 2);
    EXPECT_EQ(Layout(), (Windows{{0, 0, 1, 1}, {0, 1, 1, 2}, {0, 2, 1, 3}, {1, 0, 2, 1}, {1, 1, 2, 3}}));
    // The two new rows bring single cells: 5 + 2 * 3 = 11.
    editor.SetRasterCount(0, 4);
    EXPECT_EQ(Layout().size(), 11u);
    // The window {1,1,2,3} reaches past the new right edge and is cut to {1,1,2,2}.
    editor.SetRasterCount(1, 2);
    const Windows cut = Layout();
    EXPECT_NE(std::find(cut.begin(), cut.end(), SplitWndRect{1, 1, 2, 2}), cut.end());
    editor.SetRasterCount(1, 2);
    editor.SetRasterCount(5, 3);
    // The spy was made after the press, so only the raster calls count: five calls, four signals.
    EXPECT_EQ(updates.count(), 4);
}

TEST_F(EditorTest, ALineIsInReachFromTwoPixelsBeforeToOneAfter)
{
    struct Case {
        int x;
        bool acts;
    };
    // The inner line is at 100, so 98 to 101 act while 97 and 102 miss.
    for (const Case& c : {Case{98, true}, Case{101, true}, Case{97, false}, Case{102, false}}) {
        Start(2, 2, 200);
        QSignalSpy updates(&editor, SIGNAL(sig_update()));
        // One case uses the right button, which merges just as the left one does.
        Press(c.x, 50, c.x == 98 ? Qt::RightButton : Qt::LeftButton);
        EXPECT_EQ(updates.count(), c.acts ? 1 : 0) << c.x;
        EXPECT_EQ(Layout().size(), c.acts ? 3u : 4u) << c.x;
    }
    // Near the frame alone nothing starts.
    Start(2, 2, 200);
    QSignalSpy updates(&editor, SIGNAL(sig_update()));
    Press(1, 1);
    // 199 is within two pixels of the frame at 200, yet the frame is no border between windows, so
    // nothing may change.
    Press(199, 199);
    EXPECT_EQ(updates.count(), 0);
}

TEST_F(EditorTest, ADoubleClickMergesAndSplitsBack)
{
    Start(2, 2, 400);
    // What a window system delivers for a double click: press, release, double click, release.
    const QPoint at(200, 100);
    // The second press arrives as a double click event, not as a press. If the editor ignored it,
    // the merge would stay and three windows would be left.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&editor, &event);
    }
    EXPECT_EQ(Layout().size(), 4u);
}

TEST_F(EditorTest, AnySequenceLeavesRectanglesThatCoverTheRasterOnce)
{
    // The fixed seed lets a failing round and step be reached again.
    QRandomGenerator random(20261226);
    for (int round = 0; round < 30; ++round) {
        Start(1 + random.bounded(8), 1 + random.bounded(8), 320);
        for (int step = 0; step < 40; ++step) {
            // About one step in eight changes the raster. The presses go up to 329, so some fall
            // outside the 320-pixel widget.
            if (random.bounded(8) == 0)
                editor.SetRasterCount(random.bounded(2), 1 + random.bounded(8));
            else
                Press(random.bounded(330), random.bounded(330));
            // Counts how many windows hold a cell: a gap leaves 0 and an overlap gives 2 or more.
            // Eight by eight is the largest raster used here.
            int cover[8][8] = {};
            for (const SplitWndRect& w : Layout())
                for (int r = w.x1; r < w.x2; ++r)
                    for (int c = w.y1; c < w.y2; ++c)
                        ++cover[r][c];
            for (int r = 0; r < editor.m_grid.rows; ++r)
                for (int c = 0; c < editor.m_grid.cols; ++c)
                    ASSERT_EQ(cover[r][c], 1) << "round " << round << " step " << step << " cell " << r << "," << c;
        }
    }
}

TEST(LayoutDialog, EveryChangeIsStoredAndWritten)
{
    TestTree tree;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->LoadLayouts();
    manager->iconSize = QSize(30, 30);
    // The manager is a single shared instance. The layout is replaced after loading and before the
    // dialog is built, since the dialog starts on it.
    manager->customLayouts[0] = Singles(2, 2);
    CSegmentationDialog dialog;
    EXPECT_EQ(dialog.CurrentIndex(), 0);
    // Opening the dialog must not write; only a change does.
    EXPECT_FALSE(QFile::exists(tree.SplitInfo()));
    EXPECT_EQ(dialog.RowBox()->value(), 2);
    EXPECT_EQ(dialog.Tab(0)->Text(), "4");

    dialog.RowBox()->setValue(3);
    EXPECT_EQ(dialog.Tab(0)->Text(), "6");
    EXPECT_EQ(manager->customLayouts[0].row, 3);
    ASSERT_TRUE(QFile::exists(tree.SplitInfo()));
    // NID counts from one, so customLayouts[0] is written as NID 1. Three rows by two columns give
    // the count 6.
    EXPECT_TRUE(tree.Read("Organization/SplitInfo.xml").contains("<Split NID=\"1\" row=\"3\" col=\"2\" count=\"6\">"));
    EXPECT_TRUE(dialog.SaveError()->isHidden());

    // With the file removed, its return proves a new write: clicking the current tab writes
    // nothing, choosing another one does.
    QFile::remove(tree.SplitInfo());
    emit dialog.Tab(0)->sig_clicked();
    EXPECT_FALSE(QFile::exists(tree.SplitInfo()));
    emit dialog.Tab(1)->sig_clicked();   // 4 windows on a 6 x 6 raster
    EXPECT_EQ(dialog.CurrentIndex(), 1);
    EXPECT_TRUE(QFile::exists(tree.SplitInfo()));
}

TEST(LayoutDialog, AFailedSaveIsReported)
{
    TestTree tree(1, false);
    SplitLayoutManager::GetInstance()->LoadLayouts();
    CSegmentationDialog dialog;
    // A spin box signals only a changed value, so the loaded layout must not already have three
    // columns for this to reach the save.
    dialog.ColBox()->setValue(3);
    EXPECT_FALSE(dialog.SaveError()->isHidden());
    EXPECT_EQ(dialog.SaveError()->text(), "Tessela.The layout file could not be saved");
}

TEST(SplitButton, ColoursFollowTheSkin)
{
    EXPECT_TRUE(CSplitButton::SelectedSheet(1).startsWith("background-color:#e90202;color:#ffffff;"));
    EXPECT_TRUE(CSplitButton::SelectedSheet(2).startsWith("background-color:#2279c3;"));
    // Skin 0 takes the same selected colour as skin 2; only skin 1 differs here.
    EXPECT_TRUE(CSplitButton::SelectedSheet(0).startsWith("background-color:#2279c3;"));
    EXPECT_TRUE(CSplitButton::UnselectedSheet(1).startsWith("background-color:#222428;color:#ffffff;"));
    CSplitButton button;
    QSignalSpy clicks(&button, SIGNAL(sig_clicked()));
    // The presses go to the child widgets, with the right button and no release, and one press
    // still gives one sig_clicked.
    QTest::mousePress(button.Label(), Qt::RightButton);
    QTest::mousePress(button.PictureButton(), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 2);
}
