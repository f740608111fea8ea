/*
 * Builds the form shared by the section dialogs and runs its OK and Cancel. A subclass calls
 * BuildSectionForm, which creates the widgets, lets the hooks add to them and connects the
 * signals. Clicks on the day boxes are passed to CCopyDaysBox, which writes the day flags. OK goes
 * through SectionsInOrder, then TakeSections, then accept().
 */
#include "widgets/CDaySectionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/CInitLanguage.h"
#include "widgets/CCopyDaysBox.h"
#include "widgets/CInformation.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Indexed by row like m_sectionLabels, so the order here is the order on the form.
const char* const kSectionNames[CDaySectionsDialog::kSections] = {
    LANGKEY("RecordPlan.Sect_1"), LANGKEY("RecordPlan.Sect_2"), LANGKEY("RecordPlan.Sect_3"),
    LANGKEY("RecordPlan.Sect_4"), LANGKEY("RecordPlan.Sect_5"), LANGKEY("RecordPlan.Sect_6")};

}  // namespace

// The form is not built here: during a base constructor the calls to AddHeadings and AddRowExtras
// would run the empty base versions, not the subclass's. The flags array is kept by pointer and
// must outlive the dialog's use.
CDaySectionsDialog::CDaySectionsDialog(bool* dayFlags, bool messagesOnDialog, QWidget* parent)
    : CTitleDialog(parent, true), m_dayFlags(dayFlags), m_messagesOnDialog(messagesOnDialog)
{
}

QGridLayout* CDaySectionsDialog::BuildSectionForm(const QString& formName, int columns)
{
    m_form = new QWidget(this);
    m_form->setObjectName(formName);
    ContentLayout()->addWidget(m_form);
    auto* grid = new QGridLayout(m_form);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_start = new QLabel(m_form);
    m_start->setObjectName(QStringLiteral("m_lbStart"));
    m_stop = new QLabel(m_form);
    m_stop->setObjectName(QStringLiteral("m_lbStop"));
    grid->addWidget(m_start, 0, 1);
    grid->addWidget(m_stop, 0, 3);
    AddHeadings(grid, m_form);
    for (int i = 0; i < kSections; ++i) {
        const QString n = QString::number(i + 1);
        m_sectionLabels[i] = new QLabel(m_form);
        m_sectionLabels[i]->setObjectName("m_lbSect_" + n);
        m_begin[i] = new QTimeEdit(m_form);
        m_begin[i]->setObjectName("m_edbeg" + n);
        // A row left untouched runs from midnight to 23:59:59, so it passes the order check, and
        // ReadSection turns its end into 24:00:00.
        m_end[i] = new QTimeEdit(QTime(23, 59, 59), m_form);
        m_end[i]->setObjectName("m_edend" + n);
        for (QTimeEdit* edit : {m_begin[i], m_end[i]}) {
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            edit->setMinimumHeight(23);
        }
        auto* dash = new QLabel(QStringLiteral("——"), m_form);
        dash->setAlignment(Qt::AlignCenter);
        grid->addWidget(m_sectionLabels[i], i + 1, 0);
        grid->addWidget(m_begin[i], i + 1, 1);
        grid->addWidget(dash, i + 1, 2);
        grid->addWidget(m_end[i], i + 1, 3);
        AddRowExtras(grid, m_form, i);
    }
    m_days = new CCopyDaysBox(m_dayFlags, m_form);
    // Rows 7 and 8 are fixed for six sections in rows 1 to 6; a larger kSections would run into
    // them.
    grid->addWidget(m_days, 7, 0, 1, columns);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(6);
    m_buttons->addStretch(1);
    m_ok = new QPushButton(m_form);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(m_form);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setMinimumSize(70, 24);
        m_buttons->addWidget(button);
    }
    grid->addLayout(m_buttons, 8, 0, 1, columns);
    // Writes to the labels and both buttons, so it has to wait until these exist.
    SetFormTexts();

    connect(m_ok, &QPushButton::clicked, this, &CDaySectionsDialog::slot_onBtnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CDaySectionsDialog::slot_onBtnCancel);
    connect(m_days->CopyAllBox(), &QCheckBox::clicked, this, &CDaySectionsDialog::slot_CheckAll);
    // The connections use clicked signals, which setChecked() does not emit, so the ticks
    // CCopyDaysBox sets itself do not come back into these slots.
    connect(m_days->DayGroup(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CDaySectionsDialog::slot_buttonClicked);
    return grid;
}

void CDaySectionsDialog::SetFormTexts()
{
    m_start->setText(Tr(LANGKEY("RecordPlan.StartTime")));
    m_stop->setText(Tr(LANGKEY("RecordPlan.StopTime")));
    for (int i = 0; i < kSections; ++i)
        m_sectionLabels[i]->setText(Tr(kSectionNames[i]));
    m_ok->setText(Tr(LANGKEY("RecordPlan.OK")));
    m_cancel->setText(Tr(LANGKEY("RecordPlan.Cancel")));
}

void CDaySectionsDialog::ShowDayEnd(int& hour, int& minute, int& second)
{
    // QTime has no hour 24, and QTime(24, 0, 0) is invalid, so the fields must be rewritten before
    // a QTime is made from them. Other hours pass unchanged.
    if (hour == 24)
        hour = 23, minute = 59, second = 59;
}

void CDaySectionsDialog::KeepDayEnd(int& hour, int& minute, int& second)
{
    // The seconds are not looked at: 23:59:10 becomes 24:00:00 just as 23:59:59 does. An end of
    // 24:00:00 therefore survives being shown and read back.
    if (hour == 23 && minute == 59)
        hour = 24, minute = 0, second = 0;
}

void CDaySectionsDialog::ShowTimes(int i, const QTime& begin, const QTime& end)
{
    m_begin[i]->setTime(begin);
    m_end[i]->setTime(end);
}

// m_days is null until BuildSectionForm has run, so the box accessors and the day slots depend on
// that call.
QCheckBox* CDaySectionsDialog::DayBox(int day) const
{
    return m_days->DayBox(day);
}

QCheckBox* CDaySectionsDialog::CopyAllBox() const
{
    return m_days->CopyAllBox();
}

void CDaySectionsDialog::slot_CheckAll()
{
    m_days->CopyAllClicked();
}

void CDaySectionsDialog::slot_buttonClicked(QAbstractButton* button)
{
    m_days->DayClicked(button);
}

bool CDaySectionsDialog::SectionsInOrder()
{
    for (int i = 0; i < kSections; ++i)
        if (m_begin[i]->time() > m_end[i]->time()) {
            CInformation box(m_messagesOnDialog ? this : nullptr);
            box.setModal(true);
            box.SetText(Tr(LANGKEY("RecordPlan.The begin time should smaller than the end time")));
            box.exec();
            return false;
        }
    return true;
}

void CDaySectionsDialog::slot_onBtnOk()
{
    if (!SectionsInOrder())
        return;
    // Comes before accept(), which ends the dialog, so that whoever waits for the result finds the
    // sections already taken.
    TakeSections();
    accept();
}

void CDaySectionsDialog::slot_onBtnCancel()
{
    // TakeSections is skipped, but ticks clicked so far are already in the day flags and stay
    // there.
    reject();
}
