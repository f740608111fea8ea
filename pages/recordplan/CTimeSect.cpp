/*
 * Moves a day's sections between m_timeSect and the dialog's rows, adding three type columns to
 * the form of the base class. The form must be built first, because it creates the boxes in
 * m_types that SetTimeSect and TakeSections use without a null check. SetTimeSect fills the rows
 * from the caller's array, and TakeSections reads them back, rebuilds each type mask and merges
 * the result in place.
 */
#include "CTimeSect.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "CRecordSections.h"
#include "app/CInitLanguage.h"
#include "widgets/CCopyDaysBox.h"

namespace {

// Indexed like the headings and m_types, so the order of all three must stay the same.
constexpr int kTypeBits[3] = {4, 2, 1};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

// The base receives m_bDaySelected before its initializer has run; the array is zeroed once the
// base constructor returns, so nothing stored in it earlier survives.
CTimeSect::CTimeSect(QWidget* parent) : CDaySectionsDialog(m_bDaySelected, false, parent)
{
    SetTitle(Tr(LANGKEY("RecordPlan.Record Plan Time")));
    BuildSectionForm(QStringLiteral("CTimeSect"), 8)->setObjectName(QStringLiteral("gridLayout"));
    InitText();
}

CTimeSect::~CTimeSect() = default;

void CTimeSect::AddHeadings(QGridLayout* grid, QWidget* form)
{
    grid->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);
    static const char* const headings[3][2] = {{"labRegular", LANGKEY("RecordPlan.Regular")},
                                                {"labMD", LANGKEY("RecordPlan.MD")},
                                                {"labAlarm", LANGKEY("RecordPlan.Alarm")}};
    for (int t = 0; t < 3; ++t) {
        auto* heading = new QLabel(Tr(headings[t][1]), form);
        heading->setObjectName(QLatin1String(headings[t][0]));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, 5 + t);
    }
}

void CTimeSect::AddRowExtras(QGridLayout* grid, QWidget* form, int section)
{
    const QString n = QString::number(section + 1);
    for (int t = 0; t < 3; ++t) {
        m_types[section][t] = new QCheckBox(form);
        m_types[section][t]->setObjectName("ckb" + n + QString::number(t + 1));
        grid->addWidget(m_types[section][t], section + 1, 5 + t, Qt::AlignCenter);
    }
}

void CTimeSect::InitText()
{
    SetFormTexts();
}

// Expects kSections entries. A mask of 5 ticks boxes 0 and 2, since 5 & 4 and 5 & 1 are nonzero
// while 5 & 2 is zero.
void CTimeSect::SetTimeSect(const TIME_SECTION* sections)
{
    for (int i = 0; i < kSections; ++i) {
        m_timeSect[i] = sections[i];
        ShowSection(i, m_timeSect[i]);
        for (int t = 0; t < 3; ++t)
            m_types[i][t]->setChecked(m_timeSect[i].Type & kTypeBits[t]);
    }
}

void CTimeSect::SetCurrentDay(int day)
{
    m_nCurDay = day;
    Days()->SetCurrentDay(day);
}

void CTimeSect::EnableOtherDays(int day)
{
    Days()->EnableOtherDays(day);
}

void CTimeSect::MergeSection(TIME_SECTION* sections, TIME_SECTION& piece)
{
    CRecordSections::MergeSection(sections, kSections, piece);
}

void CTimeSect::MergeAllSections()
{
    CRecordSections::MergeAllSections(m_timeSect, kSections);
}

void CTimeSect::TakeSections()
{
    for (int i = 0; i < kSections; ++i) {
        TIME_SECTION s;
        ReadSection(i, s);
        // Cleared first because the loop adds to it. The bits are distinct, so Regular and Alarm
        // give 4 + 1 = 5, and a row without a tick stays 0, a free slot.
        s.Type = 0;
        for (int t = 0; t < 3; ++t)
            if (m_types[i][t]->isChecked())
                s.Type += kTypeBits[t];
        m_timeSect[i] = s;
    }
    MergeAllSections();
}
