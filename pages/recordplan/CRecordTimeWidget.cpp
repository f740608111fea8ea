/*
 * Shows and edits the backup week, whose working copy is the m_periods array of each of the seven
 * day bars. LoadPeriods fills the bars from the store's weeks, dragging on a bar or the dialog
 * opened by EditDay changes them, and only slot_btnSaveclick writes them back. One chosen type
 * applies to all bars at once and is also kept in CGlobalContext. A successful save emits
 * sig_save, on which the record plan page offers the restart.
 */
#include "CRecordTimeWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "CBackupSaveMessage.h"
#include "CRecordTable.h"
#include "CTimeSect.h"
#include "CXmlBackupPeriod.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "CXmlBackupWeek.h"
#include "app/CConfigIniBytes.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"

namespace {

// Indexed like m_typeBoxes, so box 0 stands for bit 4, box 1 for 2 and box 2 for 1; the two orders
// must stay the same.
constexpr int kTypeBits[3] = {4, 2, 1};

// One day's line in the grid: its row, the object names of its three widgets and the translation
// key of its label.
struct DayRow {
    int gridRow;
    const char* label;
    const char* bar;
    const char* button;
    const char* key;
};

// The position in this table is the day number used for the bars, the buttons and the weeks in the
// store, with Sunday as 0. The grid rows only need to rise; the gap between 1 and 5 stays empty.
const DayRow kDayRows[7] = {
    {0, "labSun", "tableSun", "btnSetSun", LANGKEY("RecordPlan.Sunday")},
    {1, "labMon", "tableMon", "btnSetMon", LANGKEY("RecordPlan.Monday")},
    {5, "labTues", "tableTues", "btnSetTues", LANGKEY("RecordPlan.Tuesday")},
    {6, "labWed", "tableWed", "btnSetWed", LANGKEY("RecordPlan.Webnesday")},
    {7, "labThurs", "tableThurs", "btnSetThurs", LANGKEY("RecordPlan.Thursday")},
    {8, "labFri", "tableFri", "btnSetFri", LANGKEY("RecordPlan.Friday")},
    {9, "labSatur", "tableSatur", "btnSetSatur", LANGKEY("RecordPlan.Saturday")},
};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

TIME_SECTION SectionOf(const CXmlBackupPeriod& period)
{
    return TIME_SECTION::Of(period.m_start, period.m_end, period.m_type);
}

}  // namespace

CRecordTimeWidget::CRecordTimeWidget(QWidget* parent) : QWidget(parent)
{
    // Creates the bars, boxes and buttons, so it must run before the periods are loaded and the
    // type is set.
    BuildForm();
    m_bars.first()->m_bShowRuler = true;
    LoadPeriods();
    const int stored = CGlobalContext::GetInstance()->RecordPlanAlarmTypeIndex;
    // The stored value is a type bit despite its name: 2 selects box 1, 1 selects box 2, and 4 or
    // anything else falls back to box 0.
    const int box = stored == 2 ? 1 : stored == 1 ? 2 : 0;
    m_typeBoxes[box]->setChecked(true);
    SetCurrentType(unsigned(kTypeBits[box]));
    for (QCheckBox* typeBox : m_typeBoxes)
        connect(typeBox, &QCheckBox::clicked, this, &CRecordTimeWidget::slot_ckbclick);
    for (QPushButton* button : m_setButtons)
        connect(button, &QPushButton::clicked, this, &CRecordTimeWidget::slot_setclick);
    connect(m_save, &QPushButton::clicked, this, &CRecordTimeWidget::slot_btnSaveclick);
}

CRecordTimeWidget::~CRecordTimeWidget() = default;

void CRecordTimeWidget::BuildForm()
{
    setObjectName(QStringLiteral("CRecordTimeWidget"));
    resize(647, 388);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addStretch(1);
    static const char* const typeBoxes[3][2] = {{"ckbRegular", LANGKEY("RecordPlan.Regular")},
                                                {"ckbMD", LANGKEY("RecordPlan.MD")},
                                                {"ckbAlarm", LANGKEY("RecordPlan.Alarm")}};
    // The boxes have no exclusive group; slot_ckbclick keeps one of them ticked.
    for (int t = 0; t < 3; ++t) {
        m_typeBoxes[t] = new QCheckBox(Tr(typeBoxes[t][1]), this);
        m_typeBoxes[t]->setObjectName(QLatin1String(typeBoxes[t][0]));
        top->addWidget(m_typeBoxes[t]);
    }
    outer->addLayout(top);

    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("widget"));
    auto* grid = new QGridLayout(container);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // Runs in day order because m_bars is filled by append: the index in the list has to equal the
    // day number.
    for (int day = 0; day < 7; ++day) {
        const DayRow& row = kDayRows[day];
        auto* label = new QLabel(Tr(row.key), container);
        label->setObjectName(QLatin1String(row.label));
        label->setFixedHeight(23);
        auto* bar = new CRecordTable(container);
        bar->setObjectName(QLatin1String(row.bar));
        bar->setFocusPolicy(Qt::ClickFocus);
        // One height for every day: each bar keeps the ruler's room above its rows (only Sunday draws the
        // ruler there), so equal bars give equal rows.
        bar->setMinimumHeight(60);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_setButtons[day] = new QPushButton(container);
        m_setButtons[day]->setObjectName(QLatin1String(row.button));
        m_setButtons[day]->setFixedSize(18, 18);
        grid->addWidget(label, row.gridRow, 0);
        grid->addWidget(bar, row.gridRow, 1);
        grid->addWidget(m_setButtons[day], row.gridRow, 2);
        m_bars.append(bar);
    }
    outer->addWidget(container, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->addStretch(1);
    m_save = new QPushButton(Tr(LANGKEY("RecordPlan.Save")), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setMinimumSize(75, 23);
    bottom->addWidget(m_save);
    outer->addLayout(bottom);
}

// Clears each bar before reading, so a day without a week in the store ends up empty rather than
// keeping old periods.
void CRecordTimeWidget::LoadPeriods()
{
    CXmlBackupPeriodTimeManager* store = COrgDataStore::GetInstance()->GetBackupPeriodManager();
    for (int day = 0; day < 7; ++day) {
        CRecordTable* bar = m_bars[day];
        for (TIME_SECTION& slot : bar->m_periods)
            slot = TIME_SECTION();
        CXmlBackupWeek* week = store->GetWeek(unsigned(day));
        if (!week)
            continue;
        int slot = 0;
        // The week itself remembers the position between FirstPeriod and NextPeriod. A period of
        // no length is skipped without using up a slot, which keeps the used slots together at the
        // front as the merging needs; reading stops once six are filled.
        for (CXmlBackupPeriod* p = week->FirstPeriod(); p && slot < CRecordSections::kSlots; p = week->NextPeriod())
            if (p->m_end != p->m_start)
                bar->m_periods[slot++] = SectionOf(*p);
        bar->update();
    }
}

// Gives all seven bars the same type, so a drag on any day edits that type.
void CRecordTimeWidget::SetCurrentType(unsigned type)
{
    for (CRecordTable* bar : m_bars)
        bar->m_nCurrentType = type;
}

// Makes the three boxes act like radio buttons: all are cleared, then the sender is ticked, so
// clicking the ticked box keeps it on. Without a known sender box 0 is chosen. The type takes
// effect in CGlobalContext at once but reaches the configuration file only on save.
void CRecordTimeWidget::slot_ckbclick()
{
    int chosen = 0;
    for (int t = 0; t < 3; ++t) {
        m_typeBoxes[t]->setChecked(false);
        if (m_typeBoxes[t] == sender())
            chosen = t;
    }
    m_typeBoxes[chosen]->setChecked(true);
    CGlobalContext::GetInstance()->RecordPlanAlarmTypeIndex = kTypeBits[chosen];
    SetCurrentType(unsigned(kTypeBits[chosen]));
}

void CRecordTimeWidget::slot_setclick()
{
    for (int day = 0; day < 7; ++day)
        if (m_setButtons[day] == sender())
            EditDay(day);
}

// Opens the dialog with the day's periods and takes over its result only when exec returns 1. The
// periods then go to each day ticked in the dialog, so one edit can fill several days, and the day
// it was opened for is replaced only if it is ticked too.
void CRecordTimeWidget::EditDay(int day)
{
    if (day < 0 || day > 6)
        return;
    CTimeSect dialog;
    dialog.SetTimeSect(m_bars[day]->m_periods);
    dialog.SetCurrentDay(day);
    if (dialog.exec() != 1)
        return;
    for (int d = 0; d < 7; ++d) {
        if (!dialog.m_bDaySelected[d])
            continue;
        // The count comes from the dialog, so CTimeSect::kSections must not be larger than the
        // bar's kSlots.
        std::copy(dialog.m_timeSect, dialog.m_timeSect + CTimeSect::kSections, m_bars[d]->m_periods);
        m_bars[d]->update();
    }
}

// Writes the chosen type to the configuration file first, then rebuilds the stored week from the
// bars and saves it.
void CRecordTimeWidget::slot_btnSaveclick()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    {
        // Declared before ini and therefore destroyed after it, when QSettings has written its
        // change to the file at the end of this block.
        CConfigIniBytes unchanged(context->ConfigPath());
        QSettings ini(context->ConfigPath(), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue(QStringLiteral("Storage/RecordPlanAlarmTypeIndex"), context->RecordPlanAlarmTypeIndex);
    }
    CXmlBackupPeriodTimeManager* store = COrgDataStore::GetInstance()->GetBackupPeriodManager();
    // The store is emptied and built anew, so what the bars don't hold is gone from it afterwards.
    store->Clear();
    for (int day = 0; day < 7; ++day) {
        CXmlBackupWeek* week = store->AddWeek(unsigned(day));
        for (int i = 0; i < CRecordSections::kSlots; ++i) {
            const TIME_SECTION& s = m_bars[day]->m_periods[i];
            // Unused slots have no length and are left out. The slot's index serves as the
            // period's number, so numbers can have gaps: slots 0 and 2 in use give periods 0 and
            // 2.
            if (s.End() > s.Begin() && !week->GetPeriod(unsigned(i)))
                week->AddPeriod(unsigned(i), 2, s.Begin(), s.End(), s.Type);
        }
    }
    // The signal depends on the outcome of writing the file; without success no restart is
    // offered, though the store in memory already holds the new week.
    if (CBackupSaveMessage::Saved(store->SaveFile(), store->Path()))
        emit sig_save();
}
