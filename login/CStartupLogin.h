#pragma once
// The login part of the start-up sequence: the first-run wizard when Config.ini asks for it,
// then the login dialog unless the wizard logged the administrator in already.

#include <QString>

class CStartupLogin {
public:
    static constexpr int kWizardWidth = 568;
    static constexpr int kWizardHeight = 376;
    static constexpr int kLoginWidth = 754;
    static constexpr int kLoginHeight = 478;

    // True when the main window may open; false when the program is to end with code 0.
    static bool Run(const QString& windowTitle);

private:
    static bool FirstRunDue();
    static bool RunWizard();
    static bool RunLogin(const QString& windowTitle);
};
