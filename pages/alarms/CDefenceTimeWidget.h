#pragma once
// The arming week plan: seven day rows, Sunday first, each a time bar bound in place to the day's
// six sections of a linkage's week, with a button that edits the day to the second.

#include <QWidget>

#include "CArmingSections.h"

class CTimeWidget;
class QPushButton;

class CDefenceTimeWidget : public QWidget {
    Q_OBJECT
public:
    explicit CDefenceTimeWidget(QWidget* parent = nullptr);

    // The first of the 7 × 6 sections of a week; normalises every day in place.
    void SetWeekPlan(DEFENCE_TIME_SECT* week);
    void EditDay(int day);

    CTimeWidget* Bar(int day) const { return m_timeBars[day]; }
    QPushButton* SetButton(int day) const { return m_setButtons[day]; }

public slots:
    void slot_setclick();

private:
    CTimeWidget* m_timeBars[7] = {};
    QPushButton* m_setButtons[7] = {};
    DEFENCE_TIME_SECT* m_week = nullptr;
};
