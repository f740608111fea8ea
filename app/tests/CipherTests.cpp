// Blowfish, the password cipher and its deployment key.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include <QFile>

#include <gtest/gtest.h>

#include "app/CBlowfish.h"
#include "app/CCipherKey.h"
#include "app/PasswordCipher.h"
#include "TempTree.h"

namespace {

// Takes two digits at a time, so an odd last digit is dropped.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The high half of each byte comes first, in upper case, to match the digits that EncryptPassword
// writes.
std::string ToHex(const uint8_t* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0xF];
    }
    return text;
}

// Every test gets its own key file with a known key.
class CipherTest : public ::testing::Test {
protected:
    // The key holder is one shared instance, so it is pointed at this test's own file before each
    // test. Without that, a test would run with whatever key file the previous one left set.
    void SetUp() override
    {
        m_tree.Write("Organization/Cipher.ini", "[Cipher]\nKey=0123456789ABCDEF\n");
        CCipherKey::Instance().SetKeyFile(m_tree.Path("Organization/Cipher.ini").toStdString());
    }

    // The buffer is zeroed because EncryptPassword writes no terminating zero. It has room for the
    // longest accepted text: 1023 bytes fill up to 1024, which makes 2048 digits.
    std::string Encrypt(const std::string& text, const std::string& prefix)
    {
        char out[4096] = {};
        EXPECT_TRUE(EncryptPassword(text.c_str(), out, prefix.c_str()));
        return out;
    }

    // Deciphers; "<refused>" when the routine refuses.
    std::string Decrypt(const std::string& hex, const std::string& prefix)
    {
        // At most 96 bytes can come back from 192 digits, so a zero always remains behind the
        // text.
        char out[256] = {};
        if (!DecryptPassword(hex.c_str(), out, prefix.c_str()))
            return "<refused>";
        return out;
    }

    TempTree m_tree;
};

}  // namespace

// Each block is enciphered and deciphered in place, with the library class alone and no key file
// involved.
TEST(Blowfish, PublishedTestVectors)
{
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.key);
        std::vector<uint8_t> key = FromHex(v.key), block = FromHex(v.plain);
        CBlowfish cipher(key.data(), key.size());
        cipher.EncryptBlock(block.data());
        EXPECT_EQ(ToHex(block.data(), block.size()), v.cipher);
        // The block now holds the cipher text, so deciphering it has to bring the plain text back.
        cipher.DecryptBlock(block.data());
        EXPECT_EQ(ToHex(block.data(), block.size()), v.plain);
    }
}

// Twelve bytes are one block and a half and are refused; the first eight alone are accepted. The
// three-byte key also shows that a key need not be eight bytes long.
TEST(Blowfish, EcbRefusesPartialBlocks)
{
    const uint8_t key[] = {1, 2, 3};
    CBlowfish cipher(key, sizeof(key));
    uint8_t data[12] = {};
    EXPECT_FALSE(cipher.EncryptEcb(data, sizeof(data)));
    EXPECT_TRUE(cipher.EncryptEcb(data, 8));
}

// The digit count depends on prefix and text together: "admin" with "1234567890" is 15 bytes,
// filled up to 16, hence 32 digits. EncipheredHexLength must give the same figure as the real
// output, since callers size their buffers by it.
TEST_F(CipherTest, EncipheredLengthFollowsTheJoinedLength)
{
    struct Case {
        const char* prefix;
        const char* text;
        size_t digits;
    };
    const Case cases[] = {
        {"admin", "", 16},          // 5 bytes: one block
        {"admin", "123", 32},       // 8 bytes: a whole block of zeros follows
        {"", "", 16},
        {"admin", "1234567890", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.text);
        std::string hex = Encrypt(c.text, c.prefix);
        EXPECT_EQ(hex.size(), c.digits);
        EXPECT_EQ(EncipheredHexLength(std::strlen(c.prefix) + std::strlen(c.text)), c.digits);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

// Blocks are enciphered independently of each other, so the two halves of the 32 digits can be
// checked one by one against the bare cipher. The first 16 digits are "admin123", the last 16 a
// block of zeros.
TEST_F(CipherTest, SecondBlockOfAnEightByteTextEnciphersZeros)
{
    const std::string hex = Encrypt("123", "admin");
    std::vector<uint8_t> key = FromHex("0123456789ABCDEF");
    CBlowfish cipher(key.data(), key.size());
    // The fixture's key is repeated here by hand; both must change together.
    uint8_t zeros[8] = {};
    cipher.EncryptBlock(zeros);
    EXPECT_EQ(hex.substr(16), ToHex(zeros, 8));
    uint8_t first[8];
    std::memcpy(first, "admin123", 8);
    cipher.EncryptBlock(first);
    EXPECT_EQ(hex.substr(0, 16), ToHex(first, 8));
}

// The texts cover an empty one, one that runs over several blocks (17 characters and the prefix
// make 22 bytes, stored as 24) and UTF-8 bytes above 0x7F, which must pass through unchanged.
TEST_F(CipherTest, DeciphersWhatWasEnciphered)
{
    for (const std::string text : {"", "a", "secret", "p@ss word 1234567", "\xe5\xaf\x86\xe7\xa0\x81"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Decrypt(Encrypt(text, "admin"), "admin"), text);
    }
    // The prefix is only counted, never compared.
    const std::string hex = Encrypt("secret", "admin");
    EXPECT_EQ(Decrypt(hex, "xxxxx"), "secret");
    // Six characters are skipped where five were put in front, so the first letter of the secret
    // goes too.
    EXPECT_EQ(Decrypt(hex, "admin1"), "ecret");
}

// The two directions have different limits: enciphering takes 1023 bytes, deciphering only 192
// digits. Prefix and text of 95 bytes fill up to 96 and make exactly 192 digits. One more
// character makes 96 bytes, which get a further block: 104 bytes, or 208 digits, enciphered
// without complaint but refused on the way back.
TEST_F(CipherTest, LongestTextThatDeciphersAgain)
{
    const std::string text(95 - 5, 'x');
    const std::string hex = Encrypt(text, "admin");
    EXPECT_EQ(hex.size(), 192u);
    EXPECT_EQ(Decrypt(hex, "admin"), text);
    EXPECT_EQ(Decrypt(Encrypt(text + "x", "admin"), "admin"), "<refused>");   // 194 digits
}

TEST_F(CipherTest, RefusesMalformedInputWithoutWriting)
{
    // "adminsecret" is 11 bytes, so this is 32 digits long; the cases below are cut from it or
    // built by repeating it.
    const std::string good = Encrypt("secret", "admin");
    std::string lower = good;
    for (char& ch : lower)
        ch = char(std::tolower(ch));
    struct Case {
        std::string hex;
        std::string prefix;
        const char* why;
    };
    // Each case breaks one rule. Six copies of the good text would be exactly 192 digits, so seven
    // are needed to pass the limit. The last case deciphers properly to "ab" and fails only
    // because two characters cannot hold a prefix of three.
    const Case cases[] = {
        {"", "", "empty"},
        {lower, "admin", "lower-case digits"},
        {good.substr(0, 15), "admin", "odd digit count"},
        {good.substr(0, 14), "admin", "seven bytes"},
        {good + good + good + good + good + good + good, "admin", "more than 192 digits"},
        {good.substr(0, 15) + "G", "admin", "not a digit"},
        {Encrypt("ab", ""), "abc", "plain text shorter than the prefix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char out[64];
        // The filler shows a write that should not have happened; a zeroed buffer could hide one.
        std::memset(out, '#', sizeof(out));
        EXPECT_FALSE(DecryptPassword(c.hex.c_str(), out, c.prefix.c_str()));
        EXPECT_EQ(out[0], '#');
    }
}

// EncryptPassword always leaves at least one zero behind the text, so a block without any has to
// be made with the bare cipher. The search for the end must then stop after eight bytes and not
// run on past the data.
TEST_F(CipherTest, PlainTextWithoutZeroEndsAtTheEndOfTheData)
{
    std::vector<uint8_t> key = FromHex("0123456789ABCDEF");
    CBlowfish cipher(key.data(), key.size());
    uint8_t block[8];
    std::memcpy(block, "ABCDEFGH", 8);
    cipher.EncryptBlock(block);
    EXPECT_EQ(Decrypt(ToHex(block, 8), "AB"), "CDEFGH");
}

TEST_F(CipherTest, OutputSizeIsCheckedWhenGiven)
{
    char out[16] = {};
    EXPECT_FALSE(EncryptPassword("123", out, "admin", sizeof(out)));   // needs 32
    // Five bytes need 16 digits, exactly the size of the buffer: an exact fit is accepted.
    EXPECT_TRUE(EncryptPassword("", out, "admin", sizeof(out)));
    char plain[3] = {};
    // Six characters do not fit into three.
    EXPECT_FALSE(DecryptPassword(Encrypt("secret", "").c_str(), plain, "", sizeof(plain)));
    // No size is given here, so the limit of 1023 joined bytes alone stops this call from writing
    // into the 16-byte buffer.
    EXPECT_FALSE(EncryptPassword(std::string(1024, 'x').c_str(), out, ""));   // over the limit
}

// Covers the life of a new key: made at the first request, stored, read back the same, and
// different in another place.
TEST(CipherKey, MissingFileGetsARandomKeyReadableByTheOwnerOnly)
{
    TempTree tree;
    const std::string path = tree.Path("deploy/Cipher.ini").toStdString();
    CCipherKey::Instance().SetKeyFile(path);
    uint8_t first[8], again[8];
    ASSERT_TRUE(CCipherKey::Instance().GetKey(first));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CCipherKey::Instance().SetKeyFile(path);   // read back from the file
    ASSERT_TRUE(CCipherKey::Instance().GetKey(again));
    EXPECT_EQ(std::memcmp(first, again, 8), 0);

    TempTree other;
    CCipherKey::Instance().SetKeyFile(other.Path("Cipher.ini").toStdString());
    ASSERT_TRUE(CCipherKey::Instance().GetKey(again));
    EXPECT_NE(std::memcmp(first, again, 8), 0);   // a fresh random key
}

// Five digits are no valid key. The file must not be replaced by a fresh random key, since
// whatever was enciphered with the former one could then no longer be read, even after a repair by
// hand.
TEST(CipherKey, BrokenKeyFileIsRefusedAndKept)
{
    TempTree tree;
    tree.Write("Cipher.ini", "[Cipher]\nKey=12345\n");
    CCipherKey::Instance().SetKeyFile(tree.Path("Cipher.ini").toStdString());
    uint8_t key[8];
    EXPECT_FALSE(CCipherKey::Instance().GetKey(key));
    EXPECT_EQ(CCipherKey::Instance().Status(), CCipherKey::State::Damaged);
    char out[64] = {};
    // MakeCipher asks for the key before it looks at its prepared cipher, so one left over from an
    // earlier test cannot be used here.
    EXPECT_FALSE(EncryptPassword("secret", out, "admin"));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(tree.Read("Cipher.ini"), QByteArray("[Cipher]\nKey=12345\n"));
}

// A missing key file is made anew only where nothing enciphered with the former key is stored beside it.
TEST(CipherKey, AMissingFileIsMadeOnlyWhereNothingEncipheredIsStored)
{
    struct Case {
        const char* file;   // null: an empty folder
        const char* content;
        bool made;
    };
    // Settings without secrets, a user list without users and a role without a "right" value do
    // not stand in the way of a new key. A single stored password, answer, right or "enc:" value
    // does, in whichever of these files it stands.
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"Config.ini", "[Login]\nFirst=true\n[style]\nstyle=1\n", true},
        {"userinfo.xml", "<UserInfo><MaxID value=\"0\" /><Users /></UserInfo>", true},
        {"roleinfo.xml", "<RoleInfo><Roles><Role id=\"4\" name=\"old\" /></Roles></RoleInfo>", true},
        {"userinfo.xml", "<UserInfo><Users><User id=\"1\" name=\"admin\" pwd=\"0011223344556677\" /></Users></UserInfo>", false},
        {"roleinfo.xml", "<RoleInfo><Roles><Role id=\"1\" name=\"admin\" right=\"0011223344556677\" /></Roles></RoleInfo>", false},
        {"Config.ini", "[Login]\nPW=0011223344556677\n", false},
        {"Config.ini", "[Login]\nAnswer2=0011223344556677\n", false},
        {"Config.ini", "[Device]\nPassWord=enc:0011223344556677\n", false},
        {"data.xml", "<Root><Device PassWord=\"enc:0011223344556677\" /></Root>", false},
    };
    for (const Case& c : cases) {
        // The content can be null, which must not reach the trace as a string.
        SCOPED_TRACE(c.content ? c.content : "empty folder");
        TempTree tree;
        if (c.file)
            tree.Write(c.file, c.content);
        CCipherKey::Instance().SetKeyFile(tree.Path("Cipher.ini").toStdString());
        uint8_t key[8];
        EXPECT_EQ(CCipherKey::Instance().GetKey(key), c.made);
        // Read after GetKey, whose attempt to load or make the key decides the state.
        EXPECT_EQ(CCipherKey::Instance().Status(), c.made ? CCipherKey::State::Ready : CCipherKey::State::Missing);
        EXPECT_EQ(QFile::exists(tree.Path("Cipher.ini")), c.made);
        char out[64] = {};
        EXPECT_EQ(EncryptPassword("secret", out, "admin"), c.made) << "nothing is enciphered under a new key";
    }
}
