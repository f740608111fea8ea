// viewinfo.xml: the file as printed, the shared id counter, lookups, and a damaged file left alone.

#include "store/XMLViewInfo.h"
#include "StoreTestTree.h"

#include <gtest/gtest.h>

namespace {

// Only number, device and channel vary. The other fields are fixed and end up in the file that is
// compared with viewinfo-view.xml, so a new value here needs a new golden file.
SAVED_VIEW_WND Window(const char* number, const char* device, const char* channel)
{
    SAVED_VIEW_WND w;
    w.WndNo = number;
    w.RealPlayType = "1";
    w.DevID = device;
    w.ChannelNo = channel;
    w.PlayStatus = "1";
    w.ShowType = "0";
    w.NerverFocus = "0";
    return w;
}

// The id stays unset because the store assigns it when the view is added. The group is given by
// id, not by name.
SAVED_VIEW View(const char* group, const char* name)
{
    SAVED_VIEW v;
    v.Groudid = group;
    v.ScreenNumber = "4";
    v.Name = name;
    return v;
}

}  // namespace

TEST(ViewInfo, NewFileAndFirstViewMatchGolden)
{
    StoreTestTree tree;
    ASSERT_TRUE(XMLViewInfo::CreateFile());
    EXPECT_EQ(tree.Read("viewinfo.xml"), StoreTestTree::Golden("viewinfo-new.xml"));
    ASSERT_TRUE(XMLViewInfo::AddGroup("ViewGroud"));
    // "0" is the id the first group of a new file receives.
    SAVED_VIEW view = View("0", "Front");
    view.WndList << Window("0", "1", "0") << Window("2", "1", "3");
    ASSERT_TRUE(XMLViewInfo::AddView(view));
    EXPECT_EQ(tree.Read("viewinfo.xml"), StoreTestTree::Golden("viewinfo-view.xml"));
    // The folder must hold nothing else, so a helper file left behind by saving would fail here.
    EXPECT_EQ(tree.Files(), QStringList({"viewinfo.xml"}));
}

TEST(ViewInfo, GroupsAndViewsShareIds)
{
    StoreTestTree tree;
    XMLViewInfo::CreateFile();
    XMLViewInfo::AddGroup("g0");
    XMLViewInfo::AddView(View("0", "v1"));
    XMLViewInfo::AddGroup("g2");
    // Ids so far are 0 for g0, 1 for the view and 2 for g2. The loop uses up 3 to 10, which leaves
    // 11 as the next free id in MaxID.
    for (int i = 3; i <= 10; ++i)
        XMLViewInfo::AddGroup(QString("g%1").arg(i));
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    // QMap sorts these keys as text, so "10" comes before "2". Id 1 is absent because the view
    // took it.
    EXPECT_EQ(groups.keys(), QStringList({"0", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(tree.Read("viewinfo.xml").contains("<MaxID value=\"11\" />"));
}

TEST(ViewInfo, ReadRenameDeleteAndNames)
{
    StoreTestTree tree;
    XMLViewInfo::CreateFile();
    XMLViewInfo::AddGroup("Floor");                 // id 0
    SAVED_VIEW view = View("0", "Lobby");
    view.WndList << Window("0", "3", "1");
    XMLViewInfo::AddView(view);                      // id 1
    SAVED_VIEW read;
    // Two windows are put in first to show that ReadView appends: 2 old ones and 1 read from the
    // file make the 3 expected below.
    read.WndList << Window("9", "9", "9") << Window("8", "8", "8");
    XMLViewInfo::ReadView(read, "1");
    EXPECT_EQ(read.Name, QString("Lobby"));
    EXPECT_EQ(read.id, QString("1"));
    ASSERT_EQ(read.WndList.size(), 3);
    EXPECT_EQ(read.WndList[0].WndNo, QString("9"));   // windows already there stay in front
    EXPECT_EQ(read.WndList[2].DevID, QString("3"));

    EXPECT_TRUE(XMLViewInfo::HasViewName("Lobby"));
    EXPECT_FALSE(XMLViewInfo::HasViewName("lobby"));
    // An empty name is reported as present, although the only group is called "Floor".
    EXPECT_TRUE(XMLViewInfo::HasGroupName(""));
    EXPECT_TRUE(XMLViewInfo::RenameView("1", "Hall"));
    EXPECT_FALSE(XMLViewInfo::RenameView("7", "x"));
    // Taken after the renames, so the comparison below covers the refused delete alone.
    const QByteArray before = tree.Read("viewinfo.xml");
    EXPECT_FALSE(XMLViewInfo::DeleteGroup(""));      // an empty id removes nothing
    EXPECT_EQ(tree.Read("viewinfo.xml"), before);
    EXPECT_TRUE(XMLViewInfo::DeleteGroup("0"));
    QMap<QString, QString> views;
    XMLViewInfo::GetViews(views, "0");               // views of a deleted group stay
    EXPECT_EQ(views.value("1"), QString("Hall"));
    EXPECT_TRUE(XMLViewInfo::DeleteView("1"));
    EXPECT_FALSE(XMLViewInfo::HasViewName("Hall"));
}

TEST(ViewInfo, AnEmptyIdNamesTheFirstElementButNeverDeletesAGroup)
{
    StoreTestTree tree;
    XMLViewInfo::CreateFile();
    XMLViewInfo::AddGroup("g0");                     // id 0
    XMLViewInfo::AddView(View("0", "v1"));           // id 1
    XMLViewInfo::AddGroup("g2");                     // id 2
    XMLViewInfo::AddView(View("2", "v3"));           // id 3
    // Both renames succeed with an empty id and hit the first element of their kind: group 0 and
    // view 1.
    EXPECT_TRUE(XMLViewInfo::RenameGroup("", "first group"));
    EXPECT_TRUE(XMLViewInfo::RenameView("", "first view"));
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    // Comparing the whole map also proves that g2 kept its name.
    EXPECT_EQ(groups, (QMap<QString, QString>{{"0", "first group"}, {"2", "g2"}}));
    QMap<QString, QString> views;
    XMLViewInfo::GetViews(views, "0");
    EXPECT_EQ(views.value("1"), QString("first view"));

    // An empty id names nothing to delete: no saved group or view is lost through it.
    const QByteArray before = tree.Read("viewinfo.xml");
    EXPECT_FALSE(XMLViewInfo::DeleteGroup(""));
    EXPECT_FALSE(XMLViewInfo::DeleteView(""));
    EXPECT_EQ(tree.Read("viewinfo.xml"), before);
    EXPECT_TRUE(XMLViewInfo::HasViewName("first view"));
    EXPECT_TRUE(XMLViewInfo::HasViewName("v3"));
}

TEST(ViewInfo, MissingFileIsCreatedOnFirstUse)
{
    StoreTestTree tree;
    // CreateFile is not called here, and group "5" does not exist; the view is added all the same.
    // It gets id 0, so MaxID moves to 1.
    ASSERT_TRUE(XMLViewInfo::AddView(View("5", "only")));
    SAVED_VIEW read;
    XMLViewInfo::ReadView(read, "0");
    EXPECT_EQ(read.Name, QString("only"));
    EXPECT_TRUE(tree.Read("viewinfo.xml").contains("<MaxID value=\"1\" />"));
}

TEST(ViewInfo, DamagedFileIsKeptUntouched)
{
    StoreTestTree tree;
    // The text breaks off inside the first Groud element. Its name "mine" is already complete
    // there, yet the lookup below must not find it: a file that cannot be parsed yields no partial
    // data.
    const QByteArray damaged = "<ViewInfo><MaxID value=\"4\" /><ViewGroud><Groud id=\"0\" Name=\"mine\"";
    tree.Write("viewinfo.xml", damaged);
    EXPECT_FALSE(XMLViewInfo::AddGroup("new"));
    EXPECT_FALSE(XMLViewInfo::AddView(View("0", "v")));
    EXPECT_FALSE(XMLViewInfo::HasGroupName("mine"));
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    EXPECT_TRUE(groups.isEmpty());
    // Byte for byte the same, so neither the refused additions nor the lookups wrote anything.
    EXPECT_EQ(tree.Read("viewinfo.xml"), damaged);
}
