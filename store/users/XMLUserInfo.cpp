/*
 * Keeps the local users in an XML file and answers log-in attempts from it. The operations parse
 * the file afresh into a local document, so a change made by one call is seen by the next once it
 * is saved, and the path is the state they share. Passwords and rights travel through here as
 * enciphered text; CheckLogin and ApplyRoleRight are where their content matters. The role class
 * calls DeleteUsersOfRole and ApplyRoleRight to keep the users in step with their roles.
 */
#include "XMLUserInfo.h"

#include "CAccountCipher.h"
#include "CAccountXml.h"
#include "CStoreReport.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

#include <tinyxml.h>

#include <cstring>

namespace {

QString g_path;
// Tells a path that was set, even an empty one, from one still to be fetched from the global
// context.
bool g_pathSet = false;

using Load = CAccountXml::LoadResult;

Load LoadUsers(TiXmlDocument& document)
{
    return CAccountXml::Load(document, XMLUserInfo::Path());
}

// An empty role id names no role: "no such role" must never select users (a role deleted by a
// name that matches nothing would otherwise take every user without a role id with it).
bool BelongsToRole(const TiXmlElement* user, const QString& roleId)
{
    // Ids are compared as text, so a user with roleID "03" does not belong to role "3". A user
    // without the attribute belongs to no role.
    const char* value = user->Attribute("roleID");
    return !roleId.isEmpty() && value && QString::fromUtf8(value) == roleId;
}

}  // namespace

// Constructing an object prepares the file: a missing or empty one is replaced by the skeleton, a
// damaged one is reported and left as it is.
XMLUserInfo::XMLUserInfo()
{
    TiXmlDocument document;
    const Load loaded = LoadUsers(document);
    if (loaded == Load::Missing)
        CreateXmlFile();
    else if (loaded == Load::Damaged)
        CStoreReport::Report(DamagedFileMessage());
}

XMLUserInfo::~XMLUserInfo() = default;

// Takes the global context's path on first use and keeps it from then on, so SetPath has to come
// before the first operation to affect them all.
QString XMLUserInfo::Path()
{
    if (!g_pathSet) {
        g_path = CGlobalContext::GetInstance()->UserInfoPath;
        g_pathSet = true;
    }
    return g_path;
}

void XMLUserInfo::SetPath(const QString& path)
{
    g_path = path;
    g_pathSet = true;
}

// Starts from the skeleton without looking at what the path holds. The constructor calls it after
// Load has found nothing to lose.
void XMLUserInfo::CreateXmlFile()
{
    TiXmlDocument document;
    CAccountXml::BuildSkeleton(document, "UserInfo", "Users");
    CAccountXml::Save(document, Path());
}

// Also false when the file cannot be loaded, so false alone does not prove that the name is free.
bool XMLUserInfo::IsUserExist(const QString& name)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded || !document.RootElement())
        return false;
    return CAccountXml::FindRecord(document, "User", "name", name) != nullptr;
}

// Parses the whole file for a single attribute. An empty result can mean an unloadable file, an
// unknown user or an absent attribute.
QString XMLUserInfo::UserAttribute(const QString& name, const char* attribute)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return QString();
    return CAccountXml::Attribute(CAccountXml::FindRecord(document, "User", "name", name), attribute);
}

QString XMLUserInfo::GetPassword(const QString& name) { return UserAttribute(name, "pwd"); }
QString XMLUserInfo::GetRoleID(const QString& name) { return UserAttribute(name, "roleID"); }
QString XMLUserInfo::GetUserID(const QString& name) { return UserAttribute(name, "id"); }
QString XMLUserInfo::GetRight(const QString& name) { return UserAttribute(name, "right"); }
QString XMLUserInfo::GetDesc(const QString& name) { return UserAttribute(name, "desc"); }

void XMLUserInfo::GetChannelRights(QMap<QString, QString>& rights, const QString& name)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return;
    // Entries already in the map stay unless the user has the same channel key, in which case the
    // user's value wins.
    if (TiXmlElement* user = CAccountXml::FindRecord(document, "User", "name", name))
        CAccountXml::ReadChannelRights(user, rights, true);
}

// The password is stored as it is given, so the caller must have enciphered it with the user's
// name as prefix.
bool XMLUserInfo::SetPassword(const QString& name, const QString& password)
{
    TiXmlDocument document;
    if (CAccountXml::Load(document, Path()) != Load::Loaded) {
        CStoreReport::Report(CInitLanguage::GetInstance()->GetString("Failed to open resource file in Chinese path"));
        return false;
    }
    TiXmlElement* user = CAccountXml::FindRecord(document, "User", "name", name);
    // A user record without a pwd attribute is refused, and the file is not written.
    if (!user || !user->Attribute("pwd"))
        return false;
    user->SetAttribute("pwd", CAccountXml::Utf8(password));
    // A password that did not reach the disk is a failure, not a success.
    return CAccountXml::Save(document, Path());
}

// Does not look for an existing user of the same name. Lookups by name stop at the first match in
// document order, so a second one would stay hidden behind it; IsUserExist is there to ask
// beforehand.
void XMLUserInfo::AddUser(USER_INFO info)
{
    TiXmlDocument document;
    TiXmlElement* users = CAccountXml::OpenListForAdding(document, Path(), "UserInfo", "Users", DamagedFileMessage);
    if (!users)
        return;
    auto* user = new TiXmlElement("User");
    users->LinkEndChild(user);
    // The raised MaxID and the new user sit in the same document and reach the disk in the same
    // save.
    user->SetAttribute("id", CAccountXml::Utf8(CAccountXml::NextId(document)));
    user->SetAttribute("name", CAccountXml::Utf8(info.name));
    user->SetAttribute("pwd", CAccountXml::Utf8(info.pwd));
    user->SetAttribute("roleID", CAccountXml::Utf8(QString::number(info.roleID)));
    user->SetAttribute("right", CAccountXml::Utf8(info.right));
    user->SetAttribute("desc", CAccountXml::Utf8(info.desc));
    CAccountXml::WriteChannelRights(user, info.chnl);
    CAccountXml::Save(document, Path());
}

void XMLUserInfo::DeleteUser(const QString& name)
{
    CAccountXml::RemoveRecord(Path(), "User", "name", name);
}

// RecordsById gathers the users before the first one is removed, so deleting an element does not
// disturb the loop. The file is written back even when no user matched.
void XMLUserInfo::DeleteUsersOfRole(const QString& roleId)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return;
    for (TiXmlElement* user : CAccountXml::RecordsById(document, "User"))
        if (BelongsToRole(user, roleId))
            user->Parent()->RemoveChild(user);
    CAccountXml::Save(document, Path());
}

void XMLUserInfo::ModifyUser(const QString& id, const QString& name, uint32_t roleId, const QString& desc,
                             const QString& right, const QMap<QString, QString>& rights)
{
    // A null password leaves the stored one untouched. That one is enciphered with the user's name
    // as prefix, so a caller that changes the name needs the variant with a password, enciphered
    // anew.
    Modify(id, name, roleId, nullptr, desc, right, rights);
}

void XMLUserInfo::ModifyUserWithPassword(const QString& id, const QString& name, uint32_t roleId,
                                         const QString& password, const QString& desc, const QString& right,
                                         const QMap<QString, QString>& rights)
{
    Modify(id, name, roleId, &password, desc, right, rights);
}

void XMLUserInfo::Modify(const QString& id, const QString& name, uint32_t roleId, const QString* password,
                         const QString& desc, const QString& right, const QMap<QString, QString>& rights)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return;
    // The user is found by id and not by name, which is what allows the name itself to be changed.
    TiXmlElement* user = CAccountXml::FindRecord(document, "User", "id", id);
    if (!user) {
        // An unknown id changes nothing; the file is written back as it was read.
        CAccountXml::Save(document, Path());
        return;
    }
    // Only attributes the element has are replaced; none is added.
    for (TiXmlAttribute* a = user->FirstAttribute(); a; a = a->Next()) {
        const char* n = a->Name();
        if (std::strcmp(n, "name") == 0)
            a->SetValue(CAccountXml::Utf8(name));
        else if (std::strcmp(n, "roleID") == 0)
            a->SetValue(CAccountXml::Utf8(QString::number(roleId)));
        else if (std::strcmp(n, "desc") == 0)
            a->SetValue(CAccountXml::Utf8(desc));
        else if (std::strcmp(n, "right") == 0)
            a->SetValue(CAccountXml::Utf8(right));
        else if (password && std::strcmp(n, "pwd") == 0)
            a->SetValue(CAccountXml::Utf8(*password));
    }
    // The channel rights are replaced as a whole, so channels absent from the map are lost to the
    // user.
    CAccountXml::WriteChannelRights(user, rights);
    CAccountXml::Save(document, Path());
}

// Takes away from the users of the role whatever menu rights the role does not have. Bits are
// removed and not added, so widening the role again later does not give a user back what was lost
// here.
void XMLUserInfo::ApplyRoleRight(const QString& roleId, int32_t roleMask)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return;
    for (TiXmlElement* user : CAccountXml::RecordsById(document, "User")) {
        if (!BelongsToRole(user, roleId))
            continue;
        const QString name = GetAttribute(user, "name");
        // A user mask of 0xA000 under a role mask of 0xC000 becomes 0x8000, stored as the
        // enciphered text "32768". The user's own name is the prefix here, not the role's.
        const int32_t narrowed = CAccountCipher::ReadMask(name, GetAttribute(user, "right")) & roleMask;
        QString stored;
        // A name too long to encipher keeps no rights rather than its old, wider ones.
        if (!CAccountCipher::WriteMask(name, narrowed, stored))
            stored.clear();
        // Written in both cases, so that an empty text replaces the old right when enciphering was
        // refused.
        user->SetAttribute("right", CAccountXml::Utf8(stored));
    }
    CAccountXml::Save(document, Path());
}

// Adds id and name pairs to the given map without clearing it. True means that the file was
// loaded, even if no user has the role.
bool XMLUserInfo::GetUsersOfRole(QMap<QString, QString>& users, const QString& roleId)
{
    TiXmlDocument document;
    if (LoadUsers(document) != Load::Loaded)
        return false;
    for (TiXmlElement* user : CAccountXml::RecordsById(document, "User"))
        if (BelongsToRole(user, roleId))
            users.insert(GetAttribute(user, "id"), GetAttribute(user, "name"));
    return true;
}

TiXmlElement* XMLUserInfo::FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value)
{
    return CAccountXml::FindElement(start, element, attribute, value);
}

QString XMLUserInfo::GetAttribute(const TiXmlElement* element, const char* attribute)
{
    return CAccountXml::Attribute(element, attribute);
}

QString XMLUserInfo::FileProblem()
{
    return CAccountXml::FileProblem(Path(), DamagedFileMessage);
}

QString XMLUserInfo::DamagedFileMessage()
{
    return CInitLanguage::GetInstance()
        ->GetString("User.The user file %1 cannot be read. It is kept as it is and log-in is refused until it is repaired.")
        .arg(Path());
}

// A damaged file gets its own result so that the caller can explain the refusal instead of blaming
// the name. A missing file has no users and therefore counts as an unknown user.
XMLUserInfo::LoginCheck XMLUserInfo::CheckLogin(const QString& name, const QString& typedPassword)
{
    TiXmlDocument document;
    const Load loaded = LoadUsers(document);
    if (loaded == Load::Damaged)
        return LoginCheck::FileDamaged;
    // Names are compared byte for byte, so "Anna" does not find "anna".
    TiXmlElement* user = loaded == Load::Loaded ? CAccountXml::FindRecord(document, "User", "name", name) : nullptr;
    if (!user)
        return LoginCheck::UnknownUser;
    // The typed password goes in as plain text, with the name as the prefix under which the stored
    // one was enciphered.
    return CAccountCipher::PasswordMatches(name, GetAttribute(user, "pwd"), typedPassword) ? LoginCheck::Accepted
                                                                                            : LoginCheck::WrongPassword;
}
