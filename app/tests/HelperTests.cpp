// The shared helper functions and the callback device.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/QMyIODevice.h"
#include "app/toolFuction.h"
#include "platform/Platform.h"

using namespace toolFuction;

// The text is cut at the first colon, and at least one character must come before it: "12:34:56"
// gives "12" and "34:56", while ":5" fails. Nothing needs to follow the colon, so "12:" succeeds
// with an empty second part.
TEST(Helpers, SplitHostPort)
{
    struct Case {
        const char* text;
        int result;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {":5", -1, "keep", "keep"}, {"12:", 0, "12", ""}, {"12:34:56", 0, "12", "34:56"},
        {"", -1, "keep", "keep"},   {"1234", -1, "keep", "keep"}, {"7:0", 0, "7", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The marker text shows that a failed split leaves both outputs as they were.
        QString first = "keep", second = "keep";
        EXPECT_EQ(SplitHostPort(c.text, first, second), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// The text is cut at the first star and each side is read as a number, spaces allowed. A side that
// is no number gives 0, so the "576*2" left over from "704*576*2" makes the height 0. With no
// star, or nothing before it, both outputs keep their old values.
TEST(Helpers, ParseSizeText)
{
    struct Case {
        const char* text;
        int width;
        int height;
    };
    const Case cases[] = {
        {"1920*1080", 1920, 1080}, {" 1920 * 1080 ", 1920, 1080}, {"*1080", -1, -1},
        {"1920x1080", -1, -1},     {"a*b", 0, 0},                  {"704*576*2", 704, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int width = -1, height = -1;
        ParseSizeText(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// The drive letter comes back in lower case. It needs a colon with something in front of it, so a
// path of the "/record" kind has none.
TEST(Helpers, DriveNameAndDate)
{
    EXPECT_EQ(GetDriveName("D:/Record"), "d");
    EXPECT_EQ(GetDriveName("/record"), "");
    EXPECT_EQ(GetDriveName(":x"), "");

    // The expected values are in UTC, so the zone is fixed first, and tzset makes the C library
    // take it over. The date array then holds the full year and a month counted from 1.
    setenv("TZ", "UTC", 1);
    tzset();
    int date[6] = {};
    TimeToDate(date, 1700000000u);   // 2023-11-14 22:13:20 UTC
    const int expected[6] = {2023, 11, 14, 22, 13, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(date[i], expected[i]) << i;
}

TEST(Helpers, DiskSpaceOfAPathsFilesystem)
{
    QTemporaryDir dir;
    uint64_t freeBytes = 0;
    ASSERT_TRUE(platform::GetDiskFreeSpace(dir.path().toStdString(), &freeBytes));
    const uint32_t freeMiB = uint32_t(freeBytes / 1048576u);

    uint32_t measured = 77;
    // The folder does not exist yet, so the space must be that of the filesystem its existing
    // parent lies on. The result is in MiB.
    ASSERT_TRUE(GetDiskSpace(&measured, (dir.path() + "/not/yet/made").toUtf8().constData()));
    // Another process may write meanwhile: allow a little drift.
    EXPECT_NEAR(double(measured), double(freeMiB), 64.0);
    // The old value must not survive a failure: the output is set to 0 as well as false being
    // returned.
    measured = 77;
    EXPECT_FALSE(GetDiskSpace(&measured, ""));
    EXPECT_EQ(measured, 0u);

    // The assignment puts the real free space back in place of the 0 from the failed call. More
    // than 200 MiB are required so that subtracting 100 cannot wrap below zero in the unsigned
    // type.
    ASSERT_GT(measured = freeMiB, 200u);
    // The result is 0 when the wanted MiB are free, -2 when they are not and -1 when the path
    // cannot be measured. The margin of 100 MiB keeps writes by other processes from tipping the
    // answer.
    EXPECT_EQ(CheckDiskSpace(dir.path(), measured - 100), 0);
    EXPECT_EQ(CheckDiskSpace(dir.path(), measured + 100), -2);
    EXPECT_EQ(CheckDiskSpace(dir.path(), UINT32_MAX), -2);
    EXPECT_EQ(CheckDiskSpace("", 1), -1);
}

TEST(Helpers, BackupCommands)
{
    const char* lines[] = {"qprocess::start\n", "qprocess::pause\n", "qprocess::resum\n",
                           "qprocess::quite\n", "qprocess::restart\n", "qprocess::status\n"};
    // Each code goes to text and back. The comparison is with the exact text, line feed included,
    // so changing one side alone breaks the exchange.
    for (int code = 0; code < 6; ++code) {
        QString text;
        GetBackupCmdText(code, text);
        EXPECT_EQ(text, lines[code]);
        int back = -1;
        GetBackupCmdCode(text, back);
        EXPECT_EQ(back, code);
    }
    // Codes outside 0 to 5 leave the text alone, and a text without its line feed leaves the code
    // alone.
    QString text = "keep";
    GetBackupCmdText(6, text);
    GetBackupCmdText(-1, text);
    EXPECT_EQ(text, "keep");
    int code = 9;
    GetBackupCmdCode("qprocess::start", code);
    EXPECT_EQ(code, 9);
}

// The two directions are not mirror images: type 0 becomes event 21, but events 1 and 21 both
// become type 0. The -5 shows that an unknown input leaves the output untouched.
TEST(Helpers, AlarmTypesAndEventCodes)
{
    const int toEvent[][2] = {{0, 21}, {1, 22}, {2, 31}, {3, 30}, {4, -5}};
    for (const auto& pair : toEvent) {
        int code = -5;
        AlarmTypeToEventCode(pair[0], code);
        EXPECT_EQ(code, pair[1]) << pair[0];
    }
    const int toType[][2] = {{1, 0}, {21, 0}, {2, 1}, {22, 1}, {31, 2}, {30, 3}, {5, -5}};
    for (const auto& pair : toType) {
        int type = -5;
        EventCodeToAlarmType(pair[0], type);
        EXPECT_EQ(type, pair[1]) << pair[0];
    }
}

// Here an unknown input does write the output, unlike in the alarm conversions: the 99 must be
// gone in each case. Unlisted open errors such as -11201 and 5 become -1. Of the stream events
// tried, 1 and 6 become -1 and the others -2.
TEST(Helpers, DeviceLibraryResults)
{
    const int open[][2] = {{0, 0}, {-11204, -13}, {-11202, -12}, {-11200, -11}, {-10005, -5}, {-11201, -1}, {5, -1}};
    for (const auto& pair : open) {
        int code = 99;
        ConvertOpenVideoError(pair[0], code);
        EXPECT_EQ(code, pair[1]) << pair[0];
    }
    const int stream[][2] = {{0, -2}, {1, -1}, {6, -1}, {7, -2}, {-1, -2}};
    for (const auto& pair : stream) {
        int code = 99;
        MapStreamEventCode(pair[0], code);
        EXPECT_EQ(code, pair[1]) << pair[0];
    }
}

TEST(Helpers, Utf8ToDeviceCodePage)
{
    // The code page is a setting of the whole process and stays in force after this test.
    platform::SetDeviceCodePage("CP936");
    char out[32] = {};
    Utf8ToAnsi("abc 123", out);
    EXPECT_STREQ(out, "abc 123");

    char chinese[32] = {};
    Utf8ToAnsi("A\xe4\xb8\xad", chinese);   // U+4E2D is D6 D0 in code page 936
    EXPECT_STREQ(chinese, "A\xd6\xd0");

    char stray[32] = {};
    // The literal is split because "\xbfb" would be read as one long hexadecimal escape. Bytes 80
    // and BF have no lead byte, and FE never occurs in UTF-8, so all three are dropped.
    Utf8ToAnsi("a\x80\xbf" "b\xfe", stray);
    EXPECT_STREQ(stray, "ab");

    char truncated[32] = {};
    // E4 announces a character of three bytes but only two are there, so the piece is dropped as a
    // whole.
    Utf8ToAnsi("ab\xe4\xb8", truncated);
    EXPECT_STREQ(truncated, "ab");

    char outside[32] = {};
    Utf8ToAnsi("\xf0\x9f\x98\x80x", outside);   // outside the 16-bit range: replaced
    EXPECT_STREQ(outside, "?x");
}

TEST(Helpers, DebugLogCutsAt255Characters)
{
    testing::internal::CaptureStderr();
    // The formatted text is 302 characters long. Finding a run of 255 but none of 256, and no bar,
    // shows that the cut comes after formatting and at exactly 255.
    EXPECT_EQ(DebugLog("%s|%d", std::string(300, 'x').c_str(), 5), 0);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(std::string(255, 'x')), std::string::npos);
    EXPECT_EQ(written.find(std::string(256, 'x')), std::string::npos);
    EXPECT_EQ(written.find('|'), std::string::npos);
}

namespace {

struct Sink {
    QByteArray received;
    int calls = 0;
};

// The callback is a plain function, so the sink travels through the user pointer. The bytes are
// appended to the sink's own array, which makes them last beyond the call.
void Collect(const char* data, int32_t length, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    sink->received.append(data, length);
    ++sink->calls;
}

}  // namespace

// Writes report their full length even when nobody receives them, so a writer never sees an error.
// A callback set without a user counts as no receiver: calling Collect with null would crash. Each
// write makes one call with all its bytes, so 3 + 4096 bytes arrive in two calls.
TEST(MyIODevice, WritesGoToTheCallbackAndNothingCanBeRead)
{
    QMyIODevice device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    Sink sink;
    EXPECT_EQ(device.write("dropped", 7), 7);   // no receiver yet
    device.SetCallback(&Collect, nullptr);
    EXPECT_EQ(device.write("dropped", 7), 7);   // a callback without user
    EXPECT_EQ(sink.calls, 0);
    device.SetCallback(&Collect, &sink);
    EXPECT_EQ(device.write("pcm", 3), 3);
    EXPECT_EQ(device.write(QByteArray(4096, 'a')), 4096);
    EXPECT_EQ(sink.calls, 2);
    EXPECT_EQ(sink.received.size(), 4099);
    device.close();

    // The device is opened again for reading, because Qt itself refuses a read on a write-only
    // device with -1. The 0 is then the device's own answer.
    ASSERT_TRUE(device.open(QIODevice::ReadWrite));
    char buffer[8];
    EXPECT_EQ(device.read(buffer, sizeof(buffer)), 0);
}
