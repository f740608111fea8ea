/*
 * Builds an upright login dialog in code and hands its widgets to the shared base. The
 * constructor's order matters: setupUi creates the widgets, UseForm copies their pointers and
 * connects them, and only then can Fields() be used to fill them.
 */
#include "CLoginPLV.h"

#include "CFormParts.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

CLoginPLV::CLoginPLV(QWidget* parent) : CLoginDialogBase(parent)
{
    setupUi();
    UseForm(m_fieldWidgets, butclose, butLogin);
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/loginPLVsheet.qss")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const CInitLanguage* language = CInitLanguage::GetInstance();
    label_2->setText(language->GetString("Login.Login"));
    butLogin->setText(language->GetString("Login.Login"));
    Fields().SetUp();
    setAttribute(Qt::WA_TranslucentBackground);
}

CLoginPLV::~CLoginPLV() = default;

void CLoginPLV::setupUi()
{
    setObjectName(QStringLiteral("CLoginPLV"));
    resize(380, 675);
    auto* gridLayout = new QGridLayout(this);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    centralWidget = new QWidget(this);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    gridLayout->addWidget(centralWidget, 0, 0);

    // Spans the full 380 pixels and is made before the title and the close button, so they lie on
    // top of it.
    widget = CFormParts::Place<QWidget>(centralWidget, "widget", {0, 0, 380, 41});
    label = CFormParts::Place<QLabel>(centralWidget, "label", {80, 50, 200, 200});
    label_2 = CFormParts::Place<QLabel>(centralWidget, "label_2", {80, 10, 201, 21});
    CLoginFields::Widgets& f = m_fieldWidgets;
    f.userName = CFormParts::Place<QLineEdit>(centralWidget, "lineUserName", {60, 260, 241, 41});
    f.password = CFormParts::Place<QLineEdit>(centralWidget, "linePassword", {60, 310, 241, 41});
    // Starts masked, to match the see button, which starts unchecked.
    f.password->setEchoMode(QLineEdit::Password);
    // Each icon shares the top left corner of its field and is made later, so it lies over it.
    // SetUp indents the text by an icon's width, here 41, to keep typing clear of it.
    f.userIcon = CFormParts::Place<QLabel>(centralWidget, "labUserName", {60, 260, 41, 41});
    f.passwordIcon = CFormParts::Place<QLabel>(centralWidget, "labPassword", {60, 310, 41, 41});
    f.remember = CFormParts::Place<QCheckBox>(centralWidget, "checkRemember", {60, 370, 151, 31});
    f.autoLogin = CFormParts::Place<QCheckBox>(centralWidget, "checkAutoLogin", {210, 370, 131, 31});
    butLogin = CFormParts::Place<QPushButton>(centralWidget, "butLogin", {70, 420, 211, 51});
    // Lies inside the right end of the password field: 274 + 20 = 294, short of the field's edge
    // at 60 + 241 = 301.
    f.see = CFormParts::Place<QPushButton>(centralWidget, "btnSee", {274, 320, 20, 20});
    butclose = CFormParts::Place<QPushButton>(centralWidget, "butclose", {350, 10, 23, 23});
}
