/*
 * Keeps one path and one reader in function-local statics, built on first use, and looks texts up
 * through that reader.
 */
#include "TesselaLanguage.h"

#include "app/CIniFile.h"

#include <memory>

namespace tessela {
namespace {

QString& StoredPath()
{
    static QString path;
    return path;
}

std::unique_ptr<CIniFile>& Reader()
{
    static std::unique_ptr<CIniFile> reader;
    return reader;
}

}  // namespace

void SetLanguagePath(const QString& path)
{
    // The stored path doubles as the mark that a reader exists.
    if (!StoredPath().isEmpty() || path.isEmpty())
        return;
    StoredPath() = path;
    Reader() = std::make_unique<CIniFile>(path);
}

QString GetString(const QString& key)
{
    if (!Reader())
        return key;
    const QString text = Reader()->GetValue("String/" + key);
    return text.isEmpty() ? key : text;
}

}  // namespace tessela
