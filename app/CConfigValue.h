#pragma once
// Parse rules of Config.ini values, and the protected form of the secrets kept there.

#include <QString>
#include <QVariant>

class CConfigValue {
public:
    // True only for the exact text "true".
    static bool ToBool(const QVariant& value);
    // The whole text must be a decimal integer; otherwise 0.
    static int ToInt(const QVariant& value);
    // Leading blanks, an optional sign, then digits up to the first non-digit ("12abc" is 12).
    static int ToLeadingInt(const QVariant& value);
    // The stored text; a list (from a settings object of the caller's) is joined at ", ".
    static QString ToText(const QVariant& value);

    // One value of a settings file read as UTF-8 ("Group/Key"), always one text, commas and all;
    // invalid when the file or key is missing.
    static QVariant ReadSetting(const QString& file, const QString& key);

    // Secrets are stored as "enc:" followed by upper-case hex of the enciphered text.
    // Unprotect takes a value without that mark as clear text (files of earlier versions).
    static QString Protect(const QString& clearText);
    static QString Unprotect(const QString& storedText);
    static bool IsProtected(const QString& storedText);
};
