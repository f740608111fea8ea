/*
 * Drives the rows for a new password: captions, allowed characters, strength bars and error texts,
 * with the rules themselves left to CPasswordRules. The grade is kept from the last GradeChanged
 * call and Check uses it as it stands, so GradeChanged must run on each change of the password
 * text.
 */
#include "CPasswordFields.h"

#include "CPasswordRules.h"
#include "app/CInitLanguage.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

CPasswordFields::CPasswordFields(const CFormParts::PasswordRows& rows, QObject* owner) : m_rows(rows)
{
    const CInitLanguage* language = CInitLanguage::GetInstance();
    m_rows.labPassword->setText(language->GetString("Login.Password"));
    m_rows.labSrtength->setText(language->GetString("Login.Password Strengrh"));
    m_rows.labConfirm->setText(language->GetString("Login.Comfirm Password"));
    // One validator serves both fields; this class is no QObject, so the owner deletes it.
    auto* validator = new QRegularExpressionValidator(QRegularExpression(CPasswordRules::ValidatorPattern()), owner);
    for (QLineEdit* edit : {m_rows.linePassword, m_rows.lineConfirm}) {
        edit->setValidator(validator);
        edit->setMaxLength(CPasswordRules::MaxLength());
    }
    m_rows.labError1->hide();
    m_rows.labError2->hide();
    for (QLabel* bar : m_rows.labGrade)
        bar->setStyleSheet(CPasswordRules::UnlitStyle());
}

void CPasswordFields::GradeChanged(const QString& text)
{
    m_grade = CPasswordRules::Grade(text);
    for (int i = 0; i < CPasswordRules::kBars; ++i)
        m_rows.labGrade[i]->setStyleSheet(CPasswordRules::BarStyle(i, m_grade));
}

bool CPasswordFields::Check() const
{
    const auto verdict = CPasswordRules::Check(m_rows.linePassword->text(), m_rows.lineConfirm->text(), m_grade);
    if (verdict.Accepted())
        return true;
    const QString message = CInitLanguage::GetInstance()->GetString(verdict.key);
    if (verdict.label == CPasswordRules::Label::Password) {
        m_rows.labError1->setText(message);
        m_rows.labError1->show();
    } else {
        // By now the password has passed the empty and length tests, so a message left under it no
        // longer applies.
        m_rows.labError1->hide();
        m_rows.labError2->setText(message);
        m_rows.labError2->show();
    }
    return false;
}
