#pragma once
// The arming time-section dialog of one day: six begin-end pairs to the second and the weekdays
// that are to receive the same sections. After OK the sections are checked, an end of 23:59 is
// stored as 24:00:00 and the list is normalised; the caller writes them into the ticked days.

#include "CArmingSections.h"
#include "widgets/CDaySectionsDialog.h"

class CDefTimeSet : public CDaySectionsDialog {
    Q_OBJECT
public:
    explicit CDefTimeSet(QWidget* parent = nullptr);

    void SetSections(const DEFENCE_TIME_SECT* sections);
    void SetCurrentDay(int day);
    static DEFENCE_TIME_SECT ConvertEndTime(DEFENCE_TIME_SECT section);

    DEFENCE_TIME_SECT m_sections[CArmingSections::kSections] = {};
    int m_nDay = 0;
    bool m_bCopyDay[7] = {};

protected:
    void TakeSections() override;

private:
    void BuildForm();
};
