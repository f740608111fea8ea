// Names from outside never lead a file out of its folder.

#include <gtest/gtest.h>

#include "logic/CSafeFileName.h"

TEST(SafeFileName, OutsideTextsLoseTheirPathMarks)
{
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
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "../x.h264").isEmpty());
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "sub/../../x").isEmpty());
    EXPECT_TRUE(CSafeFileName::InsideFolder("/rec", "").isEmpty());
}
