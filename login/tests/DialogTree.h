#pragma once
// The login tree made the program's own: the global context that the dialogs reach points at
// the temporary organisation folder and at the staged skin of a style. Modal boxes that open are
// read and answered by a watcher.

#include "LoginTree.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <functional>

class DialogTree : public LoginTree {
protected:
    void SetUp() override
    {
        LoginTree::SetUp();
        CGlobalContext* program = CGlobalContext::GetInstance();
        m_saved = {program->OrgPath, program->UserInfoPath, program->RoleInfoPath, program->ViewInfoPath,
                   program->ResourcePath, program->QssPath, program->Style};
        program->OrgPath = context->OrgPath;
        program->UserInfoPath = context->UserInfoPath;
        program->RoleInfoPath = context->RoleInfoPath;
        program->ViewInfoPath = context->ViewInfoPath;
        UseSkin(1);
    }
    void TearDown() override
    {
        CGlobalContext* program = CGlobalContext::GetInstance();
        program->OrgPath = m_saved.org;
        program->UserInfoPath = m_saved.users;
        program->RoleInfoPath = m_saved.roles;
        program->ViewInfoPath = m_saved.views;
        program->ResourcePath = m_saved.skin;
        program->QssPath = m_saved.qss;
        program->Style = m_saved.style;
        program->CurrentUser.clear();
        program->ChannelRights.clear();
        LoginTree::TearDown();
    }

    static CGlobalContext& Program() { return *CGlobalContext::GetInstance(); }

    static void UseSkin(int style)
    {
        const QString skin = QString::fromLocal8Bit(qgetenv("RURIVI_STAGE")) +
                             (style == 1 ? QStringLiteral("/ResourcesBlank") : QStringLiteral("/ResourcesWhite"));
        Program().Style = style;
        Program().ResourcePath = skin;
        Program().QssPath = skin + QStringLiteral("/Qss");
    }

    // Every modal dialog that is not `except` is read (its label texts) and accepted, until the
    // watcher goes; `onOther` runs for each turn in which no such dialog is open.
    class ModalWatcher {
    public:
        explicit ModalWatcher(QStringList* texts, std::function<void()> onOther = {}, const QWidget* except = nullptr)
        {
            QObject::connect(&m_timer, &QTimer::timeout, [=] {
                auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (modal && modal != except && modal->isVisible()) {
                    QStringList labels;
                    for (const QLabel* label : modal->findChildren<QLabel*>())
                        if (!label->text().isEmpty())
                            labels << label->text();
                    *texts << labels.join('|');
                    modal->accept();
                } else if (onOther) {
                    onOther();
                }
            });
            m_timer.start(20);
        }

    private:
        QTimer m_timer;
    };

private:
    struct Saved {
        QString org, users, roles, views, skin, qss;
        int style;
    } m_saved;
};
