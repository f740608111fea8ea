// The record search and the playback control over a scripted search function.

#include "kxsdk/CRecordSearch.h"
#include "kxsdk/CRemotePlayback.h"
#include "kxsdk/SdkTimeRoutines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <vector>

using namespace kxsdk;

namespace {

// One scripted device answer: the result, the files and the count the device claims.
struct Page {
    int result = 1;
    std::vector<SDK_RECORD_FILE> files;
    // Kept apart from the files so that a page can claim more entries than it delivers, or a count
    // with no files at all.
    int claimedCount = -1;   // -1: the number of files
};

// Pages are consumed from the front, one for each request. These are globals because a plain
// function pointer carries no test state.
std::deque<Page> g_pages;
std::vector<SDK_TIME_COND> g_conditions;
std::vector<int> g_sizes;

int ScriptedSearch(int64_t, const SDK_TIME_COND* condition, SDK_RECORD_FILE* buffer, int size, int* count, int)
{
    // Recorded before the queue is checked, so failed requests count as well when a test looks at
    // the number of conditions.
    g_conditions.push_back(*condition);
    g_sizes.push_back(size);
    // An exhausted queue acts as a failed request: it returns 0 and leaves count untouched.
    if (g_pages.empty())
        return 0;
    Page page = g_pages.front();
    g_pages.pop_front();
    // Only whole entries that fit are written, yet count still reports the page's full number. A
    // 64-byte buffer takes no file at all, because one entry is larger than that.
    const size_t room = size_t(size) / sizeof(SDK_RECORD_FILE);
    for (size_t n = 0; n < page.files.size() && n < room; ++n)
        buffer[n] = page.files[n];
    *count = page.claimedCount >= 0 ? page.claimedCount : int(page.files.size());
    return page.result;
}

std::vector<std::pair<int, int>> g_controls;

// Answers 0x101 so that a caller comparing the whole value with 1 fails, while one looking at the
// low byte sees success.
int ScriptedControl(int64_t, int code, int value)
{
    g_controls.emplace_back(code, value);
    return 0x101;   // only the low byte counts
}

uint32_t Local(int year, int month, int day, int hour, int minute)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    // -1 lets mktime find out whether daylight saving applies, so the hour means local wall time
    // in whatever zone the test runs.
    fields.tm_isdst = -1;
    return uint32_t(std::mktime(&fields));
}

SDK_RECORD_FILE File(uint32_t start, uint32_t end, int channel = 2, const char* name = "rec.kxr")
{
    SDK_RECORD_FILE file{};
    // Channel 2 becomes 0x102, so a result that expects channel 2 fails if this word is copied
    // through unmasked.
    file.channel = 0x100 | channel;
    file.fileSize = 4096;
    std::strncpy(file.fileName, name, sizeof file.fileName);
    TimeToSdkFileTime(&file.start, start);
    TimeToSdkFileTime(&file.end, end);
    return file;
}

// n half-hour files of 20 minutes from `first`.
std::vector<SDK_RECORD_FILE> Files(uint32_t first, int n)
{
    // Starts are 1800 seconds apart and each file lasts 1200, so of 64 files the last starts at
    // first + 113400 and ends at first + 114600.
    std::vector<SDK_RECORD_FILE> files;
    for (int k = 0; k < n; ++k)
        files.push_back(File(first + uint32_t(k) * 1800, first + uint32_t(k) * 1800 + 1200));
    return files;
}

class RecordSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages left over from one test would be served to the next, so the queue is emptied along
        // with the recordings.
        g_pages.clear();
        g_conditions.clear();
        g_sizes.clear();
        api.searchRecords = &ScriptedSearch;
        api.playbackControl = &ScriptedControl;
        query.LoginHandle = 77;
        query.devID = 12;
        query.channelNo = 2;
        // The window is 48 hours long, so a page of 64 half-hour slots (32 hours) from its
        // beginning ends well inside it.
        query.startTime = Local(2026, 3, 10, 8, 0);
        query.endTime = Local(2026, 3, 12, 8, 0);
        query.recordType = 1;
        query.maxRows = 320;
        query.streamType = 3;
    }

    int32_t Collect(std::vector<RECORD_FILE_INFO>* results) { return CRecordSearch(api, query).CollectAll(results); }

    CNetSdkApi api;
    RECORD_QUERY_COND query{};
};

}  // namespace

TEST_F(RecordSearchTest, ConditionCarriesTheQuery)
{
    const SDK_TIME_COND condition = CRecordSearch::ConditionOf(query);
    EXPECT_EQ(condition.channel, 2);
    EXPECT_EQ(condition.recordType, 1);
    EXPECT_EQ(condition.streamWord, 3);
    EXPECT_EQ(condition.start.year, 2026);
    EXPECT_EQ(condition.start.day, 10);
    EXPECT_EQ(condition.start.hour, 8);
    EXPECT_EQ(condition.end.day, 12);
    const std::vector<uint8_t> zero(32, 0);
    EXPECT_EQ(std::memcmp(condition.zero, zero.data(), 32), 0);
}

TEST_F(RecordSearchTest, FilesAreConvertedAndFilteredByTheWindow)
{
    struct Case {
        const char* what;
        SDK_RECORD_FILE file;
        bool accepted;
        uint32_t end;   // expected end time when accepted
    };
    const uint32_t from = query.startTime;
    // The begin is exclusive: a file ending exactly there is dropped, while one ending 60 seconds
    // later is kept with its own start. A file running into the next day gets the window's end as
    // its end time. An end before the start on the same day is rejected.
    const Case cases[] = {
        {"inside", File(Local(2026, 3, 10, 9, 0), Local(2026, 3, 10, 9, 20)), true, Local(2026, 3, 10, 9, 20)},
        {"ends at the window's begin", File(from - 600, from), false, 0},
        {"overlaps the begin", File(from - 600, from + 60), true, from + 60},
        {"over midnight", File(Local(2026, 3, 10, 23, 50), Local(2026, 3, 11, 0, 10)), true, query.endTime},
        {"end earlier the same day", File(Local(2026, 3, 10, 23, 50), Local(2026, 3, 10, 22, 10)), false, 0},
    };
    for (const Case& c : cases) {
        std::vector<RECORD_FILE_INFO> results;
        uint32_t lastEnd = 0;
        CRecordSearch::TakePage(query, &c.file, 1, 10, &results, &lastEnd);
        ASSERT_EQ(results.size(), c.accepted ? 1u : 0u) << c.what;
        // The last end is the file's own end, even for a rejected file or one whose end time is
        // replaced in the result.
        EXPECT_EQ(lastEnd, SdkFileTimeToTime(c.file.end)) << c.what;
        if (!c.accepted)
            continue;
        const RECORD_FILE_INFO& r = results[0];
        EXPECT_EQ(r.devID, 12) << c.what;
        EXPECT_EQ(r.bPicture, 0) << c.what;
        EXPECT_EQ(r.recordType, 1) << c.what;
        EXPECT_EQ(r.channelNo, 2) << c.what;
        EXPECT_EQ(r.startTime, SdkFileTimeToTime(c.file.start)) << c.what;
        EXPECT_EQ(r.endTime, c.end) << c.what;
        EXPECT_STREQ(r.filePath, "rec.kxr") << c.what;
        EXPECT_EQ(r.fileSize, 4096) << c.what;
        EXPECT_EQ(r.bLocal, 0) << c.what;
    }
}

TEST_F(RecordSearchTest, PictureTypesMarkEveryResult)
{
    // The result stores 0x115 & 0xFF = 0x15, so the picture flag has to come from the full type.
    query.recordType = 0x115;   // 277: a picture type, its low byte stored
    const SDK_RECORD_FILE file = File(Local(2026, 3, 10, 9, 0), Local(2026, 3, 10, 9, 1));
    std::vector<RECORD_FILE_INFO> results;
    uint32_t lastEnd = 0;
    CRecordSearch::TakePage(query, &file, 1, 10, &results, &lastEnd);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].bPicture, 1);
    EXPECT_EQ(results[0].recordType, 0x15);
}

TEST_F(RecordSearchTest, FullPagesAreFollowedFromTheLastEnd)
{
    const uint32_t first = Local(2026, 3, 10, 8, 0);
    g_pages.push_back({1, Files(first, 64)});
    // The second page begins at 16:00 on the 11th, 32 hours after the first, and its 20 files are
    // still inside the window.
    const uint32_t second = first + 64 * 1800;
    g_pages.push_back({1, Files(second, 20)});
    std::vector<RECORD_FILE_INFO> results;
    // 64 + 20 files. The second page is not full, so no third request follows.
    EXPECT_EQ(Collect(&results), 84);
    ASSERT_EQ(g_conditions.size(), 2u);
    EXPECT_EQ(g_sizes[0], 11776);
    // The next search starts one second after the last file's end: first + 113400 + 1200 + 1 =
    // first + 114601. Starting at the end itself could return that file again.
    EXPECT_EQ(SdkTimeToTime(g_conditions[1].start), first + 63 * 1800 + 1200 + 1);
    EXPECT_EQ(results.back().startTime, second + 19 * 1800);
}

TEST_F(RecordSearchTest, AFullPageEndingPastTheWindowCompletes)
{
    // The window is cut to 12 hours while the page covers 32. Its last end lies past the window,
    // so one request is enough, and all 64 files are kept, even those starting after 20:00.
    query.endTime = Local(2026, 3, 10, 20, 0);
    g_pages.push_back({1, Files(Local(2026, 3, 10, 8, 0), 64)});
    std::vector<RECORD_FILE_INFO> results;
    EXPECT_EQ(Collect(&results), 64);
    EXPECT_EQ(g_conditions.size(), 1u);
}

TEST_F(RecordSearchTest, FailuresAndLimits)
{
    std::vector<RECORD_FILE_INFO> results;
    // No page is queued, so the first request returns 0. With nothing collected yet that is
    // reported as -1, not as an empty result.
    EXPECT_EQ(Collect(&results), -1) << "the first request failed";

    g_pages.push_back({1, Files(query.startTime, 64)});
    g_pages.push_back({0, {}});
    results.clear();
    EXPECT_EQ(Collect(&results), 64) << "a later page failed: what was collected stands";

    // The page holds 64 files, but the limit applies inside a page, so exactly 10 are taken.
    query.maxRows = 10;
    g_pages.push_back({1, Files(query.startTime, 64)});
    results.clear();
    EXPECT_EQ(Collect(&results), 10);
    EXPECT_EQ(results.size(), 10u);

    // A limit of 0 still sends one request and then reports 0 rows, which differs from the -1 of a
    // failure.
    query.maxRows = 0;
    g_conditions.clear();
    g_pages.push_back({1, Files(query.startTime, 5)});
    results.clear();
    EXPECT_EQ(Collect(&results), 0);
    EXPECT_EQ(g_conditions.size(), 1u);
}

TEST_F(RecordSearchTest, ADeviceCountIsBoundedByThePage)
{
    // The claim of 5000 lies far beyond the 64 entries of a page; using it as it stands would read
    // past the buffer. The empty page after it gives any further request nothing to add.
    g_pages.push_back({1, Files(query.startTime, 3), 5000});
    g_pages.push_back({1, {}});
    std::vector<RECORD_FILE_INFO> results;
    EXPECT_EQ(Collect(&results), 3);
}

TEST_F(RecordSearchTest, ADeviceThatDoesNotMoveOnIsAskedOnce)
{
    // The same page of files before the window, whatever start is asked for.
    const std::vector<SDK_RECORD_FILE> stale(64, File(query.startTime - 7200, query.startTime - 6000));
    // Five identical pages are queued, but only the first may be used. Its last end lies 6000
    // seconds before the requested start, so following it would move the search backwards and
    // could repeat without end.
    for (int n = 0; n < 5; ++n)
        g_pages.push_back({1, stale});
    std::vector<RECORD_FILE_INFO> results;
    EXPECT_EQ(Collect(&results), 0);
    EXPECT_EQ(g_conditions.size(), 1u);
}

TEST_F(RecordSearchTest, SynchronousSearchCountsOrFlags)
{
    g_pages.push_back({1, Files(query.startTime, 7)});
    // With a row limit the answer is a flag: 1, although 7 files were found. The 64-byte buffer is
    // too small for any of them.
    EXPECT_EQ(CRecordSearch(api, query).CountOnce(), 1);
    EXPECT_EQ(g_sizes.back(), 64);
    query.maxRows = 0;
    g_pages.push_back({1, {}, 7});
    // With a limit of 0 the buffer size is 0 and the device's own count, 7, is returned.
    EXPECT_EQ(CRecordSearch(api, query).CountOnce(), 7);
    EXPECT_EQ(g_sizes.back(), 0);
    // A failed request gives 0 even though a count of 7 was written.
    g_pages.push_back({0, {}, 7});
    EXPECT_EQ(CRecordSearch(api, query).CountOnce(), 0);
}

TEST_F(RecordSearchTest, PlaybackControlCodes)
{
    struct Case {
        const char* what;
        bool result;
        // The expected control calls as code and value; empty when nothing may reach the device.
        std::vector<std::pair<int, int>> sent;
        std::function<bool(const CRemotePlayback&)> call;
    };
    const CRemotePlayback playback(api);
    // The first speed argument picks the direction (1 gives code 3, 7 gives code 4) and the second
    // is sent as the value. In a seek 0xFFFFFFFF marks the argument that is not used; giving both
    // a position and a time is refused.
    const Case cases[] = {
        {"pause", true, {{0, 0}}, [](const CRemotePlayback& p) { return p.Pause(5, true); }},
        {"resume", true, {{1, 0}}, [](const CRemotePlayback& p) { return p.Pause(5, false); }},
        {"faster", true, {{3, 2}}, [](const CRemotePlayback& p) { return p.ChangeSpeed(5, 1, 2); }},
        {"slower", true, {{4, 9}}, [](const CRemotePlayback& p) { return p.ChangeSpeed(5, 7, 9); }},
        {"seek position", true, {{2, 30}}, [](const CRemotePlayback& p) { return p.Seek(5, 30, 0xFFFFFFFF); }},
        {"seek time", true, {{2, 1000}}, [](const CRemotePlayback& p) { return p.Seek(5, 0xFFFFFFFF, 1000); }},
        {"seek both", false, {}, [](const CRemotePlayback& p) { return p.Seek(5, 30, 1000); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison covers the number of calls as well as their
        // contents.
        g_controls.clear();
        EXPECT_EQ(c.call(playback), c.result) << c.what;
        EXPECT_EQ(g_controls, c.sent) << c.what;
    }
}

TEST(RemotePlaybackTest, DeviceFileOfAClientRecord)
{
    RECORD_FILE_INFO record{};
    record.channelNo = 3;
    record.fileSize = 999;
    record.startTime = 1700000000;
    record.endTime = 1700001200;
    // The path fills its field to the last byte, so the conversion must not rely on finding a
    // terminator and has to limit its copy itself.
    std::memset(record.filePath, 'p', sizeof record.filePath);   // no terminator within 256 bytes
    const SDK_RECORD_FILE played = CRemotePlayback::DeviceFileOf(record, false);
    EXPECT_EQ(played.channel, 3);
    EXPECT_EQ(played.fileSize, 999);
    // For playback the name is cut to 107 characters, leaving the last of the 108 bytes for a
    // terminator. strnlen keeps the check itself inside the field.
    EXPECT_EQ(strnlen(played.fileName, 108), 107u);
    EXPECT_EQ(SdkFileTimeToTime(played.start), 1700000000u);
    EXPECT_EQ(SdkFileTimeToTime(played.end), 1700001200u);
    const SDK_RECORD_FILE downloaded = CRemotePlayback::DeviceFileOf(record, true);
    // For a download all 108 bytes carry the name and no terminator follows, so the string is
    // built with an explicit length.
    EXPECT_EQ(std::string(downloaded.fileName, 108), std::string(108, 'p'));
}
