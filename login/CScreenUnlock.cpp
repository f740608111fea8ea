/*
 * Compares the typed text with a deciphered stored password, and takes admin's account only when
 * the password of m_user cannot be deciphered.
 */
#include "CScreenUnlock.h"

#include "CAccountCipher.h"
#include "XMLUserInfo.h"

namespace {
const char kAdmin[] = "admin";
}

CScreenUnlock::CScreenUnlock(const QString& user) : m_user(user) {}

CScreenUnlock::Result CScreenUnlock::Check(const QString& typed) const
{
    if (typed.isEmpty())
        return Result::Empty;
    QString stored;
    const QString owner = CAccountCipher::Decipher(m_user, XMLUserInfo::GetPassword(m_user), stored)
                             ? m_user : QString::fromLatin1(kAdmin);
    // Skipped when the first call succeeded, since stored then already holds the user's own
    // password.
    if (owner != m_user && !CAccountCipher::Decipher(owner, XMLUserInfo::GetPassword(owner), stored))
        return Result::Invalid;
    return typed == stored ? Result::Unlocked : Result::Invalid;
}
