#pragma once
// userinfo.xml: the local users. Every operation loads the whole file, changes it and writes it
// back whole; nothing is kept between calls. Called from the GUI thread only.
//
// A file that exists but cannot be read is never replaced by an empty one: that would delete every
// account, the administrator's included. It is reported, kept as it is, and log-in is refused until
// it is repaired (or the first-run wizard writes a new one).

#include "USER_INFO.h"

#include <QMap>
#include <QString>

#include <cstdint>

class TiXmlElement;
class TiXmlNode;

class XMLUserInfo
{
public:
    enum class LoginCheck { Accepted, UnknownUser, WrongPassword, FileDamaged };

    // Makes sure the file exists: writes the skeleton when there is none.
    XMLUserInfo();
    virtual ~XMLUserInfo();

    // The file's path; the global context's user-file path unless one was set.
    static QString Path();
    static void SetPath(const QString& path);

    static void CreateXmlFile();
    static bool IsUserExist(const QString& name);
    static QString GetPassword(const QString& name);
    static QString GetRoleID(const QString& name);
    static QString GetUserID(const QString& name);
    static QString GetRight(const QString& name);
    static QString GetDesc(const QString& name);
    static void GetChannelRights(QMap<QString, QString>& rights, const QString& name);
    static bool SetPassword(const QString& name, const QString& password);
    static void AddUser(USER_INFO info);
    static void DeleteUser(const QString& name);
    static void DeleteUsersOfRole(const QString& roleId);
    static void ModifyUser(const QString& id, const QString& name, uint32_t roleId, const QString& desc,
                           const QString& right, const QMap<QString, QString>& rights);
    static void ModifyUserWithPassword(const QString& id, const QString& name, uint32_t roleId, const QString& password,
                                       const QString& desc, const QString& right, const QMap<QString, QString>& rights);
    static void ApplyRoleRight(const QString& roleId, int32_t roleMask);
    static bool GetUsersOfRole(QMap<QString, QString>& users, const QString& roleId);

    static TiXmlElement* FindElement(TiXmlNode* start, const char* element, const char* attribute, const char* value);
    static QString GetAttribute(const TiXmlElement* element, const char* attribute);

    // Empty while the file is readable or absent; otherwise the message to show.
    static QString FileProblem();
    static QString DamagedFileMessage();
    // The log-in test: the user must exist and the typed password match the stored one.
    static LoginCheck CheckLogin(const QString& name, const QString& typedPassword);

private:
    static void Modify(const QString& id, const QString& name, uint32_t roleId, const QString* password,
                       const QString& desc, const QString& right, const QMap<QString, QString>& rights);
    static QString UserAttribute(const QString& name, const char* attribute);
};
