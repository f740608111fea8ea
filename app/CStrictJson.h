#pragma once
// Strict JSON text (RFC 8259): what the host channel takes before Qt's parser, which lets through
// unknown escapes ("\q" read as "q"), raw control characters in strings, numbers like ".5" and "1."
// and a byte-order mark.

#include <QByteArray>

class CStrictJson {
public:
    // Deeper nesting is refused as well; no host command comes near it.
    static constexpr int kMaxDepth = 64;

    // One JSON value, with nothing but blanks around it, in well-formed UTF-8.
    static bool IsValid(const QByteArray& text);

private:
    explicit CStrictJson(const QByteArray& text) : m_at(text.constData()), m_end(text.constData() + text.size()) {}

    bool Value(int depth);
    // An object (with `members`, "name": value pairs) or an array.
    bool Container(char open, char close, bool members, int depth);
    bool String();
    bool Escape();
    bool Utf8Sequence();
    bool Number();
    bool Literal(const char* word);
    bool Digits();
    void SkipBlanks();
    bool Take(char c);
    int Peek() const { return m_at < m_end ? static_cast<unsigned char>(*m_at) : -1; }

    const char* m_at;
    const char* m_end;
};
