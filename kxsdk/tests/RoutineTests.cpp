/*
 * Runs the library's conversion routines on fixed inputs and compares the results with values
 * known beforehand. The cases go from digests and dates through text, PTZ commands and passwords
 * to the log file and the linkage blocks. Some tests change state that belongs to the whole
 * process: the time zone, the device code page and the working directory. The text cases expect
 * double-byte results, so a test that picks another code page has to put CP936 back, and the one
 * that moves the working directory has to return.
 */
#include "kxsdk/CP2PLogFile.h"
#include "kxsdk/DevicePassword.h"
#include "kxsdk/LinkageRoutines.h"
#include "kxsdk/Md5Digest.h"
#include "kxsdk/PtzControl.h"
#include "kxsdk/SdkTimeRoutines.h"
#include "kxsdk/TextConversion.h"
#include "kxsdk/WideText.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace kxsdk;

namespace {

// Two lowercase digits per byte with leading zeros kept, so 16 bytes give 32 characters that
// compare directly with the published form.
std::string Hex(const std::array<uint8_t, 16>& digest)
{
    std::string text;
    // Two digits plus the terminator that snprintf writes.
    char pair[3];
    for (uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

}  // namespace

TEST(Md5DigestTest, MatchesTheReferenceDigests)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    // The last input has 80 characters, more than MD5's 64-byte block, so it also covers the carry
    // from one block to the next. The empty input is the case with padding alone.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(Md5Digest(c.input.data(), c.input.size())), c.digest) << "input \"" << c.input << "\"";
}

TEST(CalendarTest, LeapYears)
{
    // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is none. A
    // plain divide-by-four rule would fail on 1900.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
}

TEST(CalendarTest, SolarHijriDatesBecomeGregorian)
{
    struct Case {
        int32_t in[3];
        int32_t out[3];
    };
    // The first case by hand: 1402 begins on 21 March 2023, its first six months have 31 days and
    // the next two 30, so 1402-9-30 is day 186 + 60 + 30 = 276. Counting 275 days on from 21 March
    // gives 21 December.
    const Case cases[] = {
        {{1402, 9, 30}, {2023, 12, 21}},
        {{1403, 1, 1}, {2024, 3, 20}},
        {{1402, 1, 1}, {2023, 3, 21}},
        {{1402, 1, 11}, {2023, 3, 31}},     // last day of March
        {{1402, 1, 12}, {2023, 4, 1}},
        {{1402, 10, 11}, {2024, 1, 1}},     // into the next Gregorian year
        {{1402, 12, 10}, {2024, 2, 29}},    // February of a leap year
        {{2023, 5, 1}, {2023, 5, 1}},       // already Gregorian
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // The conversion overwrites its argument, so it gets a copy and the failure text can still
        // show the original input.
        int32_t date[3] = {c.in[0], c.in[1], c.in[2]};
        SolarHijriToGregorian(date);
        EXPECT_EQ(date[0], c.out[0]) << c.in[0] << "-" << c.in[1] << "-" << c.in[2];
        EXPECT_EQ(date[1], c.out[1]) << c.in[0] << "-" << c.in[1] << "-" << c.in[2];
        EXPECT_EQ(date[2], c.out[2]) << c.in[0] << "-" << c.in[1] << "-" << c.in[2];
    }
}

TEST(SdkTimeTest, LocalFieldsAndUntouchedReservedWords)
{
    // The fields are filled in local time; with the zone fixed to UTC the expected hours hold on
    // every machine. tzset makes the C library take up the new value, which stays set for the rest
    // of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    SDK_FILE_TIME fileTime;
    // Marker values: the conversion must leave these two words alone, and the checks below look
    // for 77 and 88 again.
    fileTime.zero1 = 77;
    fileTime.zero2 = 88;
    // 1703116800 is midnight, and the added 47655 seconds are 13:14:15, so each time field has a
    // different value and a swap would show.
    TimeToSdkFileTime(&fileTime, 1703116800u + 3600 * 13 + 60 * 14 + 15);   // 2023-12-21 13:14:15 UTC
    EXPECT_EQ(fileTime.year, 2023);
    EXPECT_EQ(fileTime.month, 12);
    EXPECT_EQ(fileTime.day, 21);
    EXPECT_EQ(fileTime.hour, 13);
    EXPECT_EQ(fileTime.minute, 14);
    EXPECT_EQ(fileTime.second, 15);
    EXPECT_EQ(fileTime.zero1, 77);
    EXPECT_EQ(fileTime.zero2, 88);

    SDK_TIME time{};
    TimeToSdkTime(&time, 951782400u);   // 2000-02-29 00:00:00 UTC
    EXPECT_EQ(time.year, 2000);
    EXPECT_EQ(time.month, 2);
    EXPECT_EQ(time.day, 29);
    // The way back must return the very second that went in, here on a leap day.
    EXPECT_EQ(SdkTimeToTime(time), 951782400u);
}

TEST(TextConversionTest, DeviceTextToUtf8)
{
    char out[64];
    AnsiToUtf8("abc", out, sizeof out);
    EXPECT_STREQ(out, "abc");
    AnsiToUtf8("\xD6\xD0\xCE\xC4", out, sizeof out);   // two characters of the double-byte page
    EXPECT_STREQ(out, "\xE4\xB8\xAD\xE6\x96\x87");
    AnsiToUtf8("ab\xD6", out, sizeof out);   // a lead byte without its trail is dropped
    EXPECT_STREQ(out, "ab");
    // Four bytes hold three characters and the terminator.
    char tiny[4];
    AnsiToUtf8("abcdef", tiny, sizeof tiny);   // never past the target
    EXPECT_STREQ(tiny, "abc");
    // The first character takes three bytes in UTF-8 and the terminator one, which leaves a single
    // byte for a second character that needs three. It is left out whole, so the result stays
    // valid UTF-8.
    char five[5];
    AnsiToUtf8("\xD6\xD0\xCE\xC4", five, sizeof five);   // the second character does not fit whole
    EXPECT_STREQ(five, "\xE4\xB8\xAD");
}

TEST(TextConversionTest, Utf8ToDeviceText)
{
    char out[64];
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the A would become part of the escape.
    Utf8ToAnsi("\xE4\xB8\xAD" "A", out, sizeof out);
    EXPECT_STREQ(out, "\xD6\xD0" "A");
    Utf8ToAnsi("a\x80" "b", out, sizeof out);   // a stray continuation byte is dropped
    EXPECT_STREQ(out, "ab");
    // A two-byte UTF-8 character that the device page writes as one byte.
    platform::SetDeviceCodePage("CP1252");
    Utf8ToAnsi("\xC3\xA9", out, sizeof out);
    // Switched back before the checks, because other cases count on the double-byte page.
    platform::SetDeviceCodePage("CP936");
    EXPECT_EQ(std::strlen(out), 1u);
    EXPECT_EQ(uint8_t(out[0]), 0xE9);
}

namespace {

// The failure text of a conversion, or "" when it succeeded.
std::string WideFailure(const std::string& utf8, Utf16Converter convert = nullptr)
{
    try {
        // Without a converter the one-argument overload runs, so the library's default conversion
        // is what gets tested.
        convert ? Utf8ToWide(utf8, convert) : Utf8ToWide(utf8);
        return "";
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

// Reports failure and leaves the output alone, to reach the error path for a converter that gives
// up.
bool FailingConverter(const std::string&, std::string*)
{
    return false;
}

// Claims success but delivers one byte, half a UTF-16 unit, so the caller has to check the length
// as well as the return value.
bool HalfUnitConverter(const std::string&, std::string* utf16le)
{
    *utf16le = "A";
    return true;
}

}  // namespace

TEST(WideTextTest, RejectsTextThatIsNotUtf8)
{
    EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD"), std::u16string(1, char16_t(0x4E2D)));
    EXPECT_EQ(Utf8ToWide(""), std::u16string());
    // In order: a byte that UTF-8 does not use, a character cut short, an overlong form of the
    // slash, the surrogate U+D800, U+110000 just past the last code point, and a continuation byte
    // with no lead.
    for (const char* text : {"bad \xFF text", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"})
        EXPECT_EQ(WideFailure(text), "Invalid UTF-8 sequence.") << text;
    EXPECT_EQ(WideToLocal(Utf8ToWide("\xE4\xB8\xAD" "1")), "\xD6\xD0" "1");
}

TEST(WideTextTest, CharactersTheDevicePageCannotHoldAreAnError)
{
    // Whether a character can be written depends on the page, so the test sets it instead of
    // relying on what ran before.
    platform::SetDeviceCodePage("CP936");
    for (const char* text : {"Cam \xF0\x9F\x98\x80", "\xC3\x85sa"}) {   // an emoji; "Å"
        SCOPED_TRACE(text);
        EXPECT_THROW(WideToLocal(Utf8ToWide(text)), std::runtime_error);
    }
    EXPECT_EQ(WideToLocal(Utf8ToWide("")), "");
}

TEST(WideTextTest, TellsAConverterFailureFromBadText)
{
    EXPECT_EQ(WideFailure("\xE4\xB8\xAD" "abc", &FailingConverter), "Error in conversion.");
    // Empty text still goes through the converter, so its failure is reported here too.
    EXPECT_EQ(WideFailure("", &FailingConverter), "Error in conversion.");
    // The text is bad and the converter would fail as well; the complaint about the text has to
    // win.
    EXPECT_EQ(WideFailure("bad \xFF", &FailingConverter), "Invalid UTF-8 sequence.");
    EXPECT_EQ(WideFailure("abc", &HalfUnitConverter), "Utf82Unicode Failed!");
}

TEST(PtzControlTest, CommandsAndValues)
{
    struct Case {
        uint32_t command;
        PtzParam param;
        int code, valueA, valueB;
    };
    // Speeds are halved as value / 2 + 1: 1 gives 1, 8 and 9 both give 5, and 255 gives 128. The
    // sixth number of each parameter is the switch flag, which matters for command 14 here.
    const Case cases[] = {
        {0, {3, 8, 0, 0, 0, 0, 0, {}}, 0, 5, 3},       // direction: half speed, first value
        {1, {0, 1, 0, 0, 0, 0, 0, {}}, 1, 1, 0},
        {3, {0, 255, 0, 0, 0, 0, 0, {}}, 3, 128, 0},
        {32, {0, 9, 0, 0, 0, 0, 0, {}}, 4, 5, 5},      // diagonal: half speed twice
        {12, {3, 7, 0, 0, 0, 0, 0, {}}, 17, 7, 3},     // store preset
        {37, {2, 6, 0, 0, 0, 0, 0, {}}, 26, 2, 6},     // tour point
        {14, {1, 2, 0, 0, 0, 0, 0, {}}, 28, 1, 2},     // switch off
        {14, {1, 2, 0, 0, 0, 5, 0, {}}, 29, 1, 2},     // any non-zero flag switches on
        {4, {1, 2, 0, 0, 0, 0, 0, {}}, 9, 2, 1},
        {68, {1, 2, 0, 0, 0, 0, 0, {}}, 32, 2, 1},
    };
    for (const auto& c : cases) {
        const int code = PtzCommandToSdk(c.command, c.param.switchFlag);
        EXPECT_EQ(code, c.code) << "command " << c.command;
        // The values are chosen by the translated code, not by the client's command, so the
        // translation has to come first.
        const PtzValues values = PtzValuesFor(code, c.param);
        EXPECT_EQ(values.valueA, c.valueA) << "command " << c.command;
        EXPECT_EQ(values.valueB, c.valueB) << "command " << c.command;
    }
    // Numbers in the gaps and past the end of the command range have no counterpart and must give
    // -1.
    for (uint32_t unknown : {10u, 36u, 15u, 46u, 66u, 69u, 1000u})
        EXPECT_EQ(PtzCommandToSdk(unknown, 0), -1) << "command " << unknown;
}

TEST(DevicePasswordTest, EightLettersOrDigitsThatDependOnEveryPart)
{
    DevicePasswordInput input;
    // Clears the fields that the test does not fill, so that both derivations from the same input
    // start from identical bytes.
    std::memset(&input, 0, sizeof input);
    std::strcpy(input.versionText, "V5.2.1.20240401");
    const int32_t date[3] = {2024, 4, 1};
    std::memcpy(input.command212, date, sizeof date);
    std::strcpy(input.deviceText, "SN0123");
    std::strcpy(input.password, "secret");
    char first[16];
    DeriveDevicePassword(input, first, sizeof first);
    // Stops the test on a wrong length, since the loop below reads exactly eight characters.
    ASSERT_EQ(std::strlen(first), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(std::isalnum(uint8_t(first[i]))) << first;
    char again[16];
    DeriveDevicePassword(input, again, sizeof again);
    EXPECT_STREQ(first, again);
    // A change in the case of one letter must be enough to give another password.
    std::strcpy(input.password, "secreT");
    char other[16];
    DeriveDevicePassword(input, other, sizeof other);
    EXPECT_STRNE(first, other);
}

TEST(P2PLogFileTest, AppendsLinesAndStartsOverAtItsBound)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/kxsdk-flow-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/flow.txt";
    // The bound is 32 bytes. The first two lines take 11 + 12 = 23 with their line ends; the third
    // needs 27 more, which would make 50, so the file starts over with that line alone.
    CP2PLogFile file(path, 32);
    file.AppendLine("first line");
    file.AppendLine("second line");
    // Reads the file while the log object still exists, so a line must have reached the file by
    // the time AppendLine returns. A file that cannot be opened reads as empty text.
    auto read = [&] {
        std::FILE* in = std::fopen(path.c_str(), "r");
        std::string text;
        char buffer[256];
        for (size_t got; in && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, got);
        if (in)
            std::fclose(in);
        return text;
    };
    EXPECT_EQ(read(), "first line\nsecond line\n");
    file.AppendLine("third line, past the bound");
    EXPECT_EQ(read(), "third line, past the bound\n");
    std::remove(path.c_str());
    rmdir(folder);
}

TEST(P2PLogFileTest, RelativeNameStaysInTheFolderWhereItWasMade)
{
    char folder[] = "/tmp/kxsdk-flow-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "start");
    std::filesystem::create_directories(root / "elsewhere");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root / "start");
    // The relative name has to be tied to the current folder here, at construction, and not at the
    // first write.
    CP2PLogFile file("flow.txt");
    std::filesystem::current_path(root / "elsewhere");   // as another thread may switch it meanwhile
    file.AppendLine("line");
    // Back before the temporary tree is removed; otherwise the process would be left in a deleted
    // folder and later relative paths would fail.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::exists(root / "start" / "flow.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "elsewhere" / "flow.txt"));
    std::filesystem::remove_all(root);
}

TEST(LinkageRoutinesTest, BlocksBothWays)
{
    std::vector<uint8_t> sdk(kxsdk::kSdkLinkageBytes, 0);
    // Bit n of the two words stands for channel n, low word first: channel 33 is bit 33 - 32 = 1
    // of the second word.
    const uint32_t setB[2] = {0x80000001u, 0x00000002u};   // channels 0, 31 and 33
    std::memcpy(sdk.data() + 0, setB, 8);
    const uint32_t setA = 0x4;                             // channel 2
    std::memcpy(sdk.data() + 28, &setA, 4);
    const uint32_t setC[2] = {0, 0x80000000u};             // channel 63
    std::memcpy(sdk.data() + 20, setC, 8);
    const uint32_t words[3] = {11, 22, 33};
    std::memcpy(sdk.data() + 44, &words[0], 4);
    std::memcpy(sdk.data() + 8, &words[1], 4);
    std::memcpy(sdk.data() + 40, &words[2], 4);
    // Entry n here pairs with entry n of clientFlags below. Each flag gets its own value, n + 1,
    // so two exchanged offsets cannot go unnoticed.
    const size_t flags[8] = {1909, 1910, 1907, 1904, 1906, 1905, 1914, 1912};
    for (size_t n = 0; n < 8; ++n)
        sdk[flags[n]] = uint8_t(n + 1);
    // Marks the first and the last byte of a 512-byte stretch, which the client block holds from
    // offset 252 on.
    sdk[48] = 0x5A;
    sdk[48 + 511] = 0xA5;

    // Filled with 0xEE so that a byte the conversion fails to write is not mistaken for a 0 or a
    // 1.
    std::vector<uint8_t> client(kxsdk::kClientLinkageBytes, 0xEE);
    kxsdk::LinkageFromSdk(client.data(), sdk.data());
    const size_t clientFlags[8] = {0, 1, 2, 40, 112, 177, 249, 250};
    for (size_t n = 0; n < 8; ++n)
        EXPECT_EQ(client[clientFlags[n]], n + 1) << "flag " << n;
    // In the client block a channel has a whole byte in place of a bit. The set at SDK offset 28
    // lands at 3, the one at 0 at 41, and the one at 20 at 113.
    EXPECT_EQ(client[3 + 2], 1);
    EXPECT_EQ(client[3 + 1], 0);
    EXPECT_EQ(client[41 + 0], 1);
    EXPECT_EQ(client[41 + 31], 1);
    EXPECT_EQ(client[41 + 33], 1);
    EXPECT_EQ(client[41 + 32], 0);
    EXPECT_EQ(client[113 + 63], 1);
    EXPECT_EQ(client[178 + 5], 0);
    uint32_t word = 0;
    std::memcpy(&word, client.data() + 36, 4);
    EXPECT_EQ(word, 11u);
    std::memcpy(&word, client.data() + 108, 4);
    EXPECT_EQ(word, 22u);
    std::memcpy(&word, client.data() + 244, 4);
    EXPECT_EQ(word, 33u);
    EXPECT_EQ(client[252], 0x5A);
    EXPECT_EQ(client[252 + 511], 0xA5);

    // Back: a byte of 2 clears its bit; the round trip keeps the rest.
    client[41 + 31] = 2;
    client[178 + 40] = 1;
    std::vector<uint8_t> back = sdk;
    kxsdk::LinkageToSdk(back.data(), client.data());
    uint32_t masks[2];
    std::memcpy(masks, back.data(), 8);
    EXPECT_EQ(masks[0], 0x00000001u);
    EXPECT_EQ(masks[1], 0x00000002u);
    std::memcpy(masks, back.data() + 12, 8);
    // Channel 40 is bit 40 - 32 = 8 of the second word of the set at SDK offset 12.
    EXPECT_EQ(masks[1], 1u << 8);
    EXPECT_EQ(std::vector<uint8_t>(back.begin() + 1904, back.end()), std::vector<uint8_t>(sdk.begin() + 1904, sdk.end()));
}

TEST(LinkageRoutinesTest, DottedAddressesAndQuads)
{
    struct Case {
        const char* text;
        std::array<uint8_t, 4> bytes;
    };
    // Fewer than four parts give all zeros. In the last part three digits count: 4567 is read as
    // 456, and 456 - 256 leaves 200.
    const Case cases[] = {
        {"192.168.1.10", {192, 168, 1, 10}}, {"10.0.1", {0, 0, 0, 0}}, {"1.2.3.4567", {1, 2, 3, 200}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t value = kxsdk::ParseDottedAddress(c.text);
        std::array<uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &value, 4);
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    const uint32_t source[4] = {1, 2, 3, 4};
    // The fifth word is a guard: it must still be 9 after four words are copied.
    uint32_t destination[5] = {9, 9, 9, 9, 9};
    kxsdk::CopyQuad(destination, source);
    EXPECT_EQ(destination[3], 4u);
    EXPECT_EQ(destination[4], 9u);
}
