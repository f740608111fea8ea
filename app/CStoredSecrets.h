#pragma once
// Whether a folder holds values enciphered with the key of its Cipher.ini: the users' passwords and
// rights and the roles' rights (attributes of whole hexadecimal blocks), the remembered login password
// and the security answers of Config.ini, and the protected values ("enc:") of Config.ini and data.xml.
// A new key would leave all of them unreadable.

#include <QString>

class CStoredSecrets {
public:
    static bool Present(const QString& folder);
};
