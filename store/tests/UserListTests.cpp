// userlist.xml: results and what the list keeps after a reading that stops part-way.

#include "store/XMLUserList.h"
#include "StoreTestTree.h"

#include <gtest/gtest.h>

TEST(UserList, ReadingResults)
{
    StoreTestTree tree;
    XMLUserList list;
    // An empty path and a missing file give different results, and neither adds an entry.
    EXPECT_EQ(list.LoadFile(""), -101);
    EXPECT_EQ(list.LoadFile(tree.PathText("userlist.xml")), -102);
    EXPECT_TRUE(list.Entries().empty());

    struct Case { const char* content; int result; size_t entries; uint32_t nextId; };
    // One list object goes through the rows in order, so a row also depends on the rows before it.
    // The third row sets the next id to 7, and every later row still expects 7. Entries do not add
    // up: the fifth row ends with its own two users, those read before the one without UserID. The
    // 0 entries of the last row are what the -402 row left.
    const Case cases[] = {
        {"<Other />", -201, 0, 1},
        {"<Userinfo><User UserID=\"1\" UserName=\"a\" /></Userinfo>", 0, 1, 1},
        {"<Userinfo><GlobalID ID=\"7\" /><User UserID=\"2\" UserName=\"a\" /><User UserID=\"2\" UserName=\"b\" />"
         "</Userinfo>", 0, 1, 7},
        {"<Userinfo><GlobalID /></Userinfo>", -401, 0, 7},
        {"<Userinfo><User UserID=\"1\" UserName=\"a\" /><User UserID=\"3\" UserName=\"c\" /><User UserName=\"x\" />"
         "</Userinfo>", -401, 2, 7},
        {"<Userinfo><User UserID=\"4\" /></Userinfo>", -402, 0, 7},
        {"<Userinfo><User", -102, 0, 7},   // not parsed: the list keeps what it held
    };
    for (const Case& c : cases) {
        tree.Write("userlist.xml", c.content);
        EXPECT_EQ(list.LoadFile(tree.PathText("userlist.xml")), c.result) << c.content;
        EXPECT_EQ(list.Entries().size(), c.entries) << c.content;
        EXPECT_EQ(list.NextId(), c.nextId) << c.content;
    }
}

TEST(UserList, LaterNameOfAnIdWins)
{
    StoreTestTree tree;
    tree.Write("userlist.xml", "<Userinfo><User UserID=\"2\" UserName=\"a\" /><User UserID=\"2\" UserName=\"b\" /></Userinfo>");
    XMLUserList list;
    // ASSERT ends the test on a failed load, because at(2) below needs the entry.
    ASSERT_EQ(list.LoadFile(tree.PathText("userlist.xml")), 0);
    EXPECT_STREQ(list.Entries().at(2).UserName, "b");
}
