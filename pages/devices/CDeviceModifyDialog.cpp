/*
 * Edits the network settings of one found device and checks them before the dialog can be
 * accepted. The caller fills the form through SetDeviceInfo, runs the dialog and then uses the
 * changed settings together with the login getters. Addresses travel as four bytes in memory
 * order: they become dotted text for the fields and are packed back the same way on OK. The checks
 * run from top to bottom and stop at the first wrong field, so one hint is visible at a time.
 */
#include "CDeviceModifyDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cstring>

#include "CDeviceTexts.h"
#include "app/CGlobalContext.h"
#include "store/SearchDeviceInfo.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/DialogForm.h"

using devices_text::GetString;

namespace {

QString BytesText(uint32_t stored)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

}  // namespace

CDeviceModifyDialog::CDeviceModifyDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    BuildForm(content);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.Modify Device IP"));
    const CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->AutoFill) {
        lineUsername->setText(context->UserName);
        linePassword->setText(context->PassWord);
    }
    // Hides all five hints. It must come after BuildForm, which creates the labels.
    ShowHint(nullptr, nullptr);
    resize(300, 230);
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
    connect(btnOk, SIGNAL(clicked()), this, SLOT(btnOk_click()));
}

void CDeviceModifyDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CDeviceModifyDialog"));
    auto* body = new QVBoxLayout(central);
    body->setSpacing(6);
    body->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    body->addLayout(grid);
    // Puts a label and its edit into one grid row and returns the edit; the hints get rows of
    // their own, so the row numbers passed below must leave room for them.
    auto field = [&](const char* key, int row) {
        auto* label = new QLabel(GetString(key), central);
        label->setMinimumHeight(23);
        grid->addWidget(label, row, 0);
        auto* edit = new QLineEdit(central);
        edit->setMinimumSize(130, 23);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    auto hint = [&](int row) {
        auto* label = new QLabel(central);
        label->setStyleSheet(QStringLiteral("color:red;"));
        label->setWordWrap(true);
        grid->addWidget(label, row, 1);
        return label;
    };
    lineUsername = field(LANGKEY("Device.Username:"), 0);
    labHintUsername = hint(1);
    linePassword = field(LANGKEY("Device.Password:"), 2);
    linePassword->setEchoMode(QLineEdit::Password);
    lineNewIP = field(LANGKEY("Device.New IP:"), 3);
    labHintIP = hint(5);
    lineSubMask = field(LANGKEY("Device.SubMask:"), 6);
    labHintMask = hint(7);
    lineGateWay = field(LANGKEY("Device.GateWay:"), 8);
    labHintGateWay = hint(9);
    linePort = field(LANGKEY("Device.Port:"), 10);
    labHintPort = hint(11);
    body->addLayout(DialogForm::OkCancelRow(central, btnOk, btnCancel));
    btnOk->setText(GetString("Device.Ok"));
    btnCancel->setText(GetString("Device.Cancel"));
}

void CDeviceModifyDialog::SetDeviceInfo(const SEARCH_DEVICE_INFO& found)
{
    // The length is bounded by the array, since an address that fills it has no terminating zero.
    lineNewIP->setText(QString::fromUtf8(found.Adress, int(strnlen(found.Adress, sizeof found.Adress))));
    linePort->setText(QString::number(found.Port));
    lineSubMask->setText(BytesText(found.NetConfig.SubnetMask));
    lineGateWay->setText(BytesText(found.NetConfig.Gateway));
    // Keeps the complete settings, not just the values on the form; OK overwrites four members,
    // and the others keep what the device reported.
    m_netCommon = found.NetConfig;
}

QString CDeviceModifyDialog::GetUserName() const
{
    return lineUsername->text();
}

QString CDeviceModifyDialog::GetPassword() const
{
    return linePassword->text();
}

bool CDeviceModifyDialog::IpTextToBytes(const QString& text, std::array<uint8_t, 4>* bytes)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts[i];
        // Digits only: no sign or blank that a number conversion would let through.
        if (part.isEmpty() || part.size() > 3)
            return false;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            // Three digits at most have been let through, so the value cannot pass 999 and no
            // overflow is possible.
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return false;
        (*bytes)[i] = uint8_t(value);
    }
    return true;
}

void CDeviceModifyDialog::ShowHint(QLabel* shown, const char* key)
{
    // A null label matches none of them, so all are hidden; the key is then not looked at and may
    // be null too.
    for (QLabel* hint : {labHintUsername, labHintIP, labHintMask, labHintGateWay, labHintPort})
        hint->setVisible(hint == shown);
    if (shown)
        shown->setText(GetString(key));
}

// Tells an empty field from a malformed one by separate messages. The output is written only on
// success, so a refused entry leaves the caller's value alone.
bool CDeviceModifyDialog::ReadAddress(QLineEdit* edit, QLabel* hint, const char* emptyKey, const char* wrongKey,
                                      uint32_t* out)
{
    if (edit->text().isEmpty()) {
        ShowHint(hint, emptyKey);
        return false;
    }
    std::array<uint8_t, 4> bytes{};
    if (!IpTextToBytes(edit->text(), &bytes)) {
        ShowHint(hint, wrongKey);
        return false;
    }
    std::memcpy(out, bytes.data(), 4);
    return true;
}

void CDeviceModifyDialog::btnOk_click()
{
    uint32_t address = 0, mask = 0, gateway = 0;
    // The || chain ends at the first failure; without that, a later ShowHint would hide the hint
    // of the field above.
    if (!ReadAddress(lineNewIP, labHintIP, LANGKEY("Device.IP name can not be empty!"),
                     LANGKEY("Device.The IP address must be four numbers from 0 to 255!"), &address) ||
        !ReadAddress(lineSubMask, labHintMask, LANGKEY("Device.SubMask name can not be empty!"),
                     LANGKEY("Device.The subnet mask must be four numbers from 0 to 255!"), &mask) ||
        !ReadAddress(lineGateWay, labHintGateWay, LANGKEY("Device.GateWay name can not be empty!"),
                     LANGKEY("Device.The gateway must be four numbers from 0 to 255!"), &gateway))
        return;
    if (linePort->text().isEmpty())
        return ShowHint(labHintPort, LANGKEY("Device.Port can not be empty!"));
    bool number = false;
    const int port = linePort->text().toInt(&number, 10);
    // The flag is false for text such as "80a" and for numbers too large for an int; 0 and 65536
    // are numbers, but fall outside the range.
    if (!number || port < 1 || port > 65535)
        return ShowHint(labHintPort, LANGKEY("Device.Device port must be a number from 1 to 65535!"));
    ShowHint(nullptr, nullptr);
    // Stored only after all fields have passed, so a refused or cancelled dialog never leaves
    // half-changed settings.
    m_netCommon.IPAddress = address;
    m_netCommon.SubnetMask = mask;
    m_netCommon.Gateway = gateway;
    m_netCommon.Port = port;
    accept();
}

void CDeviceModifyDialog::btnCancel_click()
{
    reject();
}
