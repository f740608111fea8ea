// Names from outside never lead a file out of its folder, and no file takes a name already taken.

#include <gtest/gtest.h>

#include "logic/CSafeFileName.h"
#include "testsupport/TempQtFolder.h"

#include <QFileInfo>

TEST(SafeFileName, OutsideTextsLoseTheirPathMarks)
{
    // Each replaced character becomes one underscore, so the length stays the same. Dots are
    // replaced in pairs: "..." turns into "__." with the third dot kept, and "../" gives three
    // underscores. Letters outside ASCII stay.
    const struct {
        const char* text;
        const char* safe;
    } cases[] = {
        {"Gate", "Gate"},
        {"../../etc/passwd", "______etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"tab\there\x7f", "tab_here_"},
        {"...", "__."},
        {"Tor Süd", "Tor Süd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSafeFileName::SafePart(QString::fromUtf8(c.text)).toStdString(), c.safe) << c.text;
}

TEST(SafeFileName, APathStaysInsideItsFolder)
{
    EXPECT_EQ(CSafeFileName::InsideFolder("/rec", "01_Gate_1.h264"), QString("/rec/01_Gate_1.h264"));
    EXPECT_EQ(CSafeFileName::InsideFolder("/rec/", "a.jpg"), QString("/rec/a.jpg"));
    // An empty result means refused. "sub/../../x" is refused as well: the first ".." only cancels
    // "sub", the second leaves the folder.
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "../x.h264").isEmpty());
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "sub/../../x").isEmpty());
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "").isEmpty());
}

// A taken name gets a number before its extension, or at the end if it has none, counting up from
// 2: a.jpg and a_2.jpg exist, so a_3.jpg is made. A folder that does not exist is not created.
TEST(SafeFileName, AReservedNameIsFreeAndItsFileIsMade)
{
    TempQtFolder folder;
    folder.Write("a.jpg", "first");
    folder.Write("a_2.jpg", "second");
    folder.Write("plain", "taken");
    const struct {
        const char* name;
        const char* reserved;   // empty: nothing may be made
    } cases[] = {
        {"a.jpg", "a_3.jpg"},
        {"b.h264", "b.h264"},
        {"plain", "plain_2"},
        {"../a.jpg", ""},
        {"missing/a.jpg", ""},
    };
    for (const auto& c : cases) {
        const QString path = CSafeFileName::ReserveInside(folder.Base(), c.name);
        if (*c.reserved == 0) {
            EXPECT_TRUE(path.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(path, folder.Path(c.reserved)) << c.name;
        EXPECT_TRUE(QFileInfo(path).isFile()) << c.name;
    }
    // Reserving must not overwrite the files that were already there.
    EXPECT_EQ(folder.Read("a.jpg"), "first");
    EXPECT_EQ(folder.Read("a_2.jpg"), "second");
    // Only a file nothing was written to goes again.
    CSafeFileName::DropReserved(folder.Path("a_3.jpg"));
    // Holds "first", so it stays, while a_3.jpg is still empty from the loop above and is removed.
    CSafeFileName::DropReserved(folder.Path("a.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder.Path("a_3.jpg")));
    EXPECT_EQ(folder.Read("a.jpg"), "first");
}
