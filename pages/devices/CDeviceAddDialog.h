#pragma once
// Adding a device by hand, or changing the name and login of a stored one. Checks the entries,
// then hands the record to the main window (which stores, announces and logs it in), or for a
// device of the Danale account sends its cloud ID and name to the logic layer.

#include <memory>

#include "widgets/CTitleDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DEVICE_INFO;

class CDeviceAddDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CDeviceAddDialog(QWidget* parent = nullptr);
    ~CDeviceAddDialog() override;

    // Once, before exec(): a null device is add mode; otherwise the device is copied for changing.
    void InitDialog(int rootOrgId, const DEVICE_INFO* device);

    // The form's fields and hints, for tests and screenshots.
    QLineEdit* lineDeviceName = nullptr;
    QLineEdit* lineIPDomain = nullptr;
    QLineEdit* linePort = nullptr;
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QComboBox* cmbModel = nullptr;
    QComboBox* cmbMethod = nullptr;
    QComboBox* cmbType = nullptr;
    QComboBox* cmbMode = nullptr;
    QComboBox* cmbGroup = nullptr;
    QLabel* labHintDName = nullptr;
    QLabel* labHintIPName = nullptr;
    QLabel* labHintPort = nullptr;
    QLabel* labHintUName = nullptr;
    QPushButton* btnadd = nullptr;
    QPushButton* btnSaveContinue = nullptr;
    QPushButton* btnCancel = nullptr;

private slots:
    void slo_AddDevice();
    void btnCancel_click();
    void slo_cmbMethod_changed(int index);
    void slo_cmbModel_changed(int index);
    void slo_cmbType_changed(int index);

private:
    void BuildForm(QDialog* content);
    void FillMethods(bool withCloudMethods);
    void ShowFieldHint(int which);
    void Refuse(QLabel* hint, int which, const char* key);
    void ResetForm();
    void SelectType(int devType);
    void SelectNetMode(int mode);
    void ApplyMethod(int method);
    // Why the store refused the working record; the key of the message and its hint.
    const char* RefusalCause(int* which) const;
    bool NameTakenByOther() const;
    QString LogText(bool added) const;

    bool m_bAddMode = true;
    std::unique_ptr<DEVICE_INFO> m_pDeviceInfo;
    int m_nRootOrgId = 0;
    QLabel* labPort = nullptr;
    QLabel* labMode = nullptr;
    QLabel* labIPDomain = nullptr;
};
