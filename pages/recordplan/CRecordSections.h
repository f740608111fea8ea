#pragma once
// The six periods of a record-plan day: merging a typed piece in, cutting a range out of one type,
// and whether a drawn or erased range keeps the day within six periods. A piece merges with a slot
// only when one type set holds the other; the merge is one pass over the slots in order.

#include "TimeSection.h"

class CRecordSections {
public:
    static constexpr int kSlots = 6;

    // Merges `piece` into `count` slots; a piece that finds no slot is dropped.
    static void MergeSection(TIME_SECTION* day, int count, TIME_SECTION piece);
    // The sections merged one after another into empty slots, in place.
    static void MergeAllSections(TIME_SECTION* sections, int count);
    // Cuts `range` out of the periods that carry the bit `type`; other types keep their periods.
    static void EraseRange(TIME_SECTION* day, int count, const TIME_SECTION& range, int type);
    // Whether drawing (or erasing) `range` of `type` on the six slots is allowed.
    static bool Admits(const TIME_SECTION* day, const TIME_SECTION& range, int type, bool draw);
    static int UsedCount(const TIME_SECTION* day, int count);
};
