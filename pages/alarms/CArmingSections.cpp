/*
 * Edits one day's array of sections, compared as seconds of the day. AddPeriod widens or fills a
 * single slot, RemovePeriod cuts, and Normalize rebuilds the array through AddPeriod until a pass
 * changes nothing. The used slots must come first, since UsedCount stops at the first empty one.
 */
#include "CArmingSections.h"

#include <cstring>

DEFENCE_TIME_SECT CArmingSections::Range(int beginSecond, int endSecond)
{
    // The end of the day, 86400, becomes 24:00:00 and not 00:00:00.
    return DEFENCE_TIME_SECT{beginSecond / 3600, beginSecond / 60 % 60, beginSecond % 60,
                             endSecond / 3600,   endSecond / 60 % 60,   endSecond % 60};
}

bool CArmingSections::AddPeriod(DEFENCE_TIME_SECT* day, const DEFENCE_TIME_SECT& range)
{
    const int rb = range.Begin();
    const int re = range.End();
    for (int i = 0; i < kSections; ++i) {
        DEFENCE_TIME_SECT& slot = day[i];
        const int b = slot.Begin();
        const int e = slot.End();
        if (b == e || (b > rb && e < re)) {
            slot = range;
        } else if (b <= rb && e >= re) {
        } else if (rb < b && b <= re) {
            // The range meets the slot's front: 10-12 with 8-10 becomes 8-12.
            slot.BeginHour = range.BeginHour;
            slot.BeginMin = range.BeginMin;
            slot.BeginSec = range.BeginSec;
        } else if (rb <= e && e < re) {
            // The slot begins no later than the range, so only its end moves: 8-10 with 9-12
            // becomes 8-12.
            slot.EndHour = range.EndHour;
            slot.EndMin = range.EndMin;
            slot.EndSec = range.EndSec;
        } else {
            continue;
        }
        return true;
    }
    return false;
}

void CArmingSections::RemovePeriod(DEFENCE_TIME_SECT* day, const DEFENCE_TIME_SECT& range)
{
    const int rb = range.Begin();
    const int re = range.End();
    int used = UsedCount(day);
    for (int i = 0; i < used;) {
        DEFENCE_TIME_SECT& slot = day[i];
        const int b = slot.Begin();
        const int e = slot.End();
        if (b < rb && e > re) {
            // A cut in the middle leaves two pieces: 8-18 without 12-13 keeps 8-12 here and puts
            // 13-18 behind the used slots.
            if (used < kSections) {
                day[used] = Range(re, e);
                ++used;
            }
            slot = Range(b, rb);
        } else if (b >= rb && e <= re) {
            // Closing the gap keeps the used slots together. The next section is now at i, so i
            // must not advance.
            for (int k = i; k + 1 < kSections; ++k)
                day[k] = day[k + 1];
            day[kSections - 1] = DEFENCE_TIME_SECT{};
            --used;
            continue;
        } else if (rb <= b && b < re) {
            slot = Range(re, e);
        } else if (rb < e && e <= re) {
            slot = Range(b, rb);
        }
        ++i;
    }
}

void CArmingSections::Normalize(DEFENCE_TIME_SECT* day)
{
    // One merge pass can leave a changed section overlapping a later one: pass again until stable.
    for (;;) {
        DEFENCE_TIME_SECT fresh[kSections] = {};
        for (int i = 0; i < kSections; ++i)
            if (!IsEmpty(day[i]))
                AddPeriod(fresh, day[i]);
        // For 8-10, 12-14, 9-13 the first pass gives 8-13, 12-14, the second 8-14, and the third
        // finds no change.
        const bool same = std::memcmp(fresh, day, sizeof fresh) == 0;
        std::memcpy(day, fresh, sizeof fresh);
        if (same)
            return;
    }
}

int CArmingSections::UsedCount(const DEFENCE_TIME_SECT* day)
{
    int used = 0;
    while (used < kSections && !IsEmpty(day[used]))
        ++used;
    return used;
}
