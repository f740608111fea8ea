/*
 * Lists the translation files of the Language folder and looks texts up in the chosen one.
 * SetRootPath builds the list and forgets any earlier choice, so SetLanguage has to follow it
 * before GetString can translate. m_current is the position of the loaded entry, while
 * GetLanguageIndex searches the list again by the name last asked for.
 */
#include "app/CInitLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "app/CAppFolder.h"

CInitLanguage* CInitLanguage::GetInstance()
{
    static CInitLanguage* instance = new CInitLanguage;   // lives until the process ends
    return instance;
}

CInitLanguage::~CInitLanguage() = default;

bool CInitLanguage::SetRootPath(const QString& path)
{
    m_root = path.isEmpty() ? CAppFolder::Path() : path;
    m_languages.clear();
    m_current = -1;   // positions of the old list mean nothing now
    m_file.reset();
    QDir folder(m_root);
    if (!folder.cd(QStringLiteral("../Language")))
        return true;
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*ini")},
                                                     QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        QSettings info(file.absoluteFilePath(), QSettings::IniFormat);
        info.setIniCodec("UTF-8");
        const QString language = info.value(QStringLiteral("Info/Language")).toString();
        // A file without Info/Language has no name to be chosen by, so it is left out of the list.
        if (language.isEmpty())
            continue;
        m_languages.append({m_root + QStringLiteral("/../Language/") + file.fileName(), language,
                            info.value(QStringLiteral("Info/Author")).toString()});
    }
    return true;
}

bool CInitLanguage::SetLanguage(const QString& name)
{
    m_languageName = name;
    for (int i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].language == name) {
            m_current = i;
            // CIniFile reads the whole file here, so later lookups need no disk access.
            m_file = std::make_unique<CIniFile>(m_languages[i].path);
            break;
        }
    }
    return m_current >= 0;
}

QString CInitLanguage::GetString(const QString& key) const
{
    if (!m_file)
        return key;
    const QString text = m_file->GetValue(QStringLiteral("String/") + key);
    // An empty translation counts as missing, so the caller gets the key itself.
    return text.isEmpty() ? key : text;
}

int CInitLanguage::GetLanguageIndex() const
{
    for (int i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].language == m_languageName)
            return i;
    // 0 also stands for an unknown name or an empty list, so it does not prove that an entry
    // exists.
    return 0;
}

QString CInitLanguage::GetLanguageFile() const
{
    return m_current >= 0 ? m_languages[m_current].path : QString();
}

QString CInitLanguage::GetLanguagePath() const
{
    return GetLanguageFile();
}
