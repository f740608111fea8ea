/*
 * Converts addresses, times, sizes, codes and texts from one form to another, and asks the
 * platform layer for free disk space, code page conversion and debug output. The functions keep no
 * state of their own and hand results back through references or pointers. Several leave those
 * outputs alone when the input is not recognised, so a caller should preset them. The disk check
 * rests on the free space query, which first climbs to an existing folder, and the text conversion
 * decodes one UTF-8 sequence at a time before passing it on for encoding.
 */
#include "app/toolFuction.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

#include <QDir>
#include <QFileInfo>

#include "platform/Platform.h"

namespace {

// The index is the command code, so the order must not change. The line feed is part of each text
// and is needed for a match in GetBackupCmdCode.
const char* const kBackupCommands[] = {
    "qprocess::start\n", "qprocess::pause\n", "qprocess::resum\n",
    "qprocess::quite\n", "qprocess::restart\n", "qprocess::status\n",
};

// The path itself when it exists, else its nearest existing parent folder.
std::string ExistingAncestor(const std::string& path)
{
    QFileInfo info(QString::fromStdString(path));
    QString candidate = info.absoluteFilePath();
    while (!QFileInfo::exists(candidate)) {
        const QString parent = QFileInfo(candidate).absolutePath();
        // The root is its own parent; without this test a root that does not exist would loop
        // forever.
        if (parent == candidate)
            break;
        candidate = parent;
    }
    return candidate.toStdString();
}

// Length of the sequence a UTF-8 lead byte starts; 0 for a byte that cannot start one.
int SequenceLength(uint8_t lead)
{
    // The ranges leave out 0x80 to 0xBF, 0xFE and 0xFF, which end up at 0. Leads of five and six
    // byte sequences are accepted too.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 5;
    if (lead >= 0xFC && lead <= 0xFD)
        return 6;
    return 0;
}

// One UTF-16 code unit in the device code page: its first two bytes when it needs two or more,
// "?" when the code page has no such character.
size_t AppendCodeUnit(uint16_t unit, char* output)
{
    if (unit < 0x80) {   // the same byte in every code page the devices use
        output[0] = char(unit);
        return 1;
    }
    // Low byte first, as UTF-16LE demands, whatever the byte order of the host.
    const char utf16[2] = {char(unit & 0xFF), char(unit >> 8)};
    std::string converted;
    const std::string codePage = platform::DeviceCodePage();
    if (!platform::ConvertCodePage(std::string(utf16, 2), "UTF-16LE", codePage.c_str(), &converted) ||
        converted.empty()) {
        output[0] = '?';
        return 1;
    }
    // A unit from 0x80 up comes from at least two input bytes and gives at most two here, so the
    // output never outgrows the UTF-8 text.
    const size_t length = converted.size() >= 2 ? 2 : 1;
    for (size_t i = 0; i < length; ++i)
        output[i] = converted[i];
    return length;
}

}  // namespace

namespace toolFuction {

int SplitHostPort(const QString& text, QString& first, QString& second)
{
    const int colon = text.indexOf(':');
    // Rejects both a missing colon (-1) and an empty first part (0). "host:80:1" splits into
    // "host" and "80:1", and "host:" succeeds with an empty second part.
    if (colon < 1)
        return -1;
    first = text.left(colon);
    second = text.mid(colon + 1);
    return 0;
}

void TimeToDate(int date[6], uint32_t time)
{
    const time_t seconds = time_t(time);
    struct tm local {};
    // The _r form fills the caller's struct, so threads do not share a static result. It counts
    // years from 1900 and months from 0, hence the offsets below: 124 and 0 become 2024 and 1.
    localtime_r(&seconds, &local);
    date[0] = local.tm_year + 1900;
    date[1] = local.tm_mon + 1;
    date[2] = local.tm_mday;
    date[3] = local.tm_hour;
    date[4] = local.tm_min;
    date[5] = local.tm_sec;
}

QString GetDriveName(const QString& path)
{
    const int colon = path.indexOf(':');
    return colon < 0 ? QString() : path.left(colon).toLower();
}

// The unit argument is ignored; the result is in MiB whatever is passed.
bool GetDiskSpace(uint32_t* freeMiB, const char* path, int /*unit*/)
{
    if (!freeMiB)
        return false;
    *freeMiB = 0;
    if (!path || !*path)
        return false;
    uint64_t freeBytes = 0;
    if (!platform::GetDiskFreeSpace(ExistingAncestor(path), &freeBytes))
        return false;
    // 1,572,864 bytes give 1. A count too large for 32 bits is capped in the next step instead of
    // wrapping round to a small number.
    const uint64_t mib = freeBytes / 1048576u;
    *freeMiB = mib > UINT32_MAX ? UINT32_MAX : uint32_t(mib);
    return true;
}

int CheckDiskSpace(const QString& path, uint32_t minimumMiB)
{
    uint32_t freeMiB = 0;
    // A failed query leaves 0 MiB behind, so it has to be told apart here or it would look like a
    // full disk.
    if (!GetDiskSpace(&freeMiB, path.toUtf8().constData(), 1))
        return -1;
    // The limit itself is not enough: 500 MiB free with a minimum of 500 gives -2.
    return freeMiB > minimumMiB ? 0 : -2;
}

void GetBackupCmdText(int code, QString& text)
{
    if (code >= 0 && code < int(sizeof(kBackupCommands) / sizeof(kBackupCommands[0])))
        text = QString::fromLatin1(kBackupCommands[code]);
}

void GetBackupCmdCode(const QString& text, int& code)
{
    for (int i = 0; i < int(sizeof(kBackupCommands) / sizeof(kBackupCommands[0])); ++i)
        if (text == QLatin1String(kBackupCommands[i]))
            code = i;
}

void AlarmTypeToEventCode(int alarmType, int& eventCode)
{
    switch (alarmType) {
    case 0: eventCode = 21; break;
    case 1: eventCode = 22; break;
    case 2: eventCode = 31; break;
    case 3: eventCode = 30; break;
    default: break;
    }
}

// Not an exact inverse: 1 and 2 are accepted beside 21 and 22, so event code 1 becomes alarm type
// 0, which maps back to 21.
void EventCodeToAlarmType(int eventCode, int& alarmType)
{
    switch (eventCode) {
    case 1:
    case 21: alarmType = 0; break;
    case 2:
    case 22: alarmType = 1; break;
    case 31: alarmType = 2; break;
    case 30: alarmType = 3; break;
    default: break;
    }
}

void ParseSizeText(const QString& text, int& width, int& height)
{
    QString compact = text;
    // Blanks go first so that the star's position counts real characters: " *5" is rejected
    // because its star ends up at 0.
    compact.remove(' ');
    const int star = compact.indexOf('*');
    if (star < 1)
        return;
    // toInt gives 0 for a part that is no number, so "1920*abc" sets 1920 and 0.
    width = compact.left(star).toInt();
    height = compact.mid(star + 1).toInt();
}

void Utf8ToAnsi(const char* utf8, char* output)
{
    if (!utf8 || !output)
        return;
    const auto* in = reinterpret_cast<const uint8_t*>(utf8);
    size_t written = 0;
    while (*in) {
        const int length = SequenceLength(*in);
        if (length == 0) {   // a stray continuation byte or 0xFE/0xFF
            ++in;
            continue;
        }
        // The mask keeps the lead byte's payload bits, and each further byte adds six. For E4 B8
        // AD the mask is 0x0F, and the value grows from 0x4 to 0x138 to 0x4E2D.
        uint32_t value = length == 1 ? *in : (*in & (0x7F >> length));
        for (int i = 1; i < length; ++i) {
            // Stops before the index can pass the terminating zero; the characters converted so
            // far stay in the output.
            if (in[i] == 0)
                return;   // truncated at the end of the text
            value = (value << 6) | (in[i] & 0x3F);
        }
        written += AppendCodeUnit(uint16_t(value), output + written);
        in += length;
    }
}

void ConvertOpenVideoError(int result, int& code)
{
    switch (result) {
    case 0: code = 0; break;
    case -11204: code = -13; break;
    case -11202: code = -12; break;
    case -11200: code = -11; break;
    case -10005: code = -5; break;
    default: code = -1; break;
    }
}

void MapStreamEventCode(int eventCode, int& code)
{
    code = (eventCode >= 1 && eventCode <= 6) ? -1 : -2;
}

int DebugLog(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // The size includes the terminating zero, so longer lines are cut to 255 characters.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    platform::OutputDebugString(buffer);
    return 0;
}

}  // namespace toolFuction
