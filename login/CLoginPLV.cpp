#include "CLoginPLV.h"

#include "CFormParts.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"

#include <QGridLayout>

CLoginPLV::CLoginPLV(QWidget* parent) : QDialog(parent)
{
    setupUi();
    m_fields = std::make_unique<CLoginFields>(CLoginFields::Widgets{
        lineUserName, linePassword, labUserName, labPassword, checkRemember, checkAutoLogin, btnSee});
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/loginPLVsheet.qss")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const CInitLanguage* language = CInitLanguage::GetInstance();
    label_2->setText(language->GetString("Login.Login"));
    butLogin->setText(language->GetString("Login.Login"));
    m_fields->SetUp();
    setAttribute(Qt::WA_TranslucentBackground);

    connect(btnSee, &QPushButton::clicked, this, &CLoginPLV::btnSee_click);
    connect(butclose, &QPushButton::clicked, this, &CLoginPLV::butclose_click);
    connect(checkAutoLogin, &QCheckBox::clicked, this, &CLoginPLV::autologin_click);
    connect(checkRemember, &QCheckBox::clicked, this, &CLoginPLV::remember_click);
    connect(butLogin, &QPushButton::clicked, this, &CLoginPLV::butLogin_click);
    connect(linePassword, &QLineEdit::returnPressed, this, &CLoginPLV::butLogin_click);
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

    widget = CFormParts::Place<QWidget>(centralWidget, "widget", {0, 0, 380, 41});
    label = CFormParts::Place<QLabel>(centralWidget, "label", {80, 50, 200, 200});
    label_2 = CFormParts::Place<QLabel>(centralWidget, "label_2", {80, 10, 201, 21});
    lineUserName = CFormParts::Place<QLineEdit>(centralWidget, "lineUserName", {60, 260, 241, 41});
    linePassword = CFormParts::Place<QLineEdit>(centralWidget, "linePassword", {60, 310, 241, 41});
    linePassword->setEchoMode(QLineEdit::Password);
    labUserName = CFormParts::Place<QLabel>(centralWidget, "labUserName", {60, 260, 41, 41});
    labPassword = CFormParts::Place<QLabel>(centralWidget, "labPassword", {60, 310, 41, 41});
    checkRemember = CFormParts::Place<QCheckBox>(centralWidget, "checkRemember", {60, 370, 151, 31});
    checkAutoLogin = CFormParts::Place<QCheckBox>(centralWidget, "checkAutoLogin", {210, 370, 131, 31});
    butLogin = CFormParts::Place<QPushButton>(centralWidget, "butLogin", {70, 420, 211, 51});
    btnSee = CFormParts::Place<QPushButton>(centralWidget, "btnSee", {274, 320, 20, 20});
    butclose = CFormParts::Place<QPushButton>(centralWidget, "butclose", {350, 10, 23, 23});
}

int CLoginPLV::exec()
{
    if (m_fields->AutoLoginTicked()) {
        butLogin_click();
        if (!m_fields->LoginFailed())
            return 1;
    }
    return QDialog::exec();
}

void CLoginPLV::btnSee_click() { m_fields->SeeToggled(); }
void CLoginPLV::butclose_click() { close(); }
void CLoginPLV::autologin_click() { m_fields->AutoLoginClicked(); }
void CLoginPLV::remember_click() { m_fields->RememberClicked(); }

void CLoginPLV::butLogin_click()
{
    if (!m_fields->LogIn())
        return;
    hide();
    accept();
}

void CLoginPLV::mousePressEvent(QMouseEvent* event) { m_drag.Press(event); }
void CLoginPLV::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }
void CLoginPLV::mouseReleaseEvent(QMouseEvent*) { m_drag.Stop(); }
void CLoginPLV::leaveEvent(QEvent*) { m_drag.Stop(); }
