/*
 * Adds a device by hand or edits a stored one, in the mode InitDialog sets. The combo boxes depend
 * on each other: a new model refills the methods, and the method decides whether a port or a cloud
 * ID is asked for. slo_AddDevice checks the form, copies it into m_pDeviceInfo and hands that
 * record to the main window; the duplicate check, the search for a refusal's cause and the log
 * text all read the record, not the form. A refusal shows one red hint and keeps the dialog open.
 */
#include "CDeviceAddDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "CDeviceCombos.h"
#include "CDeviceTexts.h"
#include "LiveDeviceRef.h"
#include "CDevicesMainWindow.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/SearchDeviceInfo.h"
#include "store/TextField.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CHintDialog.h"
#include "widgets/DialogForm.h"

using devices_text::GetString;

namespace {

// The one method that slo_AddDevice passes on as a notification instead of storing the device
// itself.
constexpr int kDanaConnection = 9;
constexpr int kAddressBytes = 255;

// Wider than the list FillMethods offers: a stored device with method 3 or 4 is still shown with a
// cloud ID.
bool IsCloudIdMethod(int method)
{
    return method == 3 || method == 4 || method == 5 || method == 7 || method == 8 || method == 9;
}

// Trims both ends and reduces inner runs of white space to one blank, so "  Front   door " becomes
// "Front door".
QString Simplified(const QLineEdit* edit)
{
    return edit->text().simplified();
}

}  // namespace

CDeviceAddDialog::CDeviceAddDialog(QWidget* parent)
    : CTitleDialog(parent, true), m_pDeviceInfo(std::make_unique<DEVICE_INFO>())
{
    auto* content = new QDialog;
    BuildForm(content);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.ManualAdd"));
    btnadd->setText(GetString("Device.Add"));
    btnCancel->setText(GetString("Device.Cancel"));
    btnSaveContinue->setText(GetString("Device.Save and Continue"));
    FillMethods(true);
    VENDOR_SDK_INFO vendor{};
    COrgDataStore* store = COrgDataStore::GetInstance();
    // The store returns 0 as long as it delivered a vendor; any other value ends the list.
    for (int more = store->GetFirstVendorInfo(vendor); more == 0; more = store->GetNextVendorInfo(vendor))
        CDeviceCombos::AddItem(cmbModel, GetString(QString::fromUtf8(vendor.Info)), vendor.VendorID);
    CDeviceCombos::AddItem(cmbType, GetString("Device.DVR"), 1);
    CDeviceCombos::AddItem(cmbType, GetString("Device.IPC"), 2);
    CDeviceCombos::AddItem(cmbType, GetString("Device.NVR"), 4);
    CDeviceCombos::AddItem(cmbMode, GetString("Device.Unicast"), 0);
    CDeviceCombos::AddItem(cmbMode, GetString("Device.Multicast"), 2);
    // 0 matches none of the hints, so the form starts without one, and the Mode row starts hidden
    // too.
    ShowFieldHint(0);
    if (CGlobalContext::GetInstance()->AutoFill)
        ResetForm();
    // Connected only after the combo boxes are filled, so that filling them does not run the
    // slots. InitDialog comes later, and its selections do run them.
    connect(btnadd, SIGNAL(clicked()), this, SLOT(slo_AddDevice()));
    connect(btnSaveContinue, SIGNAL(clicked()), this, SLOT(slo_AddDevice()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
    connect(cmbMethod, SIGNAL(currentIndexChanged(int)), this, SLOT(slo_cmbMethod_changed(int)));
    connect(cmbModel, SIGNAL(currentIndexChanged(int)), this, SLOT(slo_cmbModel_changed(int)));
    connect(cmbType, SIGNAL(currentIndexChanged(int)), this, SLOT(slo_cmbType_changed(int)));
}

// Defined here, where DEVICE_INFO is a complete type, which unique_ptr needs to delete the record.
CDeviceAddDialog::~CDeviceAddDialog() = default;

void CDeviceAddDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CDeviceAddDialogClass"));
    // Taller than the design's 291 pixels of fields: the four hint lines have their room from the start,
    // so a hint never pushes the fields down over the buttons; the whole still fits the 468 x 387 dialog.
    central->setMinimumSize(468, 358);
    auto* fields = new QWidget(central);
    fields->setObjectName(QStringLiteral("widget_2"));
    // The fields end at y 320 and the buttons take 330 to 353, inside the minimum height of 358. A
    // further row needs all three numbers adjusted.
    fields->setGeometry(30, 0, 401, 320);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(9, 4, 9, 0);
    grid->setVerticalSpacing(4);
    auto label = [&](const char* key, int row) {
        auto* l = new QLabel(GetString(key), fields);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumHeight(23);
        grid->addWidget(l, row, 0);
        return l;
    };
    // A hint spans all three columns of its own grid row, below the field it belongs to; captions
    // use column 0 and inputs column 2.
    auto hint = [&](int row) {
        auto* l = new QLabel(fields);
        l->setStyleSheet(QStringLiteral("color:red;"));
        l->setAlignment(Qt::AlignCenter);
        l->setMaximumHeight(23);
        DialogForm::KeepHintRoom(l);
        grid->addWidget(l, row, 0, 1, 3);
        return l;
    };
    auto edit = [&](int row) {
        auto* e = new QLineEdit(fields);
        e->setMinimumHeight(23);
        grid->addWidget(e, row, 2);
        return e;
    };
    auto combo = [&](int row) {
        auto* c = new QComboBox(fields);
        c->setMinimumHeight(23);
        CDeviceCombos::Prepare(c);
        grid->addWidget(c, row, 2);
        return c;
    };
    label(LANGKEY("Device.Decice Name:"), 0);
    lineDeviceName = edit(0);
    labHintDName = hint(1);
    label(LANGKEY("Device.Model"), 3);
    cmbModel = combo(3);
    label(LANGKEY("Device.Method to add:"), 4);
    cmbMethod = combo(4);
    label(LANGKEY("Device.Type"), 5);
    cmbType = combo(5);
    labMode = label(LANGKEY("Device.Mode"), 6);
    labMode->setMinimumHeight(0);
    cmbMode = combo(6);
    labIPDomain = label(LANGKEY("Device.IP/Domain Name:"), 7);
    lineIPDomain = edit(7);
    labHintIPName = hint(8);
    labPort = label(LANGKEY("Device.Port:"), 9);
    linePort = edit(9);
    labHintPort = hint(10);
    label(LANGKEY("Device.Group name:"), 11);
    cmbGroup = combo(11);
    label(LANGKEY("Device.User Name:"), 12);
    lineUserName = edit(12);
    labHintUName = hint(13);
    label(LANGKEY("Device.Password:"), 14);
    linePassword = edit(14);
    linePassword->setEchoMode(QLineEdit::Password);
    btnSaveContinue = new QPushButton(central);
    btnSaveContinue->setGeometry(130, 330, 131, 23);
    btnadd = new QPushButton(central);
    btnadd->setGeometry(280, 330, 75, 23);
    btnCancel = new QPushButton(central);
    btnCancel->setGeometry(370, 330, 75, 23);
    lineDeviceName->setObjectName(QStringLiteral("lineDeviceName"));
    lineIPDomain->setObjectName(QStringLiteral("lineIPDomain"));
    linePort->setObjectName(QStringLiteral("linePort"));
    btnadd->setObjectName(QStringLiteral("btnadd"));
    btnSaveContinue->setObjectName(QStringLiteral("btnSaveContinue"));
}

// The item data is the method number that ends up in the record's bIp. Clearing drops the current
// choice, so each refill puts the form back to a plain address.
void CDeviceAddDialog::FillMethods(bool withCloudMethods)
{
    cmbMethod->clear();
    CDeviceCombos::AddItem(cmbMethod, GetString("Device.IP"), 0);
    CDeviceCombos::AddItem(cmbMethod, GetString("Device.Domain"), 1);
    if (!withCloudMethods)
        return;
    // Each cloud method has its own bit in p2p: a value of 6 offers methods 5 and 7, or only 7
    // when Disablehscloud is set. Method 9 depends on the Danale login instead.
    const CGlobalContext* context = CGlobalContext::GetInstance();
    if ((context->p2p & 2) && !context->Disablehscloud)
        CDeviceCombos::AddItem(cmbMethod, GetString("Device.P2P_V3"), 5);
    if (context->p2p & 4)
        CDeviceCombos::AddItem(cmbMethod, GetString("Device.P2P_V4"), 7);
    if (context->p2p & 8)
        CDeviceCombos::AddItem(cmbMethod, GetString("Device.P2P_V5"), 8);
    if (context->m_bDanaLogin)
        CDeviceCombos::AddItem(cmbMethod, GetString("Device.P2P_V6"), kDanaConnection);
    cmbMethod->setCurrentIndex(0);
}

// A null device means add mode. Otherwise the device is copied into the dialog's own record and
// the pointer is not kept.
void CDeviceAddDialog::InitDialog(int rootOrgId, const DEVICE_INFO* device)
{
    m_nRootOrgId = rootOrgId;
    cmbGroup->setEditable(false);
    CDeviceCombos::FillGroups(cmbGroup, rootOrgId, true);
    if (!device) {
        m_bAddMode = true;
        SetTitle(GetString("Device.ManualAdd"));
        return;
    }
    btnSaveContinue->hide();
    btnadd->setText(GetString("Device.Save"));
    m_bAddMode = false;
    SetTitle(GetString("Device.Modify"));
    m_pDeviceInfo->Assign(*device);
    // The model has to be selected before the method: a change of model refills the method list
    // and would throw away a method chosen earlier.
    CDeviceCombos::SelectData(cmbModel, device->DevFac);
    CDeviceCombos::SelectData(cmbMethod, device->bIp);
    // Called with the device's own method because the list may not contain it, for example method
    // 9 while there is no Danale login. The captions then still fit the device.
    ApplyMethod(device->bIp);
    lineIPDomain->setText(LiveFieldText(device->Adress, sizeof device->Adress));
    linePort->setText(QString::number(uint32_t(device->Port)));
    const QString name = LiveFieldText(device->DevName, sizeof device->DevName);
    // A device without a name shows its address as the name, and saving stores it as such.
    lineDeviceName->setText(name.isEmpty() ? lineIPDomain->text() : name);
    lineUserName->setText(LiveFieldText(device->UserName, sizeof device->UserName));
    linePassword->setText(LiveFieldText(device->PassWord, sizeof device->PassWord));
    SelectType(device->DevType);
    SelectNetMode(device->NetMode);
    CDeviceCombos::SelectData(cmbGroup, device->OrgID);
    // Only name, user name and password can be edited. slo_AddDevice relies on this and takes
    // type, mode, model, group and method from the record when editing.
    for (QWidget* fixed : std::initializer_list<QWidget*>{cmbMethod, cmbModel, cmbMode, cmbGroup, lineIPDomain, linePort, cmbType})
        fixed->setEnabled(false);
}

void CDeviceAddDialog::SelectType(int devType)
{
    CDeviceCombos::SelectData(cmbType, devType);
}

void CDeviceAddDialog::SelectNetMode(int mode)
{
    CDeviceCombos::SelectData(cmbMode, mode);
}

// Numbers in neither group, such as 2 or 6, leave caption and port field as they were.
void CDeviceAddDialog::ApplyMethod(int method)
{
    if (method == 0 || method == 1) {
        labPort->show();
        linePort->show();
        labIPDomain->setText(GetString("Device.IP/Domain Name:"));
    } else if (IsCloudIdMethod(method)) {
        labPort->hide();
        linePort->hide();
        labIPDomain->setText(GetString("Device.Cloud ID:"));
    }
}

void CDeviceAddDialog::slo_cmbMethod_changed(int index)
{
    // Clearing the list reports index -1; it counts as method 0, which brings the port field back.
    ApplyMethod(index < 0 ? 0 : cmbMethod->itemData(index).toInt());
}

void CDeviceAddDialog::slo_cmbModel_changed(int index)
{
    // Only vendor 0 gets the cloud methods. Having no selection yields -1 and so leaves just IP
    // and domain.
    const int vendor = index < 0 ? -1 : cmbModel->itemData(index).toInt();
    FillMethods(vendor == 0);
}

void CDeviceAddDialog::slo_cmbType_changed(int index)
{
    const bool ipc = index >= 0 && cmbType->itemData(index).toInt() == 2;
    labMode->setVisible(ipc);
    cmbMode->setVisible(ipc);
}

// Shows at most one hint: 1 is the name, 2 the address, 3 the port and 4 the user name. With 3,
// the loop shows the entry at index 2, labHintPort, and hides the other three.
void CDeviceAddDialog::ShowFieldHint(int which)
{
    QLabel* hints[] = {labHintDName, labHintIPName, labHintPort, labHintUName};
    for (int i = 0; i < 4; ++i)
        hints[i]->setVisible(which == i + 1);
    labMode->hide();
    cmbMode->hide();
}

// The label and the number must name the same hint, or the text would be set on a label that stays
// hidden.
void CDeviceAddDialog::Refuse(QLabel* hint, int which, const char* key)
{
    hint->setText(GetString(key));
    ShowFieldHint(which);
}

// Prepares the form for the next device: port, user name and password return to the configured
// defaults and the group to its first entry, while model, method and type keep their selection.
void CDeviceAddDialog::ResetForm()
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    lineDeviceName->clear();
    lineIPDomain->clear();
    cmbGroup->setCurrentIndex(0);
    linePort->setText(context->Port);
    lineUserName->setText(context->UserName);
    linePassword->setText(context->PassWord);
    for (QLabel* hint : {labHintDName, labHintIPName, labHintPort, labHintUName})
        hint->hide();
    labMode->hide();
    cmbMode->hide();
}

bool CDeviceAddDialog::NameTakenByOther() const
{
    const std::string name = store::FieldText(m_pDeviceInfo->DevName);
    // An empty name never counts as a duplicate.
    if (name.empty())
        return false;
    for (const DEVICE_INFO& other : COrgDataStore::GetInstance()->CopyDevices())
        if (other.ID != m_pDeviceInfo->ID && store::FieldText(other.DevName) == name)
            return true;
    return false;
}

// Called after the store refused a device; it looks for the reason in the store's present state.
// The value in `which` selects the hint: 2 for the address, 1 for everything else.
const char* CDeviceAddDialog::RefusalCause(int* which) const
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    ORG_INFO org;
    if (store->GetOrgInfo(m_pDeviceInfo->OrgID, org) != 0) {
        *which = 1;
        return LANGKEY("Device.The device group does not exist!");
    }
    const QByteArray key = QStringLiteral("%1:%2")
                               .arg(QString::fromUtf8(m_pDeviceInfo->Adress))
                               .arg(m_pDeviceInfo->Port)
                               .toUtf8();
    if (DEVICE_INFO* same = store->GetDeviceByAddress(key.constData())) {
        // The comparison is done before Release, since the entry must not be touched once the
        // reference is given back.
        const bool other = same->ID != m_pDeviceInfo->ID;
        same->Release();
        if (other) {
            *which = 2;
            return LANGKEY("Device.The device address has been used by other device!");
        }
    }
    *which = 1;
    return LANGKEY("Device.The device could not be stored!");
}

QString CDeviceAddDialog::LogText(bool added) const
{
    return GetString(CDeviceTexts::AddLogKey(m_pDeviceInfo->bIp, added)) + QString::fromUtf8(m_pDeviceInfo->Adress);
}

void CDeviceAddDialog::slo_AddDevice()
{
    // Both save buttons lead here. The sender tells them apart at the end, where the form is
    // either reset or closed.
    QObject* button = sender();
    if (lineDeviceName->text().isEmpty())
        return Refuse(labHintDName, 1, LANGKEY("Device.Place input a Device Name."));
    if (lineIPDomain->text().isEmpty())
        return Refuse(labHintIPName, 2, LANGKEY("Device.IP/Domain Name or Cloud ID can not be to empty!"));
    if (lineUserName->text().isEmpty())
        return Refuse(labHintUName, 4, LANGKEY("Device.Place input a User Name."));
    const QString name = Simplified(lineDeviceName), address = Simplified(lineIPDomain);
    const QString portText = Simplified(linePort), user = Simplified(lineUserName);
    const QString password = Simplified(linePassword);
    // When editing, the record is asked and not the combo box, which may not list the device's
    // method.
    const int method = m_bAddMode ? int(CDeviceCombos::CurrentData(cmbMethod)) : m_pDeviceInfo->bIp;
    if (method == 0 || method == 1) {
        // An address of blanks passes the test above and becomes empty only through Simplified.
        // The limit counts UTF-8 bytes, so letters outside ASCII use up more than one.
        if (address.isEmpty() || address.toUtf8().size() > kAddressBytes)
            return Refuse(labHintIPName, 2, LANGKEY("Device.DomainName or Ip address error"));
        if (linePort->text().isEmpty())
            return Refuse(labHintPort, 3, LANGKEY("Device.Device port can not be to empty!"));
        bool number = false;
        const int port = portText.toInt(&number, 10);
        // A port with letters after its digits would be stored as 0 and never reached.
        if (!number || port < 1 || port > 65535)
            return Refuse(labHintPort, 3, LANGKEY("Device.Device port must be a number from 1 to 65535!"));
    }
    int type, mode, model, group;
    if (m_bAddMode) {
        type = int(CDeviceCombos::CurrentData(cmbType));
        mode = int(CDeviceCombos::CurrentData(cmbMode));
        model = int(CDeviceCombos::CurrentData(cmbModel));
        group = int(CDeviceCombos::CurrentData(cmbGroup));
    } else {
        // Taken before Assign below overwrites the record, then written back after it. Fields the
        // dialog does not show thus come fresh from the store.
        type = m_pDeviceInfo->DevType;
        mode = m_pDeviceInfo->NetMode;
        model = m_pDeviceInfo->DevFac;
        group = m_pDeviceInfo->OrgID;
        DEVICE_INFO* stored = COrgDataStore::GetInstance()->GetDeviceInfo(m_pDeviceInfo->ID);
        // A device that has left the store since the dialog opened is not saved, and the dialog
        // stays open.
        if (!stored)
            return;
        m_pDeviceInfo->Assign(*stored);
        stored->Release();
    }
    DEVICE_INFO& record = *m_pDeviceInfo;
    store::CopyTextField(record.DevName, name.toUtf8().constData());
    store::CopyTextField(record.Adress, address.toUtf8().constData());
    store::CopyTextField(record.UserName, user.toUtf8().constData());
    store::CopyTextField(record.PassWord, password.toUtf8().constData());
    // toInt gives 0 for text that is not a number; that can only happen with methods that skip the
    // port check above.
    record.Port = portText.toInt();
    record.DevType = type;
    record.NetMode = mode;
    record.DevFac = model;
    record.bIp = method;
    record.OrgID = group;
    // Only address and name go out, with 212 for a new device and 214 for an edited one. The name
    // check, the store call and the log below are passed over, and the dialog closes for either
    // button.
    if (method == kDanaConnection) {
        CDevicesMainWindow::SendNotify(m_bAddMode ? 212 : 214, address, name);
        close();
        return;
    }
    if (NameTakenByOther())
        return Refuse(labHintDName, 1, LANGKEY("Device.The device name has been used by other device!"));
    // Save and Continue reuses the same record, so an ID left from the device before is cleared.
    if (m_bAddMode)
        record.ID = 0;
    // The update gets a copy, so the record keeps what the form supplied for RefusalCause and
    // LogText.
    DEVICE_INFO copy = record;
    const int result = m_bAddMode ? CDevicesMainWindow::AddDevice(record) : CDevicesMainWindow::UpdateDevice(copy);
    if (result != 0) {
        int which = 1;
        const char* cause = RefusalCause(&which);
        return Refuse(which == 2 ? labHintIPName : labHintDName, which, cause);
    }
    CDevicesMainWindow::PostOperationLog(LogText(m_bAddMode));
    if (m_bAddMode) {
        CDevicesMainWindow::NotifyAddDevice(record.ID);
        // Without a parent, the notice is not destroyed along with this dialog, which may close
        // right after.
        auto* notice = new CHintDialog(nullptr);
        notice->SetHint(GetString("Device.These selected devices have been added successfully."), 0);
        notice->ShowHint();
    }
    // Only add mode can get here with this button, since InitDialog hides it for editing.
    if (button == btnSaveContinue)
        ResetForm();
    else
        close();
}

void CDeviceAddDialog::btnCancel_click()
{
    close();
}
