// Leaving the screen lock: the current user's own password, or the administrator's when the
// user's stored one cannot be deciphered.
#include "CAccountCipher.h"
#include "CScreenUnlock.h"
#include "LoginTree.h"

using Result = CScreenUnlock::Result;

// AddUser stores the password text exactly as given, so a test can put either a properly
// enciphered value or an unreadable one into the user file.
class ScreenUnlockTest : public LoginTree {
protected:
    void AddUser(const QString& name, const QString& storedPassword)
    {
        USER_INFO user;
        user.name = name;
        user.pwd = storedPassword;
        XMLUserInfo::AddUser(user);
    }
    // ASSERT needs a function that returns nothing, so EXPECT is used here: a failure is recorded
    // and the test goes on with whatever is in the result.
    QString Enciphered(const QString& name, const QString& password)
    {
        QString out;
        EXPECT_TRUE(CAccountCipher::Encipher(name, password, out));
        return out;
    }
};

TEST_F(ScreenUnlockTest, OnlyTheUsersExactPasswordUnlocks)
{
    // The administrator exists here so that the row with secret12 proves something: his password
    // does not open the lock while guest's own can be deciphered.
    AddUser("admin", Enciphered("admin", "secret12"));
    AddUser("guest", Enciphered("guest", "Guest123"));
    const CScreenUnlock lock("guest");
    const struct {
        const char* typed;
        Result result;
    } cases[] = {
        {"", Result::Empty},          {"guest123", Result::Invalid}, {"Guest123 ", Result::Invalid},
        {"secret12", Result::Invalid}, {"Guest123", Result::Unlocked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lock.Check(c.typed), c.result) << c.typed;
}

TEST_F(ScreenUnlockTest, AnUndecipherablePasswordGivesWayToTheAdministrators)
{
    AddUser("admin", Enciphered("admin", "secret12"));
    AddUser("guest", "NOT-HEX");
    const CScreenUnlock lock("guest");
    // Typing the stored text itself must not unlock, so the unreadable value is not compared as if
    // it were a plain password.
    EXPECT_EQ(lock.Check("NOT-HEX"), Result::Invalid);
    EXPECT_EQ(lock.Check("secret12"), Result::Unlocked);
    // A name without an entry in the user file falls back to the administrator's password in the
    // same way, so the screen can still be unlocked.
    EXPECT_EQ(CScreenUnlock("gone").Check("secret12"), Result::Unlocked) << "a user deleted meanwhile";
}
