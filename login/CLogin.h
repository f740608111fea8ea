#pragma once
// The login dialog that guards the main window. With auto-login ticked and the remembered
// password still right, it logs in without being shown.

#include "CLoginClass.h"
#include "CLoginDialogBase.h"

#include <QPixmap>

class QVBoxLayout;

class CLogin : public CLoginDialogBase {
    Q_OBJECT
public:
    explicit CLogin(QWidget* parent = nullptr);
    ~CLogin() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void butForget_click();
    void lineUserName_Changed(const QString& text);
    void slot_HTTPS_Resp(int type, QByteArray bytearray);
    void slot_HTTPS_error();

private:
    Ui::CLoginClass ui;
    QPixmap m_background;
    QVBoxLayout* m_layout = nullptr;
};
