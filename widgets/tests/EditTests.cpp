/*
 * Exercises the input widgets through their children, as a user would: address octets by typed
 * keys, the calendar by its buttons and day selection, the file edit by its browse button. Values
 * are read back from the edit that owns the parts. Tests of typing need a shown window with focus.
 * Tests with a skin create it before the widgets so that it outlives them.
 */
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/CGlobalContext.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CIPLineEdit.h"
#include "widgets/tests/MessageBoxWatch.h"
#include "widgets/COneIPLineEdit.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/DefDateTimeEdit.h"
#include "widgets/DefineCalendar.h"
#include "widgets/tests/TestSkin.h"

namespace {

TEST(IpEdit, SectionsAreSetAndReadByIndex)
{
    CIPLineEdit edit;
    EXPECT_FALSE(edit.SetSection(192, 4));
    EXPECT_FALSE(edit.SetSection(192, -1));
    EXPECT_FALSE(edit.SetSection(-5, 0)) << "a negative value is refused";
    // Sections not yet set give empty text between the dots, not zeros.
    EXPECT_EQ(edit.GetText(), QStringLiteral("..."));
    EXPECT_TRUE(edit.SetSection(10, 0));
    EXPECT_TRUE(edit.SetSection(0, 2));
    EXPECT_TRUE(edit.SetSection(1, 3));
    EXPECT_EQ(edit.GetText(), QStringLiteral("10..0.1"));
    EXPECT_TRUE(edit.HasEmptySection());
    // An empty section also reads as 0, so HasEmptySection is needed to tell it from a typed zero.
    // -1 stands for an index outside 0 to 3.
    EXPECT_EQ(edit.GetSection(1), 0);
    EXPECT_EQ(edit.GetSection(4), -1);
    edit.SetSection(1234, 1);
    // An octet holds three characters, so 1234 is cut to "123" and still accepted.
    EXPECT_EQ(edit.Octet(1)->text(), QStringLiteral("123"));
    edit.Octet(1)->setText(QStringLiteral("05"));
    EXPECT_EQ(edit.GetSection(1), 5);
    EXPECT_FALSE(edit.HasEmptySection());
}

TEST(IpEdit, OctetsAndDotsArePlacedAtPaint)
{
    CIPLineEdit edit;
    edit.resize(125, 24);
    // Grabbing paints the widget, and the octets get their places in that step, so it comes before
    // the geometry checks.
    const QImage image = edit.grab().toImage();
    // Octets are 30 wide with one column between them for the dot, so they start 31 apart: 1, 32,
    // 63, 94. With a border of 1 that fills 125.
    const int xs[] = {1, 32, 63, 94};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(edit.Octet(i)->geometry(), QRect(xs[i], 1, 30, 22)) << i;
    EXPECT_EQ(QColor(image.pixel(31, 16)), QColor(Qt::white));
}

class IpTypingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit.resize(160, 24);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        // Keys reach the octets through the focus widget, which needs an active window.
        edit.activateWindow();
        edit.setFocus();
        QApplication::processEvents();
    }
    // -1 means that no octet has the focus.
    int FocusedOctet()
    {
        for (int i = 0; i < 4; ++i)
            if (edit.Octet(i)->hasFocus())
                return i;
        return -1;
    }
    void Type(const char* keys)
    {
        // The focus widget is asked again for each key, so after a jump the rest goes to the next
        // octet, as with real typing.
        for (const char* k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
    CIPLineEdit edit;
};

TEST_F(IpTypingFixture, FocusRunsOnWhenAnOctetIsFull)
{
    ASSERT_EQ(FocusedOctet(), 0) << "focus of the whole goes to the first octet";
    // Focus moves when no further digit can fit. "25" may still become 250 to 255 and waits; "26"
    // cannot grow and moves on. In "256" the last key is refused, leaving "25". In "005" the zeros
    // are replaced, leaving one digit.
    const struct {
        const char* keys;
        const char* text;
        bool moves;
    } cases[] = {{"25", "25", false}, {"26", "26", true}, {"34", "34", true}, {"199", "199", true},
                 {"256", "25", false}, {"005", "5", false}};
    for (const auto& c : cases) {
        // The previous case may have moved the focus on.
        edit.Octet(0)->setFocus();
        edit.Octet(0)->clear();
        Type(c.keys);
        EXPECT_EQ(edit.Octet(0)->text(), QString::fromLatin1(c.text)) << c.keys;
        EXPECT_EQ(FocusedOctet(), c.moves ? 1 : 0) << c.keys;
    }
}

TEST_F(IpTypingFixture, AnyKeyOverALoneZeroClearsAndFocusSelectsAll)
{
    edit.Octet(2)->setText(QStringLiteral("0"));
    edit.Octet(2)->setFocus();
    QTest::keyClick(edit.Octet(2), Qt::Key_Left);
    EXPECT_TRUE(edit.Octet(2)->text().isEmpty());

    edit.Octet(1)->setText(QStringLiteral("200"));
    // Focus goes elsewhere first so that octet 1 surely gets a new focus-in, which selects its
    // text.
    edit.Octet(0)->setFocus();
    edit.Octet(1)->setFocus();
    EXPECT_EQ(edit.Octet(1)->selectedText(), QStringLiteral("200"));
    QTest::keyClick(edit.Octet(1), Qt::Key_Shift);
    EXPECT_EQ(FocusedOctet(), 2) << "a release in a full octet moves on";
    edit.Octet(3)->setText(QStringLiteral("254"));
    edit.Octet(3)->setFocus();
    QTest::keyClick(edit.Octet(3), Qt::Key_Right);
    // The last octet has no successor, so the focus stays.
    EXPECT_EQ(FocusedOctet(), 3);
}

class CalendarFixture : public ::testing::Test {
protected:
    // Declared before calendar, whose initial value is taken from it; the edit hands out the
    // pointer and must outlive its use.
    DefDateTimeEdit edit;
    DefineCalendar* calendar = edit.Calendar();
};

TEST_F(CalendarFixture, YearsRunFrom2000To2050)
{
    ASSERT_EQ(calendar->YearCombo()->count(), 51);
    EXPECT_EQ(calendar->YearCombo()->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(calendar->YearCombo()->itemText(50), QStringLiteral("2050"));
    // The range ends on the first day of 2050, so January is the one month of that year that can
    // be chosen.
    EXPECT_EQ(calendar->maximumDate(), QDate(2050, 1, 1));
    EXPECT_EQ(calendar->MonthCombo()->itemText(0), QStringLiteral("Jan"));
    EXPECT_EQ(edit.displayFormat(), QStringLiteral("yyyy/M/d H:mm:ss"));
}

TEST_F(CalendarFixture, ArrowsStopAtTheEndsOfTheRange)
{
    // Month arrows do not cross into another year: back from January 2010 stays there, as does
    // forward from December. Year arrows stop at 2000 and 2050.
    const struct {
        QPushButton* button;
        int year;
        int month;
        int expectedYear;
        int expectedMonth;
    } cases[] = {{calendar->YearBack(), 2000, 5, 2000, 5},   {calendar->YearForward(), 2050, 1, 2050, 1},
                 {calendar->MonthBack(), 2010, 1, 2010, 1},  {calendar->MonthForward(), 2010, 12, 2010, 12},
                 {calendar->MonthForward(), 2010, 3, 2010, 4}, {calendar->YearBack(), 2010, 3, 2009, 3}};
    for (const auto& c : cases) {
        calendar->setCurrentPage(c.year, c.month);
        c.button->click();
        EXPECT_EQ(calendar->yearShown(), c.expectedYear);
        EXPECT_EQ(calendar->monthShown(), c.expectedMonth);
        // Entry 0 is the year 2000, so 2009 is at index 9.
        EXPECT_EQ(calendar->YearCombo()->currentIndex(), c.expectedYear - 2000);
    }
}

TEST_F(CalendarFixture, ClearThenOkGivesTheDayAtMidnight)
{
    calendar->setSelectedDate(QDate(2024, 2, 29));
    // Clear resets the time and leaves the selected day.
    calendar->ClearButton()->click();
    calendar->OkButton()->click();
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST_F(CalendarFixture, TodayThenOkGivesNow)
{
    calendar->setSelectedDate(QDate(2001, 1, 1));
    calendar->TodayButton()->click();
    // Read before OK is pressed, since the clock may move on; the comparison in whole seconds
    // drops the milliseconds.
    const QTime pressed = calendar->TimeEdit()->time();
    calendar->OkButton()->click();
    EXPECT_EQ(edit.date(), QDate::currentDate());
    EXPECT_EQ(edit.time().toString("hh:mm:ss"), pressed.toString("hh:mm:ss"));
}

TEST_F(CalendarFixture, ClickOnADayKeepsThePopupAndTheTime)
{
    // Hands a value to the edit, despite its name.
    edit.getDateTime(QDateTime(QDate(2020, 6, 10), QTime(8, 30, 0)));
    calendar->setSelectedDate(QDate(2020, 6, 12));
    // Selecting a day changes the edit at once, without OK, and keeps 8:30.
    EXPECT_EQ(edit.dateTime(), QDateTime(QDate(2020, 6, 12), QTime(8, 30, 0)));
}

TEST(Calendar, SelectedAndNeighbouringDaysAreFilledInTheSkinsColours)
{
    const struct {
        int style;
        QColor selected;
        QColor neighbour;
    } cases[] = {{1, QColor(198, 1, 35), QColor(25, 28, 32)}, {2, QColor(0, 120, 215), QColor(174, 182, 197)}};
    for (const auto& c : cases) {
        TestSkin skin(c.style);
        DefineCalendar calendar;
        calendar.setLocale(QLocale(QLocale::English, QLocale::AnyCountry));   // Sunday first, as the edit sets
        calendar.setSelectedDate(QDate(2026, 12, 16));   // Wednesday of the third row
        calendar.resize(320, 260);
        calendar.show();
        QTest::qWaitForWindowExposed(&calendar);
        auto* grid = calendar.findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        const QImage image = grid->viewport()->grab().toImage();
        // Rows: header, then weeks from Sun 29 Nov; columns Sunday first.
        const QModelIndex selected = grid->model()->index(3, 3);
        const QModelIndex neighbour = grid->model()->index(1, 0);
        auto colourAt = [&](const QModelIndex& index) {
            const QRect cell = grid->visualRect(index);
            // Two pixels in from the corner lies the fill, clear of the cell's edge and the day
            // number.
            return QColor(image.pixel(cell.left() + 2, cell.top() + 2));
        };
        EXPECT_EQ(colourAt(selected), c.selected) << c.style;
        EXPECT_EQ(colourAt(neighbour), c.neighbour) << c.style;
    }
}

TEST(FileEdit, ButtonLiesAtTheRightEndInTheParent)
{
    TestSkin skin;
    QWidget parent;
    CFileLineEdit edit(&parent);
    parent.show();
    edit.setGeometry(10, 50, 200, 24);
    // The button is the parent's child, so these are the parent's coordinates. The edit's last
    // column is 10 + 200 - 1 = 209, and the button ends one short of it: 186 + 23 - 1 = 208.
    EXPECT_EQ(edit.BrowseButton()->geometry(), QRect(186, 51, 23, 22));
    // As wide as the button, so that text does not run under it.
    EXPECT_EQ(edit.textMargins().right(), 23);
    EXPECT_EQ(edit.focusPolicy(), Qt::NoFocus);
    edit.HideAll();
    EXPECT_FALSE(edit.BrowseButton()->isVisible());
    EXPECT_FALSE(edit.isVisible());
}

TEST(FileEdit, FolderDialogStartsAtAnExistingFolderOnly)
{
    TestSkin skin;
    EXPECT_EQ(CFileLineEdit::FolderDialogStart(skin.Folder()), skin.Folder());
    EXPECT_EQ(CFileLineEdit::FolderDialogStart(skin.Folder() + "/missing"), QDir::currentPath());
    EXPECT_EQ(CFileLineEdit::FolderDialogStart(QString()), QDir::currentPath());
}

TEST(FileEdit, StorageModeWithoutAFolderShowsTheMessageAndKeepsTheText)
{
    TestSkin skin;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The context is shared by the whole test program, so its path is put back at the end.
    const QString saved = context->PicturePath;
    skin.Write(QStringLiteral("not-a-folder.txt"), "x");
    for (const QString& configured : {skin.Folder() + "/missing", skin.Folder() + "/not-a-folder.txt"}) {
        context->PicturePath = configured;
        QWidget parent;
        CFileLineEdit edit(&parent);
        edit.m_nMode = CFileLineEdit::kPictureFolder;
        edit.setText(QStringLiteral("keep"));
        // Set up before the click, because the message appears while the click is being handled.
        MessageBoxWatch watch;
        edit.BrowseButton()->click();
        EXPECT_TRUE(watch.Shown()) << configured.toStdString();
        EXPECT_EQ(edit.text(), QStringLiteral("keep"));
    }
    context->PicturePath = saved;
}

TEST(PasswordEdit, AnnouncesEveryFocusIn)
{
    QWidget window;
    QLineEdit other(&window);
    CPasswordlineEdit password(&window);
    window.show();
    QTest::qWaitForWindowExposed(&window);
    QSignalSpy focused(&password, SIGNAL(sig_focusIn()));
    // Events are sent directly, once as by Tab and once as by mouse, and both must be announced
    // whatever the reason.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&password, &in);
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&password, &click);
    EXPECT_EQ(focused.count(), 2);
}

}  // namespace
