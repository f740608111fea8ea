// The arming sections of a day, the time-section dialog, the time bar under the mouse and the
// week plan bound to a linkage's schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <string>
#include <vector>

#include "CArmingSections.h"
#include "CDefTimeSet.h"
#include "CDefenceTimeWidget.h"
#include "CTimeWidget.h"
#include "app/CGlobalContext.h"

namespace {

// The text must hold all six numbers, as in "09:00:00-12:00:00"; hour 24 is accepted, because
// nothing here checks ranges.
DEFENCE_TIME_SECT S(const char* text)
{
    int bh, bm, bs, eh, em, es;
    sscanf(text, "%d:%d:%d-%d:%d:%d", &bh, &bm, &bs, &eh, &em, &es);
    return DEFENCE_TIME_SECT{bh, bm, bs, eh, em, es};
}

// Each section takes 17 characters and one space parts it from the next, so section i starts at 18
// * i. Tests rely on this: substr(0, 17) is the first section, substr(0, 35) the first two and
// substr(36, 17) the third.
std::string Text(const DEFENCE_TIME_SECT* day)
{
    std::string out;
    char one[40];
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        const DEFENCE_TIME_SECT& s = day[i];
        snprintf(one, sizeof one, "%s%02d:%02d:%02d-%02d:%02d:%02d", i ? " " : "", s.BeginHour, s.BeginMin, s.BeginSec,
                 s.EndHour, s.EndMin, s.EndSec);
        out += one;
    }
    return out;
}

// A slot whose begin and end are both zero counts as unused.
const char* kEmpty = "00:00:00-00:00:00";

struct NormalizeCase {
    const char* what;
    std::vector<const char*> in;
    const char* out;
};

TEST(ArmingSections, NormalisingJoinsUntilNothingOverlaps)
{
    // In the second case 01:30-03:30 first widens 01:00-02:00 to 01:00-03:30, which only then
    // overlaps 03:00-04:00, so one pass over the original pairs would not do. The third case shows
    // that sections are joined but not sorted: 06:00-07:00 stays behind 10:00-13:30.
    const NormalizeCase cases[] = {
        {"overlap joined, empties last", {"09:00:00-12:00:00", "11:00:00-14:00:00"},
         "09:00:00-14:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00"},
        {"a later overlap after a merge is joined too",
         {"01:00:00-02:00:00", "03:00:00-04:00:00", "01:30:00-03:30:00"},
         "01:00:00-04:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00"},
        {"touching joined, gaps kept, empty slot moves up",
         {"10:00:00-12:00:00", "11:30:00-13:00:00", kEmpty, "06:00:00-07:00:00", "13:00:00-13:30:00"},
         "10:00:00-13:30:00 06:00:00-07:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00 00:00:00-00:00:00"},
    };
    for (const NormalizeCase& c : cases) {
        DEFENCE_TIME_SECT day[6] = {};
        for (size_t i = 0; i < c.in.size(); ++i)
            day[i] = S(c.in[i]);
        CArmingSections::Normalize(day);
        EXPECT_EQ(Text(day), c.out) << c.what;
    }
}

TEST(ArmingSections, RemovingSplitsTrimsAndDeletes)
{
    // Cutting 02:00-03:00 out of 01:00-05:00 leaves the front part in its slot and puts the rest,
    // 03:00-05:00, into the first free slot, the fourth.
    DEFENCE_TIME_SECT day[6] = {S("01:00:00-05:00:00"), S("06:00:00-07:00:00"), S("08:00:00-09:00:00")};
    CArmingSections::RemovePeriod(day, S("02:00:00-03:00:00"));
    EXPECT_EQ(Text(day), "01:00:00-02:00:00 06:00:00-07:00:00 08:00:00-09:00:00 03:00:00-05:00:00 " +
                             std::string(kEmpty) + " " + kEmpty);
    // This period covers the 06:00 and 08:00 sections whole, so both vanish and 03:00-05:00 moves
    // up. That section ends before 05:30 and keeps its length.
    CArmingSections::RemovePeriod(day, S("05:30:00-09:00:00"));
    EXPECT_EQ(Text(day), "01:00:00-02:00:00 03:00:00-05:00:00 " + std::string(kEmpty) + " " + kEmpty + " " + kEmpty +
                             " " + kEmpty);
}

// Runs the modal box that opens next and closes it, noting its text.
void CloseNextModal(bool* seen)
{
    // Must be called before the action that opens the box, since that action blocks: the timer
    // then fires inside the box's own event loop. If no box opens, seen stays as it was. The flag
    // has to live until the timer has fired.
    QTimer::singleShot(0, [seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *seen = true;
            modal->close();
        }
    });
}

TEST(TimeSectionDialog, EndsOf2359BecomeTheDaysEndAndSecondsAreKept)
{
    // A time edit cannot hold 24:00:00, so that end is shown as 23:59:59. On OK an end within the
    // last minute, such as 23:59:00, is stored as 24:00:00, while 23:58:59 is stored unchanged.
    struct { const char* in; const char* shownEnd; const char* stored; } cases[] = {
        {"00:00:00-23:59:59", "23:59:59", "00:00:00-24:00:00"},
        {"08:00:00-24:00:00", "23:59:59", "08:00:00-24:00:00"},
        {"08:00:00-23:59:00", "23:59:00", "08:00:00-24:00:00"},
        {"08:00:00-23:58:59", "23:58:59", "08:00:00-23:58:59"},
        {"10:00:00-12:30:15", "12:30:15", "10:00:00-12:30:15"},
    };
    for (const auto& c : cases) {
        DEFENCE_TIME_SECT day[6] = {S(c.in)};
        CDefTimeSet dialog;
        dialog.SetSections(day);
        dialog.SetCurrentDay(2);
        EXPECT_EQ(dialog.EndEdit(0)->time().toString("HH:mm:ss").toStdString(), c.shownEnd) << c.in;
        // A slot without a section shows midnight, not a value left from another row.
        EXPECT_EQ(dialog.BeginEdit(1)->time().toString("HH:mm:ss").toStdString(), "00:00:00");
        dialog.slot_onBtnOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.in;
        EXPECT_EQ(Text(dialog.m_sections).substr(0, 17), c.stored) << c.in;
    }
}

TEST(TimeSectionDialog, ABeginAfterItsEndIsRefusedUntilCorrected)
{
    DEFENCE_TIME_SECT day[6] = {S("10:00:00-12:00:00")};
    CDefTimeSet dialog;
    dialog.SetSections(day);
    // The fourth row was unused. Its begin is set just one second after its end, the smallest step
    // that has to be refused.
    dialog.BeginEdit(3)->setTime(QTime(10, 0, 0));
    dialog.EndEdit(3)->setTime(QTime(9, 59, 59));
    bool told = false;
    CloseNextModal(&told);
    dialog.slot_onBtnOk();
    EXPECT_TRUE(told) << "the message is shown";
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The check comes before any storing: the valid first row is still there and the refused row
    // has left no trace.
    EXPECT_EQ(Text(dialog.m_sections).substr(0, 17), "10:00:00-12:00:00") << "nothing stored";
    dialog.EndEdit(3)->setTime(QTime(11, 0, 0));
    dialog.slot_onBtnOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(TimeSectionDialog, CopyAllAndTheDayBoxesFollowEachOther)
{
    CDefTimeSet dialog;
    DEFENCE_TIME_SECT day[6] = {};
    dialog.SetSections(day);
    dialog.SetCurrentDay(3);
    EXPECT_TRUE(dialog.DayBox(3)->isChecked());
    // The day being edited is part of every copy, so its box is ticked and cannot be unticked.
    EXPECT_FALSE(dialog.DayBox(3)->isEnabled());
    dialog.show();
    // The click lands near the left edge, on the box, as the centre of a wide check box may not
    // react.
    auto click = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2)); };
    click(dialog.CopyAllBox());
    for (int d = 0; d < 7; ++d)
        EXPECT_TRUE(dialog.m_bCopyDay[d] && dialog.DayBox(d)->isChecked()) << d;
    // Unticking one day takes the tick off the copy-all box, and ticking it again makes the week
    // complete, which brings that tick back.
    click(dialog.DayBox(5));
    EXPECT_FALSE(dialog.CopyAllBox()->isChecked());
    EXPECT_FALSE(dialog.m_bCopyDay[5]);
    click(dialog.DayBox(5));
    EXPECT_TRUE(dialog.CopyAllBox()->isChecked());
    click(dialog.CopyAllBox());
    // Leaving copy-all clears the other days but not day 3, the one being edited.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(dialog.m_bCopyDay[d], d == 3) << d;
    EXPECT_TRUE(dialog.DayBox(3)->isChecked());
}

class TimeBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.resize(10 + 96 * 5, 40);   // cells of 5 pixels
        // The bar works directly on this array, so tests read the result of a drag from day
        // without asking the bar. As day is declared before bar, it is also destroyed after it.
        bar.m_pSections = day;
        bar.show();
    }
    // The scale begins 10 pixels from the left and cell n stands for the quarter hour starting at
    // n * 15 minutes. Aiming at the middle, cell 4 gives 10 + 20 + 2 = 32.
    int Mid(int cell) const { return 10 + cell * 5 + 2; }
    void Drag(int from, int to)
    {
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(from, 20));
        // Built by hand so that the event reports the left button as held during the move, which
        // is what makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(to, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &move);
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(to, 20));
    }
    DEFENCE_TIME_SECT day[6] = {};
    CTimeWidget bar;
};

TEST_F(TimeBar, DragsAndClicksDrawAndEraseQuarterHours)
{
    // Dragged to the right, the section ends where the release cell begins: cells 4 to 8 give
    // 01:00 to 02:00, and cell 8 itself stays free.
    Drag(Mid(4), Mid(8));
    EXPECT_EQ(Text(day).substr(0, 17), "01:00:00-02:00:00");
    Drag(Mid(8), Mid(8));   // a click next to the section joins it
    EXPECT_EQ(Text(day).substr(0, 17), "01:00:00-02:15:00");
    // Cell 5 is 01:15-01:30. Taking it out of 01:00-02:15 leaves a piece on both sides, which now
    // fill the first two slots.
    Drag(Mid(5), Mid(5));   // a click inside erases its cell and splits
    EXPECT_EQ(Text(day).substr(0, 35), "01:00:00-01:15:00 01:30:00-02:15:00");
    // Cell 90 begins at 22:30. The release lies 30 pixels beyond the last cell and is held to the
    // end of the scale. The new section is the third, hence offset 36.
    Drag(Mid(90), 10 + 96 * 5 + 30);
    EXPECT_EQ(Text(day).substr(36, 17), "22:30:00-24:00:00") << "a drag past the right end reaches 24:00";
    Drag(2, 5);
    EXPECT_EQ(CArmingSections::UsedCount(day), 3) << "a press left of the scale changes nothing";
}

TEST_F(TimeBar, ASeventhSectionIsRefused)
{
    // Fills all six slots with one-hour sections, 00:00-01:00, 02:00-03:00 and so on up to
    // 10:00-11:00, with an hour free between them.
    for (int i = 0; i < 6; ++i)
        day[i] = CArmingSections::Range(i * 7200, i * 7200 + 3600);
    const std::string before = Text(day);
    bool told = false;
    CloseNextModal(&told);
    // The cell must not touch a neighbour: cell 4 begins at 01:00 and would simply join the first
    // section, needing no new slot.
    Drag(Mid(5), Mid(5));   // 01:15, in a gap
    EXPECT_TRUE(told);
    EXPECT_EQ(Text(day), before);
    told = false;
    CloseNextModal(&told);
    // Erasing 00:15-00:30 would leave 00:00-00:15 and 00:30-01:00, one section more than there is
    // room for, so the whole change is refused.
    Drag(Mid(1), Mid(1));   // inside a section: a split needs a seventh slot
    EXPECT_TRUE(told);
    EXPECT_EQ(Text(day), before);
    Drag(Mid(3), Mid(3));   // its last cell only trims it
    EXPECT_EQ(Text(day).substr(0, 17), "00:00:00-00:45:00");
}

TEST_F(TimeBar, AReleaseAppliesOnlyAWholeWidthStepFromThePress)
{
    // 485 pixels: cells of (485 - 10) / 96 = 4 pixels, but a release must lie 485 / 96 = 5 away.
    bar.resize(485, 40);
    // The press is at pixel 22. A release at 18 is in cell 2 but only 4 pixels away, so the
    // press's cell alone counts. A release at 17 is 5 away and in cell (17 - 10) / 4 = 1, so the
    // section starts at 00:15.
    const int press = 10 + 3 * 4;   // the first pixel of cell 3 (00:45)
    struct Case {
        int release;
        const char* after;
    };
    const Case cases[] = {
        {press - 4, "00:45:00-01:00:00"},   // a cell to the left, but not five pixels: the press's cell alone
        {press - 5, "00:15:00-01:00:00"},   // five to the left, in cell 1: the drag takes cells 1 to 3
    };
    for (const Case& c : cases) {
        // Each case needs an empty day, as a section left from the one before would be joined or
        // erased by the next press.
        for (DEFENCE_TIME_SECT& s : day)
            s = DEFENCE_TIME_SECT{};
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(press, 20));
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(c.release, 20));
        EXPECT_EQ(Text(day).substr(0, 17), c.after) << c.release;
    }
}

TEST(WeekPlan, BindingNormalisesAndTheDialogWritesTheTickedDays)
{
    AlarmLinkConfig config(1);
    config.ResetSchedule();
    config.Schedule[1][0] = S("09:00:00-12:00:00");
    config.Schedule[1][1] = S("11:00:00-14:00:00");
    CDefenceTimeWidget plan;
    plan.SetWeekPlan(&config.Schedule[0][0]);
    // The joined section is read from the configuration itself: the plan works on the schedule it
    // is given, not on a copy.
    EXPECT_EQ(Text(config.Schedule[1]).substr(0, 35), "09:00:00-14:00:00 00:00:00-00:00:00");
    EXPECT_EQ(Text(config.Schedule[0]).substr(0, 17), "00:00:00-23:59:59") << "the default day is left alone";

    // The dialog of Wednesday: OK with Tuesday and Friday also ticked.
    QTimer::singleShot(0, [] {
        // Runs inside the modal loop of EditDay, so it has to be scheduled before that call and
        // must end the dialog, otherwise EditDay would not return. A failed assertion here leaves
        // just the lambda.
        auto* dialog = qobject_cast<CDefTimeSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->DayBox(3)->isChecked());
        dialog->BeginEdit(0)->setTime(QTime(7, 0, 0));
        dialog->EndEdit(0)->setTime(QTime(8, 0, 0));
        dialog->DayBox(2)->click();
        dialog->DayBox(5)->click();
        dialog->slot_onBtnOk();
    });
    plan.EditDay(3);
    for (int d = 0; d < 7; ++d) {
        const bool copied = d == 2 || d == 3 || d == 5;
        // Three results are possible: the ticked days 2, 3 and 5 take the dialog's section, day 1
        // keeps what binding made of it, and the others keep the default with its end at 23:59:59.
        EXPECT_EQ(Text(config.Schedule[d]).substr(0, 17), copied ? "07:00:00-08:00:00" : (d == 1 ? "09:00:00-14:00:00" : "00:00:00-23:59:59"))
            << d;
    }
    // The dialog is closed without OK, which must leave the schedule untouched.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    plan.EditDay(0);
    EXPECT_EQ(Text(config.Schedule[0]).substr(0, 17), "00:00:00-23:59:59") << "closing changes nothing";
}

}  // namespace
