/*
 * Lays out seven day rows in a grid and lets their time bars work directly on a week of sections
 * that the caller owns. SetWeekPlan binds the bars to that memory, so it must stay alive until
 * another plan or null is set. A set button leads through slot_setclick to EditDay, which runs a
 * dialog on one day and copies the result into the days the dialog has flagged.
 */
#include "CDefenceTimeWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "CDefTimeSet.h"
#include "CTimeWidget.h"
#include "app/CInitLanguage.h"

CDefenceTimeWidget::CDefenceTimeWidget(QWidget* parent) : QWidget(parent)
{
    resize(586, 400);
    setMinimumSize(0, 400);
    setMaximumSize(600, 400);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(15);
    CInitLanguage* language = CInitLanguage::GetInstance();
    grid->addWidget(new QLabel(language->GetString("EventCfg.Week Plan"), this), 0, 0);
    static const char* const keys[7] = {"EventCfg.Sunday",   "EventCfg.Monday", "EventCfg.Tuesday",
                                        "EventCfg.Webnesday", "EventCfg.Thursday", "EventCfg.Friday",
                                        "EventCfg.Saturday"};
    // Row 6 stays empty, as the form has it.
    static const int rows[7] = {1, 2, 3, 4, 5, 7, 8};
    for (int day = 0; day < 7; ++day) {
        grid->addWidget(new QLabel(language->GetString(keys[day]), this), rows[day], 0);
        m_timeBars[day] = new CTimeWidget(this);
        // Sunday's bar begins in the heading row and spans two, which gives it room for the scale;
        // its label and button stay in row 1.
        if (day == 0) {
            m_timeBars[day]->m_bShowScale = true;
            m_timeBars[day]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            grid->addWidget(m_timeBars[day], 0, 1, 2, 1);
        } else {
            m_timeBars[day]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            grid->addWidget(m_timeBars[day], rows[day], 1);
        }
        m_setButtons[day] = new QPushButton(this);
        m_setButtons[day]->setMaximumSize(18, 18);
        m_setButtons[day]->setMinimumSize(18, 18);
        m_setButtons[day]->setObjectName(QStringLiteral("btnSet%1").arg(day));
        grid->addWidget(m_setButtons[day], rows[day], 2);
        connect(m_setButtons[day], &QPushButton::clicked, this, &CDefenceTimeWidget::slot_setclick);
    }
}

void CDefenceTimeWidget::SetWeekPlan(DEFENCE_TIME_SECT* week)
{
    m_week = week;
    for (int day = 0; day < 7; ++day) {
        // Days lie one after another: with six sections a day, Tuesday, day 2, starts at section
        // 12. A null week unbinds the bars instead of offsetting from null.
        m_timeBars[day]->m_pSections = week ? week + CArmingSections::kSections * day : nullptr;
        m_timeBars[day]->NormalizePeriods();
        m_timeBars[day]->Refresh();
    }
}

void CDefenceTimeWidget::slot_setclick()
{
    for (int day = 0; day < 7; ++day)
        if (sender() == m_setButtons[day])
            EditDay(day);
}

void CDefenceTimeWidget::EditDay(int day)
{
    if (!m_week || day < 0 || day > 6)
        return;
    CDefTimeSet dialog;
    dialog.SetSections(m_week + CArmingSections::kSections * day);
    dialog.SetCurrentDay(day);
    if (dialog.exec() != 1)
        return;
    // The edited day is written only if its own flag is set. With flags on days 1 and 3, sections
    // 6 to 11 and 18 to 23 are overwritten.
    for (int d = 0; d < 7; ++d)
        if (dialog.m_bCopyDay[d]) {
            std::copy(dialog.m_sections, dialog.m_sections + CArmingSections::kSections,
                      m_week + CArmingSections::kSections * d);
            m_timeBars[d]->Refresh();
        }
}
