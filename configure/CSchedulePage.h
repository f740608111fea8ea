/*
 * Declares the schedule page, which keeps a raw copy of the device's record between loading and
 * saving and edits it through pointers into that copy.
 */
#pragma once
// The week schedule of a channel's alarm input or motion detection: six time sections a day.

#include <vector>

#include "CConfigurePage.h"
#include "ConfigureCodes.h"

class QCheckBox;
class QComboBox;
class QTimeEdit;

class CSchedulePage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CSchedulePage(QWidget* parent = nullptr);
    QComboBox* Source() const { return m_source; }
    QComboBox* Channel() const { return m_channel; }
    QComboBox* Day() const { return m_day; }
    QCheckBox* SectionOn(int section) const { return m_on[size_t(section)]; }
    QTimeEdit* SectionStart(int section) const { return m_start[size_t(section)]; }
    QTimeEdit* SectionEnd(int section) const { return m_end[size_t(section)]; }

protected:
    bool Load() override;
    bool Store() override;

private:
    const configure::ScheduleLayout& Layout() const;
    // Points into m_record; row is the day, 0 for Sunday.
    configure::ScheduleSection* Sections(int row);
    void FillChannels();
    bool ReadRecord();
    void ShowDay();
    void KeepDay();

    QComboBox* m_source;
    QComboBox* m_channel;
    QComboBox* m_day;
    // These three vectors run in parallel: one index is one period of the shown day.
    std::vector<QCheckBox*> m_on;
    std::vector<QTimeEdit*> m_start;
    std::vector<QTimeEdit*> m_end;
    std::vector<uint8_t> m_record;
    // The day whose values the widgets hold, which lags behind m_day while a change of day is
    // handled.
    int m_shownDay = 0;
};
