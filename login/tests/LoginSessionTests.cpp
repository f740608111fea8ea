// One log-in attempt against the user file and what an accepted one leaves behind.
#include "CAccountCipher.h"
#include "CLoginSession.h"
#include "LoginTree.h"

using Outcome = CLoginSession::Outcome;

// Each test gets a fresh tree with two accounts, and LogIn runs one attempt in a new CLoginSession
// over the same context and store. What a second attempt finds in Config.ini or in the context was
// therefore left there by the first, and several tests depend on that order.
class LoginSessionTest : public LoginTree {
protected:
    void SetUp() override
    {
        LoginTree::SetUp();
        // admin gets no channels here, which matters later: an accepted log-in still gives him one
        // entry in the context's channel rights.
        AddUser("admin", "secret12", 65535, {});
        // The mask has two bits set, 0x8000 | 0x4000 = 0xC000, and the context must later hold
        // exactly this number.
        AddUser("guest", "guest123", 0x8000 | 0x4000, {{"5:0", "7"}, {"5:1", "3"}});
    }
    // The name goes into the enciphering of both the password and the mask, so they have to be
    // made with the name the user logs in with. A failed ASSERT leaves only this helper, before
    // the user is added; as the call comes from SetUp, GoogleTest then skips the test body.
    void AddUser(const QString& name, const QString& password, int mask, const QMap<QString, QString>& channels)
    {
        USER_INFO user;
        user.name = name;
        ASSERT_TRUE(CAccountCipher::Encipher(name, password, user.pwd));
        ASSERT_TRUE(CAccountCipher::WriteMask(name, mask, user.right));
        user.roleID = 1;
        user.chnl = channels;
        XMLUserInfo::AddUser(user);
    }
    // The session ends with this call, so its two messages are copied into the fixture, where a
    // test can read them until the next attempt replaces them.
    Outcome LogIn(const QString& name, const QString& password, bool remember = false, bool autoLogin = false)
    {
        CLoginSession session(*context, Store());
        const Outcome outcome = session.LogIn({name, password, remember, autoLogin});
        problem = session.Problem();
        notice = session.Notice();
        return outcome;
    }
    QString problem, notice;
};

TEST_F(LoginSessionTest, NamesArePreciseAndOneMessageHidesWhichPartWasWrong)
{
    // Each row spoils one thing in the valid pair admin/secret12: the case or a trailing blank in
    // the name, the same in the password, an unknown name, or no password. Names and passwords are
    // thus compared exactly, without trimming.
    const struct {
        const char* name;
        const char* password;
        Outcome outcome;
    } cases[] = {
        {"Admin", "secret12", Outcome::Refused}, {"admin ", "secret12", Outcome::Refused},
        {"admin", "Secret12", Outcome::Refused}, {"admin", "secret12 ", Outcome::Refused},
        {"nobody", "secret12", Outcome::Refused}, {"admin", "", Outcome::Refused},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogIn(c.name, c.password), c.outcome) << c.name << "/" << c.password;
        // An unknown name and a wrong password must give the same text, so that the answer does
        // not tell which names exist.
        if (c.outcome == Outcome::Refused)
            EXPECT_EQ(problem, "Login.Login failed-invalid user name or password!");
    }
    EXPECT_FALSE(HasSetting("Login/User")) << "the refused attempts wrote nothing";
    // The unspoiled pair comes last: it shows that the account itself works and that six refusals
    // in a row do not block it.
    EXPECT_EQ(LogIn("admin", "secret12"), Outcome::Accepted);
}

TEST_F(LoginSessionTest, AnAcceptedLoginRemembersThePasswordOnlyWhenAsked)
{
    ASSERT_EQ(LogIn("guest", "guest123", true, false), Outcome::Accepted);
    EXPECT_EQ(Setting("Login/User"), "guest");
    QString plain;
    // The password is stored enciphered under the user's name, so the same name is needed to get
    // guest123 back.
    ASSERT_TRUE(CAccountCipher::Decipher("guest", Setting("Login/PW"), plain));
    EXPECT_EQ(plain, "guest123");
    // This looks at the raw bytes of the file, so the plain password may not turn up under some
    // other key either.
    EXPECT_FALSE(tree.Read("Organization/Config.ini").contains("guest123"));
    EXPECT_EQ(Setting("Login/RemeberPW"), "true");
    // The flags are compared as text, letter for letter as they stand in the file. Code that reads
    // or writes them must keep to this spelling.
    EXPECT_EQ(Setting("Login/AutoLogin"), "flase");

    // The second log-in has to follow the first: only because Login/PW exists by now does its
    // absence show that a log-in without remembering removes the old entry.
    ASSERT_EQ(LogIn("guest", "guest123", false, false), Outcome::Accepted);
    EXPECT_FALSE(HasSetting("Login/PW"));
    EXPECT_EQ(Setting("Login/RemeberPW"), "flase");
}

TEST_F(LoginSessionTest, TheContextAndTheStoreHoldTheUserAndHisRights)
{
    // An entry already in the context shows that a log-in adds the user's channels to the map and
    // does not replace it: one entry plus guest's two makes three.
    context->ChannelRights.insert("9:9", "1");
    ASSERT_EQ(LogIn("guest", "guest123", true, true), Outcome::Accepted);
    EXPECT_EQ(context->CurrentUser, "guest");
    EXPECT_EQ(context->MenuRights, 0x8000 | 0x4000);
    EXPECT_EQ(context->ChannelRights, (QMap<QString, QString>{{"5:0", "7"}, {"5:1", "3"}, {"9:9", "1"}}));
    EXPECT_TRUE(context->AutoLogin);
    EXPECT_EQ(Store().GetCurrentUserName(), "guest");

    // Because channels are added, guest's entries would otherwise still be there and the
    // comparison for admin would fail.
    context->ChannelRights.clear();
    ASSERT_EQ(LogIn("admin", "secret12"), Outcome::Accepted);
    EXPECT_EQ(context->ChannelRights, (QMap<QString, QString>{{"admin", "admin"}}));
    // The previous log-in set this to true, so an accepted log-in also has to take it back.
    EXPECT_FALSE(context->AutoLogin);
}

TEST_F(LoginSessionTest, StoredValuesThatDoNotDecipher)
{
    USER_INFO broken;
    broken.name = "broken";
    // A mask that cannot be read costs the user his menu rights, which become 0, but does not stop
    // the log-in.
    broken.right = "NOTHEX";
    ASSERT_TRUE(CAccountCipher::Encipher("broken", "", broken.pwd));
    XMLUserInfo::AddUser(broken);
    EXPECT_EQ(LogIn("broken", ""), Outcome::Accepted) << "an empty stored password matches an empty entry";
    EXPECT_EQ(context->MenuRights, 0);

    USER_INFO unreadable;
    unreadable.name = "unreadable";
    // The typed password is empty on purpose: a stored value that fails to decipher must not count
    // as an empty password, unlike the properly enciphered empty one above.
    unreadable.pwd = "ABC";
    XMLUserInfo::AddUser(unreadable);
    EXPECT_EQ(LogIn("unreadable", ""), Outcome::Refused);
}

TEST_F(LoginSessionTest, DamagedAccountFilesAreNamed)
{
    // The role file breaks off after its opening tags. The log-in goes through all the same, and
    // the damage is told in the notice, not in the problem.
    tree.Write("Organization/roleinfo.xml", "<RoleInfo><Roles>");
    ASSERT_EQ(LogIn("admin", "secret12"), Outcome::Accepted);
    EXPECT_TRUE(notice.contains(Org("roleinfo.xml"))) << notice.toStdString();

    // This replaces the accounts made in SetUp with a file cut off inside a tag, so nobody can log
    // in after it.
    const QByteArray damaged = "<UserInfo><Users><User name=\"admin\"";
    tree.Write("Organization/userinfo.xml", damaged);
    EXPECT_EQ(LogIn("admin", "secret12"), Outcome::FileDamaged);
    EXPECT_TRUE(problem.contains(Org("userinfo.xml"))) << problem.toStdString();
    // The damaged file must stay byte for byte as it was, so that a failed log-in does not destroy
    // what might still be recovered.
    EXPECT_EQ(tree.Read("Organization/userinfo.xml"), damaged);
}
