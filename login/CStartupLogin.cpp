/*
 * Chains the two start-up dialogs. Either one passes only when its exec returns 1, so a cancelled
 * wizard ends the start-up before any login dialog. LoginNeeded is read after the wizard, because
 * a finished wizard may have cleared it.
 */
#include "CStartupLogin.h"

#include "CInitialization.h"
#include "CLogin.h"
#include "CLoginSettings.h"
#include "app/CGlobalContext.h"

bool CStartupLogin::FirstRunDue()
{
    return CLoginSettings(CGlobalContext::GetInstance()->ConfigPath()).IsTrue(QStringLiteral("Login/First"));
}

bool CStartupLogin::RunWizard()
{
    CInitialization wizard;
    wizard.resize(kWizardWidth, kWizardHeight);
    return wizard.exec() == 1;
}

bool CStartupLogin::RunLogin(const QString& windowTitle)
{
    CLogin login;
    login.resize(kLoginWidth, kLoginHeight);
    login.setWindowTitle(windowTitle);
    return login.exec() == 1;
}

bool CStartupLogin::Run(const QString& windowTitle)
{
    if (FirstRunDue()) {
        if (!RunWizard())
            return false;
        if (!CGlobalContext::GetInstance()->LoginNeeded)
            return true;
    }
    return RunLogin(windowTitle);
}
