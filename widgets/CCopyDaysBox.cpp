/*
 * Fills a grid with a copy-all box and seven day boxes and mirrors their ticks into the array of
 * flags passed to the constructor. Clicks are not connected here; the owner passes them on to
 * CopyAllClicked and DayClicked. SetCurrentDay locks one day, and CopyAllClicked then leaves that
 * day alone.
 */
#include "CCopyDaysBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>

#include "app/CInitLanguage.h"

namespace {

struct DayBoxName {
    const char* object;
    const char* key;
};

const DayBoxName kDays[7] = {
    {"m_ckSun", LANGKEY("RecordPlan.Sunday")},       {"m_skMon", LANGKEY("RecordPlan.Monday")},
    {"m_cktue", LANGKEY("RecordPlan.Tuesday")},      {"m_ckwed", LANGKEY("RecordPlan.Webnesday")},
    {"m_cksurs", LANGKEY("RecordPlan.Thursday")},    {"m_ckfr", LANGKEY("RecordPlan.Friday")},
    {"m_cksat", LANGKEY("RecordPlan.Saturday")},
};

}  // namespace

CCopyDaysBox::CCopyDaysBox(bool* dayFlags, QWidget* parent) : QGroupBox(parent), m_flags(dayFlags)
{
    setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    CInitLanguage* language = CInitLanguage::GetInstance();
    m_copyAll = new QCheckBox(language->GetString(LANGKEY("RecordPlan.CopyAll")), this);
    m_copyAll->setObjectName(QStringLiteral("m_copyall_checkbox"));
    grid->addWidget(m_copyAll, 0, 0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(false);
    for (int day = 0; day < 7; ++day) {
        m_days[day] = new QCheckBox(language->GetString(kDays[day].key), this);
        m_days[day]->setObjectName(QLatin1String(kDays[day].object));
        // Row 0 belongs to the copy-all box, so the days start in row 1, four to a row: day 5 goes
        // to row 1 + 5 / 4 = 2, column 1.
        grid->addWidget(m_days[day], 1 + day / 4, day % 4);
        // The id is the index into m_days and m_flags; DayClicked gets it back from the group.
        m_group->addButton(m_days[day], day);
    }
}

void CCopyDaysBox::SetCurrentDay(int day)
{
    if (day < 0 || day > 6)
        return;
    m_day = day;
    m_days[day]->setChecked(true);
    m_days[day]->setEnabled(false);
    m_flags[day] = true;
    // Unlocks the box an earlier call had locked; its tick and flag stay as they were.
    EnableOtherDays(day);
}

void CCopyDaysBox::EnableOtherDays(int day)
{
    for (int other = 0; other < 7; ++other)
        if (other != day)
            m_days[other]->setEnabled(true);
}

void CCopyDaysBox::CopyAllClicked()
{
    const bool all = m_copyAll->isChecked();
    for (int day = 0; day < 7; ++day) {
        if (day == m_day)
            continue;
        m_days[day]->setChecked(all);
        m_flags[day] = all;
    }
    EnableOtherDays(m_day);
}

void CCopyDaysBox::DayClicked(QAbstractButton* button)
{
    const int day = m_group->id(button);
    // The group answers -1 for a button it does not hold.
    if (day < 0 || day > 6)
        return;
    m_flags[day] = button->isChecked();
    bool all = true;
    for (int d = 0; d < 7; ++d)
        all = all && m_flags[d];
    // Ticking the last open day also ticks copy-all; unticking one clears it.
    m_copyAll->setChecked(button->isChecked() && all);
}
