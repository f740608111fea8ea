// The screen lock's ways in and out, and the password reset's pages.
#include "CAccountCipher.h"
#include "CForgotpwd.h"
#include "CLockDialog.h"
#include "CLoginSession.h"
#include "DialogTree.h"
#include "CFirstRunSetup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

class LockDialogTest : public DialogTree {
protected:
    void SetUp() override
    {
        DialogTree::SetUp();
        USER_INFO admin;
        admin.name = "admin";
        // Enciphered before AddUser, which puts the record into userinfo.xml as it is given here.
        ASSERT_TRUE(CAccountCipher::Encipher("admin", "secret12", admin.pwd));
        XMLUserInfo::AddUser(admin);
        Program().CurrentUser = "admin";
    }
};

TEST_F(LockDialogTest, OnlyTheRightPasswordEndsTheLock)
{
    CLockDialog lock;
    lock.resize(325, 169);
    auto* password = lock.findChild<QLineEdit*>("linePassword");
    auto* error = lock.findChild<QLabel*>("labError");
    auto* ok = lock.findChild<QPushButton*>("btnOk");
    QStringList steps;
    // The steps run inside the event loop of exec, which blocks until the lock ends; what they see
    // is collected in steps and compared afterwards.
    QTimer::singleShot(50, &lock, [&] {
        // By default a QDialog closes on Escape, and a key press reaches it from a child that
        // ignores the key. So the field, the button and the dialog are each tried, and then close.
        QTest::keyClick(password, Qt::Key_Escape);
        QTest::keyClick(ok, Qt::Key_Escape);
        QTest::keyClick(&lock, Qt::Key_Escape);
        lock.close();
        steps << (lock.isVisible() ? "open" : "closed");
        ok->click();
        steps << error->text();
        // One trailing blank makes the password wrong: the typed text is not trimmed.
        password->setText("secret12 ");
        ok->click();
        steps << error->text();
        steps << (lock.isVisible() ? "open" : "closed");
        password->setText("secret12");
        ok->click();
        // A way out for the test: if the right password did not end the lock, exec would block for
        // good. The result 7 marks that case, and the timer dies with the lock otherwise.
        QTimer::singleShot(500, &lock, [&] { lock.done(7); });   // only reached when still open
    });
    const int result = lock.exec();
    EXPECT_NE(result, 7) << "the right password closed the lock";
    EXPECT_EQ(steps, (QStringList{"open", "Main.Please input password!", "Main.Invalid Password!", "open"}));
    // The lock is closed by now, so isVisible would be false for its children; isVisibleTo asks
    // whether the widget would show together with the lock.
    EXPECT_TRUE(lock.findChild<QWidget*>("centralWidget")->isVisibleTo(&lock));
}

class ResetDialogTest : public DialogTree {};

TEST_F(ResetDialogTest, OnlyExactAnswersLeadToTheNewPasswordPage)
{
    FirstRunChoices choices;
    choices.password = "secret12";
    for (int i = 0; i < 3; ++i) {
        choices.questions[i] = QStringLiteral("Q%1").arg(i + 1);
        choices.answers[i] = QStringLiteral("A%1").arg(i + 1);
    }
    CFirstRunSetup setup(Program(), Store());
    ASSERT_TRUE(setup.Run(choices));

    CForgotpwd reset;
    reset.show();
    auto* pages = reset.findChild<QStackedWidget*>("stackedWidget");
    EXPECT_EQ(reset.findChild<QLabel*>("labQuestion22")->text(), "Q2");
    const char* lines[] = {"lineAnswer1", "lineAnswer2", "lineAnswer3"};
    for (int i = 0; i < 3; ++i)
        reset.findChild<QLineEdit*>(lines[i])->setText(QStringLiteral("A%1").arg(i + 1));
    // Changes only the case of the third answer: one wrong answer out of three must hold back the
    // next page.
    reset.findChild<QLineEdit*>("lineAnswer3")->setText("a3");
    reset.findChild<QPushButton*>("btnNext")->click();
    EXPECT_EQ(reset.findChild<QLabel*>("labError")->text(),
              "Login.The answer you entered is incorrect,please re-enter the answer!");
    EXPECT_EQ(pages->currentWidget()->objectName(), "page_2");
    reset.findChild<QLineEdit*>("lineAnswer3")->setText("A3");
    reset.findChild<QPushButton*>("btnNext")->click();
    ASSERT_EQ(pages->currentWidget()->objectName(), "page");

    // Eight digits are long enough but of one kind, so the dialog must stay open, as the wizard
    // does for eight letters.
    reset.findChild<QLineEdit*>("linePassword")->setText("12345678");
    reset.findChild<QLineEdit*>("lineConfirm")->setText("12345678");
    reset.findChild<QPushButton*>("btnOk")->click();
    EXPECT_TRUE(reset.isVisible());
    reset.findChild<QLineEdit*>("linePassword")->setText("abcd1234");
    reset.findChild<QLineEdit*>("lineConfirm")->setText("abcd1234");
    reset.findChild<QPushButton*>("btnOk")->click();
    EXPECT_FALSE(reset.isVisible());
    // The reset counts only if a login takes the new password.
    CLoginSession login(Program(), Store());
    EXPECT_EQ(login.LogIn({"admin", "abcd1234", false, false}), CLoginSession::Outcome::Accepted);
}
