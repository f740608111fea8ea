/*
 * Converts account values to stored text and back through EncryptPassword and DecryptPassword,
 * passing the owner's name along both ways. Reading a value therefore takes the name it was
 * written with. Rights masks travel the same way as passwords, as decimal text.
 */
#include "CAccountCipher.h"

#include "app/CInitLanguage.h"
#include "app/PasswordCipher.h"

#include <QByteArray>

#include <cstdlib>

// Counts UTF-8 bytes, not characters, so a character of three bytes counts three times.
bool CAccountCipher::Fits(const QString& owner, const QString& text)
{
    return owner.toUtf8().size() + text.toUtf8().size() <= kMaxSecretBytes;
}

QString CAccountCipher::TooLongMessage()
{
    return CInitLanguage::GetInstance()
        ->GetString("User.The name and the password together may hold at most %1 bytes.")
        .arg(kMaxSecretBytes);
}

bool CAccountCipher::Encipher(const QString& owner, const QString& text, QString& out, QString* problem)
{
    if (!Fits(owner, text)) {
        if (problem)
            *problem = TooLongMessage();
        return false;
    }
    // The zeroed buffer and the size less one leave the last byte as terminator.
    char buffer[kBufferSize] = {};
    if (!EncryptPassword(text.toUtf8().constData(), buffer, owner.toUtf8().constData(), sizeof buffer - 1)) {
        if (problem)
            *problem = QStringLiteral("The value could not be enciphered.");
        return false;
    }
    out = QString::fromLatin1(buffer);
    return true;
}

bool CAccountCipher::Decipher(const QString& owner, const QString& hex, QString& out)
{
    char buffer[kBufferSize] = {};
    if (!DecryptPassword(hex.toLatin1().constData(), buffer, owner.toUtf8().constData(), sizeof buffer - 1))
        return false;
    out = QString::fromUtf8(buffer);
    return true;
}

int32_t CAccountCipher::ReadMask(const QString& owner, const QString& storedRight)
{
    QString plain;
    // A value that cannot be deciphered gives a mask without rights, the same as text without a
    // number.
    if (!Decipher(owner, storedRight, plain))
        return 0;
    const QByteArray digits = plain.toLatin1();
    return static_cast<int32_t>(std::strtol(digits.constData(), nullptr, 10));
}

bool CAccountCipher::WriteMask(const QString& owner, int32_t mask, QString& out, QString* problem)
{
    // A mask with the top bit set is written as a negative number, which ReadMask accepts.
    return Encipher(owner, QString::number(mask), out, problem);
}

bool CAccountCipher::PasswordMatches(const QString& owner, const QString& storedPassword, const QString& typed)
{
    QString plain;
    return Decipher(owner, storedPassword, plain) && plain == typed;
}
