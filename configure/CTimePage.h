#pragma once
// The device's clock: read, set to a chosen time or to the computer's.

#include "CConfigurePage.h"

class QDateTimeEdit;
class QPushButton;

class CTimePage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CTimePage(QWidget* parent = nullptr);
    QDateTimeEdit* DeviceTime() const { return m_time; }
    QPushButton* ComputerTimeButton() const { return m_now; }

protected:
    bool Load() override;
    bool Store() override;

private:
    QDateTimeEdit* m_time;
    QPushButton* m_now;
};
