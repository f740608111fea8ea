/*
 * Runs the Ali login on top of the shared login panel: a click goes to Login(), and the answer
 * comes back later as a main window signal that ends the waiting and then reports success or a
 * failure text.
 */
#include "CLoginAli.h"

#include <QPushButton>

#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "CDevicesWidget.h"

using devices_text::GetString;

CLoginAli::CLoginAli(QWidget* parent) : CCloudLoginPanel(parent, "AliP2P", 218)
{
    connect(butLogin, SIGNAL(clicked()), this, SLOT(btnLoginclicked()));
    if (QObject* window = CDevicesMainWindow::Window())
        connect(window, SIGNAL(sig_AliLoginResult(int, int)), this, SLOT(slot_AliLoginResult(int, int)));
}

void CLoginAli::btnLoginclicked()
{
    Login();
}

void CLoginAli::slot_AliLoginResult(int ok, int reason)
{
    EndWaiting();
    // Any nonzero reason reads as wrong credentials; only reason 0 is shown as a network error.
    if (ok != 0)
        emit sig_LoginSuccess();
    else
        CDevicesWidget::Inform(GetString(reason != 0 ? LANGKEY("Login.Login failed-invalid user name or password!")
                                                      : LANGKEY("Network error")));
}
