#pragma once
// A throw-away runtime tree: <root>/bin is the application folder, beside it Organization/ and
// whatever a test adds.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class TempTree {
public:
    TempTree() { QDir(m_dir.path()).mkpath("bin"); }

    QString Root() const { return m_dir.path(); }
    QString AppDir() const { return m_dir.path() + "/bin"; }
    QString Path(const QString& relative) const { return m_dir.path() + "/" + relative; }

    void MakeFolder(const QString& relative) const { QDir(m_dir.path()).mkpath(relative); }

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

private:
    QTemporaryDir m_dir;
};
