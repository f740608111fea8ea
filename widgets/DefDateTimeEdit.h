#pragma once
// Date-time spin edit "yyyy/M/d H:mm:ss" with its own calendar pop-up.

#include <QDateTimeEdit>

class DefineCalendar;

class DefDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DefDateTimeEdit(QWidget* parent = nullptr);

    DefineCalendar* Calendar() const { return m_calendar; }

public slots:
    void getDateTime(QDateTime dateTime);

private:
    void LoadStyleSheet();

    DefineCalendar* m_calendar = nullptr;
};
