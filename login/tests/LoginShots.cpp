// Shows one login dialog in a skin over a throw-away organisation folder, for screen shots:
//   login_shots STYLE wizard|questions|login|plv|lock|reset|newpassword|loading|nokey
//   (nokey: the login's message about a damaged key file)
#include "CAccountCipher.h"
#include "CForgotpwd.h"
#include "CFirstRunSetup.h"
#include "CInitialization.h"
#include "CLockDialog.h"
#include "CLogin.h"
#include "CLoginPLV.h"
#include "CLogining.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "widgets/CSkinStyleSheet.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Points the context, the cipher key, the stores and the language at the given folder. It has to
// run before the style sheet is loaded and before any dialog is made, since these work with the
// shared objects set here.
void UseTree(const QString& org, int style)
{
    // Without this variable the stage is empty, and the resource and language paths then start at
    // the root of the file system.
    const QString stage = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE"));
    CGlobalContext* c = CGlobalContext::GetInstance();
    c->OrgPath = org;
    c->UserInfoPath = org + "/userinfo.xml";
    c->RoleInfoPath = org + "/roleinfo.xml";
    c->ViewInfoPath = org + "/viewinfo.xml";
    c->Style = style;
    // Only style 1 takes the first folder. Any other number takes the second, as does an argument
    // that is no number, because toInt turns it into 0.
    c->ResourcePath = stage + (style == 1 ? "/ResourcesBlank" : "/ResourcesWhite");
    c->QssPath = c->ResourcePath + "/Qss";
    CCipherKey::Instance().SetKeyFile((org + "/Cipher.ini").toStdString());
    StoreEnvironment::SetOrgFolder(org);
    XMLUserInfo::SetPath(c->UserInfoPath);
    XMLRoleInfo::SetPath(c->RoleInfoPath);
    CInitLanguage::GetInstance()->SetRootPath(stage + "/bin");
    CInitLanguage::GetInstance()->SetLanguage("en");
}

// Sets up the administrator's account through the same class the wizard's tests rely on. Make
// types the password abcd1234 and the answers given here, so the two functions must be changed
// together.
void FirstRun()
{
    FirstRunChoices choices;
    choices.password = "abcd1234";
    choices.questions[0] = CInitLanguage::GetInstance()->GetString("Login.What is your favorite children's book?");
    choices.questions[1] = CInitLanguage::GetInstance()->GetString("Login.When is your father's birthday?");
    choices.questions[2] = CInitLanguage::GetInstance()->GetString("Login.Where is your hometown?");
    for (QString& answer : choices.answers)
        answer = "answer";
    CFirstRunSetup(*CGlobalContext::GetInstance(), *COrgDataStore::GetInstance()).Run(choices);
    // No log-in takes place in this program, so the current user is set by hand.
    CGlobalContext::GetInstance()->CurrentUser = "admin";
}

// Gives null when the dialog has no child of this type and name. The callers use the result at
// once, so the names in Make must match the object names in the dialogs.
template <typename T>
T* Child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Builds the dialog and brings it into the wanted state by filling its lines and clicking its
// buttons before it is shown. An unknown name gives null, which main turns into exit code 2.
std::unique_ptr<QDialog> Make(const QString& what)
{
    // The wizard is made before FirstRun is called, so it meets a folder without an account.
    if (what == "wizard" || what == "questions") {
        auto wizard = std::make_unique<CInitialization>();
        wizard->resize(568, 376);
        // Six characters are fewer than the eight the password rules ask for, so Next is refused
        // and the picture shows the password page with its message.
        Child<QLineEdit>(wizard.get(), "linePassword")->setText("abcd12");
        Child<QPushButton>(wizard.get(), "btnNext")->click();
        if (what == "questions") {
            // A valid password, given twice, now lets Next go on to the questions.
            Child<QLineEdit>(wizard.get(), "linePassword")->setText("abcd1234");
            Child<QLineEdit>(wizard.get(), "lineConfirm")->setText("abcd1234");
            Child<QPushButton>(wizard.get(), "btnNext")->click();
            // Only one answer is filled in before the click on OK, so the picture shows how the
            // page meets incomplete answers.
            Child<QLineEdit>(wizard.get(), "lineAnswer1")->setText("Treasure Island");
            Child<QPushButton>(wizard.get(), "btnOk")->click();
        }
        return wizard;
    }
    // The dialogs below need an existing account and stored answers.
    FirstRun();
    // The key file is spoiled only after the first run, so the account was still written with a
    // good key.
    if (what == "nokey") {
        const std::string key = CCipherKey::Instance().KeyFile();
        QFile file(QString::fromStdString(key));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("[Cipher]\nKey=broken\n");
        // Closing writes the buffered text to the disk, which has to happen before the key file is
        // set again and read.
        file.close();
        CCipherKey::Instance().SetKeyFile(key);
        auto login = std::make_unique<CLogin>();
        login->resize(754, 478);
        Child<QLineEdit>(login.get(), "lineUserName")->setText("admin");
        Child<QLineEdit>(login.get(), "linePassword")->setText("abcd1234");
        QPushButton* button = Child<QPushButton>(login.get(), "butLogin");
        // The click waits for the event loop, which starts after main has shown the dialog, so the
        // message appears over a visible login. With the button as the timer's context, the click
        // is dropped if the button is gone by then.
        QTimer::singleShot(500, button, [button] { button->click(); });
        return login;
    }
    if (what == "login" || what == "plv") {
        // The base type lets the same two lines be filled in either login dialog.
        std::unique_ptr<QDialog> login;
        if (what == "login") {
            login = std::make_unique<CLogin>();
            login->resize(754, 478);
        } else {
            login = std::make_unique<CLoginPLV>();
        }
        Child<QLineEdit>(login.get(), "lineUserName")->setText("admin");
        Child<QLineEdit>(login.get(), "linePassword")->setText("abcd1234");
        return login;
    }
    if (what == "lock") {
        auto lock = std::make_unique<CLockDialog>();
        lock->resize(325, 169);
        // FirstRun's password is abcd1234, so this entry is refused and the lock stays up with its
        // message.
        Child<QLineEdit>(lock.get(), "linePassword")->setText("wrong");
        Child<QPushButton>(lock.get(), "btnOk")->click();
        return lock;
    }
    if (what == "reset" || what == "newpassword") {
        auto reset = std::make_unique<CForgotpwd>();
        reset->resize(541, 377);
        // Three wrong answers are incorrect, not missing, so the picture shows that message. The
        // text "answer" is what FirstRun stored for all three questions and opens the page for the
        // new password.
        for (const char* line : {"lineAnswer1", "lineAnswer2", "lineAnswer3"})
            Child<QLineEdit>(reset.get(), line)->setText(what == "reset" ? "wrong" : "answer");
        Child<QPushButton>(reset.get(), "btnNext")->click();
        if (what == "newpassword") {
            // Eight letters, entered the same twice, pass the rules on length and confirmation but
            // have only one kind of character, so the last rule refuses them.
            Child<QLineEdit>(reset.get(), "linePassword")->setText("abcdefgh");
            Child<QLineEdit>(reset.get(), "lineConfirm")->setText("abcdefgh");
            Child<QPushButton>(reset.get(), "btnOk")->click();
        }
        return reset;
    }
    if (what == "loading") {
        auto loading = std::make_unique<CLogining>();
        loading->resize(754, 478);
        return loading;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before any widget. It also takes Qt's own options out of
    // argc and argv, so the arguments are counted after it.
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: login_shots STYLE DIALOG\n");
        return 2;
    }
    // The folder is deleted when main ends. The dialog is declared later and so destroyed earlier,
    // while its files are still there.
    QTemporaryDir tree;
    QDir(tree.path()).mkpath("Organization");
    UseTree(tree.path() + "/Organization", QString(argv[1]).toInt());
    // As the start-up does: the skin's sheet for the whole program.
    app.setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
    std::unique_ptr<QDialog> dialog = Make(QString::fromLocal8Bit(argv[2]));
    if (!dialog)
        return 2;
    dialog->move(40, 40);
    QCursor::setPos(0, 0);   // no hover state in the pictures
    dialog->show();
    return app.exec();
}
