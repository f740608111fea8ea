/*
 * Joins a date-time edit to a custom calendar pop-up, whose setFinished signal brings the chosen
 * day and time back through getDateTime.
 */
#include "widgets/DefDateTimeEdit.h"

#include "widgets/CSkinStyleSheet.h"
#include "widgets/DefineCalendar.h"

DefDateTimeEdit::DefDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    m_calendar = new DefineCalendar(this);
    m_calendar->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    setDisplayFormat(QStringLiteral("yyyy/M/d H:mm:ss"));
    // Has to come before the disconnect below: the edit links itself to the calendar's clicked
    // signal here, and only an existing link can be cut.
    setCalendarWidget(m_calendar);
    // A click on a day only selects it; Ok closes the pop-up.
    disconnect(m_calendar, SIGNAL(clicked(QDate)), nullptr, nullptr);
    connect(m_calendar, SIGNAL(setFinished(QDateTime)), this, SLOT(getDateTime(QDateTime)));
    LoadStyleSheet();
    setMinimumDate(QDate(2000, 1, 1));
    setMaximumDate(QDate(2050, 1, 1));
    m_calendar->SetToday();
}

void DefDateTimeEdit::LoadStyleSheet()
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/Calendarsheet.qss")));
}

void DefDateTimeEdit::getDateTime(QDateTime dateTime)
{
    setDateTime(dateTime);
}
