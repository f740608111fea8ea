/*
 * Encodes lists of byte strings as single text lines and back. Join escapes each field and puts
 * one space between them; Split cuts at spaces and decodes each piece. Escaping takes spaces, line
 * ends and other control bytes out of the fields, so a space in a joined line is always a
 * separator and a line break never occurs inside.
 */
#include "CWireLine.h"

#include <cstdlib>

namespace {
// An empty field is written as a lone "~", so '~' itself is always escaped.
const char kEmptyField[] = "~";

bool NeedsEscape(unsigned char c)
{
    return c <= 0x20 || c >= 0x7F || c == '%' || c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string CWireLine::Encode(const std::string& field)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (field.empty())
        return kEmptyField;
    std::string text;
    text.reserve(field.size());
    for (unsigned char c : field) {
        // A space (0x20) becomes "%20": the high four bits pick '2', the low four '0'.
        if (NeedsEscape(c)) {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

bool CWireLine::Decode(const std::string& text, std::string* field)
{
    field->clear();
    if (text == kEmptyField)
        return true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '~' || static_cast<unsigned char>(c) <= 0x20)
            return false;
        if (c != '%') {
            *field += c;
            continue;
        }
        // Both digits must be there: in "%4" i + 2 equals the size, and the text is refused.
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        *field += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string CWireLine::Join(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& field : fields) {
        // Encode never gives an empty string, so an empty line here means the first field.
        if (!line.empty())
            line += ' ';
        line += Encode(field);
    }
    return line;
}

bool CWireLine::Split(const std::string& line, std::vector<std::string>* fields)
{
    fields->clear();
    size_t start = 0;
    // The test is <= so that "A " and the empty line get one more pass, find an empty piece and
    // are refused.
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        std::string field;
        if (end == start || !Decode(line.substr(start, end - start), &field)) {
            fields->clear();
            return false;
        }
        fields->push_back(std::move(field));
        start = end + 1;
    }
    return !fields->empty();
}

bool CWireLine::ParseNumber(const std::string& field, long minimum, long maximum, long* value)
{
    char* end = nullptr;
    *value = std::strtol(field.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" fails the end test; an empty
    // field would pass that test and is checked apart. The output is written even when the result
    // is false.
    return !field.empty() && *end == '\0' && *value >= minimum && *value <= maximum;
}
