// The cloud account panels of the devices page in the running client, against rurivi-devsim's
// account service: the logins of both services, what they remember, the Danale registration and
// password reset, and a login whose answer never comes.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStackedWidget>

#include "support/CCloudWorld.h"
#include "CForget.h"
#include "CLoginAli.h"
#include "CLogindanale.h"
#include "CRegistered.h"
#include "CDevicesWidget.h"
#include "DevicesRun.h"
#include "ModalAnswer.h"
#include "app/CGlobalContext.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/CWaitingDialog.h"

namespace {

const std::string kWorld = CCloudWorld::Document(
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\" analog=\"1\"/>\n");

// Upper bound for a wait, not an expected duration: WaitFor returns as soon as its condition
// holds.
constexpr int kAnswerMs = 30000;

// Works the panels through their own widgets, so that the tests take the path of a user's clicks,
// and reads the settings file directly to see what was kept.
class CloudTest : public DevicesRun {
protected:
    // Logs in through `panel`; the texts of the message boxes shown until it is idle again.
    static QStringList LogIn(CCloudLoginPanel* panel, const QString& user, const QString& password)
    {
        // Must exist before the click, because a refused entry can open its modal box while
        // click() is still running.
        ModalAnswer answer;
        panel->lineUserName->setText(user);
        panel->linePassword->setText(password);
        panel->butLogin->click();
        EXPECT_TRUE(WaitFor([&] { return panel->isEnabled() && !panel->Waiting()->IsAnimated(); }, kAnswerMs));
        // The result slots call EndWaiting() before they open a failure box, so idleness alone
        // does not settle whether a text appears. The result is not checked: a successful login
        // shows no box and simply uses up the 500 ms.
        WaitFor([&] { return !answer.texts.isEmpty(); }, 500);
        return answer.texts;
    }
    static QVariant Setting(const char* group, const char* key)
    {
        QSettings settings(CGlobalContext::GetInstance()->ConfigPath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        // Group and key are joined as in "DanaP2P/IsRememberPass". A missing key gives an invalid
        // QVariant, which the tests use to prove that nothing was written.
        return settings.value(QString::fromLatin1(group) + '/' + key);
    }
    // Runs `dialog`'s two steps for `account` with the code rurivi-devsim issued; the panel's texts.
    QStringList CodeAndSubmit(QPushButton* opener, const QString& account, const QString& password)
    {
        bool reEnabled = false;
        // Called for each modal window: the account dialog is filled and submitted, and any other
        // window, such as the success box, is just accepted. The steps have to run in here because
        // the opener's click() blocks in the dialog's exec().
        ModalAnswer answer([&](QDialog* modal) {
            auto* dialog = qobject_cast<CCloudAccountDialog*>(modal);
            if (!dialog)
                return modal->accept();
            dialog->linePhone->setText(account);
            dialog->btnGetcode->click();
            EXPECT_FALSE(dialog->btnGetcode->isEnabled());
            // The button comes back once the code request is answered, so the code is fetched from
            // the simulator only after it has been issued.
            reEnabled = WaitFor([&] { return dialog->btnGetcode->isEnabled(); }, kAnswerMs);
            const std::string line = devsim->Control("code " + account.toStdString()).back();
            // Takes what follows the first space: "OK 123456" gives "123456". Without a space,
            // find() returns npos, npos + 1 wraps to 0 and the whole line is used.
            dialog->lineCode->setText(QString::fromStdString(line.substr(line.find(' ') + 1)));
            dialog->linePassword->setText(password);
            dialog->btnOK->click();
        });
        opener->click();
        EXPECT_TRUE(reEnabled) << "the accepted code request gives the button back";
        // Callers judge the last text, so this waits for a second one instead of returning with
        // the first.
        WaitFor([&] { return answer.texts.size() >= 2; }, kAnswerMs);
        return answer.texts;
    }
};

}  // namespace

TEST_F(CloudTest, BothLoginsSwitchToTheAccountTablesAndRememberWhatWasTicked)
{
    Start(kWorld);
    CLogindanale* dana = page->DanaPanel();
    ASSERT_NE(dana, nullptr);
    // value(0) gives an empty string when no box was shown, so a missing text fails the check
    // instead of reading past the list.
    EXPECT_EQ(LogIn(dana, "", "").value(0).contains("Account cannot be empty, please enter"), true);
    EXPECT_FALSE(Setting("DanaP2P", "StrRememberUser").isValid()) << "nothing written";
    EXPECT_EQ(LogIn(dana, "dana", "").value(0).contains("Password cannot be empty, please enter"), true);

    // The two boxes are set to opposite values to prove that they act separately. As the settings
    // below show, checkRemember governs the account and checkAutoLogin the password.
    dana->checkRemember->setChecked(false);
    dana->checkAutoLogin->setChecked(true);
    const QStringList wrong = LogIn(dana, "dana", "bad");
    EXPECT_EQ(wrong.size(), 1) << "a failure text";
    EXPECT_EQ(page->DanaStack()->currentIndex(), 0);
    EXPECT_TRUE(LogIn(dana, "dana", "dana-pw").isEmpty());
    EXPECT_EQ(page->DanaStack()->currentIndex(), 1);
    EXPECT_EQ(Setting("DanaP2P", "IsRememberUser").toInt(), 0);
    // The name is written even though its flag is 0; it is the flag that keeps a new panel from
    // filling it in.
    EXPECT_EQ(Setting("DanaP2P", "StrRememberUser").toString(), "dana");
    EXPECT_EQ(Setting("DanaP2P", "IsRememberPass").toInt(), 1);
    // The stored password must be whole groups of 16 upper-case hex digits. The plain "dana-pw"
    // would not match.
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{16})+$").match(Setting("DanaP2P", "StrRememberPass").toString()).hasMatch());
    {
        // Built after the login, so its fields show what a fresh panel restores from the settings
        // just saved.
        CLogindanale again(nullptr);
        EXPECT_EQ(again.lineUserName->text(), "") << "the account is not remembered";
        EXPECT_EQ(again.linePassword->text(), "dana-pw") << "the password is, deciphered";
    }

    CLoginAli* ali = page->AliPanel();
    const QStringList refused = LogIn(ali, "ali", "bad");
    EXPECT_TRUE(refused.value(0).contains("Login failed: invalid user name or password!")) << refused.join(',').toStdString();
    EXPECT_EQ(page->AliStack()->currentIndex(), 0);
    // The reverse of the Danale case: the account is kept and the password is not.
    ali->checkRemember->setChecked(true);
    ali->checkAutoLogin->setChecked(false);
    EXPECT_TRUE(LogIn(ali, "ali", "ali-pw").isEmpty());
    EXPECT_EQ(page->AliStack()->currentIndex(), 1);
    EXPECT_EQ(Setting("AliP2P", "StrRememberPass").toString(), "");
    CLoginAli again(nullptr);
    EXPECT_EQ(again.lineUserName->text(), "ali");
    EXPECT_EQ(again.linePassword->text(), "");
}

TEST_F(CloudTest, ADanaleAccountIsRegisteredAndGivenANewPassword)
{
    Start(kWorld);
    CLogindanale* dana = page->DanaPanel();
    const QStringList registered = CodeAndSubmit(dana->butInitialization, "new@example.com", "new-pw");
    EXPECT_TRUE(registered.last().contains("User Registered success")) << registered.join(',').toStdString();
    const QStringList reset = CodeAndSubmit(dana->butForget, "dana", "other-pw");
    EXPECT_TRUE(reset.last().contains("Retrieve password success")) << reset.join(',').toStdString();
    // Exactly one text means a refusal, since a successful login returns an empty list. This
    // proves that the reset replaced the password rather than adding a second one.
    EXPECT_EQ(LogIn(dana, "dana", "dana-pw").size(), 1) << "the old password is refused";
    EXPECT_TRUE(LogIn(dana, "new@example.com", "new-pw").isEmpty());
    EXPECT_EQ(page->DanaStack()->currentIndex(), 1);

    // The dialogs' own checks, in their order; nothing is sent.
    const struct {
        const char *phone, *code, *password, *text;
    } cases[] = {
        {"", "", "", "phone/email can not be empty"},
        {"a@b", "", "pw", "verification code can not be empty"},
        {"a@b", "123456", "", "password can not be empty"},
    };
    // Each case leaves a later field empty, and the first one leaves all three empty, so the
    // expected texts also fix the order of the checks. The text is read right after click()
    // without a wait, so the refusal must come from within the click.
    for (const auto& c : cases) {
        CRegistered dialog(nullptr);
        dialog.linePhone->setText(c.phone);
        dialog.lineCode->setText(c.code);
        dialog.linePassword->setText(c.password);
        ModalAnswer answer;
        dialog.btnOK->click();
        EXPECT_TRUE(answer.texts.value(0).contains(c.text)) << c.text;
    }
}

TEST_F(CloudTest, ALoginWithoutAnswerEndsAndOneTooLongToRememberIsRefused)
{
    // No main window: the login goes nowhere, as when no cloud library is loaded.
    CLogindanale panel(nullptr);
    // Short enough for the panel to give up by itself long before LogIn's own wait runs out.
    panel.SetAnswerBound(200);
    panel.checkAutoLogin->setChecked(true);
    // 60 characters each, 120 together. With checkAutoLogin ticked the password would have to be
    // saved, so the length check refuses the login before anything is written.
    const QString user(60, 'u'), password(60, 'p');
    EXPECT_TRUE(LogIn(&panel, user, password).value(0).contains("The account and password are too long to be remembered!"));
    EXPECT_FALSE(Setting("DanaP2P", "StrRememberPass").isValid()) << "nothing written";
    // These short values pass the length check, so this login does start waiting and is ended by
    // the bound set above.
    EXPECT_TRUE(LogIn(&panel, "dana", "dana-pw").value(0).contains("The cloud service did not answer the login!"));
    EXPECT_TRUE(panel.isEnabled());
}
