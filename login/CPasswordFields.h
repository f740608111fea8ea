#pragma once
// The new-password fields of the first-run wizard and the password reset: the shared validator,
// the strength bars and the five rules shown in the two red labels.

#include "CFormParts.h"

#include <QObject>

class CPasswordFields {
public:
    // Sets the captions; the validator is made a child of `owner`; errors start hidden and the
    // bars unlit.
    CPasswordFields(const CFormParts::PasswordRows& rows, QObject* owner);

    // Re-grades the password text and colours the bars.
    void GradeChanged(const QString& text);
    int Grade() const { return m_grade; }
    // Applies the rules; false with the message shown when one fails.
    bool Check() const;

private:
    CFormParts::PasswordRows m_rows;
    int m_grade = 0;
};
