#pragma once
// Resetting the administrator's password after the three security questions of the first run
// have been answered exactly.

#include "CSecurityAnswers.h"

#include <QString>

class CGlobalContext;

class CPasswordReset {
public:
    enum class AnswerCheck { Correct, Missing, Incorrect };

    explicit CPasswordReset(const CGlobalContext& context);

    // Login/Question1-3 as stored (empty when missing).
    QString Question(int index) const;
    AnswerCheck CheckAnswers(const QString typed[CSecurityAnswers::kCount]) const;
    // Stores the new password of "admin"; a remembered password of "admin" follows it, so the
    // old one is no longer kept anywhere. False, with Problem() set, when a write failed.
    bool SetAdminPassword(const QString& password);
    QString Problem() const { return m_problem; }

private:
    bool UpdateRemembered(const QString& enciphered);

    QString m_configPath;
    QString m_problem;
};
