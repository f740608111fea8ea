#pragma once
// Language files and translation. Every text shown is named by a key, a context and a text
// joined by a dot ("Main.new Tab"); the current language file's group String maps keys to texts,
// and a key without a translation is shown as it is.

#include <QList>
#include <QString>

#include <memory>

#include "app/CIniFile.h"

// Marks a literal as a translation key where it is not passed to GetString directly, so that
// the key collector (scripts/langkeys.py) finds it.
#define LANGKEY(key) key

class CInitLanguage {
public:
    struct Entry {
        QString path;
        QString language;
        QString author;
    };

    // The manager, made on the first call (at start-up, before other threads exist).
    static CInitLanguage* GetInstance();

    CInitLanguage() = default;
    virtual ~CInitLanguage();
    CInitLanguage(const CInitLanguage&) = delete;
    CInitLanguage& operator=(const CInitLanguage&) = delete;

    // Lists the language files of "../Language" beside `path` (empty: the application folder).
    bool SetRootPath(const QString& path);
    // Makes the first language of that exact name current; true when a language is current.
    bool SetLanguage(const QString& name);

    // Thread-safe after start-up: the list and the map are only read.
    QString GetString(const QString& key) const;
    QString GetString(const char* key) const { return GetString(QString::fromUtf8(key)); }

    int GetLanguageIndex() const;
    QString GetLanguageFile() const;
    QString GetLanguagePath() const;
    const QList<Entry>& Languages() const { return m_languages; }

private:
    QString m_root;
    QString m_languageName;
    QList<Entry> m_languages;
    int m_current = -1;
    std::unique_ptr<CIniFile> m_file;
};
