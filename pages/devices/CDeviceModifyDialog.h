#pragma once
// New network settings for a device found on the local network: address, mask, gateway and port,
// with the login that goes with the change. Checks the entries and writes them into its copy of
// the found device's network record; the search dialog sends it.

#include <QString>
#include <array>
#include <cstdint>

#include "store/DeviceConfigRecords.h"
#include "widgets/CTitleDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
struct SEARCH_DEVICE_INFO;

class CDeviceModifyDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CDeviceModifyDialog(QWidget* parent = nullptr);

    void SetDeviceInfo(const SEARCH_DEVICE_INFO& found);
    QString GetUserName() const;
    QString GetPassword() const;
    const VG_CONFIG_NET_COMMON& GetNetCommon() const { return m_netCommon; }

    // Four numbers 0-255 separated by dots, the first one first; false for any other text (a
    // wrapped or zeroed address sent to the device would cut it off the network).
    static bool IpTextToBytes(const QString& text, std::array<uint8_t, 4>* bytes);

    // The form, for tests and screenshots.
    QLineEdit* lineUsername = nullptr;
    QLineEdit* linePassword = nullptr;
    QLineEdit* lineNewIP = nullptr;
    QLineEdit* lineSubMask = nullptr;
    QLineEdit* lineGateWay = nullptr;
    QLineEdit* linePort = nullptr;
    QLabel* labHintUsername = nullptr;
    QLabel* labHintIP = nullptr;
    QLabel* labHintMask = nullptr;
    QLabel* labHintGateWay = nullptr;
    QLabel* labHintPort = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

private slots:
    void btnOk_click();
    void btnCancel_click();

private:
    void BuildForm(QDialog* content);
    void ShowHint(QLabel* hint, const char* key);
    bool ReadAddress(QLineEdit* edit, QLabel* hint, const char* emptyKey, const char* wrongKey, uint32_t* out);

    VG_CONFIG_NET_COMMON m_netCommon{};
};
