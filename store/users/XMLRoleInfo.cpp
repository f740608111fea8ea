/*
 * Keeps the local roles in an XML file and carries role changes over to the users who hold them.
 * The operations parse the file into a document of their own, so the path is the one piece of
 * state shared between calls. Lookups end in RoleAttribute, and changes end in a single save of
 * the whole document. Deleting a role or changing its rights touches the user file first and the
 * role file second.
 */
#include "XMLRoleInfo.h"

#include "CAccountCipher.h"
#include "CAccountXml.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

#include <tinyxml.h>

#include <cstring>

namespace {

QString g_path;
// A separate flag marks the path as set, so even an empty path given to SetPath is not replaced by
// the global context's.
bool g_pathSet = false;

using Load = CAccountXml::LoadResult;

Load LoadRoles(TiXmlDocument& document)
{
    return CAccountXml::Load(document, XMLRoleInfo::Path());
}

}  // namespace

// The global context is asked once, on first use. A later change of its RoleInfoPath goes
// unnoticed; SetPath is the way to switch files.
QString XMLRoleInfo::Path()
{
    if (!g_pathSet) {
        g_path = CGlobalContext::GetInstance()->RoleInfoPath;
        g_pathSet = true;
    }
    return g_path;
}

void XMLRoleInfo::SetPath(const QString& path)
{
    g_path = path;
    g_pathSet = true;
}

// Makes no check for a file already at the path; that decision is the caller's.
void XMLRoleInfo::CreateXmlFile()
{
    TiXmlDocument document;
    CAccountXml::BuildSkeleton(document, "RoleInfo", "Roles");
    CAccountXml::Save(document, Path());
}

// Adds to the given map without clearing it, and leaves out roles that have no name attribute.
// True means that the file was loaded, even if it holds no roles.
bool XMLRoleInfo::GetRoleList(QMap<QString, QString>& roles)
{
    TiXmlDocument document;
    if (LoadRoles(document) != Load::Loaded)
        return false;
    for (TiXmlElement* role : CAccountXml::RecordsById(document, "Role"))
        if (const char* name = role->Attribute("name"))
            roles.insert(CAccountXml::Attribute(role, "id"), QString::fromUtf8(name));
    return true;
}

// An unloadable file, an unknown role and an absent attribute all give an empty text, so the
// caller cannot tell them apart.
QString XMLRoleInfo::RoleAttribute(const char* key, const QString& value, const char* attribute)
{
    TiXmlDocument document;
    if (LoadRoles(document) != Load::Loaded)
        return QString();
    return CAccountXml::Attribute(CAccountXml::FindRecord(document, "Role", key, value), attribute);
}

QString XMLRoleInfo::GetRoleName(const QString& id) { return RoleAttribute("id", id, "name"); }
QString XMLRoleInfo::GetRoleID(const QString& name) { return RoleAttribute("name", name, "id"); }
QString XMLRoleInfo::GetDesc(const QString& name) { return RoleAttribute("name", name, "desc"); }
QString XMLRoleInfo::GetRight(const QString& name) { return RoleAttribute("name", name, "right"); }

void XMLRoleInfo::GetChannelRights(QMap<QString, QString>& rights, const QString& name)
{
    TiXmlDocument document;
    if (LoadRoles(document) != Load::Loaded)
        return;
    if (TiXmlElement* role = CAccountXml::FindRecord(document, "Role", "name", name))
        CAccountXml::ReadChannelRights(role, rights, false);
}

void XMLRoleInfo::AddRole(ROLE_INFO info)
{
    TiXmlDocument document;
    TiXmlElement* roles = CAccountXml::OpenListForAdding(document, Path(), "RoleInfo", "Roles", DamagedFileMessage);
    if (!roles)
        return;
    auto* role = new TiXmlElement("Role");
    roles->LinkEndChild(role);
    // NextId raises MaxID in this same document, so the save at the end stores the counter and the
    // role together.
    role->SetAttribute("id", CAccountXml::Utf8(CAccountXml::NextId(document)));
    role->SetAttribute("name", CAccountXml::Utf8(info.name));
    role->SetAttribute("right", CAccountXml::Utf8(info.right));
    role->SetAttribute("desc", CAccountXml::Utf8(info.desc));
    CAccountXml::WriteChannelRights(role, info.chnl);
    CAccountXml::Save(document, Path());
}

// The right must be enciphered with the new name as prefix, because it is deciphered with that
// name to get the mask for the users. If that fails the mask is 0, and the users of the role lose
// all their menu rights.
void XMLRoleInfo::ModifyRole(const QString& id, const QString& name, const QString& desc, const QString& right,
                             const QMap<QString, QString>& rights)
{
    TiXmlDocument document;
    if (LoadRoles(document) != Load::Loaded)
        return;
    TiXmlElement* role = CAccountXml::FindRecord(document, "Role", "id", id);
    // With an unknown id the file is written back as it was read, and the users are left alone.
    if (!role) {
        CAccountXml::Save(document, Path());
        return;
    }
    // Replaces values in place, so an attribute the role lacks is not added. Meeting the id
    // attribute is what triggers the narrowing of the users.
    for (TiXmlAttribute* a = role->FirstAttribute(); a; a = a->Next()) {
        const char* n = a->Name();
        if (std::strcmp(n, "name") == 0) {
            a->SetValue(CAccountXml::Utf8(name));
        } else if (std::strcmp(n, "desc") == 0) {
            a->SetValue(CAccountXml::Utf8(desc));
        } else if (std::strcmp(n, "right") == 0) {
            a->SetValue(CAccountXml::Utf8(right));
        } else if (std::strcmp(n, "id") == 0) {
            // The users of the role are narrowed before the role file is written.
            XMLUserInfo::ApplyRoleRight(QString::fromUtf8(a->Value()), CAccountCipher::ReadMask(name, right));
        }
    }
    CAccountXml::WriteChannelRights(role, rights);
    CAccountXml::Save(document, Path());
}

void XMLRoleInfo::DeleteRole(const QString& name)
{
    // The users go first because their role id can be looked up only while the role is still in
    // the file. A name that matches no role gives an empty id, which selects no users.
    XMLUserInfo::DeleteUsersOfRole(GetRoleID(name));
    CAccountXml::RemoveRecord(Path(), "Role", "name", name);
}

TiXmlElement* XMLRoleInfo::FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value)
{
    return CAccountXml::FindElement(start, element, attribute, value);
}

QString XMLRoleInfo::FileProblem()
{
    return CAccountXml::FileProblem(Path(), DamagedFileMessage);
}

QString XMLRoleInfo::DamagedFileMessage()
{
    return CInitLanguage::GetInstance()
        ->GetString("User.The role file %1 cannot be read. It is kept as it is and roles cannot be changed until it is repaired.")
        .arg(Path());
}
