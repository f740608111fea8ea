#pragma once
// A runtime tree of a test's own: bin/, Organization/ with Config.ini, and the staged skin folders
// linked in, so that the grid finds its surroundings as in the product.

#include "SplitLayoutManager.h"
#include "testsupport/TempQtFolder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>

class TestTree {
public:
    // style: the skin number written to Config.ini; 0 writes no settings file.
    explicit TestTree(int style = 1, bool organisation = true)
    {
        m_folder.MakeFolder("bin");
        if (organisation) {
            m_folder.MakeFolder("Organization");
            if (style != 0)
                m_folder.Write("Organization/Config.ini", QString("[style]\nstyle=%1\n").arg(style).toUtf8());
        }
        const QString stage = QString::fromLocal8Bit(std::getenv("RURIVI_STAGE"));
        for (const char* skin : {"ResourcesBlank", "ResourcesWhite"})
            QFile::link(stage + "/" + skin, m_folder.Path(skin));
        SplitLayoutManager::ResetInstance(m_folder.Path("bin"));
    }
    ~TestTree() { SplitLayoutManager::ReleaseInstance(); }

    QString Path(const QString& relative) const { return m_folder.Path(relative); }
    QString SplitInfo() const { return m_folder.Path("Organization/SplitInfo.xml"); }
    void Write(const QString& relative, const QByteArray& content) const { m_folder.Write(relative, content); }
    QByteArray Read(const QString& relative) const { return m_folder.Read(relative); }

private:
    TempQtFolder m_folder;
};
