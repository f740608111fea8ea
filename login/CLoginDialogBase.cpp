/*
 * Routes the button, check box and mouse events of a login dialog to the fields object and the
 * drag helper, and turns an accepted login into the dialog's result. UseForm creates the fields
 * object, so it has to run before exec or a handler that uses it.
 */
#include "CLoginDialogBase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

CLoginDialogBase::~CLoginDialogBase() = default;

void CLoginDialogBase::UseForm(const CLoginFields::Widgets& widgets, QPushButton* close, QPushButton* login)
{
    m_fields = std::make_unique<CLoginFields>(widgets);
    connect(widgets.see, &QPushButton::clicked, this, &CLoginDialogBase::btnSee_click);
    connect(close, &QPushButton::clicked, this, &CLoginDialogBase::butclose_click);
    // setChecked does not emit clicked, so each box handler can change the other box without
    // starting the other handler.
    connect(widgets.autoLogin, &QCheckBox::clicked, this, &CLoginDialogBase::autologin_click);
    connect(widgets.remember, &QCheckBox::clicked, this, &CLoginDialogBase::remember_click);
    connect(login, &QPushButton::clicked, this, &CLoginDialogBase::butLogin_click);
    connect(widgets.password, &QLineEdit::returnPressed, this, &CLoginDialogBase::butLogin_click);
}

int CLoginDialogBase::exec()
{
    if (m_fields->AutoLoginTicked()) {
        butLogin_click();
        // The slot returns nothing, so this flag tells whether the attempt failed; its message has
        // then been shown and the dialog opens for another try.
        if (!m_fields->LoginFailed())
            return 1;
    }
    return QDialog::exec();
}

void CLoginDialogBase::btnSee_click() { m_fields->SeeToggled(); }
void CLoginDialogBase::butclose_click() { close(); }
void CLoginDialogBase::autologin_click() { m_fields->AutoLoginClicked(); }
void CLoginDialogBase::remember_click() { m_fields->RememberClicked(); }

void CLoginDialogBase::butLogin_click()
{
    if (!m_fields->LogIn())
        return;
    hide();
    accept();
}

void CLoginDialogBase::mousePressEvent(QMouseEvent* event) { m_drag.Press(event); }
void CLoginDialogBase::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }
void CLoginDialogBase::mouseReleaseEvent(QMouseEvent*) { m_drag.Stop(); }
void CLoginDialogBase::leaveEvent(QEvent*) { m_drag.Stop(); }
