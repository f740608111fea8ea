/*
 * Locks the screen behind a password prompt that stays until the current user's password is given.
 * Two guards hold it open: eventFilter swallows Escape, and closeEvent refuses to close while
 * m_unlocked is false. The OK button has CScreenUnlock check the input, and only its Unlocked
 * result sets the flag and closes the dialog.
 */
#include "CLockDialog.h"

#include "CScreenUnlock.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"

#include <QCloseEvent>
#include <QDialog>
#include <QVBoxLayout>
#include <QKeyEvent>

CLockDialog::CLockDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* inner = new QDialog;
    ui.setupUi(inner);
    ContentLayout()->addWidget(inner);
    SetCloseVisible(false);
    const CInitLanguage* language = CInitLanguage::GetInstance();
    SetTitle(language->GetString("Main.Lock Screen"));
    installEventFilter(this);
    ui.linePassword->installEventFilter(this);
    // Escape from the button would otherwise reach the inner dialog and hide the form.
    inner->installEventFilter(this);
    m_inner = inner;
    setFocusPolicy(Qt::StrongFocus);
    ui.labPassword->setText(language->GetString("Main.Input password to unlock:"));
    connect(ui.btnOk, &QPushButton::clicked, this, &CLockDialog::slo_btnOk_click);
}

CLockDialog::~CLockDialog() = default;

// Returning true consumes the key press, so the watched object never sees it. Other keys and
// events take the base class's path.
bool CLockDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == this || watched == ui.linePassword || watched == m_inner) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return CTitleDialog::eventFilter(watched, event);
}

void CLockDialog::closeEvent(QCloseEvent* event)
{
    // Only the right password closes the lock; a close from the window manager is refused.
    if (!m_unlocked) {
        event->ignore();
        return;
    }
    CTitleDialog::closeEvent(event);
}

void CLockDialog::slo_btnOk_click()
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    // The checker is made anew for each click, so it works with the user who is current at that
    // moment.
    switch (CScreenUnlock(CGlobalContext::GetInstance()->CurrentUser).Check(ui.linePassword->text())) {
    case CScreenUnlock::Result::Empty:
        ui.labError->setText(language->GetString("Main.Please input password!"));
        break;
    case CScreenUnlock::Result::Invalid:
        ui.labError->setText(language->GetString("Main.Invalid Password!"));
        break;
    case CScreenUnlock::Result::Unlocked:
        // Must be set before close(), which calls closeEvent at once and would otherwise be
        // refused.
        m_unlocked = true;
        close();
        break;
    }
}
