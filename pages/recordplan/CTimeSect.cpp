#include "CTimeSect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "CRecordSections.h"
#include "app/CInitLanguage.h"
#include "widgets/CCopyDaysBox.h"
#include "widgets/CInformation.h"

namespace {

constexpr int kTypeBits[3] = {4, 2, 1};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

CTimeSect::CTimeSect(QWidget* parent) : CTitleDialog(parent, true)
{
    SetTitle(Tr(LANGKEY("RecordPlan.Record Plan Time")));
    BuildForm();
    InitText();
    connect(m_ok, &QPushButton::clicked, this, &CTimeSect::slot_onBtnOk);
    connect(m_cancel, &QPushButton::clicked, this, &CTimeSect::slot_onBtnCancel);
    connect(m_days->CopyAllBox(), &QCheckBox::clicked, this, &CTimeSect::slot_CheckAll);
    connect(m_days->DayGroup(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CTimeSect::slot_buttonClicked);
}

CTimeSect::~CTimeSect() = default;

void CTimeSect::BuildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("CTimeSect"));
    ContentLayout()->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_start = new QLabel(form);
    m_start->setObjectName(QStringLiteral("m_lbStart"));
    m_stop = new QLabel(form);
    m_stop->setObjectName(QStringLiteral("m_lbStop"));
    grid->addWidget(m_start, 0, 1);
    grid->addWidget(m_stop, 0, 3);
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
    for (int i = 0; i < kSections; ++i) {
        const QString n = QString::number(i + 1);
        m_sectionLabels[i] = new QLabel(form);
        m_sectionLabels[i]->setObjectName("m_lbSect_" + n);
        m_begin[i] = new QTimeEdit(form);
        m_begin[i]->setObjectName("m_edbeg" + n);
        m_end[i] = new QTimeEdit(QTime(23, 59, 59), form);
        m_end[i]->setObjectName("m_edend" + n);
        for (QTimeEdit* edit : {m_begin[i], m_end[i]}) {
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            edit->setMinimumHeight(23);
        }
        auto* dash = new QLabel(QStringLiteral("——"), form);
        dash->setAlignment(Qt::AlignCenter);
        grid->addWidget(m_sectionLabels[i], i + 1, 0);
        grid->addWidget(m_begin[i], i + 1, 1);
        grid->addWidget(dash, i + 1, 2);
        grid->addWidget(m_end[i], i + 1, 3);
        for (int t = 0; t < 3; ++t) {
            m_types[i][t] = new QCheckBox(form);
            m_types[i][t]->setObjectName("ckb" + n + QString::number(t + 1));
            grid->addWidget(m_types[i][t], i + 1, 5 + t, Qt::AlignCenter);
        }
    }
    m_days = new CCopyDaysBox(m_bDaySelected, form);
    grid->addWidget(m_days, 7, 0, 1, 8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    m_ok = new QPushButton(form);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(form);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setMinimumSize(70, 24);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 8, 0, 1, 8);
}

void CTimeSect::InitText()
{
    m_start->setText(Tr(LANGKEY("RecordPlan.StartTime")));
    m_stop->setText(Tr(LANGKEY("RecordPlan.StopTime")));
    static const char* const sections[kSections] = {LANGKEY("RecordPlan.Sect_1"), LANGKEY("RecordPlan.Sect_2"),
                                                    LANGKEY("RecordPlan.Sect_3"), LANGKEY("RecordPlan.Sect_4"),
                                                    LANGKEY("RecordPlan.Sect_5"), LANGKEY("RecordPlan.Sect_6")};
    for (int i = 0; i < kSections; ++i)
        m_sectionLabels[i]->setText(Tr(sections[i]));
    m_ok->setText(Tr(LANGKEY("RecordPlan.OK")));
    m_cancel->setText(Tr(LANGKEY("RecordPlan.Cancel")));
}

void CTimeSect::SetTimeSect(const TIME_SECTION* sections)
{
    for (int i = 0; i < kSections; ++i) {
        TIME_SECTION s = sections[i];
        if (s.BeginHour == 24)
            s.BeginHour = 23, s.BeginMin = 59, s.BeginSec = 59;
        if (s.EndHour == 24)
            s.EndHour = 23, s.EndMin = 59, s.EndSec = 59;
        m_timeSect[i] = s;
        m_begin[i]->setTime(QTime(s.BeginHour, s.BeginMin, s.BeginSec));
        m_end[i]->setTime(QTime(s.EndHour, s.EndMin, s.EndSec));
        for (int t = 0; t < 3; ++t)
            m_types[i][t]->setChecked(s.Type & kTypeBits[t]);
    }
}

void CTimeSect::SetCurrentDay(int day)
{
    m_nCurDay = day;
    m_days->SetCurrentDay(day);
}

void CTimeSect::EnableOtherDays(int day)
{
    m_days->EnableOtherDays(day);
}

void CTimeSect::slot_CheckAll()
{
    m_days->CopyAllClicked();
}

void CTimeSect::slot_buttonClicked(QAbstractButton* button)
{
    m_days->DayClicked(button);
}

QCheckBox* CTimeSect::DayBox(int day) const
{
    return m_days->DayBox(day);
}

QCheckBox* CTimeSect::CopyAllBox() const
{
    return m_days->CopyAllBox();
}

void CTimeSect::AdjustEndTime(int& hour, int& minute, int& second)
{
    if (hour == 23 && minute == 59)
        hour = 24, minute = 0, second = 0;
}

void CTimeSect::MergeSection(TIME_SECTION* sections, TIME_SECTION& piece)
{
    CRecordSections::MergeSection(sections, kSections, piece);
}

void CTimeSect::MergeAllSections()
{
    CRecordSections::MergeAllSections(m_timeSect, kSections);
}

void CTimeSect::slot_onBtnOk()
{
    for (int i = 0; i < kSections; ++i)
        if (m_begin[i]->time() > m_end[i]->time()) {
            CInformation box;
            box.setModal(true);
            box.SetText(Tr(LANGKEY("RecordPlan.The begin time should smaller than the end time")));
            box.exec();
            return;
        }
    for (int i = 0; i < kSections; ++i) {
        const QTime b = m_begin[i]->time();
        const QTime e = m_end[i]->time();
        TIME_SECTION s;
        s.BeginHour = b.hour(), s.BeginMin = b.minute(), s.BeginSec = b.second();
        s.EndHour = e.hour(), s.EndMin = e.minute(), s.EndSec = e.second();
        AdjustEndTime(s.EndHour, s.EndMin, s.EndSec);
        s.Type = 0;
        for (int t = 0; t < 3; ++t)
            if (m_types[i][t]->isChecked())
                s.Type += kTypeBits[t];
        m_timeSect[i] = s;
    }
    MergeAllSections();
    accept();
}

void CTimeSect::slot_onBtnCancel()
{
    reject();
}
