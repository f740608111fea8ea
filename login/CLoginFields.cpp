/*
 * Fills the login widgets from the language table, the skin pictures and Config.ini, and passes
 * what they hold to a login session. The widgets are borrowed pointers read afresh at each
 * attempt. SetUp loads the remembered state, a click on either box then adjusts the other, and
 * LogIn shows the session's message itself, leaving its caller just the verdict.
 */
#include "CLoginFields.h"

#include "CAccountCipher.h"
#include "CLoginMessage.h"
#include "CLoginSession.h"
#include "CLoginSettings.h"
#include "app/CSkinPictures.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CLoginFields::CLoginFields(const Widgets& widgets) : m_widgets(widgets) {}

void CLoginFields::SetUp()
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    m_widgets.autoLogin->setText(language->GetString("Login.Auto Login"));
    m_widgets.remember->setText(language->GetString("Login.Remember Password"));
    m_widgets.password->setTextMargins(m_widgets.userIcon->width(), 0, 0, 0);
    m_widgets.userName->setTextMargins(m_widgets.passwordIcon->width(), 0, 0, 0);
    const CGlobalContext* context = CGlobalContext::GetInstance();
    const int frame = context->Style == 1 ? 0 : 3;
    m_widgets.userIcon->setPixmap(CSkinPictures::SplitPixmapH(context->ResourcePath + "/TabImages/UserName.png", 4, frame));
    m_widgets.passwordIcon->setPixmap(CSkinPictures::SplitPixmapH(context->ResourcePath + "/TabImages/Password.png", 4, frame));
    ReadRemembered();
    // A button that is not checkable reports unchecked at every click, and SeeToggled could not
    // show the password.
    m_widgets.see->setCheckable(true);
}

void CLoginFields::ReadRemembered()
{
    const CLoginSettings ini(CGlobalContext::GetInstance()->ConfigPath());
    m_widgets.userName->setText(ini.Text(QStringLiteral("Login/User")));
    if (ini.IsTrue(QStringLiteral("Login/RemeberPW"))) {
        m_widgets.remember->setChecked(true);
        QString password;
        // The cipher takes the user name as well, so the name field is filled first. If
        // deciphering fails, the password field is left as it was and the remember box stays
        // ticked.
        if (CAccountCipher::Decipher(m_widgets.userName->text(), ini.Text(QStringLiteral("Login/PW")), password))
            m_widgets.password->setText(password);
    }
    if (ini.IsTrue(QStringLiteral("Login/AutoLogin")))
        m_widgets.autoLogin->setChecked(true);
}

bool CLoginFields::AutoLoginTicked() const
{
    return m_widgets.autoLogin->isChecked();
}

bool CLoginFields::LogIn()
{
    CLoginSession session(*CGlobalContext::GetInstance(), *COrgDataStore::GetInstance());
    const CLoginSession::Attempt attempt{m_widgets.userName->text(), m_widgets.password->text(),
                                         m_widgets.remember->isChecked(), m_widgets.autoLogin->isChecked()};
    if (session.LogIn(attempt) != CLoginSession::Outcome::Accepted) {
        m_loginFailed = true;
        CLoginMessage::Show(session.Problem());
        return false;
    }
    // An accepted login can carry a warning too, which does not change the result.
    if (!session.Notice().isEmpty())
        CLoginMessage::Show(session.Notice());
    return true;
}

void CLoginFields::SeeToggled()
{
    m_widgets.password->setEchoMode(m_widgets.see->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void CLoginFields::AutoLoginClicked()
{
    // Auto-login takes the password back from Config.ini, so it needs the remember box ticked as
    // well.
    if (m_widgets.autoLogin->isChecked())
        m_widgets.remember->setChecked(true);
}

void CLoginFields::RememberClicked()
{
    // Without a kept password there is nothing to log in with at the next start, so auto-login
    // goes too.
    if (!m_widgets.remember->isChecked())
        m_widgets.autoLogin->setChecked(false);
}
