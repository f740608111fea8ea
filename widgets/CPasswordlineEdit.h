#pragma once
// Line edit that announces every focus-in.

#include <QLineEdit>

class CPasswordlineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CPasswordlineEdit(QWidget* parent = nullptr);

signals:
    void sig_focusIn();

protected:
    void focusInEvent(QFocusEvent* event) override;
};
