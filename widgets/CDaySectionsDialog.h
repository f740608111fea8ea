#pragma once
// The time-section dialog of one day: six begin-end pairs to the second, the weekdays that are to
// receive the same sections, OK and Cancel. The edits show a day's end (24:00:00) as 23:59:59, and
// an end entered at 23:59 is kept as 24:00:00. OK is refused with a message while a section begins
// after its end; otherwise the subclass takes the sections and the dialog is accepted.

#include <QTime>
#include <QTimeEdit>

#include "widgets/CTitleDialog.h"

class CCopyDaysBox;
class QAbstractButton;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

class CDaySectionsDialog : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kSections = 6;

    QTimeEdit* BeginEdit(int i) const { return m_begin[i]; }
    QTimeEdit* EndEdit(int i) const { return m_end[i]; }
    QCheckBox* DayBox(int day) const;
    QCheckBox* CopyAllBox() const;

    // 24:00:00 as the edits show it, 23:59:59.
    static void ShowDayEnd(int& hour, int& minute, int& second);
    // An end at 23:59 as the day's end, 24:00:00.
    static void KeepDayEnd(int& hour, int& minute, int& second);

public slots:
    void slot_onBtnOk();
    void slot_onBtnCancel();
    void slot_CheckAll();
    void slot_buttonClicked(QAbstractButton* button);

protected:
    // The days' ticks go into `dayFlags` (seven); the messages open on the dialog when
    // `messagesOnDialog`, otherwise in a window of their own.
    CDaySectionsDialog(bool* dayFlags, bool messagesOnDialog, QWidget* parent);

    // Builds the form: the start and stop headings in row 0, the six sections in rows 1 to 6
    // (name, begin, dash, end in columns 0 to 3), the days in row 7 and OK and Cancel in row 8, both
    // across `columns` columns. The hooks add what a subclass shows beside them, in the same order.
    QGridLayout* BuildSectionForm(const QString& formName, int columns);
    virtual void AddHeadings(QGridLayout* grid, QWidget* form) { (void)grid, (void)form; }
    virtual void AddRowExtras(QGridLayout* grid, QWidget* form, int section) { (void)grid, (void)form, (void)section; }
    // The sections as entered, after the order was checked.
    virtual void TakeSections() = 0;

    // Shows `section` in row i with a day's end as 23:59:59, and keeps what it showed in `section`.
    template <class Section>
    void ShowSection(int i, Section& section);
    // Row i as entered, an end at 23:59 kept as the day's end.
    template <class Section>
    void ReadSection(int i, Section& section) const;

    QWidget* Form() const { return m_form; }
    QLabel* StartLabel() const { return m_start; }
    QLabel* StopLabel() const { return m_stop; }
    QLabel* SectionLabel(int i) const { return m_sectionLabels[i]; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QHBoxLayout* ButtonRow() const { return m_buttons; }
    CCopyDaysBox* Days() const { return m_days; }
    // Sets the headings', the sections' and the buttons' texts.
    void SetFormTexts();

private:
    void ShowTimes(int i, const QTime& begin, const QTime& end);
    bool SectionsInOrder();

    bool* m_dayFlags;
    bool m_messagesOnDialog;
    QWidget* m_form = nullptr;
    QLabel* m_start = nullptr;
    QLabel* m_stop = nullptr;
    QLabel* m_sectionLabels[kSections] = {};
    QTimeEdit* m_begin[kSections] = {};
    QTimeEdit* m_end[kSections] = {};
    CCopyDaysBox* m_days = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

template <class Section>
void CDaySectionsDialog::ShowSection(int i, Section& section)
{
    ShowDayEnd(section.BeginHour, section.BeginMin, section.BeginSec);
    ShowDayEnd(section.EndHour, section.EndMin, section.EndSec);
    ShowTimes(i, QTime(section.BeginHour, section.BeginMin, section.BeginSec),
              QTime(section.EndHour, section.EndMin, section.EndSec));
}

template <class Section>
void CDaySectionsDialog::ReadSection(int i, Section& section) const
{
    const QTime b = BeginEdit(i)->time();
    const QTime e = EndEdit(i)->time();
    section.BeginHour = b.hour(), section.BeginMin = b.minute(), section.BeginSec = b.second();
    section.EndHour = e.hour(), section.EndMin = e.minute(), section.EndSec = e.second();
    KeepDayEnd(section.EndHour, section.EndMin, section.EndSec);
}
