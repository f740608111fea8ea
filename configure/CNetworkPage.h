/*
 * Declares the network form; its four input widgets are children of the page, which deletes them,
 * so the pointers handed out are valid only as long as the page.
 */
#pragma once
// The device's IPv4 address, mask, gateway and port.

#include "CConfigurePage.h"

class QLineEdit;
class QSpinBox;

class CNetworkPage : public CConfigurePage {
    Q_OBJECT
public:
    explicit CNetworkPage(QWidget* parent = nullptr);
    QLineEdit* Address() const { return m_address; }
    QLineEdit* Mask() const { return m_mask; }
    QLineEdit* Gateway() const { return m_gateway; }
    QSpinBox* Port() const { return m_port; }

protected:
    bool Load() override;
    bool Store() override;

private:
    QLineEdit* m_address;
    QLineEdit* m_mask;
    QLineEdit* m_gateway;
    QSpinBox* m_port;
};
