/*
 * Runs a cloud login from the form to its answer. Construction builds the form and fills it from
 * the remembered account; Login then checks the fields, saves what is to be remembered, locks the
 * panel behind the busy indicator, starts the timer and sends the message. EndWaiting undoes the
 * lock, called either by the derived panel when an answer arrives or by NoAnswer when the timer
 * runs out. Locking and unlocking must stay paired, since the whole panel is disabled in between.
 */
#include "CCloudLoginPanel.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <string>

#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "CDevicesWidget.h"
#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "app/PasswordCipher.h"
#include "widgets/CWaitingDialog.h"

using devices_text::GetString;

namespace {

constexpr int kIconWidth = 41;

// Asks for one piece of a picture split in four: index 0 when Style is 1, index 3 for every other
// style.
QPixmap TabIcon(const char* picture)
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    return CSkinPictures::SplitPixmapH(context->ResourcePath + QString::fromLatin1(picture), 4,
                                       context->Style == 1 ? 0 : 3);
}

// The codec has to be set before the first value is read or written, or names outside ASCII would
// not survive in the file. Returning the pointer lets callers chain beginGroup.
QSettings* OpenConfig(QSettings& settings)
{
    settings.setIniCodec("UTF-8");
    return &settings;
}

}  // namespace

CCloudLoginPanel::CCloudLoginPanel(QWidget* parent, const char* group, unsigned loginMsg)
    : QWidget(parent), m_group(QString::fromLatin1(group)), m_loginMsg(loginMsg)
{
    BuildForm();
    m_waiting = new CWaitingDialog(m_form);
    m_waiting->setGeometry(200, 130, 80, 80);
    // Over the remember boxes: there only while a login waits.
    m_waiting->hide();
    ReadSettings();
    // Single shot, so one unanswered login gives one notice; Login starts it anew for the next
    // attempt.
    m_answerBound.setSingleShot(true);
    m_answerBound.setInterval(kAnswerBoundMs);
    connect(&m_answerBound, &QTimer::timeout, this, &CCloudLoginPanel::NoAnswer);
}

void CCloudLoginPanel::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("widget"));
    m_form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_form->setFixedSize(511, 331);
    outer->addWidget(m_form);
    QFont large = font();
    large.setPointSize(12);
    lineUserName = new QLineEdit(m_form);
    lineUserName->setObjectName(QStringLiteral("lineUserName"));
    lineUserName->setGeometry(130, 10, 241, 41);
    lineUserName->setFont(large);
    // The icon lies over the left end of the field, at the same x of 130. It is created after the
    // field and so stacked above it; the text margin set below makes typing start beside the icon,
    // near x 171.
    auto* labUserName = new QLabel(m_form);
    labUserName->setGeometry(130, 10, kIconWidth, 41);
    labUserName->setPixmap(TabIcon("/TabImages/UserName.png"));
    labUserName->setAlignment(Qt::AlignCenter);
    linePassword = new QLineEdit(m_form);
    linePassword->setObjectName(QStringLiteral("linePassword"));
    linePassword->setGeometry(130, 60, 241, 41);
    linePassword->setEchoMode(QLineEdit::Password);
    auto* labPassword = new QLabel(m_form);
    labPassword->setGeometry(130, 60, kIconWidth, 41);
    labPassword->setPixmap(TabIcon("/TabImages/Password.png"));
    labPassword->setAlignment(Qt::AlignCenter);
    for (QLineEdit* edit : {lineUserName, linePassword})
        edit->setTextMargins(kIconWidth, 0, 0, 0);
    checkRemember = new QCheckBox(GetString("Device.Remember Username"), m_form);
    checkRemember->setGeometry(130, 120, 151, 31);
    checkAutoLogin = new QCheckBox(GetString("Device.Remember Password"), m_form);
    checkAutoLogin->setGeometry(280, 120, 151, 31);
    butLogin = new QPushButton(GetString("Login.Login"), m_form);
    butLogin->setObjectName(QStringLiteral("butLogin"));
    butLogin->setGeometry(150, 210, 211, 51);
}

void CCloudLoginPanel::ReadSettings()
{
    QSettings settings(CGlobalContext::GetInstance()->ConfigPath(), QSettings::IniFormat);
    OpenConfig(settings)->beginGroup(m_group);
    const bool rememberUser = settings.value(QStringLiteral("IsRememberUser")).toInt() != 0;
    const QString user = settings.value(QStringLiteral("StrRememberUser")).toString();
    const bool rememberPassword = settings.value(QStringLiteral("IsRememberPass")).toInt() != 0;
    const QString stored = settings.value(QStringLiteral("StrRememberPass")).toString();
    checkRemember->setChecked(rememberUser);
    checkAutoLogin->setChecked(rememberPassword);
    if (rememberUser)
        lineUserName->setText(user);
    if (!rememberPassword || stored.isEmpty())
        return;
    // Two hex digits make one byte, plus one for the terminator: 64 digits would need 33 bytes.
    // The array starts zeroed and the call is told one byte less, so the text stays terminated.
    char plain[kMaxCipherHexDigits / 2 + 1] = {};
    const QByteArray hex = stored.toUtf8();
    // Deciphering takes the user name from the settings, not from the field, which stays empty
    // when only the password is remembered. A value that cannot be deciphered is shown as it was
    // stored.
    if (DecryptPassword(hex.constData(), plain, user.toUtf8().constData(), sizeof plain - 1))
        linePassword->setText(QString::fromUtf8(plain));
    else
        linePassword->setText(stored);
}

bool CCloudLoginPanel::WriteSettings()
{
    const QByteArray user = lineUserName->text().toUtf8(), password = linePassword->text().toUtf8();
    // Stays empty when the password box is not ticked, so saving then overwrites a password
    // remembered earlier.
    QString cipher;
    if (checkAutoLogin->isChecked()) {
        // What the next start could not decipher would come back as hex text in the password field.
        if (EncipheredHexLength(size_t(user.size() + password.size())) > kMaxCipherHexDigits)
            return false;
        std::string hex(EncipheredHexLength(size_t(user.size() + password.size())), '\0');
        if (!EncryptPassword(password.constData(), &hex[0], user.constData(), hex.size()))
            return false;
        cipher = QString::fromStdString(hex);
    }
    QSettings settings(CGlobalContext::GetInstance()->ConfigPath(), QSettings::IniFormat);
    OpenConfig(settings)->beginGroup(m_group);
    settings.setValue(QStringLiteral("IsRememberUser"), checkRemember->isChecked() ? 1 : 0);
    // Written even when the user box is not ticked, because ReadSettings needs the name to
    // decipher the password; IsRememberUser alone decides whether the field is filled.
    settings.setValue(QStringLiteral("StrRememberUser"), lineUserName->text());
    settings.setValue(QStringLiteral("IsRememberPass"), checkAutoLogin->isChecked() ? 1 : 0);
    settings.setValue(QStringLiteral("StrRememberPass"), cipher);
    return true;
}

void CCloudLoginPanel::Login()
{
    if (lineUserName->text().isEmpty())
        return CDevicesWidget::Inform(GetString("Account cannot be empty, please enter"));
    if (linePassword->text().isEmpty())
        return CDevicesWidget::Inform(GetString("Password cannot be empty, please enter"));
    if (!WriteSettings())
        return CDevicesWidget::Inform(GetString("Device.The account and password are too long to be remembered!"));
    m_waiting->SetDisplayedWhenStopped(true);
    m_waiting->StartAnimation();
    m_waiting->show();
    m_waiting->raise();
    setEnabled(false);
    // Started before the message goes out: should the answer arrive during the send, EndWaiting
    // finds a running timer to stop, and no late timeout follows a finished login.
    m_answerBound.start();
    CDevicesMainWindow::SendNotify(m_loginMsg, lineUserName->text(), linePassword->text());
}

void CCloudLoginPanel::EndWaiting()
{
    m_answerBound.stop();
    m_waiting->StopAnimation();
    m_waiting->SetDisplayedWhenStopped(false);
    m_waiting->hide();
    setEnabled(true);
}

void CCloudLoginPanel::NoAnswer()
{
    // The panel is released first, so it is usable again whatever the notice does.
    EndWaiting();
    CDevicesWidget::Inform(GetString("Device.The cloud service did not answer the login!"));
}
