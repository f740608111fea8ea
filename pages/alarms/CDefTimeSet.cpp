#include "CDefTimeSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "app/CInitLanguage.h"
#include "widgets/CCopyDaysBox.h"
#include "widgets/CInformation.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QTime BeginOf(const DEFENCE_TIME_SECT& s)
{
    return QTime(s.BeginHour, s.BeginMin, s.BeginSec);
}

QTime EndOf(const DEFENCE_TIME_SECT& s)
{
    return QTime(s.EndHour, s.EndMin, s.EndSec);
}

}  // namespace

CDefTimeSet::CDefTimeSet(QWidget* parent) : CTitleDialog(parent, true)
{
    SetTitle(Tr("EventCfg.Defence Time"));
    BuildForm();
    connect(m_days->CopyAllBox(), &QCheckBox::clicked, this, &CDefTimeSet::slot_CheckAll);
    connect(m_days->DayGroup(), QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CDefTimeSet::slot_buttonClicked);
}

void CDefTimeSet::BuildForm()
{
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("centralWidget"));
    form->setMinimumSize(314, 300);
    ContentLayout()->addWidget(form);
    auto* grid = new QGridLayout(form);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto* start = new QLabel(Tr("RecordPlan.StartTime"), form);
    auto* stop = new QLabel(Tr("RecordPlan.StopTime"), form);
    start->setFixedHeight(20);
    stop->setFixedHeight(20);
    grid->addWidget(start, 0, 1);
    grid->addWidget(stop, 0, 3);
    static const char* const names[CArmingSections::kSections] = {"RecordPlan.Sect_1", "RecordPlan.Sect_2",
                                                                  "RecordPlan.Sect_3", "RecordPlan.Sect_4",
                                                                  "RecordPlan.Sect_5", "RecordPlan.Sect_6"};
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        auto* label = new QLabel(Tr(names[i]), form);
        if (i == 0)
            label->setFixedWidth(80);
        m_begin[i] = new QTimeEdit(form);
        m_end[i] = new QTimeEdit(QTime(23, 59, 59), form);
        for (QTimeEdit* edit : {m_begin[i], m_end[i]}) {
            edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            edit->setMinimumHeight(23);
        }
        auto* dash = new QLabel(QStringLiteral("——"), form);
        dash->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(m_begin[i], i + 1, 1);
        grid->addWidget(dash, i + 1, 2);
        grid->addWidget(m_end[i], i + 1, 3);
    }

    m_days = new CCopyDaysBox(m_bCopyDay, form);
    m_days->setMinimumHeight(80);
    m_days->setMaximumHeight(100);
    grid->addWidget(m_days, 7, 0, 1, 5);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 20, 0);
    buttons->addStretch(1);
    auto* ok = new QPushButton(Tr("RecordPlan.OK"), form);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = new QPushButton(Tr("RecordPlan.Cancel"), form);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumSize(70, 24);
        button->setMaximumWidth(80);
        buttons->addWidget(button);
    }
    grid->addLayout(buttons, 8, 0, 1, 5);
    connect(ok, &QPushButton::clicked, this, &CDefTimeSet::slot_onBtnOk);
    connect(cancel, &QPushButton::clicked, this, &CDefTimeSet::slot_onBtnCancel);
}

void CDefTimeSet::SetSections(const DEFENCE_TIME_SECT* sections)
{
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        DEFENCE_TIME_SECT s = sections[i];
        if (s.BeginHour == 24)
            s.BeginHour = 23, s.BeginMin = 59, s.BeginSec = 59;
        if (s.EndHour == 24)
            s.EndHour = 23, s.EndMin = 59, s.EndSec = 59;
        m_sections[i] = s;
        m_begin[i]->setTime(BeginOf(s));
        m_end[i]->setTime(EndOf(s));
    }
}

void CDefTimeSet::SetCurrentDay(int day)
{
    if (day < 0 || day > 6)
        return;
    m_nDay = day;
    m_days->SetCurrentDay(day);
}

void CDefTimeSet::slot_CheckAll()
{
    m_days->CopyAllClicked();
}

void CDefTimeSet::slot_buttonClicked(QAbstractButton* button)
{
    m_days->DayClicked(button);
}

DEFENCE_TIME_SECT CDefTimeSet::ConvertEndTime(DEFENCE_TIME_SECT section)
{
    if (section.EndHour == 23 && section.EndMin == 59)
        section.EndHour = 24, section.EndMin = 0, section.EndSec = 0;
    return section;
}

void CDefTimeSet::slot_onBtnOk()
{
    for (int i = 0; i < CArmingSections::kSections; ++i)
        if (m_begin[i]->time() > m_end[i]->time()) {
            CInformation box(this);
            box.resize(325, 169);
            box.setModal(true);
            box.SetText(Tr("RecordPlan.The begin time should smaller than the end time"));
            box.exec();
            return;
        }
    DEFENCE_TIME_SECT entered[CArmingSections::kSections];
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        const QTime b = m_begin[i]->time();
        const QTime e = m_end[i]->time();
        entered[i] = ConvertEndTime(DEFENCE_TIME_SECT{b.hour(), b.minute(), b.second(), e.hour(), e.minute(), e.second()});
    }
    CArmingSections::Normalize(entered);
    std::copy(entered, entered + CArmingSections::kSections, m_sections);
    accept();
}

void CDefTimeSet::slot_onBtnCancel()
{
    reject();
}

QCheckBox* CDefTimeSet::DayBox(int day) const
{
    return m_days->DayBox(day);
}

QCheckBox* CDefTimeSet::CopyAllBox() const
{
    return m_days->CopyAllBox();
}
