/*
 * Shows the device's clock in an editable field and sets the clock from it. Load fills the field
 * once and it does not run on, so Store sends the time as it stands there. The computer's time is
 * only put into the field and reaches the device with the next save.
 */
#include "CTimePage.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "ConfigureCodes.h"

using namespace configure;

CTimePage::CTimePage(QWidget* parent)
    : CConfigurePage(parent), m_time(new QDateTimeEdit(this)),
      m_now(new QPushButton(CConfigureText::Get("Use the computer's time"), this))
{
    m_time->setDisplayFormat("yyyy-MM-dd HH:mm:ss");
    m_time->setCalendarPopup(true);
    auto* form = new QFormLayout;
    form->addRow(CConfigureText::Get("Device time"), m_time);
    form->addRow(QString(), m_now);
    Form()->addLayout(form);
    connect(m_now, &QPushButton::clicked, this, [this] { m_time->setDateTime(QDateTime::currentDateTime()); });
}

bool CTimePage::Load()
{
    ClockRecord clock;
    std::memset(&clock, 0, sizeof clock);
    if (!CDeviceAccess::Get().Read(kClock, -1, &clock))
        return false;
    const QDateTime time(QDate(clock.year, clock.month, clock.day), QTime(clock.hour, clock.minute, clock.second));
    // A clock that makes no valid date, such as month 0, leaves the field unchanged; the read
    // still counts as successful.
    if (time.isValid())
        m_time->setDateTime(time);
    return true;
}

bool CTimePage::Store()
{
    ClockRecord clock;
    std::memset(&clock, 0, sizeof clock);
    // Read first so that anything in the record besides the six values set below keeps the
    // device's own content.
    if (!CDeviceAccess::Get().Read(kClock, -1, &clock))
        return false;
    const QDateTime time = m_time->dateTime();
    clock.year = time.date().year();
    clock.month = time.date().month();
    clock.day = time.date().day();
    clock.hour = time.time().hour();
    clock.minute = time.time().minute();
    clock.second = time.time().second();
    return CDeviceAccess::Get().Write(kClock, -1, &clock);
}
