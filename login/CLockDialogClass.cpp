/*
 * Lays out the screen lock: a caption with a password field, an error line and the OK button. A
 * layout stretches centralWidget over the form, but the parts inside it sit at fixed coordinates
 * and don't move when the form grows.
 */
#include "CLockDialogClass.h"

#include "CFormParts.h"

#include <QDialog>
#include <QHBoxLayout>

namespace Ui {

void CLockDialogClass::setupUi(QDialog* form)
{
    form->setObjectName(QStringLiteral("CLockDialogClass"));
    form->resize(340, 180);
    // The children sit at fixed places: the form keeps room for them inside the title dialog.
    form->setMinimumSize(310, 135);
    auto* horizontalLayout_2 = new QHBoxLayout(form);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    centralWidget = new QWidget(form);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    horizontalLayout_2->addWidget(centralWidget);

    // Coordinates count from centralWidget. The row ends at 30 + 271 = 301 and the button's bottom
    // is at 100 + 23 = 123, both within the minimum of 310 by 135.
    layoutWidget = CFormParts::Place<QWidget>(centralWidget, "layoutWidget", {30, 40, 271, 22});
    auto* horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    labPassword = CFormParts::Label(layoutWidget, "labPassword");
    linePassword = new QLineEdit(layoutWidget);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setEchoMode(QLineEdit::Password);
    horizontalLayout->addWidget(labPassword);
    // The field takes whatever width the caption leaves over.
    horizontalLayout->addWidget(linePassword, 1);
    labError = CFormParts::Place<QLabel>(centralWidget, "labError", {60, 70, 201, 20});
    labError->setStyleSheet(QStringLiteral("color:red;"));
    labError->setAlignment(Qt::AlignCenter);
    btnOk = CFormParts::Place<QPushButton>(centralWidget, "btnOk", {220, 100, 75, 23});
    btnOk->setFixedSize(75, 23);
    btnOk->setText(QStringLiteral("OK"));
}

}  // namespace Ui
