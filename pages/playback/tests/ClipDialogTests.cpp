// The clip dialog accepts a finish after the start on the played day and refuses anything else.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimeEdit>

#include "CTimeClipDialog.h"

// Calls the click slot directly on a dialog that is never shown. Each case gets a new dialog, so
// no result or hint carries over from the case before.
TEST(TimeClipDialog, AcceptsOnlyAFinishAfterTheStartOfTheSameDay)
{
    const QDateTime day(QDate(2024, 3, 7), QTime(0, 0));
    const struct { QTime start, end; bool accepted; } cases[] = {
        {QTime(10, 0, 0), QTime(10, 0, 0), false},
        {QTime(10, 0, 0), QTime(10, 0, 1), true},
        {QTime(10, 0, 0), QTime(9, 0, 0), false},
        {QTime(0, 0, 0), QTime(23, 59, 59), true},
    };
    for (const auto& c : cases) {
        CTimeClipDialog dialog;
        // Only the date of this start matters, since the click replaces its time of day.
        dialog.ClipRecord().startTime = uint32_t(day.toSecsSinceEpoch());
        dialog.StartEdit()->setTime(c.start);
        dialog.EndEdit()->setTime(c.end);
        dialog.btnDownSeleted_click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.start.toString().toStdString();
        EXPECT_EQ(dialog.Hint()->text().isEmpty(), c.accepted);
        // Both times are written even on refusal: 10:00 to 9:00 leaves an end before the start in
        // the record, so use it only after acceptance.
        EXPECT_EQ(dialog.ClipRecord().startTime, uint32_t(QDateTime(day.date(), c.start).toSecsSinceEpoch()));
        EXPECT_EQ(dialog.ClipRecord().endTime, uint32_t(QDateTime(day.date(), c.end).toSecsSinceEpoch()));
    }
}
