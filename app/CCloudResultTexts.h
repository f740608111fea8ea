#pragma once
// Texts of the result codes of the cloud account service.

#include <QString>

class CCloudResultTexts {
public:
    // The key of a code of the table, or nullptr.
    static const char* Key(int code);
    // The translated key, or for a code outside the table "<Unknow error>(<code>)".
    static QString Text(int code);
};
