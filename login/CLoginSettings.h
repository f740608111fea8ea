#pragma once
// Config.ini as the login dialogs read and write it (UTF-8). Flags are written as the files
// have always held them: "true", and "flase" for false; a reader tests for "true" only.

#include <QSettings>
#include <QString>
#include <QVariant>

#include "app/CConfigIniBytes.h"

class CLoginSettings {
public:
    explicit CLoginSettings(const QString& configPath);

    static QString Flag(bool on);

    QString Text(const QString& key) const;   // "Group/Key"; empty when missing
    bool IsTrue(const QString& key) const;
    void Set(const QString& key, const QVariant& value);
    void Remove(const QString& key);
    // Writes the changes out; false when there is no file to write or the write failed.
    bool Save();

    QString Path() const { return m_path; }

private:
    QString m_path;
    CConfigIniBytes m_unchanged;   // made before and ended after the settings object, which writes at its end
    QSettings m_settings;
};
