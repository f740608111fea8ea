#pragma once
// The arming time-section dialog of one day: six begin-end pairs to the second and the weekdays
// that are to receive the same sections. After OK the sections are checked, an end of 23:59 is
// stored as 24:00:00 and the list is normalised; the caller writes them into the ticked days.

#include "CArmingSections.h"
#include "widgets/CTitleDialog.h"

class QAbstractButton;
class CCopyDaysBox;
class QCheckBox;
class QTimeEdit;

class CDefTimeSet : public CTitleDialog {
    Q_OBJECT
public:
    explicit CDefTimeSet(QWidget* parent = nullptr);

    void SetSections(const DEFENCE_TIME_SECT* sections);
    void SetCurrentDay(int day);
    static DEFENCE_TIME_SECT ConvertEndTime(DEFENCE_TIME_SECT section);

    DEFENCE_TIME_SECT m_sections[CArmingSections::kSections] = {};
    int m_nDay = 0;
    bool m_bCopyDay[7] = {};

    QTimeEdit* BeginEdit(int i) const { return m_begin[i]; }
    QTimeEdit* EndEdit(int i) const { return m_end[i]; }
    QCheckBox* DayBox(int day) const;
    QCheckBox* CopyAllBox() const;

public slots:
    void slot_onBtnOk();
    void slot_onBtnCancel();
    void slot_CheckAll();
    void slot_buttonClicked(QAbstractButton* button);

private:
    void BuildForm();

    QTimeEdit* m_begin[CArmingSections::kSections] = {};
    QTimeEdit* m_end[CArmingSections::kSections] = {};
    CCopyDaysBox* m_days = nullptr;
};
