/*
 * Pins down how account secrets are enciphered and read back. The owner's name and the text share
 * one limit of 95 UTF-8 bytes, and a stored value is read with a name whose length matters but
 * whose letters do not. The fixture supplies the key file, so values are written and read under
 * one key within a test.
 */
#include "AccountFixture.h"
#include "CAccountCipher.h"

class AccountCipher : public AccountFixture {};

TEST_F(AccountCipher, SecretsRoundTripWithinTheBound)
{
    // The name counts towards the limit: 90 + 5 = 95 bytes fits, 90 + 6 = 96 does not. U+65E5
    // takes three bytes in UTF-8, so 30 of them use up 90 as well.
    struct Case {
        QString owner;
        QString text;
        bool fits;
    } cases[] = {
        {"admin", "", true},
        {"admin", "secret", true},
        {QString(90, 'u'), "12345", true},                      // exactly 95 bytes
        {QString(90, 'u'), "123456", false},                    // 96 bytes
        {QString(30, QChar(0x65E5)), "abcde", true},            // 90 bytes of UTF-8 + 5
        {QString(30, QChar(0x65E5)), "abcdef", false},          // counted in bytes, not characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner.toStdString() + " / " + c.text.toStdString());
        EXPECT_EQ(CAccountCipher::Fits(c.owner, c.text), c.fits);
        QString stored, problem;
        ASSERT_EQ(CAccountCipher::Encipher(c.owner, c.text, stored, &problem), c.fits);
        if (!c.fits) {
            EXPECT_EQ(problem, CAccountCipher::TooLongMessage());
            // A refused text leaves the output empty, so the caller has no half-made value to
            // store.
            EXPECT_TRUE(stored.isEmpty());
            continue;
        }
        QString plain;
        ASSERT_TRUE(CAccountCipher::Decipher(c.owner, stored, plain));
        EXPECT_EQ(plain, c.text);
        EXPECT_TRUE(CAccountCipher::PasswordMatches(c.owner, stored, c.text));
    }
}

TEST_F(AccountCipher, MasksAndPasswordsReadAsTheLoginReadsThem)
{
    QString stored;
    ASSERT_TRUE(CAccountCipher::WriteMask("admin", 65535, stored));
    EXPECT_EQ(CAccountCipher::ReadMask("admin", stored), 65535);
    EXPECT_EQ(CAccountCipher::ReadMask("guest", stored), 65535) << "the prefix is only counted off";
    // The name stands in front of the digits. Counting it off as "admin1", one character too many,
    // takes the first digit of the mask along, so 65535 cannot come out.
    EXPECT_NE(CAccountCipher::ReadMask("admin1", stored), 65535);
    // A mask that cannot be read gives 0, which is no right at all. Lower-case hex and lengths of
    // 14 or 17 digits count as unreadable too.
    for (const char* bad : {"", "XYZ", "ABC", "0123456789ABCDEF0", "0123456789abcdef", "0123456789ABCD"})
        EXPECT_EQ(CAccountCipher::ReadMask("admin", bad), 0) << bad;

    QString password;
    ASSERT_TRUE(CAccountCipher::Encipher("admin", "pw", password));
    EXPECT_TRUE(CAccountCipher::PasswordMatches("admin", password, "pw"));
    EXPECT_TRUE(CAccountCipher::PasswordMatches("guest", password, "pw")) << "a name of the same length reads it";
    EXPECT_FALSE(CAccountCipher::PasswordMatches("adm", password, "pw"));
    EXPECT_FALSE(CAccountCipher::PasswordMatches("admin", password, "PW"));
    EXPECT_FALSE(CAccountCipher::PasswordMatches("admin", "nothex", "")) << "an unreadable value matches nothing";
    EXPECT_FALSE(CAccountCipher::WriteMask(QString(92, 'n'), 65535, stored)) << "92 + 5 digits exceed 95 bytes";
}
