#pragma once
// A second, upright login dialog with the same login, settings and automatic login as CLogin.
// Nothing in the client opens it.

#include "CLoginFields.h"
#include "CWindowDrag.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

class CLoginPLV : public QDialog {
    Q_OBJECT
public:
    explicit CLoginPLV(QWidget* parent = nullptr);
    ~CLoginPLV() override;

    int exec() override;

protected:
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
    void setupUi();

    QWidget* centralWidget = nullptr;
    QLineEdit* lineUserName = nullptr;
    QLineEdit* linePassword = nullptr;
    QLabel* labUserName = nullptr;
    QLabel* labPassword = nullptr;
    QCheckBox* checkRemember = nullptr;
    QCheckBox* checkAutoLogin = nullptr;
    QPushButton* butLogin = nullptr;
    QPushButton* btnSee = nullptr;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    QPushButton* butclose = nullptr;
    QLabel* label_2 = nullptr;

    CWindowDrag m_drag;
    std::unique_ptr<CLoginFields> m_fields;
};
