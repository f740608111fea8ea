/*
 * Sets up the login window and paints its background picture. The constructor builds the form,
 * hands its input widgets to CLoginDialogBase through UseForm and then adds what is particular to
 * this window: style sheet, frameless translucent window, texts and hidden extras. The window
 * takes its size from the picture if one could be loaded.
 */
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

CLogin::CLogin(QWidget* parent) : CLoginDialogBase(parent)
{
    auto* form = new QWidget;
    ui.setupUi(form);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(form);
    // Has to follow setupUi, since the pointers passed here are null before it.
    UseForm({ui.lineUserName, ui.linePassword, ui.labUserName, ui.labPassword, ui.checkRemember, ui.checkAutoLogin,
             ui.btnSee},
            ui.butclose, ui.butLogin);
    // In style 2 the close button sits ten pixels further left and lower than the form's default
    // of 720, 10.
    if (CGlobalContext::GetInstance()->Style == 2)
        ui.butclose->move(710, 20);
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/loginsheet.qss")));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    ui.butLogin->setText(Tr(LANGKEY("Login.Login")));
    ui.butForget->setText(Tr(LANGKEY("Login.Forget Password")));
    ui.butForget->hide();
    Fields().SetUp();
    // The signal is connected only further down, so the slot is called once by hand for the name
    // already in the field.
    lineUserName_Changed(ui.lineUserName->text());
    setAttribute(Qt::WA_TranslucentBackground);
    m_background = CSkinPixmap::Load(QStringLiteral("/TabImages/bg.png"));
    // A picture that failed to load has no size, and the window then keeps the one it has.
    if (!m_background.isNull())
        resize(m_background.size());
    ui.labImageCode->hide();
    ui.lineImageCode->hide();
    ui.lineImageCode->setPlaceholderText(Tr(LANGKEY("Enter image code")));

    connect(ui.butForget, &QPushButton::clicked, this, &CLogin::butForget_click);
    connect(ui.lineUserName, &QLineEdit::textChanged, this, &CLogin::lineUserName_Changed);
}

CLogin::~CLogin() = default;

void CLogin::lineUserName_Changed(const QString&) { ui.butForget->hide(); }
void CLogin::slot_HTTPS_Resp(int, QByteArray) {}
void CLogin::slot_HTTPS_error() { ui.butLogin->setEnabled(true); }

void CLogin::butForget_click()
{
    CForgotpwd reset;
    reset.resize(541, 377);
    reset.setModal(true);
    // Blocks until the reset dialog is closed; its result is not used here.
    reset.exec();
}

void CLogin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
