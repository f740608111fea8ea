/*
 * Tests the user store through its file: what it writes, how it reads files edited by hand, and
 * what it does when the file is damaged or missing. Output is compared byte for byte with golden
 * files, so a change in attribute order or indentation shows up as a failure. Calls share no state
 * but the file and its path, so a test may replace the file between two calls and the next one
 * sees the new content. Masks and passwords pass through the store as enciphered text; only
 * ApplyRoleRight and CheckLogin need them readable.
 */
#include "AccountFixture.h"
#include "CAccountCipher.h"
#include "MenuRights.h"

#include <tinyxml.h>

namespace {

// pwd and right are stored as given, without a check that they can be deciphered. Tests that read
// a mask or log in have to pass values made by CAccountCipher.
USER_INFO User(const QString& name, uint32_t roleId, const QString& pwd = "0123456789ABCDEF",
               const QString& right = "FEDCBA9876543210", const QMap<QString, QString>& chnl = {})
{
    USER_INFO info;
    info.name = name;
    info.pwd = pwd;
    info.roleID = roleId;
    info.right = right;
    info.desc = name + " user";
    info.chnl = chnl;
    return info;
}

}  // namespace

class UserFile : public AccountFixture {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper only, so
    // the test itself goes on without the user.
    void UseMask(const QString& name, uint32_t roleId, int32_t mask)
    {
        QString right;
        ASSERT_TRUE(CAccountCipher::WriteMask(name, mask, right));
        XMLUserInfo::AddUser(User(name, roleId, "0123456789ABCDEF", right));
    }
};

TEST_F(UserFile, SkeletonIsWrittenWhenThereIsNoFile)
{
    // The constructor is what writes the file; the object holds nothing the static calls need.
    XMLUserInfo store;
    EXPECT_EQ(TempFolder::Read(UserPath()),
              Golden("userinfo_skeleton.xml"));
    EXPECT_TRUE(XMLUserInfo::FileProblem().isEmpty());
    EXPECT_TRUE(s_reports.isEmpty());
}

TEST_F(UserFile, SeveralUsersPrintAsTinyXmlPrintsThem)
{
    XMLUserInfo::CreateXmlFile();
    XMLUserInfo::AddUser(User("admin", 1));
    // QMap orders its keys as text, so "10:0" comes before "2:0" and "2:1" whatever order they are
    // listed in here.
    XMLUserInfo::AddUser(User("guest", 2, "AAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBB", {{"2:0", "3"}, {"10:0", "1"}, {"2:1", "16"}}));
    // The quote, the angle brackets and the ampersand must be escaped inside an attribute. The
    // lookup by this name further down shows that they come back unchanged.
    USER_INFO quoted = User("O\"Neil <&>", 2);
    quoted.desc = "";
    XMLUserInfo::AddUser(quoted);
    EXPECT_EQ(TempFolder::Read(UserPath()),
              Golden("userinfo_several.xml"));
    // Read back and written again, the file stays byte for byte the same.
    ASSERT_TRUE(XMLUserInfo::SetPassword("guest", "AAAAAAAAAAAAAAAA"));
    // The password set is the one guest already had, so any difference would come from loading and
    // saving alone.
    EXPECT_EQ(TempFolder::Read(UserPath()), Golden("userinfo_several.xml"));
    EXPECT_EQ(XMLUserInfo::GetUserID("O\"Neil <&>"), "3");
    EXPECT_EQ(XMLUserInfo::GetRoleID("guest"), "2");
    EXPECT_EQ(XMLUserInfo::GetPassword("guest"), "AAAAAAAAAAAAAAAA");
    EXPECT_EQ(XMLUserInfo::GetRight("guest"), "BBBBBBBBBBBBBBBB");
    EXPECT_EQ(XMLUserInfo::GetDesc("admin"), "admin user");
}

TEST_F(UserFile, IdsOnlyGrow)
{
    for (const char* name : {"a", "b", "c"})
        XMLUserInfo::AddUser(User(name, 1));   // the first add writes the skeleton itself
    EXPECT_EQ(XMLUserInfo::GetUserID("a"), "1");
    // b held id 2 and the counter stays at 3, so d gets 4 and the gap remains. A freed id given
    // out again could be mistaken for the deleted user.
    XMLUserInfo::DeleteUser("b");
    XMLUserInfo::DeleteUser("nobody");
    EXPECT_FALSE(XMLUserInfo::IsUserExist("b"));
    XMLUserInfo::AddUser(User("d", 1));
    EXPECT_EQ(XMLUserInfo::GetUserID("d"), "4");
    QMap<QString, QString> users;
    ASSERT_TRUE(XMLUserInfo::GetUsersOfRole(users, "1"));
    EXPECT_EQ(users, (QMap<QString, QString>{{"1", "a"}, {"3", "c"}, {"4", "d"}}));
}

TEST_F(UserFile, HandEditedCountersAndLookups)
{
    // nextId is the id the added user must get, MaxID + 1 where there is a number. usersOfRole is
    // the count for role 1 before that user is added.
    struct Case {
        const char* file;
        const char* nextId;
        int usersOfRole;
    } cases[] = {
        // No number: the next user gets id 1 although a user 1 exists.
        {"<UserInfo><MaxID value=\"x\"/><Users><User id=\"1\" name=\"a\" roleID=\"1\"/></Users></UserInfo>", "1", 0},
        // No MaxID: id 0, and the id walks find nobody.
        {"<UserInfo><Users><User id=\"1\" name=\"a\" roleID=\"1\"/></Users></UserInfo>", "0", 0},
        // A user above MaxID is never visited; a huge MaxID costs nothing.
        {"<UserInfo><MaxID value=\"1\"/><Users><User id=\"1\" name=\"a\" roleID=\"1\"/>"
         "<User id=\"2\" name=\"b\" roleID=\"1\"/></Users></UserInfo>", "2", 1},
        {"<UserInfo><MaxID value=\"900000000000000\"/><Users><User id=\"1\" name=\"a\" roleID=\"1\"/>"
         "<User id=\"01\" name=\"b\" roleID=\"1\"/></Users></UserInfo>", "900000000000001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder::Write(UserPath(), c.file);
        QMap<QString, QString> users;
        ASSERT_TRUE(XMLUserInfo::GetUsersOfRole(users, "1"));
        // With MaxID 1 the user with id 2 lies outside the walk, so one is found. In the last case
        // "01" is not taken for id 1, so again one is found.
        EXPECT_EQ(users.size(), c.usersOfRole);
        XMLUserInfo::AddUser(User("new", 1));
        // 900000000000000 + 1 does not fit into 32 bits, so the counter has to be wider than the
        // role ids.
        EXPECT_EQ(XMLUserInfo::GetUserID("new"), c.nextId);
    }

    TempFolder::Write(UserPath(), "<UserInfo><MaxID value=\"2\"/><Users>"
                                  "<User id=\"1\" name=\"Admin\" pwd=\"P1\"/>"
                                  "<User id=\"2\" name=\"admin\" pwd=\"P2\"/>"
                                  "<User id=\"3\" name=\"admin\" pwd=\"P3\"/></Users></UserInfo>");
    EXPECT_EQ(XMLUserInfo::GetPassword("admin"), "P2") << "case-sensitive, first in document order";
    // An unknown name gives "", and so does a known user without the attribute, as the next check
    // shows. Callers who need to tell the two apart have to ask IsUserExist.
    EXPECT_EQ(XMLUserInfo::GetPassword("ADMIN"), "");
    EXPECT_EQ(XMLUserInfo::GetDesc("admin"), "");
}

TEST_F(UserFile, ModifyReplacesOnlyWhatTheUserHas)
{
    TempFolder::Write(UserPath(), "<UserInfo><MaxID value=\"1\"/><Users>"
                                  "<User id=\"1\" name=\"a\" pwd=\"OLD\" roleID=\"1\" right=\"R\"><chnl id=\"1:0\" right=\"1\"/></User>"
                                  "</Users></UserInfo>");
    // The user is found by id, so the name can change in the same call: a becomes b.
    XMLUserInfo::ModifyUser("1", "b", 7, "no desc attribute", "R2", {{"5:1", "2"}});
    EXPECT_EQ(XMLUserInfo::GetPassword("b"), "OLD") << "the password is kept";
    EXPECT_EQ(XMLUserInfo::GetRoleID("b"), "7");
    EXPECT_EQ(XMLUserInfo::GetRight("b"), "R2");
    // The whole file is searched, which also shows that the desc text passed in was not written
    // anywhere else.
    EXPECT_EQ(TempFolder::Read(UserPath()).find("desc"), std::string::npos) << "a missing desc is not added";
    QMap<QString, QString> rights;
    XMLUserInfo::GetChannelRights(rights, "b");
    // The old "1:0" is gone: ModifyUser replaces the channel rights as a set and does not merge
    // them.
    EXPECT_EQ(rights, (QMap<QString, QString>{{"5:1", "2"}}));

    XMLUserInfo::ModifyUserWithPassword("1", "b", 7, "NEW", "d", "R3", {});
    EXPECT_EQ(XMLUserInfo::GetPassword("b"), "NEW");
    const std::string before = TempFolder::Read(UserPath());
    XMLUserInfo::ModifyUser("9", "x", 1, "", "", {});
    EXPECT_EQ(XMLUserInfo::GetPassword("b"), "NEW") << "an unknown id changes nobody";
    EXPECT_TRUE(XMLUserInfo::IsUserExist("b"));
    // An unknown id must not add a user either, so the whole file is compared and not just b.
    EXPECT_EQ(TempFolder::Read(UserPath()), before);
}

TEST_F(UserFile, ChannelRightsAddToTheGivenMap)
{
    TempFolder::Write(UserPath(), "<UserInfo><MaxID value=\"1\"/><Users><User id=\"1\" name=\"a\">"
                                  "<chnl id=\"7:0\" right=\"3\"/><chnl id=\"7:1\"/></User></Users></UserInfo>");
    QMap<QString, QString> rights{{"7:0", "31"}, {"9:9", "1"}};
    XMLUserInfo::GetChannelRights(rights, "a");
    // "7:0" changes from 31 to 3, "7:1" has no right attribute and comes back empty, and "9:9" is
    // left alone. A caller who wants this user's rights only has to pass an empty map.
    EXPECT_EQ(rights, (QMap<QString, QString>{{"7:0", "3"}, {"7:1", ""}, {"9:9", "1"}}));
    XMLUserInfo::GetChannelRights(rights, "nobody");
    EXPECT_EQ(rights.size(), 3);
}

TEST_F(UserFile, RoleRightsOnlyEverNarrowAUser)
{
    UseMask("alice", 3, 0x8004);
    UseMask("bob", 4, 0x8004);
    // 0x8004 narrowed by 0x8000 leaves 0x8000. The role's mask is passed as a plain number, while
    // each user's mask is deciphered and written back under that user's name.
    XMLUserInfo::ApplyRoleRight("3", 0x8000);
    EXPECT_EQ(CAccountCipher::ReadMask("alice", XMLUserInfo::GetRight("alice")), 0x8000);
    XMLUserInfo::ApplyRoleRight("3", 65535);
    EXPECT_EQ(CAccountCipher::ReadMask("alice", XMLUserInfo::GetRight("alice")), 0x8000) << "never widened";
    EXPECT_EQ(CAccountCipher::ReadMask("bob", XMLUserInfo::GetRight("bob")), 0x8004) << "other roles untouched";
    XMLUserInfo::ApplyRoleRight("3", 0);
    const QString zero = XMLUserInfo::GetRight("alice");
    // ReadMask gives 0 for an empty value as well, so the stored text itself has to be checked to
    // see that the mask was written.
    EXPECT_FALSE(zero.isEmpty()) << "0 is stored enciphered like any value";
    EXPECT_EQ(CAccountCipher::ReadMask("alice", zero), 0);
}

TEST_F(UserFile, SetPasswordReportsWhatHappened)
{
    XMLUserInfo::AddUser(User("admin", 1));
    const std::string before = TempFolder::Read(UserPath());
    EXPECT_FALSE(XMLUserInfo::SetPassword("nobody", "X"));
    // A failed lookup must leave the file as it was.
    EXPECT_EQ(TempFolder::Read(UserPath()), before);
    EXPECT_TRUE(XMLUserInfo::SetPassword("admin", "ABCDEF0123456789"));
    EXPECT_EQ(XMLUserInfo::GetPassword("admin"), "ABCDEF0123456789");

    TempFolder::Write(UserPath(), "<UserInfo><MaxID value=\"1\"/><Users><User id=\"1\" name=\"admin\"/></Users></UserInfo>");
    // The attribute is not added when it is missing; the call reports failure instead.
    EXPECT_FALSE(XMLUserInfo::SetPassword("admin", "X")) << "a user without pwd";

    // A password that cannot be written is a failure, not a success.
    XMLUserInfo::SetPath(QString::fromStdString(folder.File("gone/userinfo.xml")));
    // The "gone" folder was not created, so there is no file to load and no place to write one.
    EXPECT_FALSE(XMLUserInfo::SetPassword("admin", "X"));
    // The two refusals before, an unknown user and a user without pwd, are told by the return
    // value alone and add no report.
    EXPECT_EQ(s_reports.size(), 1) << "the missing file is reported";
}

TEST_F(UserFile, LoginCheck)
{
    QString password;
    // Enciphered under the name the user logs in with, since CheckLogin deciphers with that name.
    ASSERT_TRUE(CAccountCipher::Encipher("admin", "open sesame", password));
    XMLUserInfo::AddUser(User("admin", 1, password));
    XMLUserInfo::AddUser(User("broken", 1, "not hex"));
    using Check = XMLUserInfo::LoginCheck;
    EXPECT_EQ(XMLUserInfo::CheckLogin("admin", "open sesame"), Check::Accepted);
    // The typed text is compared as it is, so a trailing space makes it wrong.
    EXPECT_EQ(XMLUserInfo::CheckLogin("admin", "open sesame "), Check::WrongPassword);
    // Names are case-sensitive here too, so "Admin" is unknown and its password is not looked at.
    EXPECT_EQ(XMLUserInfo::CheckLogin("Admin", "open sesame"), Check::UnknownUser);
    // A stored password that cannot be deciphered must not pass for an empty one, or an empty
    // input would log in.
    EXPECT_EQ(XMLUserInfo::CheckLogin("broken", ""), Check::WrongPassword);
}

TEST_F(UserFile, ADamagedFileIsKeptAndRefusesLogin)
{
    // Breaks off inside the User tag. The administrator is still visible in the text, and that is
    // what an overwrite would lose.
    const std::string damaged =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<UserInfo>\n    <MaxID value=\"2\" />\n    <Users>\n"
        "        <User id=\"1\" name=\"admin\" pwd=\"00\n";
    TempFolder::Write(UserPath(), damaged);

    XMLUserInfo startUp;   // what the data store does at start
    XMLUserInfo::AddUser(User("intruder", 1));
    // Each kind of change is tried once. The result is ignored here, since the comparison below
    // covers them all together.
    XMLUserInfo::SetPassword("admin", "ABCDEF0123456789");
    XMLUserInfo::ModifyUser("1", "x", 1, "", "", {});
    XMLUserInfo::DeleteUser("admin");
    XMLUserInfo::DeleteUsersOfRole("1");
    XMLUserInfo::ApplyRoleRight("1", 0);

    EXPECT_EQ(TempFolder::Read(UserPath()), damaged) << "byte for byte as it was";
    EXPECT_EQ(XMLUserInfo::CheckLogin("admin", "anything"), XMLUserInfo::LoginCheck::FileDamaged);
    // On a damaged file a user who is in the text counts as not existing. CheckLogin therefore
    // reports FileDamaged as a result of its own, not as an unknown user.
    EXPECT_FALSE(XMLUserInfo::IsUserExist("admin"));
    EXPECT_EQ(XMLUserInfo::FileProblem(), XMLUserInfo::DamagedFileMessage());
    EXPECT_TRUE(XMLUserInfo::FileProblem().contains("cannot be read"));
    ASSERT_FALSE(s_reports.isEmpty());
    // The damage is reported at start-up already, before any change is tried.
    EXPECT_EQ(s_reports.first(), XMLUserInfo::DamagedFileMessage());

    // The first-run wizard may still write a new file on purpose.
    XMLUserInfo::CreateXmlFile();
    // CreateXmlFile writes without looking at what is there, unlike the constructor, which left
    // the damaged file alone.
    EXPECT_TRUE(XMLUserInfo::FileProblem().isEmpty());
}

TEST_F(UserFile, AnEmptyFileHoldsNothingToLose)
{
    // A file of zero bytes holds no account, so it is treated like a missing one: the skeleton
    // replaces it and nothing is reported.
    TempFolder::Write(UserPath(), "");
    XMLUserInfo startUp;
    EXPECT_NE(TempFolder::Read(UserPath()).find("<Users />"), std::string::npos);
    EXPECT_TRUE(s_reports.isEmpty());
}

TEST_F(UserFile, FindElementRule)
{
    TiXmlDocument document;
    // The first User matches by element name but not by value, so the search passes over it with
    // its children and misses the nested b. X has another name, so it is searched inside, and the
    // b with id 2 is found.
    document.Parse("<R><User name=\"a\"><User name=\"b\"/></User><X><User name=\"b\" id=\"2\"/></X></R>");
    TiXmlElement* root = document.RootElement();
    EXPECT_EQ(XMLUserInfo::FindElement(nullptr, "User", "name", "a"), nullptr);
    TiXmlElement* found = XMLUserInfo::FindElement(root, "User", "name", "b");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(XMLUserInfo::GetAttribute(found, "id"), "2") << "a matching name is not searched inside";
    // An empty attribute name accepts any element of that name, so the first User in document
    // order is returned.
    EXPECT_EQ(XMLUserInfo::GetAttribute(XMLUserInfo::FindElement(root, "User", "", ""), "name"), "a");
    // A null element gives an empty string, so the result of FindElement can be passed straight in
    // without a check.
    EXPECT_EQ(XMLUserInfo::GetAttribute(nullptr, "id"), "");
}
