// The query pane's list codes and the position of a local file.
#include <gtest/gtest.h>

#include "CPlaybackMenuwnd.h"
#include "CPlayBackWidget.h"

TEST(PlaybackPaneRules, ListCodesMapToRecordTypes)
{
    // Indexed by list code: 1 and 2 swap places with 3 and 4, and 8 falls back to 0.
    const int expected[] = {0, 3, 4, 1, 2, 5, 6, 7, 0};
    for (int code = 0; code < 9; ++code)
        EXPECT_EQ(CPlaybackMenuwnd::RecordTypeOfListCode(code), expected[code]) << code;
}

TEST(PlaybackPaneRules, PlayPositionsBecomeTenthsOfAPercent)
{
    // 1.0004 still counts as the end, but 1.5 gives 0, not a clamped 1000.
    const struct { double pos; int value; } cases[] = {{0.2504, 250}, {1.0004, 1000}, {-0.5, 0}, {1.5, 0}, {0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CPlaybackMenuwnd::PositionOfPlayPos(c.pos), c.value) << c.pos;
}

TEST(PlaybackPaneRules, SynchronisedLayoutsRoundUp)
{
    // Indexed by n: 0 still needs one window, and 5 takes the six-window layout.
    const int expected[] = {1, 1, 4, 4, 4, 6, 6, 8, 8, 9};
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(CPlayBackWidget::LayoutFor(n), expected[n]) << n;
}
