#include "playapi/AnsiPath.h"

#include "platform/Platform.h"

#include <cstring>
#include <string>

namespace playapi {

namespace {
// Two NULs end the path.
constexpr std::size_t kTerminator = 2;

struct Lead {
    std::size_t length;
    unsigned char valueBits;
};

Lead LeadOf(unsigned char byte)
{
    if (byte < 0x80) return {1, 0x7F};
    if (byte >= 0xC0 && byte <= 0xDF) return {2, 0x1F};
    if (byte >= 0xE0 && byte <= 0xEF) return {3, 0x0F};
    if (byte >= 0xF0 && byte <= 0xF7) return {4, 0x07};
    if (byte >= 0xF8 && byte <= 0xFB) return {5, 0x03};
    if (byte >= 0xFC && byte <= 0xFD) return {6, 0x01};
    return {0, 0};   // a continuation byte, 0xFE or 0xFF
}

// The fewest bytes that can carry `value`; a longer form is an overlong one.
std::size_t ShortestLength(uint32_t value)
{
    if (value < 0x80) return 1;
    if (value < 0x800) return 2;
    if (value < 0x10000) return 3;
    return 4;
}
}  // namespace

AnsiPath::AnsiPath(const char* utf8)
{
    std::memset(m_buffer, 0, sizeof m_buffer);
    if (!utf8)
        return;
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text) {
        const Sequence sequence = DecodeUtf8Sequence(text);
        if (sequence.cut)
            break;
        if (!sequence.valid) {
            ++text;   // drop the lead byte; what follows is looked at on its own
            continue;
        }
        const Append result = WideCharToAnsi(sequence.value);
        if (result == Append::Full) {
            m_cut = true;
            break;
        }
        text += result == Append::Done ? sequence.length : 1;
    }
}

AnsiPath::Sequence AnsiPath::DecodeUtf8Sequence(const unsigned char* text)
{
    const Lead lead = LeadOf(text[0]);
    Sequence sequence{lead.length, uint32_t(text[0] & lead.valueBits), lead.length != 0, false};
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (text[i] == 0) {
            sequence.cut = true;
            return sequence;
        }
        if ((text[i] & 0xC0) != 0x80) {
            sequence.valid = false;   // a lead byte without its continuation bytes starts nothing
            return sequence;
        }
        sequence.value = (sequence.value << 6) | (text[i] & 0x3F);
    }
    const bool surrogate = sequence.value >= 0xD800 && sequence.value <= 0xDFFF;
    if (sequence.value > 0x10FFFF || surrogate || ShortestLength(sequence.value) != lead.length)
        sequence.valid = false;
    return sequence;
}

AnsiPath::Append AnsiPath::WideCharToAnsi(uint32_t value)
{
    std::string converted;
    if (value < 0x80) {
        converted.assign(1, char(value));   // ASCII is the same in the file-system code page
    } else {
        const char wide[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF), 0};
        if (!platform::ConvertCodePage(std::string(wide, 4), "UTF-32LE", kFileSystemCodePage, &converted) ||
            converted.empty())
            return Append::NoForm;
    }
    if (m_length + converted.size() + kTerminator > kBufferSize)
        return Append::Full;
    std::memcpy(m_buffer + m_length, converted.data(), converted.size());
    m_length += converted.size();
    return Append::Done;
}

}  // namespace playapi
