/*
 * Builds a small form with two time editors and a button, and turns the chosen times into epoch
 * seconds on the day the clip record already holds. The caller must put a start time into the
 * record before the click, as its date picks the day. A click overwrites both times of the record
 * and accepts the dialog only when the start lies before the end; otherwise the dialog stays open
 * with a hint.
 */
#include "CTimeClipDialog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/CInitLanguage.h"

CTimeClipDialog::CTimeClipDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    // Created without a parent; adding it to the content layout below gives it one, which then
    // deletes it.
    auto* inner = new QDialog;
    inner->setObjectName(QStringLiteral("CTimeClipDialog"));
    inner->resize(185, 103);
    auto* grid = new QGridLayout(inner);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto* startLabel = new QLabel(language->GetString("PlayBack.Start Time"), inner);
    startLabel->setObjectName(QStringLiteral("labStartTime"));
    m_start = new QTimeEdit(QTime(0, 0, 0), inner);
    m_start->setObjectName(QStringLiteral("StartTimeEdit"));
    m_start->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* endLabel = new QLabel(language->GetString("PlayBack.Finsh Time"), inner);
    endLabel->setObjectName(QStringLiteral("labEndTime"));
    m_end = new QTimeEdit(QTime(23, 59, 59), inner);
    m_end->setObjectName(QStringLiteral("EndTimeEdit"));
    m_end->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_hint = new QLabel(inner);
    m_hint->setObjectName(QStringLiteral("labHint"));
    m_hint->setMinimumHeight(23);
    m_hint->setWordWrap(true);
    m_download = new QPushButton(language->GetString("PlayBack.Download"), inner);
    m_download->setObjectName(QStringLiteral("btnDownSeleted"));
    m_download->setMinimumWidth(75);
    m_download->setFixedHeight(23);
    grid->addWidget(startLabel, 0, 0, 1, 2);
    grid->addWidget(m_start, 0, 2, 1, 2);
    grid->addWidget(endLabel, 1, 0, 1, 2);
    grid->addWidget(m_end, 1, 2, 1, 2);
    grid->addWidget(m_hint, 2, 1, 1, 2);
    grid->addWidget(m_download, 3, 1, 1, 2);
    ContentLayout()->addWidget(inner);
    SetTitle(language->GetString("PlayBack.Time Clip"));
    connect(m_download, &QPushButton::clicked, this, &CTimeClipDialog::btnDownSeleted_click);
}

void CTimeClipDialog::btnDownSeleted_click()
{
    // Read before startTime is overwritten. A refused click writes back a start on the same local
    // day, so the next click still finds the right date.
    const QDate day = QDateTime::fromSecsSinceEpoch(qint64(m_clip.startTime)).date();
    m_clip.startTime = uint32_t(QDateTime(day, m_start->time()).toSecsSinceEpoch());
    m_clip.endTime = uint32_t(QDateTime(day, m_end->time()).toSecsSinceEpoch());
    // Equal times are refused too: 10:00:00 to 10:00:00 shows the hint, 10:00:00 to 10:00:01 is
    // accepted.
    if (int64_t(m_clip.startTime) < int64_t(m_clip.endTime)) {
        accept();
        return;
    }
    m_hint->setText(CInitLanguage::GetInstance()->GetString("PlayBack.Start time is greater than or equal to the end time!"));
}
