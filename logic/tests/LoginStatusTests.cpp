// The status a failed login leaves, by the library's error word.

#include <gtest/gtest.h>

#include "logic/CLoginDeviceMdl.h"

TEST(LoginStatus, EachErrorWordGivesItsStatus)
{
    const struct {
        int32_t error;
        int32_t status;
    } cases[] = {
        {0, 1},       {-3, 13},     {7, 9},       {-10005, 5},  {-11301, 3}, {-11302, 4}, {-11303, 7},
        {-11304, 8},  {-11305, 6},  {-11307, 2},  {-11306, 10}, {-11308, 10}, {-10004, 10}, {256, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoginDeviceMdl::StatusForError(c.error), c.status) << c.error;
}
