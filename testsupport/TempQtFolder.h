#pragma once
// A temporary folder seen through Qt: paths relative to a base folder inside it, contents as bytes.

#include "testsupport/TempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class TempQtFolder
{
public:
    // base: the folder inside the temporary one that relative paths start from (created); empty for the root.
    explicit TempQtFolder(const QString& base = QString())
        : m_root(QString::fromStdString(m_folder.Root())), m_base(base.isEmpty() ? m_root : m_root + "/" + base)
    {
        QDir().mkpath(m_base);
    }

    QString Root() const { return m_root; }
    QString Base() const { return m_base; }
    QString Path(const QString& relative) const { return m_base + "/" + relative; }

    void MakeFolder(const QString& relative) const { QDir(m_base).mkpath(relative); }

    // Creates the folders the file lies in.
    void Write(const QString& relative, const QByteArray& content) const
    {
        const QString path = Path(relative);
        QDir().mkpath(path.section('/', 0, -2));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

    QByteArray Read(const QString& relative) const
    {
        QFile file(Path(relative));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    bool Exists(const QString& relative) const { return QFile::exists(Path(relative)); }

private:
    TempFolder m_folder;
    QString m_root;
    QString m_base;
};
