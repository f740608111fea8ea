/*
 * Edits a week schedule, one day at a time, inside a byte copy of the device's record. Load lists
 * the channels, reads the record of the chosen source and channel into m_record and shows the
 * chosen day. A change of day moves the widgets' values into the copy before the next day is
 * shown, and no device access happens. Store adds the day on screen and writes the whole copy. An
 * empty m_record means that nothing has been read, and then there is nothing to keep or store.
 */
#include "CSchedulePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cstring>

#include "CConfigureText.h"
#include "CDeviceAccess.h"

using namespace configure;

namespace {

// Limits each part by itself, because QTime is invalid as soon as one part is out of range:
// 12:75:10 becomes 12:59:10.
QTime TimeOf(int32_t hour, int32_t minute, int32_t second)
{
    QTime time(qBound(0, hour, 23), qBound(0, minute, 59), qBound(0, second, 59));
    return time.isValid() ? time : QTime(0, 0);
}

}  // namespace

CSchedulePage::CSchedulePage(QWidget* parent)
    : CConfigurePage(parent), m_source(new QComboBox(this)), m_channel(new QComboBox(this)),
      m_day(new QComboBox(this))
{
    // The item data is the command code, by which Layout picks the record layout whatever the
    // language of the text.
    m_source->addItem(CConfigureText::Get("Motion detection"), kDetection);
    m_source->addItem(CConfigureText::Get("Alarm input"), kAlarmInput);
    // The order matters: the index in this list is the row of the schedule, with Sunday as row 0.
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
        m_day->addItem(CConfigureText::Get(day));
    auto* form = new QFormLayout;
    form->addRow(CConfigureText::Get("Schedule of"), m_source);
    form->addRow(CConfigureText::Get("Channel"), m_channel);
    form->addRow(CConfigureText::Get("Day"), m_day);
    Form()->addLayout(form);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(CConfigureText::Get("Start"), this), 0, 1);
    grid->addWidget(new QLabel(CConfigureText::Get("End"), this), 0, 2);
    for (int s = 0; s < kSectionsPerRow; ++s) {
        m_on.push_back(new QCheckBox(CConfigureText::Get("Period") + QString(" %1").arg(s + 1), this));
        m_start.push_back(new QTimeEdit(this));
        m_end.push_back(new QTimeEdit(this));
        m_start.back()->setDisplayFormat("HH:mm:ss");
        m_end.back()->setDisplayFormat("HH:mm:ss");
        grid->addWidget(m_on.back(), s + 1, 0);
        grid->addWidget(m_start.back(), s + 1, 1);
        grid->addWidget(m_end.back(), s + 1, 2);
    }
    Form()->addLayout(grid);
    auto reload = [this] { Reload(); };
    // The signal activated comes only from a choice by the user. FillChannels clears and refills
    // the channel box during a load, and with currentIndexChanged that would start another load.
    connect(m_source, QOverload<int>::of(&QComboBox::activated), this, reload);
    connect(m_channel, QOverload<int>::of(&QComboBox::activated), this, reload);
    // The box already has the new day here, while m_shownDay still names the old one. KeepDay must
    // therefore run first: it saves the widgets to the old row, and ShowDay then moves on to the
    // new.
    connect(m_day, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        KeepDay();
        ShowDay();
    });
}

const ScheduleLayout& CSchedulePage::Layout() const
{
    return m_source->currentData().toInt() == kAlarmInput ? kAlarmInputSchedule : kMotionSchedule;
}

// Finds the first section of a day in m_record. The way leads past the header to the channel's
// entry, then to the schedule within it, then over the earlier days: Tuesday is row 2 and skips 2
// * kSectionsPerRow sections. The record must not be empty, and the pointer is good only until
// m_record is assigned or cleared.
ScheduleSection* CSchedulePage::Sections(int row)
{
    const ScheduleLayout& layout = Layout();
    const size_t channel = size_t(m_channel->currentData().toInt());
    const size_t at = layout.firstEntry + channel * layout.entryBytes + layout.schedule +
                      size_t(row) * kSectionsPerRow * sizeof(ScheduleSection);
    return reinterpret_cast<ScheduleSection*>(m_record.data() + at);
}

void CSchedulePage::FillChannels()
{
    CDeviceAccess& device = CDeviceAccess::Get();
    const int count = Layout().command == kAlarmInput ? device.AlarmInputCount() : device.ChannelCount();
    // Remembered before clear() drops it, so that a reload stays on the same channel; if the new
    // count no longer reaches that far, the first channel is chosen.
    const int current = m_channel->currentIndex();
    m_channel->clear();
    for (int c = 0; c < count; ++c)
        m_channel->addItem(QString::number(c + 1), c);
    m_channel->setCurrentIndex(current >= 0 && current < count ? current : 0);
}

bool CSchedulePage::ReadRecord()
{
    // The two sources may differ in record size, so the buffer is sized anew for the current
    // layout and zeroed before each read.
    m_record.assign(Layout().recordBytes, 0);
    return CDeviceAccess::Get().Read(Layout().command, m_channel->currentData().toInt(), m_record.data(), 0);
}

bool CSchedulePage::Load()
{
    // Must come before ReadRecord, which takes the channel number from this box.
    FillChannels();
    // A device without channels of this source has no schedule to show.
    const bool any = m_channel->count() > 0;
    for (int s = 0; s < kSectionsPerRow; ++s) {
        m_on[size_t(s)]->setEnabled(any);
        m_start[size_t(s)]->setEnabled(any);
        m_end[size_t(s)]->setEnabled(any);
    }
    if (!any) {
        m_record.clear();
        return true;
    }
    if (!ReadRecord()) {
        // Drops the zeroed or partly filled buffer, so that Store refuses to write it to the
        // device.
        m_record.clear();
        return false;
    }
    ShowDay();
    return true;
}

void CSchedulePage::ShowDay()
{
    // Set even when there is no record, so that m_shownDay keeps matching the box.
    m_shownDay = m_day->currentIndex();
    if (m_record.empty())
        return;
    const ScheduleSection* sections = Sections(m_shownDay);
    for (int s = 0; s < kSectionsPerRow; ++s) {
        const ScheduleSection& section = sections[s];
        m_on[size_t(s)]->setChecked(section.on != 0);
        m_start[size_t(s)]->setTime(TimeOf(section.startHour, section.startMinute, section.startSecond));
        m_end[size_t(s)]->setTime(TimeOf(section.endHour, section.endMinute, section.endSecond));
    }
}

void CSchedulePage::KeepDay()
{
    if (m_record.empty())
        return;
    ScheduleSection* sections = Sections(m_shownDay);
    for (int s = 0; s < kSectionsPerRow; ++s) {
        ScheduleSection& section = sections[s];
        const QTime start = m_start[size_t(s)]->time();
        const QTime end = m_end[size_t(s)]->time();
        // The times are kept for a period that is switched off too; only its flag changes.
        section.on = m_on[size_t(s)]->isChecked() ? 1 : 0;
        section.startHour = start.hour();
        section.startMinute = start.minute();
        section.startSecond = start.second();
        section.endHour = end.hour();
        section.endMinute = end.minute();
        section.endSecond = end.second();
    }
}

bool CSchedulePage::Store()
{
    if (m_record.empty())
        return false;
    // Earlier days went into the record when the day was changed; the one on screen has not yet.
    KeepDay();
    return CDeviceAccess::Get().Write(Layout().command, m_channel->currentData().toInt(), m_record.data(), 0);
}
