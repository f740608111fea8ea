/*
 * Places the widgets of the login window at fixed coordinates on centralWidget, which a layout
 * stretches over the form. Several of them overlap on purpose of position, and there the order of
 * creation matters: siblings created later are drawn on top.
 */
#include "CLoginClass.h"

#include "CFormParts.h"

#include <QHBoxLayout>

namespace Ui {

void CLoginClass::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("CLoginClass"));
    form->resize(754, 461);
    auto* horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    centralWidget = new QWidget(form);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    centralWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontalLayout->addWidget(centralWidget);

    lineUserName = CFormParts::Place<QLineEdit>(centralWidget, "lineUserName", {260, 130, 241, 41});
    QFont font = lineUserName->font();
    font.setPointSize(12);
    lineUserName->setFont(font);
    linePassword = CFormParts::Place<QLineEdit>(centralWidget, "linePassword", {260, 180, 241, 41});
    linePassword->setEchoMode(QLineEdit::Password);
    // Keeps selected text from being dragged out of the password field.
    linePassword->setDragEnabled(false);
    // Both labels share the top left corner of their field and cover its first 41 pixels, so they
    // must be created after the fields.
    labUserName = CFormParts::Place<QLabel>(centralWidget, "labUserName", {260, 130, 41, 41});
    labPassword = CFormParts::Place<QLabel>(centralWidget, "labPassword", {260, 180, 41, 41});
    checkRemember = CFormParts::Place<QCheckBox>(centralWidget, "checkRemember", {260, 240, 151, 31});
    checkAutoLogin = CFormParts::Place<QCheckBox>(centralWidget, "checkAutoLogin", {410, 240, 131, 31});
    butForget = CFormParts::Place<QPushButton>(centralWidget, "butForget", {320, 420, 131, 23});
    butclose = CFormParts::Place<QPushButton>(centralWidget, "butclose", {720, 10, 23, 23});
    labImageCode = CFormParts::Place<QLabel>(centralWidget, "labImageCode", {520, 130, 121, 41});
    labImageCode->setScaledContents(true);
    lineImageCode = CFormParts::Place<QLineEdit>(centralWidget, "lineImageCode", {520, 190, 121, 31});
    // Lies inside the right end of the password field, from 474 to 494 where the field ends at
    // 501.
    btnSee = CFormParts::Place<QPushButton>(centralWidget, "btnSee", {474, 190, 20, 20});
    widget = CFormParts::Place<QWidget>(centralWidget, "widget", {280, 330, 211, 51});
    // Its coordinates count from widget, so on centralWidget it starts at 280 + 3 = 283 and 330 +
    // 3 = 333.
    butLogin = CFormParts::Place<QPushButton>(widget, "butLogin", {3, 3, 205, 45});
}

}  // namespace Ui
