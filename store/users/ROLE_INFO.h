#pragma once
// A role as handed to the role file. Plain value; ids live only in the file.

#include <QMap>
#include <QString>

struct ROLE_INFO {
    QString name;                  // the key by which pages find the role
    QString right;                 // menu rights, enciphered with the role name as prefix
    QString desc;
    QMap<QString, QString> chnl;   // "devId:channel" -> decimal sum of the channel right bits
};
