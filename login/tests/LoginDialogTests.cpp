// The login dialog as the start-up runs it: automatic login, a stale remembered password,
// the coupled boxes and the ways out.
#include "CAccountCipher.h"
#include "CLogin.h"
#include "CLoginPLV.h"
#include "CLogining.h"
#include "DialogTree.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QTest>

class LoginDialogTest : public DialogTree {
protected:
    void SetUp() override
    {
        DialogTree::SetUp();
        USER_INFO admin;
        admin.name = "admin";
        ASSERT_TRUE(CAccountCipher::Encipher("admin", "secret12", admin.pwd));
        // Puts the rights mask into the same record, so that a login can bring it back as
        // MenuRights 65535.
        ASSERT_TRUE(CAccountCipher::WriteMask("admin", 65535, admin.right));
        XMLUserInfo::AddUser(admin);
    }
    // Writes the settings of a remembered login straight into Config.ini without checking the
    // password, which lets a test remember a wrong one. The text "flase" is not "true" and so
    // counts as off.
    void Remember(const QString& password, bool autoLogin)
    {
        QString enciphered;
        ASSERT_TRUE(CAccountCipher::Encipher("admin", password, enciphered));
        SetSettings({{"Login/User", "admin"}, {"Login/PW", enciphered}, {"Login/RemeberPW", "true"},
                     {"Login/AutoLogin", autoLogin ? "true" : "flase"}});
    }
    // The dialog shown, with every message box it opens read and answered.
    struct ShownLogin {
        // Members are built in the order of their declaration and destroyed in reverse. The
        // watcher stands last because it uses boxes and login, and so it stops before either of
        // them goes. Passing login as the exception keeps it from being taken for a message box.
        ShownLogin() : watcher(&boxes, {}, &login) { login.show(); }
        CLogin login;
        QStringList boxes;
        ModalWatcher watcher;
    };
    template <typename T>
    static T* Child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(LoginDialogTest, AutoLoginIsAcceptedWithoutShowingTheDialog)
{
    Remember("secret12", true);
    CLogin login;
    bool shown = false;
    QStringList boxes;
    // The function runs on each 20 ms turn without a message box. Should the dialog show, it notes
    // that and closes it, so exec returns and the test fails instead of hanging.
    ModalWatcher watcher(&boxes, [&] {
        if (login.isVisible()) {
            shown = true;
            login.close();
        }
    }, &login);
    EXPECT_EQ(login.exec(), 1);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Program().CurrentUser, "admin");
    EXPECT_EQ(Program().MenuRights, 65535);
    EXPECT_TRUE(Program().AutoLogin);
}

TEST_F(LoginDialogTest, AStaleRememberedPasswordShowsTheMessageThenTheDialog)
{
    // This text deciphers properly but is not the account's password.
    Remember("old-password1", true);
    CLogin login;
    QStringList events;
    // Box texts and the dialog's fields go into the same list, so their order in it proves that
    // the message came before the dialog.
    ModalWatcher watcher(&events, [&] {
        if (!login.isVisible())
            return;
        events << "dialog:" + Child<QLineEdit>(login, "lineUserName")->text() + "/" +
                      Child<QLineEdit>(login, "linePassword")->text();
        // The right password ends the dialog on this first turn; a further turn would add a third
        // event.
        Child<QLineEdit>(login, "linePassword")->setText("secret12");
        Child<QPushButton>(login, "butLogin")->click();
    }, &login);
    EXPECT_EQ(login.exec(), 1);
    ASSERT_EQ(events.size(), 2) << events.join('\n').toStdString();
    EXPECT_TRUE(events[0].contains("Login.Login failed-invalid user name or password!"));
    EXPECT_EQ(events[1], "dialog:admin/old-password1");
    QString remembered;
    // The accepted login has replaced the stale password. It is deciphered for the comparison,
    // because Config.ini holds the enciphered form.
    ASSERT_TRUE(CAccountCipher::Decipher("admin", Setting("Login/PW"), remembered));
    EXPECT_EQ(remembered, "secret12");
}

TEST_F(LoginDialogTest, FieldsFollowConfigIni)
{
    const struct {
        const char* remember;
        bool passwordShown;
    } cases[] = {{"true", true}, {"flase", false}};
    for (const auto& c : cases) {
        Remember("secret12", false);
        // Set after Remember, which writes "true" to the same key.
        SetSettings({{"Login/RemeberPW", c.remember}});
        CLogin login;
        EXPECT_EQ(Child<QLineEdit>(login, "lineUserName")->text(), "admin");
        EXPECT_EQ(Child<QLineEdit>(login, "linePassword")->text(), c.passwordShown ? "secret12" : "") << c.remember;
        EXPECT_EQ(Child<QCheckBox>(login, "checkRemember")->isChecked(), c.passwordShown);
        EXPECT_FALSE(Child<QCheckBox>(login, "checkAutoLogin")->isChecked());
        EXPECT_TRUE(Child<QPushButton>(login, "butForget")->isHidden());
    }
}

TEST_F(LoginDialogTest, TickingAutoLoginTicksRememberAndUntickingRememberUnticksAutoLogin)
{
    // Puts both login dialogs through the same clicks; a plain QDialog pointer is enough, because
    // the boxes are found by name.
    for (int variant = 0; variant < 2; ++variant) {
        std::unique_ptr<QDialog> dialog;
        if (variant == 0)
            dialog = std::make_unique<CLogin>();
        else
            dialog = std::make_unique<CLoginPLV>();
        dialog->show();
        auto* remember = Child<QCheckBox>(*dialog, "checkRemember");
        auto* autoLogin = Child<QCheckBox>(*dialog, "checkAutoLogin");
        // The clicks take each box on and off, because the coupling is not mutual: automatic login
        // needs the remembered password, while remembering works without automatic login.
        autoLogin->click();
        EXPECT_TRUE(remember->isChecked());
        autoLogin->click();
        EXPECT_TRUE(remember->isChecked()) << "unticking auto-login leaves remember alone";
        autoLogin->click();
        remember->click();
        EXPECT_FALSE(autoLogin->isChecked());
        remember->click();
        EXPECT_FALSE(autoLogin->isChecked()) << "ticking remember leaves auto-login alone";
    }
}

TEST_F(LoginDialogTest, RefusalsShowOneMessageAndADamagedUserFileIsNamed)
{
    ShownLogin shown;
    CLogin& login = shown.login;
    QStringList& boxes = shown.boxes;
    // The password is right and the name differs only in its capital letter, so names are matched
    // with regard to case.
    Child<QLineEdit>(login, "lineUserName")->setText("Admin");
    Child<QLineEdit>(login, "linePassword")->setText("secret12");
    Child<QPushButton>(login, "butLogin")->click();
    Child<QLineEdit>(login, "lineUserName")->setText("admin");
    Child<QLineEdit>(login, "linePassword")->setText("wrong123");
    Child<QPushButton>(login, "butLogin")->click();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], boxes[1]) << "the message does not tell which part was wrong";
    EXPECT_TRUE(login.isVisible());

    // Both tags stay open, so the file is not well-formed XML. The password typed next is the
    // right one, so the message has to name the file and not blame the password.
    tree.Write("Organization/userinfo.xml", "<UserInfo><Users>");
    Child<QLineEdit>(login, "linePassword")->setText("secret12");
    Child<QPushButton>(login, "butLogin")->click();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[2].contains(Org("userinfo.xml"))) << boxes[2].toStdString();
    EXPECT_EQ(login.result(), 0);
}

TEST_F(LoginDialogTest, CloseAndEscapeEndWithoutLogin)
{
    for (int way = 0; way < 3; ++way) {
        CLogin login;
        // Queued before exec, which blocks. Each way out gets a new dialog, so no result is left
        // over from the round before.
        QTimer::singleShot(50, &login, [&] {
            if (way == 0)
                Child<QPushButton>(login, "butclose")->click();
            else if (way == 1)
                QTest::keyClick(Child<QLineEdit>(login, "lineUserName"), Qt::Key_Escape);
            else
                login.close();
        });
        EXPECT_EQ(login.exec(), 0) << way;
        EXPECT_TRUE(Program().CurrentUser.isEmpty());
    }
}

TEST_F(LoginDialogTest, TheLoadingDialogsAnimationPlaysInBothSkins)
{
    for (int style : {1, 2}) {
        SCOPED_TRACE(style);
        // The skin is switched before the dialog is made, because the animation is looked up right
        // after construction.
        UseSkin(style);
        CLogining loading;
        QMovie* movie = loading.findChild<QMovie*>();
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(movie->isValid()) << movie->fileName().toStdString();
        ASSERT_GT(movie->frameCount(), 1);
        // Starts as a null image, so the first frame passes the comparison; each later frame is
        // compared only with the one before it.
        QImage previous;
        for (int frame = 0; frame < movie->frameCount(); ++frame) {
            ASSERT_TRUE(movie->jumpToFrame(frame));
            const QImage image = movie->currentImage();
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 0;
            // More than a tenth of the pixels must not be fully transparent: in a frame of 100 by
            // 100, at least 1001. A blank frame fails, while a transparent background is still
            // allowed.
            EXPECT_GT(drawn, image.width() * image.height() / 10) << "frame " << frame;
            EXPECT_NE(image, previous) << "frame " << frame << " repeats the one before";
            previous = image;
        }
    }
}

TEST_F(LoginDialogTest, ReturnInThePasswordFieldLogsIn)
{
    ShownLogin shown;
    CLogin& login = shown.login;
    QStringList& boxes = shown.boxes;
    Child<QLineEdit>(login, "lineUserName")->setText("admin");
    auto* password = Child<QLineEdit>(login, "linePassword");
    QTest::keyClicks(password, "wrong123");
    QTest::keyClick(password, Qt::Key_Return);
    // In Qt a Return in a line edit can both emit returnPressed and press the dialog's default
    // button. A login tied to both would run twice and open two boxes.
    EXPECT_EQ(boxes.size(), 1) << "a wrong password is refused once";
    EXPECT_TRUE(login.isVisible());
    password->setText("secret12");
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(Program().CurrentUser, "admin");
    EXPECT_EQ(boxes.size(), 1);
}

// Without its key no password can be checked: the login names the key file instead of calling the right
// password wrong, keeps the file as it is, enciphers nothing anew, and takes the key file once it is back.
TEST_F(LoginDialogTest, ADamagedOrMissingKeyFileIsNamedAndNothingIsEncipheredAnew)
{
    struct Case {
        const char* name;
        const char* damaged;   // null: the file is removed
        const char* message;
    };
    const Case cases[] = {{"damaged", "[Cipher]\nKey=12345\n", "is damaged"}, {"missing", nullptr, "is missing"}};
    // Kept as raw bytes and written back at the end of each round, so that the next round's
    // Remember has a working key to encipher with.
    const QByteArray key = tree.Read("Organization/Cipher.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remember("secret12", false);
        // Read after Remember, so the comparison below shows only what the login itself changes.
        const QByteArray settings = tree.Read("Organization/Config.ini");
        if (c.damaged)
            tree.Write("Organization/Cipher.ini", c.damaged);
        else
            QFile::remove(Org("Cipher.ini"));
        CCipherKey::Instance().SetKeyFile(Org("Cipher.ini").toStdString());   // as at the next start

        // The dialog is made after the key file is spoiled, because it fills its fields from
        // Config.ini at construction and must meet the unreadable password there.
        ShownLogin shown;
        CLogin& login = shown.login;
        QStringList& boxes = shown.boxes;
        EXPECT_TRUE(Child<QLineEdit>(login, "linePassword")->text().isEmpty()) << "the remembered password is unreadable";
        Child<QLineEdit>(login, "lineUserName")->setText("admin");
        Child<QLineEdit>(login, "linePassword")->setText("secret12");
        Child<QPushButton>(login, "butLogin")->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QDir::cleanPath(Org("Cipher.ini")))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(c.message)) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains("invalid user name")) << "the right password is not called wrong";
        EXPECT_TRUE(login.isVisible());
        EXPECT_TRUE(Program().CurrentUser.isEmpty());
        // The damaged file must still exist and the removed one must still be gone.
        EXPECT_EQ(QFile::exists(Org("Cipher.ini")), c.damaged != nullptr) << "no new key is made";
        if (c.damaged)
            EXPECT_EQ(tree.Read("Organization/Cipher.ini"), QByteArray(c.damaged)) << "the damaged file is kept";
        EXPECT_EQ(tree.Read("Organization/Config.ini"), settings) << "nothing is written";

        tree.Write("Organization/Cipher.ini", key);
        // SetKeyFile is not called again: the right password is still in the field, and the click
        // alone has to pick up the restored key.
        Child<QPushButton>(login, "butLogin")->click();
        EXPECT_EQ(login.result(), QDialog::Accepted) << "the key file put back is read at once";
        EXPECT_EQ(boxes.size(), 1);
        // Otherwise the user of this login would fail the next round's check that nobody is logged
        // in.
        Program().CurrentUser.clear();
    }
}
