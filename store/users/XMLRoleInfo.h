#pragma once
// roleinfo.xml: the local roles. Like the user file, every operation loads the whole file and
// writes it back whole; a role change reaches into the user file (deleting a role deletes its
// users, rewriting its rights narrows theirs). Called from the GUI thread only.
//
// A file that exists but cannot be read is never replaced by an empty one; it is reported and kept.

#include "ROLE_INFO.h"

#include <QMap>
#include <QString>

class TiXmlElement;
class TiXmlNode;

class XMLRoleInfo
{
public:
    XMLRoleInfo() = delete;

    // The file's path; the global context's role-file path unless one was set.
    static QString Path();
    static void SetPath(const QString& path);

    static void CreateXmlFile();
    static bool GetRoleList(QMap<QString, QString>& roles);
    static QString GetRoleName(const QString& id);
    static QString GetRoleID(const QString& name);
    static QString GetDesc(const QString& name);
    static QString GetRight(const QString& name);
    static void GetChannelRights(QMap<QString, QString>& rights, const QString& name);
    static void AddRole(ROLE_INFO info);
    static void ModifyRole(const QString& id, const QString& name, const QString& desc, const QString& right,
                           const QMap<QString, QString>& rights);
    static void DeleteRole(const QString& name);
    static TiXmlElement* FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value);

    // Empty while the file is readable or absent; otherwise the message to show.
    static QString FileProblem();
    static QString DamagedFileMessage();

private:
    static QString RoleAttribute(const char* key, const QString& value, const char* attribute);
};
