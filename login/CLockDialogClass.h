#pragma once
// The form of the screen lock.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QDialog;

namespace Ui {

class CLockDialogClass {
public:
    void setupUi(QDialog* form);

    QWidget* centralWidget = nullptr;
    QWidget* layoutWidget = nullptr;
    QLabel* labPassword = nullptr;
    QLineEdit* linePassword = nullptr;
    QLabel* labError = nullptr;
    QPushButton* btnOk = nullptr;
};

}  // namespace Ui
