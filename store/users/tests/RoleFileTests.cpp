/*
 * Runs the role store on real files and follows its effects into the user store. Users refer to
 * their role by id, so narrowing a role or deleting it has to change the user file too. Masks are
 * enciphered under the name of the role or user they belong to, which is why the helpers pair each
 * mask with its owner. A damaged role file must stop all of this before the users are touched.
 */
#include "AccountFixture.h"
#include "CAccountCipher.h"

namespace {

// The right goes into the file as given, so tests that only compare text can pass any value; tests
// that need a readable mask pass one made by Mask.
ROLE_INFO Role(const QString& name, const QString& right = "0123456789ABCDEF", const QMap<QString, QString>& chnl = {})
{
    ROLE_INFO info;
    info.name = name;
    info.right = right;
    info.desc = name + " role";
    info.chnl = chnl;
    return info;
}

// A mask reads back only with a name as long as the owner's, so the owner has to be the role or
// user that will hold it.
QString Mask(const QString& owner, int32_t mask)
{
    QString stored;
    CAccountCipher::WriteMask(owner, mask, stored);
    return stored;
}

}  // namespace

class RoleFile : public AccountFixture {
protected:
    void AddUser(const QString& name, uint32_t roleId, int32_t mask)
    {
        USER_INFO user;
        user.name = name;
        user.roleID = roleId;
        // Enciphered under the user's own name, because UserMask reads it back with that name.
        user.right = Mask(name, mask);
        XMLUserInfo::AddUser(user);
    }
    int32_t UserMask(const QString& name) { return CAccountCipher::ReadMask(name, XMLUserInfo::GetRight(name)); }
};

TEST_F(RoleFile, SkeletonAndSeveralRolesPrintAsTinyXmlPrintsThem)
{
    XMLRoleInfo::CreateXmlFile();
    EXPECT_EQ(TempFolder::Read(RolePath()),
              Golden("roleinfo_skeleton.xml"));
    XMLRoleInfo::AddRole(Role("admin"));
    XMLRoleInfo::AddRole(Role("operators", "AAAAAAAAAAAAAAAA", {{"12:0", "3"}, {"12:1", "1"}}));
    EXPECT_EQ(TempFolder::Read(RolePath()),
              Golden("roleinfo_several.xml"));
    EXPECT_EQ(XMLRoleInfo::GetRoleID("operators"), "2");
    EXPECT_EQ(XMLRoleInfo::GetRoleName("1"), "admin");
    EXPECT_EQ(XMLRoleInfo::GetDesc("operators"), "operators role");
    EXPECT_EQ(XMLRoleInfo::GetRight("admin"), "0123456789ABCDEF");
    // The entry already in the map has to survive: channel rights are added to what the caller
    // passes in, not put in its place.
    QMap<QString, QString> rights{{"1:0", "8"}};
    XMLRoleInfo::GetChannelRights(rights, "operators");
    EXPECT_EQ(rights, (QMap<QString, QString>{{"1:0", "8"}, {"12:0", "3"}, {"12:1", "1"}}));
}

TEST_F(RoleFile, IdsOnlyGrowAndTheListSkipsGaps)
{
    for (const char* name : {"r1", "r2", "r3"})
        XMLRoleInfo::AddRole(Role(name));   // the first add writes the skeleton itself
    // Deleting r2 leaves the counter at 3, so the next role gets 4. Reusing 2 would hand the new
    // role any user still carrying that id.
    XMLRoleInfo::DeleteRole("r2");
    QMap<QString, QString> roles;
    ASSERT_TRUE(XMLRoleInfo::GetRoleList(roles));
    EXPECT_EQ(roles, (QMap<QString, QString>{{"1", "r1"}, {"3", "r3"}}));
    XMLRoleInfo::AddRole(Role("r4"));
    EXPECT_EQ(XMLRoleInfo::GetRoleID("r4"), "4");

    TempFolder::Write(RolePath(), "<RoleInfo><MaxID value=\"2\"/><Roles><Role id=\"1\"/><Role id=\"2\" name=\"b\"/>"
                                  "<Role id=\"2\" name=\"B\"/></Roles></RoleInfo>");
    roles.clear();
    ASSERT_TRUE(XMLRoleInfo::GetRoleList(roles));
    // Two roles share id 2; the first in the file wins, so "b" is listed and "B" is not.
    EXPECT_EQ(roles, (QMap<QString, QString>{{"2", "b"}})) << "a role without name is left out";
    EXPECT_EQ(XMLRoleInfo::GetRoleName("1"), "");
}

TEST_F(RoleFile, ARoleChangeNarrowsItsUsersAndNeverWidensThem)
{
    XMLRoleInfo::AddRole(Role("staff", Mask("staff", 65535)));
    XMLRoleInfo::AddRole(Role("other", Mask("other", 65535)));
    // Both users start with the bits 0x8000 and 0x0004. Only ann has role 1, so ben shows whether
    // a change spills over to another role.
    AddUser("ann", 1, 0x8004);
    AddUser("ben", 2, 0x8004);

    XMLRoleInfo::ModifyRole("1", "staff", "d", Mask("staff", 0x8000), {{"3:0", "1"}});
    // The user keeps the bits that both masks have: 0x8004 and 0x8000 leave 0x8000. The full mask
    // 0xFFFF given next cannot bring 0x0004 back.
    EXPECT_EQ(UserMask("ann"), 0x8000);
    EXPECT_EQ(UserMask("ben"), 0x8004);
    XMLRoleInfo::ModifyRole("1", "staff", "d", Mask("staff", 65535), {});
    EXPECT_EQ(UserMask("ann"), 0x8000) << "widening the role leaves the user as narrowed";

    // Renamed: the id stays, so the users keep their role.
    XMLRoleInfo::ModifyRole("1", "crew", "renamed", Mask("crew", 65535), {});
    EXPECT_EQ(XMLRoleInfo::GetRoleID("crew"), "1");
    EXPECT_EQ(XMLRoleInfo::GetDesc("crew"), "renamed");
    EXPECT_EQ(XMLUserInfo::GetRoleID("ann"), "1");
    QMap<QString, QString> rights;
    XMLRoleInfo::GetChannelRights(rights, "crew");
    // The "3:0" right was dropped by the later calls with an empty map: ModifyRole replaces the
    // channel rights as a whole.
    EXPECT_TRUE(rights.isEmpty());

    // Rights enciphered under a name of another length cannot be read: the users lose every right.
    XMLRoleInfo::ModifyRole("1", "crew", "d", Mask("a much longer name", 65535), {});
    // The name is counted off by the length of "crew", four characters, which leaves letters
    // before the digits. The role's mask then reads as 0 and takes every bit from ann.
    EXPECT_EQ(UserMask("ann"), 0);
}

TEST_F(RoleFile, DeletingARoleDeletesItsUsersFirst)
{
    XMLRoleInfo::AddRole(Role("staff"));
    XMLRoleInfo::AddRole(Role("other"));
    AddUser("ann", 1, 1);
    AddUser("ben", 2, 1);
    AddUser("cat", 1, 1);

    // The user file knows the role by its id only, so the id has to be looked up from the name
    // while the role is still in its file.
    XMLRoleInfo::DeleteRole("staff");
    EXPECT_FALSE(XMLUserInfo::IsUserExist("ann"));
    EXPECT_FALSE(XMLUserInfo::IsUserExist("cat"));
    EXPECT_TRUE(XMLUserInfo::IsUserExist("ben"));
    EXPECT_EQ(XMLRoleInfo::GetRoleID("staff"), "");

    // A name that matches no role removes nobody, not even users with an empty role id.
    TempFolder::Write(UserPath(), "<UserInfo><MaxID value=\"2\"/><Users><User id=\"1\" name=\"x\" roleID=\"\"/>"
                                  "<User id=\"2\" name=\"y\" roleID=\"2\"/></Users></UserInfo>");
    // GetRoleID answers an unknown name with "", and x has exactly that as role id. Passing it on
    // unchecked would delete x.
    XMLRoleInfo::DeleteRole("nobody");
    EXPECT_TRUE(XMLUserInfo::IsUserExist("x"));
    EXPECT_TRUE(XMLUserInfo::IsUserExist("y"));
    EXPECT_EQ(XMLRoleInfo::GetRoleID("other"), "2");
}

TEST_F(RoleFile, ADamagedFileIsKept)
{
    // Broken off inside the Role tag, so no role can be read although the name is visible in the
    // text.
    const std::string damaged = "<RoleInfo><MaxID value=\"1\"/><Roles><Role id=\"1\" name=\"admin\"";
    TempFolder::Write(RolePath(), damaged);
    AddUser("ann", 1, 0x8004);
    XMLRoleInfo::AddRole(Role("new"));
    // A mask of 0 would strip ann of all rights if the change got as far as the user file.
    XMLRoleInfo::ModifyRole("1", "admin", "", Mask("admin", 0), {});
    XMLRoleInfo::DeleteRole("admin");
    EXPECT_EQ(TempFolder::Read(RolePath()), damaged);
    EXPECT_EQ(UserMask("ann"), 0x8004) << "nothing reached the users";
    EXPECT_TRUE(XMLUserInfo::IsUserExist("ann"));
    QMap<QString, QString> roles;
    // The false result tells a damaged file from one that simply has no roles; the map alone would
    // look the same.
    EXPECT_FALSE(XMLRoleInfo::GetRoleList(roles));
    EXPECT_EQ(XMLRoleInfo::FileProblem(), XMLRoleInfo::DamagedFileMessage());
    EXPECT_TRUE(s_reports.contains(XMLRoleInfo::DamagedFileMessage()));
}
