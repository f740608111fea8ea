#pragma once
// What the two login dialogs share: the user and password fields with their icons, the remember
// and auto-login boxes filled from Config.ini, the show-password toggle, and the login itself.

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CLoginFields {
public:
    struct Widgets {
        QLineEdit* userName;
        QLineEdit* password;
        QLabel* userIcon;
        QLabel* passwordIcon;
        QCheckBox* remember;
        QCheckBox* autoLogin;
        QPushButton* see;
    };

    explicit CLoginFields(const Widgets& widgets);

    // Texts, icons, margins and the remembered fields of Config.ini.
    void SetUp();

    // Tries the typed name and password; true when accepted. A refusal has shown its message.
    bool LogIn();
    bool LoginFailed() const { return m_loginFailed; }
    bool AutoLoginTicked() const;

    void SeeToggled();
    void AutoLoginClicked();
    void RememberClicked();

private:
    void ReadRemembered();

    Widgets m_widgets;
    bool m_loginFailed = false;
};
