/*
 * Checks JSON by recursive descent in one pass over the bytes, building no values. The routines
 * share the cursor m_at and move it past what they accept. A refusal travels straight up to
 * IsValid, so a failed routine need not put the cursor back. The parser only borrows the text,
 * which must outlive it.
 */
#include "app/CStrictJson.h"

#include <cstring>

bool CStrictJson::IsValid(const QByteArray& text)
{
    CStrictJson parser(text);
    parser.SkipBlanks();
    if (!parser.Value(0))
        return false;
    parser.SkipBlanks();
    // Anything left over refuses the text: for "1 2" the cursor stops at the 2.
    return parser.m_at == parser.m_end;
}

void CStrictJson::SkipBlanks()
{
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
        ++m_at;
}

bool CStrictJson::Take(char c)
{
    // Peek gives 0 to 255, or -1 at the end; the cast keeps a negative char from being taken for
    // that end. A mismatch leaves the cursor alone, which lets callers try optional characters.
    if (Peek() != static_cast<unsigned char>(c))
        return false;
    ++m_at;
    return true;
}

bool CStrictJson::Value(int depth)
{
    switch (Peek()) {
    case '{': return Container('{', '}', true, depth + 1);
    case '[': return Container('[', ']', false, depth + 1);
    case '"': return String();
    case 't': return Literal("true");
    case 'f': return Literal("false");
    case 'n': return Literal("null");
    // The end of the text and stray characters land here too, and Number refuses them.
    default: return Number();
    }
}

bool CStrictJson::Container(char open, char close, bool members, int depth)
{
    // The outermost container has depth 1, so 64 levels pass and the 65th is refused. This bounds
    // the recursion, and with it the stack a hostile text could use up.
    if (depth > kMaxDepth || !Take(open))
        return false;
    SkipBlanks();
    // The empty container is settled here, because the loop below demands an element after the
    // opening and after each comma: in "[1,]" Value meets the bracket and fails.
    if (Take(close))
        return true;
    do {
        SkipBlanks();
        if (members) {   // an object's "name":
            if (!String())
                return false;
            SkipBlanks();
            if (!Take(':'))
                return false;
            SkipBlanks();
        }
        if (!Value(depth))
            return false;
        SkipBlanks();
    } while (Take(','));
    return Take(close);
}

bool CStrictJson::String()
{
    if (!Take('"'))
        return false;
    for (;;) {
        const int c = Peek();
        if (c < 0x20)   // the end of the text, or a raw control character
            return false;
        if (c == '"') {
            ++m_at;
            return true;
        }
        if (c == '\\') {
            ++m_at;
            if (!Escape())
                return false;
        } else if (c < 0x80) {
            ++m_at;
        } else if (!Utf8Sequence()) {
            return false;
        }
    }
}

bool CStrictJson::Escape()
{
    const int c = Peek();
    if (c < 0)
        return false;
    ++m_at;
    if (std::strchr("\"\\/bfnrt", c))
        return true;
    if (c != 'u')
        return false;
    // Exactly four digits belong to the escape; a fifth is ordinary string text. At the end of the
    // text Peek gives -1, which is no digit, so a cut-off escape fails.
    for (int i = 0; i < 4; ++i) {
        const int h = Peek();
        if (!((h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F')))
            return false;
        ++m_at;
    }
    return true;
}

bool CStrictJson::Utf8Sequence()
{
    const int lead = Peek();
    int length = 0;
    unsigned low = 0x80, high = 0xBF;   // the allowed range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms and are left out. For other overlong forms the
    // second byte decides: E0 80 80 fails because 80 is below A0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;   // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;   // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;   // nothing above U+10FFFF
    } else {
        return false;
    }
    // Comes before the loop, which reads ahead of the cursor without Peek's end check.
    if (m_end - m_at < length)
        return false;
    for (int i = 1; i < length; ++i) {
        const unsigned byte = static_cast<unsigned char>(m_at[i]);
        if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF))
            return false;
    }
    m_at += length;
    return true;
}

bool CStrictJson::Digits()
{
    const char* start = m_at;
    while (Peek() >= '0' && Peek() <= '9')
        ++m_at;
    return m_at != start;
}

bool CStrictJson::Number()
{
    Take('-');
    // A leading zero stands alone: of "01" only the 0 is taken, and the caller then refuses the 1
    // left over.
    if (!Take('0') && !(Peek() >= '1' && Peek() <= '9' && Digits()))
        return false;
    if (Take('.') && !Digits())
        return false;
    if (Take('e') || Take('E')) {
        if (!Take('+'))
            Take('-');
        if (!Digits())
            return false;
    }
    return true;
}

bool CStrictJson::Literal(const char* word)
{
    const size_t length = std::strlen(word);
    // The length is compared first so that memcmp stays inside the text.
    if (size_t(m_end - m_at) < length || std::memcmp(m_at, word, length) != 0)
        return false;
    m_at += length;
    return true;
}
