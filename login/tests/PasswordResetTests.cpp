// The reset checks the three answers exactly and then replaces the administrator's password.
#include "CAccountCipher.h"
#include "CFirstRunSetup.h"
#include "CLoginSession.h"
#include "CPasswordReset.h"
#include "LoginTree.h"

#include <QDir>

using Check = CPasswordReset::AnswerCheck;

// FirstRun creates the administrator with secret12 and three known answers, and Answer checks one
// set of typed answers with a new CPasswordReset. Nothing is carried over in an object between
// checks; what counts is in the context and the files.
class PasswordResetTest : public LoginTree {
protected:
    // With autoLogin the run also leaves a remembered password in Config.ini, which the tests on
    // remembered passwords start from. The questions become Q1, Q2 and Q3.
    void FirstRun(bool autoLogin)
    {
        FirstRunChoices choices;
        choices.password = "secret12";
        const char* answers[] = {"Red Car", "Ms Smith", "Paris"};
        for (int i = 0; i < 3; ++i) {
            choices.questions[i] = QStringLiteral("Q%1").arg(i + 1);
            choices.answers[i] = QString::fromUtf8(answers[i]);
        }
        choices.autoLogin = autoLogin;
        CFirstRunSetup setup(*context, Store());
        ASSERT_TRUE(setup.Run(choices)) << setup.Problem().toStdString();
    }
    Check Answer(const char* a, const char* b, const char* c)
    {
        const QString typed[] = {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
        return CPasswordReset(*context).CheckAnswers(typed);
    }
};

TEST_F(PasswordResetTest, OnlyTheExactAnswersOfTheFirstRunPass)
{
    FirstRun(false);
    // Questions are counted from 0, so index 1 is the second one.
    EXPECT_EQ(CPasswordReset(*context).Question(1), "Q2");
    // Case, a trailing blank and a cut-off word each make an answer incorrect. A missing answer is
    // reported before a wrong one: "wrong", "", "wrong" gives Missing although two answers are
    // wrong as well.
    const struct {
        const char* a;
        const char* b;
        const char* c;
        Check check;
    } cases[] = {
        {"Red Car", "Ms Smith", "Paris", Check::Correct},
        {"red car", "Ms Smith", "Paris", Check::Incorrect},
        {"Red Car", "Ms Smith ", "Paris", Check::Incorrect},
        {"Red Car", "Ms Smith", "Pari", Check::Incorrect},
        {"wrong", "", "wrong", Check::Missing},
        {"Red Car", "Ms Smith", "", Check::Missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Answer(c.a, c.b, c.c), c.check) << c.a << "|" << c.b << "|" << c.c;
}

TEST_F(PasswordResetTest, WithoutAFirstRunNoAnswersPass)
{
    // With no stored answers, three empty lines might seem to match. They count as missing, so an
    // installation without a first run cannot be reset this way.
    EXPECT_EQ(Answer("", "", ""), Check::Missing);
    EXPECT_EQ(Answer("a", "b", "c"), Check::Incorrect);
}

TEST_F(PasswordResetTest, TheNewPasswordReplacesTheOldOneAlsoWhereItWasRemembered)
{
    FirstRun(true);   // remembers admin's password in Config.ini
    CPasswordReset reset(*context);
    ASSERT_TRUE(reset.SetAdminPassword("abcd1234")) << reset.Problem().toStdString();

    CLoginSession login(*context, Store());
    // The old password must fail at a real log-in. As the attempt is refused, it does not touch
    // the remembered entry checked next.
    EXPECT_EQ(login.LogIn({"admin", "secret12", false, false}), CLoginSession::Outcome::Refused);
    QString remembered;
    // The remembered copy has to follow the new password, or the next log-in from Config.ini would
    // use the old one.
    ASSERT_TRUE(CAccountCipher::Decipher("admin", Setting("Login/PW"), remembered));
    EXPECT_EQ(remembered, "abcd1234");

    // Only the flag is changed and Login/PW stays in the file, so its absence below is the work of
    // the reset. With remembering off, the entry is removed and not renewed.
    SetSettings({{"Login/RemeberPW", "flase"}});
    ASSERT_TRUE(reset.SetAdminPassword("efgh5678"));
    EXPECT_FALSE(HasSetting("Login/PW"));
    EXPECT_EQ(login.LogIn({"admin", "efgh5678", false, false}), CLoginSession::Outcome::Accepted);
}

TEST_F(PasswordResetTest, ARememberedPasswordOfAnotherUserIsLeftAlone)
{
    FirstRun(false);
    // The entry belongs to guest while the reset concerns admin. Its value is only compared as
    // text and need not decipher to anything.
    SetSettings({{"Login/User", "guest"}, {"Login/PW", "0011223344556677"}, {"Login/RemeberPW", "true"}});
    ASSERT_TRUE(CPasswordReset(*context).SetAdminPassword("abcd1234"));
    EXPECT_EQ(Setting("Login/PW"), "0011223344556677");
}

TEST_F(PasswordResetTest, AFailedWriteIsReported)
{
    FirstRun(false);
    // This puts an unclosed file in place of the good one that FirstRun wrote, so the account can
    // be neither read nor replaced.
    tree.Write("Organization/userinfo.xml", "<UserInfo><Users>");
    CPasswordReset reset(*context);
    EXPECT_FALSE(reset.SetAdminPassword("abcd1234"));
    EXPECT_TRUE(reset.Problem().contains(Org("userinfo.xml"))) << reset.Problem().toStdString();
    // The fixture's handler collects the reports, and SetUp clears the list, so exactly one must
    // come from this attempt.
    EXPECT_EQ(s_reports.size(), 1) << "the user file reports that it cannot be opened";

    // The second cause of failure is a well-formed file without users: it opens, but the reset
    // must not report success when there is no account to change.
    tree.Write("Organization/userinfo.xml", "<UserInfo><MaxID value=\"0\"/><Users/></UserInfo>");
    EXPECT_FALSE(reset.SetAdminPassword("abcd1234")) << "no administrator to reset";
}
