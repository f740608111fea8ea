#pragma once
// The answers to the three security questions: kept only in enciphered form, behind a prefix
// that is a setting of the deployment (Config.ini Login/AnswerPrefix). They are compared
// enciphered, never deciphered.

#include <QString>

class CSecurityAnswers {
public:
    static constexpr int kCount = 3;
    // Prefix and answer must fit 240 hexadecimal digits, the stored form's bound.
    static constexpr int kMaxStoredBytes = 119;

    explicit CSecurityAnswers(const QString& configPath);

    QString Prefix() const { return m_prefix; }
    // True when the answer's UTF-8 fits the stored form after the prefix.
    bool Fits(const QString& answer) const;
    // Upper-case hex; empty when the answer does not fit or the cipher is unavailable.
    QString Encipher(const QString& answer) const;
    // A typed answer matches only the exact text enciphered at the first run.
    bool Matches(const QString& stored, const QString& typed) const;

private:
    QString m_prefix;
};
