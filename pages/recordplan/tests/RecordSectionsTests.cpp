// The merge, erase and six-period rules of a record-plan day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRecordSections.h"

namespace {

// The types are separate bits, so one section can carry several at once: R | M is 6.
constexpr int R = 4, M = 2, A = 1;
constexpr int H = 3600;

struct Span {
    int begin, end, type;
};

// The spans take the first slots in the given order and the other slots stay default-constructed.
// A list may hold at most kSlots spans, because the index is not checked here.
std::vector<TIME_SECTION> Day(const std::vector<Span>& spans)
{
    std::vector<TIME_SECTION> day(CRecordSections::kSlots);
    for (size_t i = 0; i < spans.size(); ++i)
        day[i] = TIME_SECTION::Of(spans[i].begin, spans[i].end, spans[i].type);
    return day;
}

// Slots of type 0 are skipped, so a gap between used slots does not affect a comparison, but the
// order of the used ones does. An 8 to 12 o'clock R span reads "28800-43200:4 ".
std::string Text(const std::vector<TIME_SECTION>& day)
{
    std::string out;
    for (const TIME_SECTION& s : day)
        if (s.Type != 0)
            out += std::to_string(s.Begin()) + "-" + std::to_string(s.End()) + ":" + std::to_string(s.Type) + " ";
    return out;
}

TEST(RecordSections, MergingSectionsIntoSixSlots)
{
    struct Case {
        const char* name;
        std::vector<Span> entered;
        std::vector<Span> merged;
    };
    // Two sections combine when they touch or overlap and the types of one contain those of the
    // other. With R | M from 8 to 12 and M from 10 to 14, the shared M grows to 8 to 14 and the
    // leftover R keeps 8 to 12. In the one-pass case the third span turns the first into 8 to 13,
    // which then overlaps 12 to 14 and still stays apart.
    const Case cases[] = {
        {"touching Regular joins", {{8 * H, 12 * H, R}, {12 * H, 18 * H, R}}, {{8 * H, 18 * H, R}}},
        {"a second apart stays two", {{8 * H, 12 * H, R}, {12 * H + 1, 18 * H, R}}, {{8 * H, 12 * H, R}, {12 * H + 1, 18 * H, R}}},
        {"Regular and MD overlap but stay", {{8 * H, 12 * H, R}, {10 * H, 14 * H, M}}, {{8 * H, 12 * H, R}, {10 * H, 14 * H, M}}},
        {"Regular+MD then MD", {{8 * H, 12 * H, R | M}, {10 * H, 14 * H, M}}, {{8 * H, 14 * H, M}, {8 * H, 12 * H, R}}},
        {"MD then Regular+MD", {{10 * H, 14 * H, M}, {8 * H, 12 * H, R | M}}, {{8 * H, 14 * H, M}, {8 * H, 12 * H, R}}},
        {"neither set holds the other", {{8 * H, 12 * H, R | M}, {10 * H, 14 * H, R | A}},
         {{8 * H, 12 * H, R | M}, {10 * H, 14 * H, R | A}}},
        {"all types over the day swallow an Alarm hour", {{0, 86400, R | M | A}, {10 * H, 11 * H, A}}, {{0, 86400, R | M | A}}},
        {"one pass: a grown slot is not merged again", {{8 * H, 10 * H, R}, {12 * H, 14 * H, R}, {9 * H, 13 * H, R}},
         {{8 * H, 13 * H, R}, {12 * H, 14 * H, R}}},
        {"a section without type leaves no trace", {{1 * H, 2 * H, 0}, {3 * H, 4 * H, A}}, {{3 * H, 4 * H, A}}},
        {"a zero-length section stays", {{10 * H, 10 * H, R}}, {{10 * H, 10 * H, R}}},
    };
    for (const Case& c : cases) {
        std::vector<TIME_SECTION> day = Day(c.entered);
        // The merge works in place, so the same vector is read back for the comparison.
        CRecordSections::MergeAllSections(day.data(), CRecordSections::kSlots);
        EXPECT_EQ(Text(day), Text(Day(c.merged))) << c.name;
    }
}

TEST(RecordSections, ErasingOneTypeLeavesTheOthers)
{
    struct Case {
        const char* name;
        std::vector<Span> before;
        Span range;   // the type is the current type
        std::vector<Span> after;
    };
    // Erasing one type from a shared period can turn one slot into three. Taking M out of R | M
    // between 9 and 10 leaves M before the hole, R over the full 8 to 12, and M after it.
    const Case cases[] = {
        {"a hole splits a Regular period", {{8 * H, 12 * H, R}}, {9 * H, 10 * H, R}, {{8 * H, 9 * H, R}, {10 * H, 12 * H, R}}},
        {"MD out of Regular+MD", {{8 * H, 12 * H, R | M}}, {9 * H, 10 * H, M},
         {{8 * H, 9 * H, M}, {8 * H, 12 * H, R}, {10 * H, 12 * H, M}}},
        {"two neighbours inside the range both go", {{8 * H, 9 * H, R}, {9 * H, 10 * H, R}, {11 * H, 12 * H, M}},
         {7 * H, 10 * H, R}, {{11 * H, 12 * H, M}}},
        {"the end of a period is cut", {{8 * H, 12 * H, R}}, {11 * H, 13 * H, R}, {{8 * H, 11 * H, R}}},
        {"the begin of a period is cut", {{8 * H, 12 * H, R}}, {7 * H, 9 * H, R}, {{9 * H, 12 * H, R}}},
        {"another type is left alone", {{8 * H, 12 * H, M}}, {9 * H, 10 * H, R}, {{8 * H, 12 * H, M}}},
        {"current type 0 erases nothing", {{8 * H, 12 * H, R}}, {9 * H, 10 * H, 0}, {{8 * H, 12 * H, R}}},
    };
    for (const Case& c : cases) {
        std::vector<TIME_SECTION> day = Day(c.before);
        CRecordSections::EraseRange(day.data(), CRecordSections::kSlots,
                                    TIME_SECTION::Of(c.range.begin, c.range.end, c.range.type), c.range.type);
        EXPECT_EQ(Text(day), Text(Day(c.after))) << c.name;
    }
}

TEST(RecordSections, ADayNeverHoldsMoreThanSixPeriods)
{
    const std::vector<Span> sixRegular = {{0, H, R}, {2 * H, 3 * H, R}, {4 * H, 5 * H, R},
                                          {6 * H, 7 * H, R}, {8 * H, 9 * H, R}, {10 * H, 11 * H, R}};
    // Five slots are used here, and the last one carries two types, so an erase inside it needs
    // more than the one free slot.
    const std::vector<Span> fiveAndShared = {{0, H, R}, {2 * H, 3 * H, R}, {4 * H, 5 * H, R},
                                             {6 * H, 7 * H, R}, {8 * H, 12 * H, R | M}};
    struct Case {
        const char* name;
        std::vector<Span> day;
        Span range;
        // True asks whether the range may be added, false whether it may be erased.
        bool draw;
        bool admitted;
    };
    // What counts is the number of periods after the change. Drawing 11 to 12 joins the period
    // ending at 11 and stays at six, while erasing 2:15 to 2:30 splits one and would make seven.
    // In the shared case four untouched periods plus three pieces also make seven.
    const Case cases[] = {
        {"a seventh Regular period", sixRegular, {20 * H, 21 * H, R}, true, false},
        {"extending one of six", sixRegular, {11 * H, 12 * H, R}, true, true},
        {"an erase that splits one of six", sixRegular, {2 * H + 900, 2 * H + 1800, R}, false, false},
        {"an erase that takes a whole period away", sixRegular, {2 * H, 3 * H, R}, false, true},
        {"an MD period among six Regular", sixRegular, {20 * H, 21 * H, M}, true, false},
        {"erasing inside a shared period with one slot free", fiveAndShared, {9 * H, 10 * H, M}, false, false},
        {"drawing on an empty day", {}, {9 * H, 10 * H, A}, true, true},
    };
    for (const Case& c : cases) {
        // Admits gets no length, so the day has to come with its full set of slots, as Day builds
        // it.
        const std::vector<TIME_SECTION> day = Day(c.day);
        EXPECT_EQ(CRecordSections::Admits(day.data(), TIME_SECTION::Of(c.range.begin, c.range.end, c.range.type),
                                          c.range.type, c.draw),
                  c.admitted)
            << c.name;
    }
}

}  // namespace
