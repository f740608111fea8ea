/*
 * Points the global context at a temporary skin folder for the lifetime of one object and puts the
 * former values back afterwards. A widget that reads its skin while being built must therefore be
 * created after this object, and any sheet it needs must be written before that.
 */
#pragma once
// A temporary skin folder with its Qss folder, made the global context's skin while it lives.

#include <QString>

#include "app/CGlobalContext.h"
#include "testsupport/TempQtFolder.h"

class TestSkin {
public:
    explicit TestSkin(int style = 1) : m_folder(QStringLiteral("ResourcesBlank"))
    {
        m_folder.MakeFolder(QStringLiteral("Qss"));
        CGlobalContext* context = CGlobalContext::GetInstance();
        // Saved before the first overwrite, so nested instances unwind correctly as long as they
        // end in reverse order.
        m_saved = {context->Style, context->ResourcePath, context->QssPath};
        context->Style = style;
        context->ResourcePath = m_folder.Base();
        context->QssPath = m_folder.Path(QStringLiteral("Qss"));
    }
    ~TestSkin()
    {
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->Style = m_saved.style;
        context->ResourcePath = m_saved.resources;
        context->QssPath = m_saved.qss;
    }

    QString Folder() const { return m_folder.Base(); }
    void Write(const QString& relative, const QByteArray& content) const { m_folder.Write(relative, content); }

private:
    struct Saved {
        int style;
        QString resources;
        QString qss;
    };
    // Members are destroyed after the destructor body, so the context has already stopped naming
    // this folder when it goes.
    TempQtFolder m_folder;
    Saved m_saved;
};
