#pragma once
// The record-plan time-section dialog of one day: six sections to the second, each with any of the
// types Regular, MD and Alarm, and the further days that receive them. OK checks every section,
// turns an end at 23:59 into 24:00:00 and merges the sections; the caller copies the result.

#include "TimeSection.h"
#include "widgets/CDaySectionsDialog.h"

class CTimeSect : public CDaySectionsDialog {
    Q_OBJECT
public:
    explicit CTimeSect(QWidget* parent = nullptr);
    ~CTimeSect() override;

    void SetTimeSect(const TIME_SECTION* sections);
    void SetCurrentDay(int day);
    void InitText();
    void EnableOtherDays(int day);
    static void AdjustEndTime(int& hour, int& minute, int& second) { KeepDayEnd(hour, minute, second); }
    void MergeAllSections();
    static void MergeSection(TIME_SECTION* sections, TIME_SECTION& piece);

    TIME_SECTION m_timeSect[kSections];
    int m_nCurDay = 0;
    bool m_bDaySelected[7] = {};

    // Type box of section i: 0 Regular, 1 MD, 2 Alarm.
    QCheckBox* TypeBox(int i, int type) const { return m_types[i][type]; }

protected:
    void AddHeadings(QGridLayout* grid, QWidget* form) override;
    void AddRowExtras(QGridLayout* grid, QWidget* form, int section) override;
    void TakeSections() override;

private:
    QCheckBox* m_types[kSections][3] = {};
};
