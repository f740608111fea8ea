/*
 * Builds the form that a derived dialog describes with a Kind and turns its buttons into two
 * notifications to the main window. The code request carries the account text alone under codeMsg;
 * the submission carries account, password and code under submitMsg. Submitting closes the dialog
 * at once, without waiting for an answer. After a code request the code button stays disabled
 * until slot_code is called.
 */
#include "CCloudAccountDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "CDevicesWidget.h"

using devices_text::GetString;

CCloudAccountDialog::CCloudAccountDialog(QWidget* parent, const Kind& kind)
    : CTitleDialog(parent, true), m_kind(kind)
{
    // BuildForm creates the three buttons, so it has to run before the connects below, which would
    // otherwise be given null pointers.
    auto* form = new QWidget;
    BuildForm(form, kind);
    ContentLayout()->addWidget(form);
    SetTitle(GetString(kind.title));
    connect(btnGetcode, SIGNAL(clicked()), this, SLOT(btnGetCode()));
    connect(btnOK, SIGNAL(clicked()), this, SLOT(btnOK_click()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
}

void CCloudAccountDialog::BuildForm(QWidget* form, const Kind& kind)
{
    form->setMinimumSize(kind.width, kind.height);
    auto* outer = new QVBoxLayout(form);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    outer->addLayout(grid);
    auto row = [&](const char* caption, int index) {
        auto* label = new QLabel(GetString(caption), form);
        label->setMinimumHeight(23);
        grid->addWidget(label, index, 0);
        auto* edit = new QLineEdit(form);
        edit->setMinimumHeight(23);
        grid->addWidget(edit, index, 1);
        return edit;
    };
    auto button = [&](const char* text) {
        auto* b = new QPushButton(GetString(text), form);
        b->setMinimumSize(75, 23);
        return b;
    };
    linePhone = row(LANGKEY("Device.phone/email:"), 0);
    btnGetcode = button(LANGKEY("Device.Get verification code:"));
    grid->addWidget(btnGetcode, 0, 2);
    lineCode = row(LANGKEY("Device.verification code:"), 1);
    linePassword = row(kind.passwordCaption, 2);
    linePassword->setEchoMode(QLineEdit::Password);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->addStretch();
    btnOK = button(kind.okText);
    btnCancel = button(LANGKEY("Device.Cancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // Row 3 lies below the three entry rows, and the span of three columns lets the buttons reach
    // under the code button, which sits in column 2 of row 0.
    grid->addLayout(buttons, 3, 0, 1, 3);
    linePhone->setObjectName(QStringLiteral("linePhone"));
    lineCode->setObjectName(QStringLiteral("lineCode"));
    linePassword->setObjectName(QStringLiteral("linePassword"));
}

void CCloudAccountDialog::btnGetCode()
{
    // An empty account returns before the button is disabled, so the user can fill it in and click
    // again.
    if (linePhone->text().isEmpty())
        return CDevicesWidget::Inform(GetString("phone/email can not be empty"));
    CDevicesMainWindow::SendNotify(m_kind.codeMsg, linePhone->text());
    btnGetcode->setEnabled(false);
}

void CCloudAccountDialog::btnOK_click()
{
    // The checks follow the form from top to bottom and stop at the first empty field, so a click
    // brings one notice at most and the dialog stays open with its entries.
    if (linePhone->text().isEmpty())
        return CDevicesWidget::Inform(GetString("phone/email can not be empty"));
    if (lineCode->text().isEmpty())
        return CDevicesWidget::Inform(GetString("verification code can not be empty"));
    if (linePassword->text().isEmpty())
        return CDevicesWidget::Inform(GetString("password can not be empty"));
    // The logic layer hands the password before the code on to the service.
    CDevicesMainWindow::SendNotify(m_kind.submitMsg, linePhone->text(), linePassword->text(), lineCode->text());
    close();
}

void CCloudAccountDialog::btnCancel_click()
{
    close();
}

void CCloudAccountDialog::slot_code()
{
    btnGetcode->setEnabled(true);
}
