/*
 * Keeps a day's typed periods in a fixed array, where Type is a set of bits and a Type of 0 marks
 * a free slot. MergeSection joins one piece with the slots it meets, using RelationOf to see how
 * the two ranges lie, and MergeAllSections repeats that for a whole array. EraseRange cuts a range
 * out of one type. Admits plays either step through on a larger copy and counts the result, so
 * callers ask it before they change the real day.
 */
#include "CRecordSections.h"

#include <algorithm>

namespace {

// How a slot lies against the piece being merged; it decides which of the two gives the union its
// begin and its end.
enum class Relation { Apart, SlotFirst, SlotContains, PieceContains, PieceFirst };

// The tests build on each other, so their order matters: past the third one the slot is known to
// begin after the piece. Ranges that only touch are not Apart: slot 0-1800 and piece 1800-3600
// give SlotFirst and so become 0-3600.
Relation RelationOf(int sb, int se, int pb, int pe)
{
    if (sb <= pb && se < pb)
        return Relation::Apart;
    if (sb <= pb && se <= pe)
        return Relation::SlotFirst;
    if (sb <= pb)
        return Relation::SlotContains;
    if (sb > pe)
        return Relation::Apart;
    if (se <= pe)
        return Relation::PieceContains;
    return Relation::PieceFirst;
}

// Sets the times only and leaves Type alone; MergeSection relies on this, as it changes span and
// type in separate steps.
void SetSpan(TIME_SECTION& s, const TIME_SECTION& beginFrom, const TIME_SECTION& endFrom)
{
    const TIME_SECTION b = beginFrom;   // copies: the target may be one of the sources
    const TIME_SECTION e = endFrom;
    s.BeginHour = b.BeginHour, s.BeginMin = b.BeginMin, s.BeginSec = b.BeginSec;
    s.EndHour = e.EndHour, s.EndMin = e.EndMin, s.EndSec = e.EndSec;
}

void BeginAtEndOf(TIME_SECTION& s, const TIME_SECTION& range)
{
    s.BeginHour = range.EndHour, s.BeginMin = range.EndMin, s.BeginSec = range.EndSec;
}

void EndAtBeginOf(TIME_SECTION& s, const TIME_SECTION& range)
{
    s.EndHour = range.BeginHour, s.EndMin = range.BeginMin, s.EndSec = range.BeginSec;
}

// The first slot with Type 0 takes the section; if there is none, nothing is stored.
void PutInFreeSlot(TIME_SECTION* day, int count, const TIME_SECTION& s)
{
    for (int i = 0; i < count; ++i)
        if (day[i].Type == 0) {
            day[i] = s;
            return;
        }
}

}  // namespace

int CRecordSections::UsedCount(const TIME_SECTION* day, int count)
{
    return int(std::count_if(day, day + count, [](const TIME_SECTION& s) { return s.Type != 0; }));
}

// Carries the piece along the slots, and the piece may change on the way as parts of it are
// settled. The pass ends at the first free slot, so the used slots have to stand together at the
// front.
void CRecordSections::MergeSection(TIME_SECTION* day, int count, TIME_SECTION piece)
{
    for (int i = 0; i < count; ++i) {
        if (piece.Type == 0)
            return;
        TIME_SECTION& slot = day[i];
        const int common = slot.Type & piece.Type;
        // Joining needs one type set to hold the other. Types 4 and 6 share 4, which is all of the
        // first, so they go on; 6 and 3 share only 2, so the slot is passed over. A free slot
        // shares nothing and takes the piece.
        if (common == 0 || (common != slot.Type && common != piece.Type)) {
            if (slot.Type == 0) {
                slot = piece;
                return;
            }
            continue;
        }
        const Relation relation = RelationOf(slot.Begin(), slot.End(), piece.Begin(), piece.End());
        if (relation == Relation::Apart)
            continue;
        // The union's begin and end, each taken whole from the section it comes from.
        TIME_SECTION unionSpan = slot;
        switch (relation) {
        case Relation::SlotFirst: SetSpan(unionSpan, slot, piece); break;
        case Relation::SlotContains: SetSpan(unionSpan, slot, slot); break;
        case Relation::PieceContains: SetSpan(unionSpan, piece, piece); break;
        default: SetSpan(unionSpan, piece, slot); break;
        }
        if (slot.Type == piece.Type) {
            SetSpan(slot, unionSpan, unionSpan);
            return;
        }
        // The slot's types are all in the piece, so the slot grows to the union and the piece goes
        // on with the remaining types. Slot 0-3600 of type 4 and piece 1800-7200 of type 6 leave
        // the slot at 0-7200 and a piece 1800-7200 of type 2.
        if (slot.Type < piece.Type) {
            SetSpan(slot, unionSpan, unionSpan);
            piece.Type -= slot.Type;
            continue;
        }
        if (relation == Relation::SlotContains)
            return;
        // Here the slot has more types than the piece. It takes the piece's type over the union,
        // and its old span travels on with the types left over: slot 0-3600 of type 6 and piece
        // 1800-7200 of type 4 give a slot 0-7200 of type 4 and a piece 0-3600 of type 2.
        const TIME_SECTION former = slot;
        SetSpan(slot, unionSpan, unionSpan);
        slot.Type = piece.Type;
        SetSpan(piece, former, former);
        piece.Type = former.Type - slot.Type;
    }
}

// Joins slots that a single merge left touching. With 0-3600 and 7200-10800 of one type, merging
// 3600-7200 widens the first slot to 0-7200 and stops; this second round makes it 0-10800. The
// result is built apart so that no section is overwritten before it is read.
void CRecordSections::MergeAllSections(TIME_SECTION* sections, int count)
{
    TIME_SECTION result[kSlots * 2];
    const int n = std::min(count, kSlots * 2);
    for (int i = 0; i < n; ++i)
        result[i] = TIME_SECTION();
    for (int i = 0; i < n; ++i)
        MergeSection(result, n, sections[i]);
    std::copy(result, result + n, sections);
}

void CRecordSections::EraseRange(TIME_SECTION* day, int count, const TIME_SECTION& range, int type)
{
    const int rs = range.Begin();
    const int re = range.End();
    int i = 0;
    while (i < count) {
        TIME_SECTION& p = day[i];
        if (p.Type == 0 || (p.Type & type) == 0) {
            ++i;
            continue;
        }
        const int ps = p.Begin();
        const int pe = p.End();
        // Strict comparisons at the edges: a period that ends just where the range begins, or
        // begins where it ends, is left alone.
        const bool inside = ps < rs && pe > re;
        const bool covered = ps >= rs && pe <= re;
        const bool beginsInside = ps >= rs && ps < re;
        const bool endsInside = pe > rs && pe <= re;
        if (!inside && !covered && !beginsInside && !endsInside) {
            ++i;
            continue;
        }
        if (p.Type != type) {
            TIME_SECTION others = p;
            others.Type = p.Type & ~type;
            p.Type = type;
            PutInFreeSlot(day, count, others);
        }
        if (inside) {
            // The tail is copied before p is shortened, as it needs the old end. Cutting 3600-7200
            // out of 0-10800 leaves 0-3600 here and 7200-10800 in a free slot.
            TIME_SECTION tail = p;
            BeginAtEndOf(tail, range);
            EndAtBeginOf(p, range);
            PutInFreeSlot(day, count, tail);
        } else if (covered) {
            // Closing the gap keeps the used slots at the front, which MergeSection depends on.
            std::copy(day + i + 1, day + count, day + i);
            day[count - 1] = TIME_SECTION();
            continue;   // the slot that moved up is treated in its turn
        } else if (beginsInside) {
            BeginAtEndOf(p, range);
        } else {
            EndAtBeginOf(p, range);
        }
        ++i;
    }
}

// Judges an edit without touching the day. Two quick tests on the number of free slots come first,
// then the edit itself is tried on a copy.
bool CRecordSections::Admits(const TIME_SECTION* day, const TIME_SECTION& range, int type, bool draw)
{
    const int rs = range.Begin();
    const int re = range.End();
    const int free = kSlots - UsedCount(day, kSlots);
    auto ofType = [type](const TIME_SECTION& s) { return s.Type != 0 && (s.Type & type) != 0; };
    // With no free slot, at least one end of the drawn range must lie in or on the edge of a
    // period that carries the type.
    if (draw && free == 0) {
        const bool touches = std::any_of(day, day + kSlots, [&](const TIME_SECTION& s) {
            return ofType(s) && ((s.Begin() <= re && re <= s.End()) || (s.Begin() <= rs && rs <= s.End()));
        });
        if (!touches)
            return false;
    }
    // A cut in the middle of a period with further types turns one slot into three: the part
    // before, the part after and the other types' own period. It is refused unless at least three
    // slots are free.
    if (!draw && free <= 2) {
        const bool splitsShared = std::any_of(day, day + kSlots, [&](const TIME_SECTION& s) {
            return ofType(s) && s.Type != type && s.Begin() < rs && s.End() > re;
        });
        if (splitsShared)
            return false;
    }
    // The step tried on room for twice the slots: more than six periods afterwards is refused.
    TIME_SECTION trial[kSlots * 2];
    std::copy(day, day + kSlots, trial);
    TIME_SECTION piece = range;
    piece.Type = type;
    // The same steps, in the same order, as CRecordTable::EditCells; if one is changed the other
    // must follow, or the verdict no longer fits the real edit.
    if (draw) {
        MergeSection(trial, kSlots * 2, piece);
        MergeAllSections(trial, kSlots * 2);
    } else {
        EraseRange(trial, kSlots * 2, range, type);
    }
    return UsedCount(trial, kSlots * 2) <= kSlots;
}
