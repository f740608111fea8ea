/*
 * Connects the day-sections dialog to the arming sections: SetSections fills the rows, and
 * TakeSections reads them back, merges them and stores the result in m_sections for the caller.
 */
#include "CDefTimeSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/CInitLanguage.h"
#include "widgets/CCopyDaysBox.h"

static_assert(CArmingSections::kSections == CDaySectionsDialog::kSections, "one row for each arming section");

// The base class is built before m_bCopyDay is initialised, so its constructor may keep the
// array's address but must not rely on its contents.
CDefTimeSet::CDefTimeSet(QWidget* parent) : CDaySectionsDialog(m_bCopyDay, true, parent)
{
    SetTitle(CInitLanguage::GetInstance()->GetString("EventCfg.Defence Time"));
    BuildForm();
}

void CDefTimeSet::BuildForm()
{
    BuildSectionForm(QStringLiteral("centralWidget"), 5);
    Form()->setMinimumSize(314, 300);
    StartLabel()->setFixedHeight(20);
    StopLabel()->setFixedHeight(20);
    SectionLabel(0)->setFixedWidth(80);
    Days()->setMinimumHeight(80);
    Days()->setMaximumHeight(100);
    ButtonRow()->setContentsMargins(0, 0, 20, 0);
    OkButton()->setMaximumWidth(80);
    CancelButton()->setMaximumWidth(80);
}

void CDefTimeSet::SetSections(const DEFENCE_TIME_SECT* sections)
{
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        m_sections[i] = sections[i];
        ShowSection(i, m_sections[i]);
    }
}

void CDefTimeSet::SetCurrentDay(int day)
{
    // A day outside 0 to 6 leaves the current day as it is.
    if (day < 0 || day > 6)
        return;
    m_nDay = day;
    Days()->SetCurrentDay(day);
}

DEFENCE_TIME_SECT CDefTimeSet::ConvertEndTime(DEFENCE_TIME_SECT section)
{
    // Works on the by-value parameter, so the caller's section stays unchanged.
    KeepDayEnd(section.EndHour, section.EndMin, section.EndSec);
    return section;
}

void CDefTimeSet::TakeSections()
{
    DEFENCE_TIME_SECT entered[CArmingSections::kSections];
    for (int i = 0; i < CArmingSections::kSections; ++i)
        ReadSection(i, entered[i]);
    // Merged in a local array first: rows 8-10 and 9-12 reach m_sections as the single section
    // 8-12.
    CArmingSections::Normalize(entered);
    std::copy(entered, entered + CArmingSections::kSections, m_sections);
}
