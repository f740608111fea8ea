#pragma once
// The weekday boxes of a time-section dialog: the day the dialog edits is ticked and cannot be
// unticked, "CopyAll" ticks or unticks every other day, and a day box keeps "CopyAll" in step. The
// ticks are kept in the owner's seven flags (0 Sunday ... 6 Saturday).

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;

class CCopyDaysBox : public QGroupBox {
    Q_OBJECT
public:
    CCopyDaysBox(bool* dayFlags, QWidget* parent);

    void SetCurrentDay(int day);
    int CurrentDay() const { return m_day; }
    // The CopyAll box was clicked.
    void CopyAllClicked();
    // A day box was clicked.
    void DayClicked(QAbstractButton* button);
    void EnableOtherDays(int day);

    QCheckBox* DayBox(int day) const { return m_days[day]; }
    QCheckBox* CopyAllBox() const { return m_copyAll; }
    QButtonGroup* DayGroup() const { return m_group; }

private:
    bool* m_flags;
    int m_day = 0;
    QCheckBox* m_days[7] = {};
    QCheckBox* m_copyAll = nullptr;
    QButtonGroup* m_group = nullptr;
};
