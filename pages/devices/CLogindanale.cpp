/*
 * Carries the Danale account's traffic between three buttons and one result slot. The login button
 * starts Login(), while the other two run modal dialogs. Every answer enters through the main
 * window's signal, and its message type decides whether it ends the waiting, is relayed to an open
 * dialog, shows a box or asks for a table update.
 */
#include "CLogindanale.h"

#include <QPushButton>

#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "CDevicesWidget.h"
#include "CForget.h"
#include "CRegistered.h"
#include "app/CGlobalContext.h"

using devices_text::GetString;

CLogindanale::CLogindanale(QWidget* parent) : CCloudLoginPanel(parent, "DanaP2P", 207)
{
    butInitialization = new QPushButton(GetString("Device.Registered"), Form());
    butInitialization->setObjectName(QStringLiteral("butInitialization"));
    butInitialization->setGeometry(90, 300, 131, 23);
    butForget = new QPushButton(GetString("Device.Forget"), Form());
    butForget->setObjectName(QStringLiteral("butForget"));
    butForget->setGeometry(280, 300, 131, 23);
    connect(butInitialization, SIGNAL(clicked()), this, SLOT(btnInitclicked()));
    connect(butForget, SIGNAL(clicked()), this, SLOT(btnForgrtclicked()));
    connect(butLogin, SIGNAL(clicked()), this, SLOT(btnLoginclicked()));
    if (QObject* window = CDevicesMainWindow::Window())
        connect(window, SIGNAL(sig_DanaResult(int, int)), this, SLOT(slot_DanaResult(int, int)));
}

void CLogindanale::btnLoginclicked()
{
    Login();
}

void CLogindanale::btnInitclicked()
{
    CRegistered dialog(nullptr);
    // exec() keeps the event loop running, so slot_DanaResult can still relay an accepted code
    // request to this dialog while it is open.
    connect(this, SIGNAL(sig_code()), &dialog, SLOT(slot_code()));
    dialog.exec();
}

void CLogindanale::btnForgrtclicked()
{
    CForget dialog(nullptr);
    connect(this, SIGNAL(sig_code()), &dialog, SLOT(slot_code()));
    dialog.exec();
}

void CLogindanale::slot_DanaResult(int type, int error)
{
    // Comes before the error check so that a refused login also ends the waiting.
    if (type == 19)
        EndWaiting();
    if (error != 0) {
        if (type >= 19 && type <= 26)
            CDevicesWidget::Inform(CGlobalContext::GetInstance()->GetCloudResultText(error));
        return;
    }
    switch (type) {
    case 19: emit sig_LoginSuccess(); break;
    case 20: case 22: emit sig_code(); break;
    case 21: CDevicesWidget::InformSuccess(GetString("Device.User Registered success")); break;
    case 23: CDevicesWidget::InformSuccess(GetString("Device.Retrieve password success")); break;
    case 24: case 25: emit sig_updataTable(); break;
    default: break;
    }
}
