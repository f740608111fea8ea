// Window layouts: the built-in table, marks, icons and the layout file.
#include "SplitLayoutManager.h"
#include "Tessela.h"
#include "TestTree.h"
#include "XMLSplitInfo.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The count is taken from the list, so a layout built here can't claim more windows than it has.
// The mismatching case further down has to be written as XML.
SplitLayout Make(int row, int col, std::vector<SplitWndRect> wnds)
{
    SplitLayout layout;
    layout.row = row;
    layout.col = col;
    layout.wnds = std::move(wnds);
    layout.count = static_cast<int>(layout.wnds.size());
    return layout;
}

// A raster of n by n windows, each one step high and wide, listed row by row. For n = 4 the window
// at index 5 has r = 1 and c = 1 and becomes {1, 1, 2, 2}.
SplitLayout Singles(int n)
{
    std::vector<SplitWndRect> wnds;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            wnds.push_back({r, c, r + 1, c + 1});
    return Make(n, n, wnds);
}

// Either section may be an empty string, which leaves it out of the file altogether. The cases
// with a missing section depend on this.
QByteArray SplitFile(const QString& normal, const QString& custom)
{
    return ("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<SplitInfo>" + normal + custom + "</SplitInfo>").toUtf8();
}

// The count attribute says 10 however many splits follow, so a section with a single split still
// loads. The two-argument arg() fills both places in one pass, so text inside the splits is not
// searched for place markers.
QString Section(const char* name, const QString& splits)
{
    return QString("<%1 count=\"10\">%2</%1>").arg(name, splits);
}

// NID counts from 1, so nid 1 describes slot 0 of a table. The broken-file cases cut attributes
// out by their exact text, such as a blank followed by y2="1", so the spacing and values here must
// stay in step with them.
QString OneWindowSplit(int nid, const QString& extra = QString())
{
    return QString("<Split NID=\"%1\" row=\"1\" col=\"1\" count=\"1\"><Wnd ID=\"0\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" %2/></Split>")
        .arg(nid)
        .arg(extra);
}

}  // namespace

TEST(BuiltInLayouts, EqualTheTable)
{
    // Each window is first row line, first column line, end row line, end column line, with the
    // end lines exclusive. In a 6 by 6 raster {0, 3, 3, 6} covers rows 0 to 2 and columns 3 to 5.
    // The normal and the custom table must both start out equal to this list.
    const SplitLayout expected[10] = {
        Make(6, 6, {{0, 0, 6, 6}}),
        Make(6, 6, {{0, 0, 3, 3}, {0, 3, 3, 6}, {3, 0, 6, 3}, {3, 3, 6, 6}}),
        Make(6, 6, {{0, 0, 4, 4}, {0, 4, 2, 6}, {2, 4, 4, 6}, {4, 0, 6, 2}, {4, 2, 6, 4}, {4, 4, 6, 6}}),
        Make(4, 4, {{0, 0, 3, 3}, {0, 3, 1, 4}, {1, 3, 2, 4}, {2, 3, 3, 4}, {3, 0, 4, 1}, {3, 1, 4, 2}, {3, 2, 4, 3},
                    {3, 3, 4, 4}}),
        Make(6, 6, {{0, 0, 2, 2}, {0, 2, 2, 4}, {0, 4, 2, 6}, {2, 0, 4, 2}, {2, 2, 4, 4}, {2, 4, 4, 6}, {4, 0, 6, 2},
                    {4, 2, 6, 4}, {4, 4, 6, 6}}),
        Singles(4), Singles(5), Singles(6), Singles(7), Singles(8)};
    TestTree tree;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->LoadLayouts();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager->normalLayouts[i], expected[i]) << "normal " << i;
        EXPECT_EQ(manager->customLayouts[i], expected[i]) << "custom " << i;
    }
}

// Marks and windows are two forms of the same layout. Going there and back must lose neither the
// raster size nor a window.
TEST(LayoutMarks, RoundTripForEveryBuiltInLayout)
{
    for (int i = 0; i < 10; ++i) {
        const SplitLayout layout = SplitLayoutManager::BuiltInLayout(i);
        SplitMarkGrid grid;
        SplitLayoutManager::LayoutToMarks(layout, grid);
        SplitLayout back;
        SplitLayoutManager::MarksToLayout(grid, back);
        EXPECT_EQ(back, layout) << "layout " << i;
    }
}

TEST(LayoutMarks, FourWindowsGiveJunctionsAtEveryCorner)
{
    SplitMarkGrid grid;
    SplitLayoutManager::LayoutToMarks(SplitLayoutManager::BuiltInLayout(1), grid);
    for (int r = 0; r <= 12; ++r) {
        for (int c = 0; c <= 12; ++c) {
            const bool onRow = r % 6 == 0, onCol = c % 6 == 0;
            const int expected = onRow && onCol ? 2 : (onRow || onCol) ? 1 : 0;
            EXPECT_EQ(grid.marks[r][c], expected) << r << "," << c;
        }
    }
}

TEST(LayoutMarks, OuterFrameOnlyIsOneWindow)
{
    SplitMarkGrid grid;
    // Two raster steps need the mark indices 0 to 4. The inner marks are not set here, so no line
    // divides the area.
    grid.rows = grid.cols = 2;
    for (int i = 0; i <= 4; ++i) {
        grid.marks[0][i] = grid.marks[4][i] = grid.marks[i][0] = grid.marks[i][4] = 1;
    }
    // The loop above also wrote 1 into the corners, so the junction value 2 has to be set after
    // it.
    grid.marks[0][0] = grid.marks[0][4] = grid.marks[4][0] = grid.marks[4][4] = 2;
    SplitLayout layout;
    SplitLayoutManager::MarksToLayout(grid, layout);
    EXPECT_EQ(layout, Make(2, 2, {{0, 0, 2, 2}}));
}

TEST(LayoutIcons, NineWindowsDrawInnerLinesOnly)
{
    TestTree tree;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->LoadLayouts();
    // Layout 4 has its inner lines at 2 and 4 of 6 steps. At 30 pixels a step is 5 pixels wide,
    // which puts the lines at pixels 10 and 20.
    manager->iconSize = QSize(30, 30);
    const QImage nine = manager->MakeLayoutIcon(0, 4, "#000000", "#ffffff").toImage();
    const QRgb line = qRgb(255, 255, 255), fill = qRgb(0, 0, 0);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool onLine = x == 10 || x == 20 || y == 10 || y == 20;
            // The mask drops the alpha byte, so only the colour counts. Pixels on the outer edge
            // must have the fill colour too, because no frame is drawn.
            EXPECT_EQ(nine.pixel(x, y) & 0xffffff, (onLine ? line : fill) & 0xffffff) << x << "," << y;
        }
    }
    // A single window has no inner line, so the whole icon is fill. ASSERT ends the test at the
    // first wrong pixel instead of printing up to 900 failures.
    const QImage one = manager->MakeLayoutIcon(0, 0, "#000000", "#ffffff").toImage();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(one.pixel(x, y) & 0xffffff, fill & 0xffffff);
}

TEST(LayoutFile, SavedLayoutsReadBackInOrder)
{
    TestTree tree;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->LoadLayouts();
    // Rows and columns differ, and so do the window shapes, so swapping the two directions while
    // writing or reading would show. Slot 3 is written as NID 4.
    manager->customLayouts[3] = Make(2, 3, {{0, 0, 1, 3}, {1, 0, 2, 1}, {1, 1, 2, 3}});
    ASSERT_TRUE(XMLSplitInfo::SaveSplitInfo());
    const QByteArray text = tree.Read("Organization/SplitInfo.xml");
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>")) << text.left(60).toStdString();
    EXPECT_TRUE(text.contains("<CustoSplit count=\"10\">"));
    EXPECT_TRUE(text.contains("<Split NID=\"4\" row=\"2\" col=\"3\" count=\"3\">"));

    // The first ten entries hold the normal table, the last ten the custom one.
    SplitLayout expected[20];
    for (int i = 0; i < 10; ++i) {
        expected[i] = manager->normalLayouts[i];
        expected[10 + i] = manager->customLayouts[i];
        // Both tables are emptied before the load, so equal layouts afterwards can only have come
        // from the file.
        manager->normalLayouts[i] = manager->customLayouts[i] = SplitLayout();
    }
    EXPECT_EQ(XMLSplitInfo::LoadSplitInfo(), 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(manager->normalLayouts[i], expected[i]);
        EXPECT_EQ(manager->customLayouts[i], expected[10 + i]);
    }
}

TEST(LayoutFile, BrokenFilesGiveTheirResultAndTheBuiltInLayouts)
{
    struct Case {
        const char* name;
        QByteArray content;
        int result;
    };
    const QString custom = Section("CustoSplit", OneWindowSplit(1));
    // A missing root element gives -201 and a missing attribute -401, while text that can't be
    // parsed, a missing section and extreme nesting give 0. In "no root" the replace changes the
    // opening and the closing tag alike, so the XML stays well formed and only the name is wrong.
    const Case cases[] = {
        {"not XML", "<SplitInfo><NormalSplit>", 0},
        {"no root", SplitFile(Section("NormalSplit", ""), "").replace("SplitInfo", "Other"), -201},
        {"no custom section", SplitFile(Section("NormalSplit", OneWindowSplit(1)), ""), 0},
        {"window without y2", SplitFile(Section("NormalSplit", OneWindowSplit(1).replace(" y2=\"1\"", "")), custom), -401},
        {"split without count", SplitFile(Section("NormalSplit", OneWindowSplit(1).replace(" count=\"1\"", "")), custom), -401},
        {"nested 50,000 levels deep", SplitFile(Section("NormalSplit", QString("<a>").repeated(50000) + QString("</a>").repeated(50000)), custom), 0},
    };
    for (const Case& c : cases) {
        TestTree tree;
        tree.Write("Organization/SplitInfo.xml", c.content);
        SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
        EXPECT_EQ(XMLSplitInfo::LoadSplitInfo(), c.result) << c.name;
        CTessela grid(nullptr, WND_TYPE_LIVE, 4);   // every grid reads the file again
        for (int i = 0; i < 10; ++i) {
            // One unusable part costs the whole file: with "no custom section" the normal split
            // for slot 0 is valid, yet that slot must hold the built-in layout too.
            EXPECT_EQ(manager->normalLayouts[i], SplitLayoutManager::BuiltInLayout(i)) << c.name;
            EXPECT_EQ(manager->customLayouts[i], SplitLayoutManager::BuiltInLayout(i)) << c.name;
        }
        // Reading never rewrites a file it could not use.
        EXPECT_EQ(tree.Read("Organization/SplitInfo.xml"), c.content) << c.name;
    }
}

TEST(LayoutFile, SlotsThatDoNotFitTheRasterTakeTheBuiltInLayout)
{
    struct Case {
        const char* name;
        QString split;
    };
    // Unlike a missing attribute, which fails the whole file, these values cost only their own
    // slot. Nine rows is one more than the largest built-in raster; in the third case x2 = 3
    // passes the last row line, 2; in the fourth x1 equals x2, so the window has no height.
    const Case cases[] = {
        {"raster of 9 rows", "<Split NID=\"2\" row=\"9\" col=\"1\" count=\"1\"><Wnd x1=\"0\" y1=\"0\" x2=\"9\" y2=\"1\"/></Split>"},
        {"count above its windows", "<Split NID=\"2\" row=\"1\" col=\"1\" count=\"5\"><Wnd x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/></Split>"},
        {"window outside the raster", "<Split NID=\"2\" row=\"2\" col=\"2\" count=\"1\"><Wnd x1=\"0\" y1=\"0\" x2=\"3\" y2=\"2\"/></Split>"},
        {"empty window", "<Split NID=\"2\" row=\"2\" col=\"2\" count=\"1\"><Wnd x1=\"1\" y1=\"0\" x2=\"1\" y2=\"2\"/></Split>"},
    };
    for (const Case& c : cases) {
        TestTree tree;
        // The faulty split sits between a good one for slot 0 and one for NID 11, which lies
        // beyond the ten slots. Slot 0 must still load, and NID 11 must change nothing.
        const QString normal = OneWindowSplit(1) + c.split + "<Split NID=\"11\" row=\"1\" col=\"1\" count=\"0\"/>";
        tree.Write("Organization/SplitInfo.xml", SplitFile(Section("NormalSplit", normal), Section("CustoSplit", OneWindowSplit(1))));
        SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
        manager->LoadLayouts();
        EXPECT_EQ(manager->normalLayouts[0], Make(1, 1, {{0, 0, 1, 1}})) << c.name;
        EXPECT_EQ(manager->normalLayouts[1], SplitLayoutManager::BuiltInLayout(1)) << c.name;
        EXPECT_EQ(manager->customLayouts[0], Make(1, 1, {{0, 0, 1, 1}})) << c.name;
        // Slots the file does not name stay as they were: empty at the first read.
        for (int i = 2; i < 10; ++i)
            EXPECT_EQ(manager->normalLayouts[i], SplitLayout()) << c.name;
    }
}

TEST(LayoutFile, NegativeLinesAreKeptAndUnnamedSlotsStayAsTheyWere)
{
    TestTree tree;
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    manager->LoadLayouts();
    // This layout is neither empty nor built in, so slots 6 and 8 show whether a load cleared,
    // replaced or kept them.
    const SplitLayout before = Make(2, 2, {{0, 0, 1, 2}, {1, 0, 2, 2}});
    manager->normalLayouts[6] = before;
    manager->customLayouts[8] = before;
    // Lines before the raster's start are accepted and kept as written, while a line past its end
    // makes the slot fall back to the built-in layout. In the file x stands for row lines and y
    // for column lines, so x1 = -1 and y1 = -2 become {-1, -2, ...}.
    const SplitLayout negative = Make(2, 2, {{-1, -2, 1, 2}, {1, 0, 2, 2}});
    const QString split = "<Split NID=\"2\" row=\"2\" col=\"2\" count=\"2\"><Wnd x1=\"-1\" y1=\"-2\" x2=\"1\" y2=\"2\"/>"
                          "<Wnd x1=\"1\" y1=\"0\" x2=\"2\" y2=\"2\"/></Split>";
    tree.Write("Organization/SplitInfo.xml",
               SplitFile(Section("NormalSplit", OneWindowSplit(1) + split), Section("CustoSplit", split)));
    ASSERT_EQ(XMLSplitInfo::LoadSplitInfo(), 1);
    EXPECT_EQ(manager->normalLayouts[1], negative);
    EXPECT_EQ(manager->customLayouts[1], negative);
    EXPECT_EQ(manager->normalLayouts[6], before);
    EXPECT_EQ(manager->customLayouts[8], before);
    EXPECT_EQ(manager->customLayouts[0], SplitLayoutManager::BuiltInLayout(0));

    ASSERT_TRUE(XMLSplitInfo::SaveSplitInfo());
    EXPECT_TRUE(tree.Read("Organization/SplitInfo.xml").contains("<Wnd ID=\"0\" x1=\"-1\" y1=\"-2\" x2=\"1\" y2=\"2\" />"));
    // Emptying the slot makes sure that the negative lines really come back from the saved text.
    manager->normalLayouts[1] = SplitLayout();
    ASSERT_EQ(XMLSplitInfo::LoadSplitInfo(), 1);
    EXPECT_EQ(manager->normalLayouts[1], negative);
}

TEST(SkinFolders, FollowTheStyleSetting)
{
    struct Case {
        int style;
        int expectedStyle;
        const char* skin;
    };
    // A style of 3 has no skin here: the manager falls back to style 0 and takes the tree's own
    // root as its skin folder. The tree has to exist before the manager is asked, since the
    // manager's style and folders follow it.
    for (const Case& c : {Case{1, 1, "ResourcesBlank"}, Case{2, 2, "ResourcesWhite"}, Case{3, 0, ""}}) {
        TestTree tree(c.style);
        SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
        EXPECT_EQ(manager->style, c.expectedStyle);
        if (*c.skin) {
            EXPECT_EQ(manager->skinFolder, QDir(tree.Path(c.skin)).absolutePath());
            EXPECT_EQ(manager->qssFolder, QDir(tree.Path(QString(c.skin) + "/Qss")).absolutePath());
        } else {
            EXPECT_EQ(manager->skinFolder, QDir(tree.Path("")).absolutePath());
        }
        EXPECT_EQ(manager->splitInfoPath, manager->orgFolder + "/SplitInfo.xml");
    }
}

TEST(SkinFolders, WithoutOrganisationFolderNothingIsLookedForAtTheRoot)
{
    // Style 1 is asked for, but without the organisation folder the manager reports 0. The file
    // path must stay empty as well: appending "/SplitInfo.xml" to an empty folder would name a
    // file at the filesystem root. Loading then gives 0 and saving fails.
    TestTree tree(1, false);
    SplitLayoutManager* manager = SplitLayoutManager::GetInstance();
    EXPECT_TRUE(manager->orgFolder.isEmpty());
    EXPECT_TRUE(manager->splitInfoPath.isEmpty());
    EXPECT_EQ(manager->style, 0);
    EXPECT_EQ(XMLSplitInfo::LoadSplitInfo(), 0);
    EXPECT_FALSE(XMLSplitInfo::SaveSplitInfo());
}
