/*
 * Shows the device's network record in a form and writes it back after checking the addresses.
 * Load fills the widgets from a fresh record. Store checks the three addresses first, then reads
 * the record again, replaces the fields of the form and writes the whole record.
 */
#include "CNetworkPage.h"

#include <QFormLayout>
#include <QStringList>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "CConfigureText.h"
#include "CDeviceAccess.h"
#include "CFixedText.h"
#include "ConfigureCodes.h"

using namespace configure;

namespace {

// Four dotted decimal parts, as the device takes them (no short forms such as "10.1").
bool IsAddress(const QString& text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
    }
    return true;
}

}  // namespace

CNetworkPage::CNetworkPage(QWidget* parent)
    : CConfigurePage(parent), m_address(new QLineEdit(this)), m_mask(new QLineEdit(this)),
      m_gateway(new QLineEdit(this)), m_port(new QSpinBox(this))
{
    m_port->setRange(1, 65535);
    auto* form = new QFormLayout;
    form->addRow(CConfigureText::Get("IP address"), m_address);
    form->addRow(CConfigureText::Get("Subnet mask"), m_mask);
    form->addRow(CConfigureText::Get("Gateway"), m_gateway);
    form->addRow(CConfigureText::Get("Port"), m_port);
    Form()->addLayout(form);
}

bool CNetworkPage::Load()
{
    NetworkRecord record;
    std::memset(&record, 0, sizeof record);
    if (!CDeviceAccess::Get().Read(kNetwork, -1, &record))
        return false;
    m_address->setText(FieldText(record.ip, sizeof record.ip));
    m_mask->setText(FieldText(record.mask, sizeof record.mask));
    m_gateway->setText(FieldText(record.gateway, sizeof record.gateway));
    // The spin box holds 1 to 65535, so a port of 0 from the device shows as 1.
    m_port->setValue(record.port);
    return true;
}

bool CNetworkPage::Store()
{
    // A mistyped address would cut the device off its network: refuse it here.
    for (QLineEdit* edit : {m_address, m_mask, m_gateway})
        if (!IsAddress(edit->text().trimmed()))
            return false;
    // The record is read again before it is changed, so that whatever else it holds goes back as
    // the device gave it. If this read fails nothing is written, since a zeroed record would
    // overwrite those values.
    NetworkRecord record;
    std::memset(&record, 0, sizeof record);
    if (!CDeviceAccess::Get().Read(kNetwork, -1, &record))
        return false;
    PutFieldText(record.ip, sizeof record.ip, m_address->text().trimmed());
    PutFieldText(record.mask, sizeof record.mask, m_mask->text().trimmed());
    PutFieldText(record.gateway, sizeof record.gateway, m_gateway->text().trimmed());
    record.port = m_port->value();
    return CDeviceAccess::Get().Write(kNetwork, -1, &record, 0);
}
