#pragma once
// A user as handed to the user file. Plain value; ids live only in the file.

#include <QMap>
#include <QString>

#include <cstdint>

struct USER_INFO {
    QString name;                  // the key by which pages and the login find the user
    QString pwd;                   // password, enciphered with the user name as prefix
    uint32_t roleID = 0;           // id of the user's role in the role file
    QString right;                 // menu rights, enciphered with the user name as prefix
    QString desc;
    QMap<QString, QString> chnl;   // "devId:channel" -> decimal sum of the channel right bits
};
