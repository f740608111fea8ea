// The first-run wizard's pages: rules in order on the red labels, the strength bars, the
// answers, and a finish whose writes the login then accepts.
#include "CInitialization.h"
#include "CLogin.h"
#include "DialogTree.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

class FirstRunWizardTest : public DialogTree {
protected:
    void SetUp() override
    {
        DialogTree::SetUp();
        SetSettings({{"Login/First", "true"}});
        wizard = std::make_unique<CInitialization>();
        wizard->show();
    }
    void TearDown() override
    {
        // The wizard goes first, while the global context still points at the temporary folder;
        // the base class then puts the program's own paths back.
        wizard.reset();
        DialogTree::TearDown();
    }
    template <typename T>
    T* Child(const char* name) const
    {
        return wizard->findChild<T*>(QString::fromLatin1(name));
    }
    // Fills both fields and clicks once without touching the labels, so a message from one call
    // can still stand at the next.
    void Next(const QString& password, const QString& confirmation)
    {
        Child<QLineEdit>("linePassword")->setText(password);
        Child<QLineEdit>("lineConfirm")->setText(confirmation);
        Child<QPushButton>("btnNext")->click();
    }
    // An empty string means that no message shows. isVisible is also false while the label's page
    // or the whole wizard is hidden, whatever text the label holds.
    QString Shown(const char* label) const
    {
        auto* l = Child<QLabel>(label);
        return l->isVisible() ? l->text() : QString();
    }
    int Page() const { return Child<QStackedWidget>("stackedWidget")->currentIndex(); }

    std::unique_ptr<CInitialization> wizard;
};

TEST_F(FirstRunWizardTest, RulesShowInTheirLabelsInOrder)
{
    EXPECT_EQ(Shown("labError1"), "");
    EXPECT_EQ(Shown("labError2"), "");
    // Seven characters of four kinds, so only the length rule can fail.
    Next("aB1!xyz", "aB1!xyz");
    EXPECT_EQ(Shown("labError1"), "Login.Password should not be less than 8 characters!");
    // Eight letters of one kind pass the length rule, which clears the first label, and then fail
    // the rule on kinds, which reports in the second.
    Next("abcdefgh", "abcdefgh");
    EXPECT_EQ(Shown("labError1"), "");
    EXPECT_EQ(Shown("labError2"), "Login.Please enter a min of two different types of character!");
    Next("", "abcdefgh");
    EXPECT_EQ(Shown("labError1"), "Login.Password should not be empty!");
    EXPECT_EQ(Shown("labError2"), "Login.Please enter a min of two different types of character!")
        << "an earlier message under the confirmation stays";
    // The two texts differ only in case, so the comparison has to respect case.
    Next("abcd1234", "ABCD1234");
    EXPECT_EQ(Shown("labError2"), "Login.Password is noy same!");
    EXPECT_EQ(Page(), 0);
    Next("abcd1234", "abcd1234");
    EXPECT_EQ(Page(), 1);
}

TEST_F(FirstRunWizardTest, TypingAndTheStrengthBars)
{
    auto* password = Child<QLineEdit>("linePassword");
    // Sent as key presses, because setText goes past a field's validator. The literal holds one
    // blank and one backslash: six keys are pressed and four letters stay.
    QTest::keyClicks(password, "ab c\\d");
    EXPECT_EQ(password->text(), "abcd") << "blanks and backslashes cannot be typed";
    // Letters alone light one bar, and digits added to them light two. Upper case in abcD12 adds
    // no bar, while the sign in abD1! brings the third even though that text is shorter.
    const struct {
        const char* text;
        bool lit[3];
    } cases[] = {{"abcd", {true, false, false}}, {"abcd12", {true, true, false}}, {"abcD12", {true, true, false}},
                 {"abD1!", {true, true, true}},  {"", {false, false, false}}};
    const char* bars[] = {"labGrade1", "labGrade2", "labGrade3"};
    for (const auto& c : cases) {
        password->setText(c.text);
        // A lit bar is recognised by its colour in the style sheet, so a new colour there must be
        // changed here too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Child<QLabel>(bars[i])->styleSheet().contains("237,70,2"), c.lit[i]) << c.text << " " << i;
    }
}

TEST_F(FirstRunWizardTest, AnEmptyAnswerIsMarkedUnderItself)
{
    // The second answer stays empty between two filled ones, so the message belongs in labError4
    // alone.
    Next("abcd1234", "abcd1234");
    Child<QLineEdit>("lineAnswer1")->setText("one");
    Child<QLineEdit>("lineAnswer3")->setText("three");
    Child<QPushButton>("btnOk")->click();
    EXPECT_EQ(Shown("labError3"), "");
    EXPECT_EQ(Shown("labError4"), "Login.Please fill in answer!");
    EXPECT_EQ(Shown("labError5"), "");
    EXPECT_EQ(wizard->result(), 0);
    EXPECT_EQ(Setting("Login/First"), "true");
}

TEST_F(FirstRunWizardTest, FinishingWritesWhatTheLoginThenAccepts)
{
    Next("abcd1234", "abcd1234");
    for (const char* name : {"lineAnswer1", "lineAnswer2", "lineAnswer3"})
        Child<QLineEdit>(name)->setText(name);
    Child<QPushButton>("btnOk")->click();
    EXPECT_EQ(wizard->result(), 1);
    EXPECT_EQ(Setting("Login/First"), "false");
    EXPECT_EQ(Setting("Login/Question1"), "Login.What is your favorite children's book?");
    EXPECT_TRUE(Program().LoginNeeded);
    CLogin login;
    login.show();
    login.findChild<QLineEdit*>("lineUserName")->setText("admin");
    login.findChild<QLineEdit*>("linePassword")->setText("abcd1234");
    login.findChild<QPushButton*>("butLogin")->click();
    EXPECT_EQ(login.result(), 1);
    EXPECT_EQ(Program().CurrentUser, "admin");
}

TEST_F(FirstRunWizardTest, AFailedWriteIsShownAndTheWizardStays)
{
    tree.MakeFolder("Organization/roleinfo.xml");
    Next("abcd1234", "abcd1234");
    for (const char* name : {"lineAnswer1", "lineAnswer2", "lineAnswer3"})
        Child<QLineEdit>(name)->setText(name);
    QStringList boxes;
    // The watcher must run before the click, because the click returns only after the message box
    // has been answered. The wizard is named as the exception so that it is not accepted as a box
    // itself.
    ModalWatcher watcher(&boxes, {}, wizard.get());
    Child<QPushButton>("btnOk")->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("roleinfo.xml")) << boxes[0].toStdString();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), 0);
    EXPECT_EQ(Setting("Login/First"), "true");
}

TEST_F(FirstRunWizardTest, CancelWritesNothing)
{
    Next("abcd1234", "abcd1234");
    // SetUp has already shown the wizard; it is hidden so that exec can open it afresh as a modal
    // dialog.
    wizard->hide();
    // Queued beforehand, because exec blocks and the key press has to come from inside its event
    // loop.
    QTimer::singleShot(50, wizard.get(), [&] { QTest::keyClick(Child<QLineEdit>("lineAnswer1"), Qt::Key_Escape); });
    EXPECT_EQ(wizard->exec(), 0);
    CInitialization second;
    QTimer::singleShot(50, &second, [&] { second.findChild<QPushButton*>("butCancel")->click(); });
    EXPECT_EQ(second.exec(), 0);
    EXPECT_EQ(Setting("Login/First"), "true");
    EXPECT_FALSE(tree.Exists("Organization/roleinfo.xml"));
}
