#pragma once
// The login dialog that guards the main window. With auto-login ticked and the remembered
// password still right, it logs in without being shown.

#include "CLoginClass.h"
#include "CLoginFields.h"
#include "CWindowDrag.h"

#include <QDialog>
#include <QPixmap>

#include <memory>

class QVBoxLayout;

class CLogin : public QDialog {
    Q_OBJECT
public:
    explicit CLogin(QWidget* parent = nullptr);
    ~CLogin() override;

    // 1 after a successful login (possibly without showing the dialog), 0 when closed without one.
    int exec() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void btnSee_click();
    void butclose_click();
    void butForget_click();
    void autologin_click();
    void remember_click();
    void butLogin_click();
    void lineUserName_Changed(const QString& text);
    void slot_HTTPS_Resp(int type, QByteArray bytearray);
    void slot_HTTPS_error();

private:
    Ui::CLoginClass ui;
    CWindowDrag m_drag;
    QPixmap m_background;
    QVBoxLayout* m_layout = nullptr;
    std::unique_ptr<CLoginFields> m_fields;
};
