// The login part of the start-up: which dialogs run, and whether the main window may open.
#include "CAccountCipher.h"
#include "CInitialization.h"
#include "CLogin.h"
#include "CStartupLogin.h"
#include "DialogTree.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// CStartupLogin::Run does not return while a dialog is open, so the tests prepare the settings and
// a timer first and then call it. The timer works inside the dialogs' event loops and plays the
// user. Afterwards the result, the list of dialogs seen and Config.ini show which way the start-up
// went.
class StartupLoginTest : public DialogTree {
protected:
    // Answers every dialog that opens: the wizard with a password and answers, the login by
    // closing it; `seen` lists the dialogs in order.
    void Drive(bool autoLogin)
    {
        // The lambda outlives this call, so autoLogin is captured by value. The timer belongs to
        // the fixture, and the connection ends with it.
        QObject::connect(&timer, &QTimer::timeout, [=] {
            // Between dialogs this is null; both casts then give null too, and the tick does
            // nothing.
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* wizard = qobject_cast<CInitialization*>(modal)) {
                seen << "wizard";
                wizard->findChild<QLineEdit*>("linePassword")->setText("abcd1234");
                wizard->findChild<QLineEdit*>("lineConfirm")->setText("abcd1234");
                wizard->findChild<QCheckBox*>("checkLogin")->setChecked(autoLogin);
                // Next has to come before the answers, as it leads from the password page to the
                // questions.
                wizard->findChild<QPushButton*>("btnNext")->click();
                // Each line gets its own name as its answer, which is enough to leave none empty.
                for (const char* name : {"lineAnswer1", "lineAnswer2", "lineAnswer3"})
                    wizard->findChild<QLineEdit*>(name)->setText(name);
                wizard->findChild<QPushButton*>("btnOk")->click();
            } else if (auto* login = qobject_cast<CLogin*>(modal)) {
                seen << "login";
                login->close();
            }
        });
        // The timer repeats, so a login that opens after the wizard is answered as well.
        timer.start(20);
    }
    QTimer timer;
    QStringList seen;
};

TEST_F(StartupLoginTest, AFirstRunWithAutoLoginOpensTheMainWindowDirectly)
{
    SetSettings({{"Login/First", "true"}});
    Drive(true);
    EXPECT_TRUE(CStartupLogin::Run("Rurivi"));
    EXPECT_EQ(seen, QStringList{"wizard"});
    // No login dialog ran, so the first run itself must have made the administrator the current
    // user.
    EXPECT_EQ(Program().CurrentUser, "admin");
}

TEST_F(StartupLoginTest, AFirstRunWithoutAutoLoginGoesOnToTheLogin)
{
    SetSettings({{"Login/First", "true"}});
    Drive(false);
    EXPECT_FALSE(CStartupLogin::Run("Rurivi")) << "the login was closed";
    EXPECT_EQ(seen, (QStringList{"wizard", "login"}));
    // The first run counts as done once the wizard is finished, even if the login after it is
    // closed.
    EXPECT_EQ(Setting("Login/First"), "false");
}

TEST_F(StartupLoginTest, ALeftWizardEndsTheProgramAndRunsAgainNextTime)
{
    SetSettings({{"Login/First", "true"}});
    // Drive would complete the wizard, so a single shot closes it instead. It is set before Run,
    // which blocks.
    QTimer::singleShot(50, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(CStartupLogin::Run("Rurivi"));
    EXPECT_EQ(Setting("Login/First"), "true");
}

TEST_F(StartupLoginTest, WithoutAFirstRunTheRememberedAutoLoginSuffices)
{
    USER_INFO admin;
    admin.name = "admin";
    ASSERT_TRUE(CAccountCipher::Encipher("admin", "secret12", admin.pwd));
    XMLUserInfo::AddUser(admin);
    // The remembered entry is the same enciphered text as in the user file. Login/First is not
    // set, which counts as no first run.
    SetSettings({{"Login/User", "admin"}, {"Login/PW", admin.pwd}, {"Login/RemeberPW", "true"},
                 {"Login/AutoLogin", "true"}});
    // No dialog is expected, but if one opened, the timer would answer and list it, and the test
    // would fail at the checks instead of hanging.
    Drive(false);
    EXPECT_TRUE(CStartupLogin::Run("Rurivi"));
    EXPECT_TRUE(seen.isEmpty());
}
