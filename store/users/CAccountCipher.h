#pragma once
// Enciphering of account secrets (passwords and menu-right masks) with the owner's name as prefix.
// The cipher can decipher at most 96 bytes again, so prefix and text together are bounded to 95
// bytes of UTF-8; longer values are refused with a message instead of being stored unreadable.

#include <QString>

#include <cstdint>

class CAccountCipher
{
public:
    static constexpr int kMaxSecretBytes = 95;
    static constexpr int kBufferSize = 256;

    // True when owner and text together fit what can be deciphered again.
    static bool Fits(const QString& owner, const QString& text);
    // The message shown when they do not.
    static QString TooLongMessage();

    // Upper-case hex of owner + text; false (and `problem` set when given) when refused.
    static bool Encipher(const QString& owner, const QString& text, QString& out, QString* problem = nullptr);
    // The text stored under that prefix length; false when the value cannot be deciphered.
    static bool Decipher(const QString& owner, const QString& hex, QString& out);

    // A stored menu-rights value as a number: its leading decimal digits after an optional sign,
    // 0 when it cannot be deciphered or holds no digits.
    static int32_t ReadMask(const QString& owner, const QString& storedRight);
    // The stored form of a mask ("%d", enciphered); false when the owner's name is too long.
    static bool WriteMask(const QString& owner, int32_t mask, QString& out, QString* problem = nullptr);

    // True when the typed password matches the stored one; a value that cannot be deciphered
    // matches nothing, the empty text included.
    static bool PasswordMatches(const QString& owner, const QString& storedPassword, const QString& typed);
};
