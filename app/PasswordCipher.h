#pragma once
// Short secrets kept in settings and XML files: enciphered with a prefix in front, stored as
// upper-case hexadecimal text (Blowfish ECB, the last block filled up with zero bytes).

#include <cstddef>

constexpr size_t kMaxCipherPlainLength = 1023;   // prefix + text, for enciphering
constexpr size_t kMaxCipherHexDigits = 192;      // 96 bytes, for deciphering

// Writes the hexadecimal digits (no terminating zero) into `output`, which must hold
// 2 * ((L / 8) * 8 + 8) bytes for L = strlen(prefix) + strlen(text); `outputSize`, when
// given, is checked against that. False, with nothing written, when the key is unavailable,
// the joined text is longer than kMaxCipherPlainLength or the output is too small.
bool EncryptPassword(const char* text, char* output, const char* prefix, size_t outputSize = 0);

// Writes the plain text without the prefix (no terminating zero). Refused (false, nothing
// written): empty or more than kMaxCipherHexDigits digits, an odd count, characters other
// than 0-9 and A-F, a whole that is not a multiple of 8 bytes, a plain text shorter than the
// prefix, an output smaller than the text (when `outputSize` is given), no key.
bool DecryptPassword(const char* hexText, char* output, const char* prefix, size_t outputSize = 0);

// Enciphered length in hexadecimal digits of a joined prefix and text of `plainLength` bytes.
size_t EncipheredHexLength(size_t plainLength);
