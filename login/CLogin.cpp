#include "CLogin.h"

#include "CForgotpwd.h"
#include "CSkinPixmap.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CSkinStyleSheet.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}  // namespace

CLogin::CLogin(QWidget* parent) : QDialog(parent)
{
    auto* form = new QWidget;
    ui.setupUi(form);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(form);
    m_fields = std::make_unique<CLoginFields>(CLoginFields::Widgets{
        ui.lineUserName, ui.linePassword, ui.labUserName, ui.labPassword, ui.checkRemember, ui.checkAutoLogin, ui.btnSee});
    if (CGlobalContext::GetInstance()->Style == 2)
        ui.butclose->move(710, 20);
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/loginsheet.qss")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    ui.butLogin->setText(Tr(LANGKEY("Login.Login")));
    ui.butForget->setText(Tr(LANGKEY("Login.Forget Password")));
    ui.butForget->hide();
    m_fields->SetUp();
    lineUserName_Changed(ui.lineUserName->text());
    setAttribute(Qt::WA_TranslucentBackground);
    m_background = CSkinPixmap::Load(QStringLiteral("/TabImages/bg.png"));
    if (!m_background.isNull())
        resize(m_background.size());
    ui.labImageCode->hide();
    ui.lineImageCode->hide();
    ui.lineImageCode->setPlaceholderText(Tr(LANGKEY("Enter image code")));

    connect(ui.btnSee, &QPushButton::clicked, this, &CLogin::btnSee_click);
    connect(ui.butclose, &QPushButton::clicked, this, &CLogin::butclose_click);
    connect(ui.checkAutoLogin, &QCheckBox::clicked, this, &CLogin::autologin_click);
    connect(ui.checkRemember, &QCheckBox::clicked, this, &CLogin::remember_click);
    connect(ui.butForget, &QPushButton::clicked, this, &CLogin::butForget_click);
    connect(ui.butLogin, &QPushButton::clicked, this, &CLogin::butLogin_click);
    connect(ui.linePassword, &QLineEdit::returnPressed, this, &CLogin::butLogin_click);
    connect(ui.lineUserName, &QLineEdit::textChanged, this, &CLogin::lineUserName_Changed);
}

CLogin::~CLogin() = default;

int CLogin::exec()
{
    if (m_fields->AutoLoginTicked()) {
        butLogin_click();
        if (!m_fields->LoginFailed())
            return 1;
    }
    return QDialog::exec();
}

void CLogin::btnSee_click() { m_fields->SeeToggled(); }
void CLogin::butclose_click() { close(); }
void CLogin::autologin_click() { m_fields->AutoLoginClicked(); }
void CLogin::remember_click() { m_fields->RememberClicked(); }
void CLogin::lineUserName_Changed(const QString&) { ui.butForget->hide(); }
void CLogin::slot_HTTPS_Resp(int, QByteArray) {}
void CLogin::slot_HTTPS_error() { ui.butLogin->setEnabled(true); }

void CLogin::butForget_click()
{
    CForgotpwd reset;
    reset.resize(541, 377);
    reset.setModal(true);
    reset.exec();
}

void CLogin::butLogin_click()
{
    if (!m_fields->LogIn())
        return;
    hide();
    accept();
}

void CLogin::mousePressEvent(QMouseEvent* event) { m_drag.Press(event); }
void CLogin::mouseMoveEvent(QMouseEvent* event) { m_drag.Move(this, event); }
void CLogin::mouseReleaseEvent(QMouseEvent*) { m_drag.Stop(); }
void CLogin::leaveEvent(QEvent*) { m_drag.Stop(); }

void CLogin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
