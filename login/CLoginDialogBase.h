#pragma once
// What both login dialogs do alike: the fields with their remember and auto-login boxes, an exec
// that logs in without showing the dialog when auto-login is ticked and the remembered password is
// still right, the close and login buttons (Return in the password field logs in too), and moving
// the frameless dialog by any point.

#include "CLoginFields.h"
#include "CWindowDrag.h"

#include <QDialog>

#include <memory>

class QPushButton;

class CLoginDialogBase : public QDialog {
    Q_OBJECT
public:
    ~CLoginDialogBase() override;

    // 1 after a successful login (possibly without showing the dialog), 0 when closed without one.
    int exec() override;

protected:
    explicit CLoginDialogBase(QWidget* parent) : QDialog(parent) {}

    // Once the dialog's form is built: the fields, and the buttons connected.
    void UseForm(const CLoginFields::Widgets& widgets, QPushButton* close, QPushButton* login);
    CLoginFields& Fields() { return *m_fields; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void btnSee_click();
    void butclose_click();
    void autologin_click();
    void remember_click();
    void butLogin_click();

private:
    CWindowDrag m_drag;
    std::unique_ptr<CLoginFields> m_fields;
};
