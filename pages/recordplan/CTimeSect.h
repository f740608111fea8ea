#pragma once
// The record-plan time-section dialog of one day: six sections to the second, each with any of the
// types Regular, MD and Alarm, and the further days that receive them. OK checks every section,
// turns an end at 23:59 into 24:00:00 and merges the sections; the caller copies the result.

#include "TimeSection.h"
#include "widgets/CTitleDialog.h"

class CCopyDaysBox;
class QAbstractButton;
class QCheckBox;
class QTimeEdit;

class CTimeSect : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kSections = 6;

    explicit CTimeSect(QWidget* parent = nullptr);
    ~CTimeSect() override;

    void SetTimeSect(const TIME_SECTION* sections);
    void SetCurrentDay(int day);
    void InitText();
    void EnableOtherDays(int day);
    static void AdjustEndTime(int& hour, int& minute, int& second);
    void MergeAllSections();
    static void MergeSection(TIME_SECTION* sections, TIME_SECTION& piece);

    TIME_SECTION m_timeSect[kSections];
    int m_nCurDay = 0;
    bool m_bDaySelected[7] = {};

    QTimeEdit* BeginEdit(int i) const { return m_begin[i]; }
    QTimeEdit* EndEdit(int i) const { return m_end[i]; }
    // Type box of section i: 0 Regular, 1 MD, 2 Alarm.
    QCheckBox* TypeBox(int i, int type) const { return m_types[i][type]; }
    QCheckBox* DayBox(int day) const;
    QCheckBox* CopyAllBox() const;

public slots:
    void slot_onBtnOk();
    void slot_onBtnCancel();
    void slot_CheckAll();
    void slot_buttonClicked(QAbstractButton* button);

private:
    void BuildForm();

    QTimeEdit* m_begin[kSections] = {};
    QTimeEdit* m_end[kSections] = {};
    QCheckBox* m_types[kSections][3] = {};
    class QLabel* m_sectionLabels[kSections] = {};
    class QLabel* m_start = nullptr;
    class QLabel* m_stop = nullptr;
    class QPushButton* m_ok = nullptr;
    class QPushButton* m_cancel = nullptr;
    CCopyDaysBox* m_days = nullptr;
};
