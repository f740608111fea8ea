// Record search, playback and download through the staged library, against the simulator's
// recordings: a 20-minute file every half hour over the last days, each channel in its colour.

#include "kxsdk/tests/DevsimFixture.h"
#include "store/RecordFileInfo.h"
#include "store/RecordQueryCond.h"
#include "support/CTestDecoder.h"
#include "wire/CKxFrameParser.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// What one search reported. The count starts at -2, which differs from a number of rows and from
// the -1 of a failed search, so a callback that did not run can be told apart.
struct SearchResult {
    std::mutex lock;
    std::vector<RECORD_FILE_INFO> files;
    int32_t count = -2;
    int calls = 0;
};

// The rows are copied during the call. With a count of 0 or -1 the records pointer is not touched
// and files stays as it was.
int OnSearchResult(void* records, int32_t count, uint64_t user)
{
    auto* result = reinterpret_cast<SearchResult*>(user);
    std::lock_guard<std::mutex> guard(result->lock);
    result->count = count;
    result->calls++;
    if (count > 0)
        result->files.assign(static_cast<RECORD_FILE_INFO*>(records), static_cast<RECORD_FILE_INFO*>(records) + count);
    return 0;
}

// Frames and progress of one playback or download.
struct Transfer {
    // Guards the fields below, which the callbacks fill while the test reads them. The library
    // holds the plain address from User(), so a Transfer has to outlive the playback or download
    // it was given to.
    std::mutex lock;
    std::vector<std::vector<uint8_t>> frames;
    uint32_t total = 0;
    bool ended = false;

    // Stores each call's bytes as one element. DecodedColour parses each element as one frame with
    // its header.
    static void OnData(int64_t, uint32_t, const uint8_t* data, uint32_t length, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->frames.emplace_back(data, data + length);
    }
    static void OnProgress(int64_t, uint32_t total, uint32_t current, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        self->total = total;
        // A current value of 0xFFFFFFFF marks the end. Once set, the flag stays set, even if an
        // ordinary progress value follows.
        self->ended = self->ended || current == 0xFFFFFFFFu;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames.size();
    }
    bool Ended()
    {
        std::lock_guard<std::mutex> guard(lock);
        return ended;
    }
    // The library's calls take the user value as a 64-bit integer, while OnData and OnProgress
    // receive it as a pointer.
    uint64_t User() { return reinterpret_cast<uint64_t>(this); }
};

// Decodes the frames from the first key frame on; the colour of the last picture, or 0 when none.
uint32_t DecodedColour(const std::vector<std::vector<uint8_t>>& frames, std::vector<uint64_t>* timestamps = nullptr)
{
    CTestDecoder decoder(1);
    bool key = false, decoded = false;
    for (const auto& frame : frames) {
        wire::KxFrameInfo header;
        if (!wire::CKxFrameParser::Parse(frame.data(), frame.size(), &header))
            return 0;
        // Taken from each frame that parses, also from those before the first key frame and those
        // that are not decoded. The last timestamp thus belongs to the last frame received. A
        // frame that does not parse ends the function with 0.
        if (timestamps)
            timestamps->push_back(header.timestampMs);
        key = key || header.kind == 1;
        // Decoding waits for a key frame (kind 1), because the frames after it build on its
        // picture. Kind 3 is kept from the decoder. The decoder gets the payload without the
        // header.
        if (key && header.kind != 3 && decoder.Decode(frame.data() + header.headerSize, header.payloadLength))
            decoded = true;
    }
    // One pixel at three quarters of the width and half the height stands for the picture: at 640
    // x 480 that is (480, 240).
    return decoded ? decoder.RgbAt(decoder.Width() * 3 / 4, decoder.Height() / 2) : 0;
}

// The KXFR frames of a downloaded file.
std::vector<std::vector<uint8_t>> FramesOfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> frames;
    // Each frame is a 32-byte header with the payload length at offset 24, then the payload. A
    // length of 100 moves on by 132 bytes. The loop condition makes sure that a whole header is
    // left before it is read.
    for (size_t at = 0; at + 32 <= bytes.size();) {
        uint32_t length = 0;
        std::memcpy(&length, &bytes[at + 24], 4);
        // The remaining bytes are compared by subtraction, so a huge length cannot overflow a sum.
        // A frame cut off at the end of the file is left out of the result.
        if (bytes.size() - at - 32 < length)
            break;
        frames.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + 32 + length));
        at += 32 + length;
    }
    return frames;
}

// The destructor removes the two names that the download test uses. rmdir takes empty folders
// only, so a test that writes another file here has to have it removed too. When mkdtemp fails the
// path is empty, which the test checks before using it.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/kxsdk-record-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder()
    {
        std::remove((path + "/a.kxr").c_str());
        std::remove((path + "/b.kxr").c_str());
        rmdir(path.c_str());
    }
};

}  // namespace

class DevsimRecordTest : public DevsimTest {
protected:
    // The base set-up comes first, since the login below needs the running simulator. TearDown
    // goes the other way round and logs out before the base cleans up.
    void SetUp() override
    {
        DevsimTest::SetUp();
        int32_t error = 0;
        login = Login(s_dvrPort, "pass1", &error);
        ASSERT_NE(login, 0) << error;
    }
    void TearDown() override
    {
        Kx().Kvxn_Logout(login);
        DevsimTest::TearDown();
    }

    // The devID has no part in choosing the device, which the login handle does; the tests look
    // for the same 41 in the rows that come back.
    RECORD_QUERY_COND Query(int channel, uint32_t from, uint32_t to, int maxRows = 320)
    {
        RECORD_QUERY_COND query{};
        query.LoginHandle = uint64_t(login);
        query.devID = 41;
        query.channelNo = channel;
        query.startTime = from;
        query.endTime = to;
        query.maxRows = maxRows;
        return query;
    }

    std::vector<RECORD_FILE_INFO> Search(RECORD_QUERY_COND query, int32_t* count = nullptr)
    {
        SearchResult result;
        // With a callback the search runs in the background and 0 means it was started. It writes
        // into result, a local of this method, so both waits below have to come before the return.
        EXPECT_EQ(Kx().Kvxn_QueryRecrodFile(&query, &OnSearchResult, reinterpret_cast<uint64_t>(&result)), 0);
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> guard(result.lock);
            return result.calls > 0;
        }));
        // The thread has ended once a new search can start.
        EXPECT_TRUE(WaitFor([&] { return Kx().Kvxn_QueryRecrodFile(&query, nullptr, 0) != -1; }));
        std::lock_guard<std::mutex> guard(result.lock);
        // The rows arrive in one call, however many requests to the device they took.
        EXPECT_EQ(result.calls, 1);
        if (count)
            *count = result.count;
        // The copy for the caller is made before the guard is released.
        return result.files;
    }

    int64_t login = 0;
};

TEST_F(DevsimRecordTest, PagedSearchOverMidnightFindsEveryFile)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    const uint32_t from = now - 2 * 86400;
    int32_t count = 0;
    const std::vector<RECORD_FILE_INFO> files = Search(Query(1, from, now), &count);
    ASSERT_EQ(count, int32_t(files.size()));
    EXPECT_GE(count, 90);   // a file every half hour over two days, on more than one device page
    // Two days hold 96 half-hour steps, and a recording that overlaps the start of the span can
    // add one more.
    EXPECT_LE(count, 97);
    bool crossedMidnight = false;
    for (size_t n = 0; n < files.size(); ++n) {
        const RECORD_FILE_INFO& f = files[n];
        EXPECT_EQ(f.devID, 41);
        EXPECT_EQ(f.channelNo, 1);
        EXPECT_EQ(f.endTime - f.startTime, 1200u);
        // A file that began before the span still belongs to it as long as it ends inside.
        EXPECT_GT(f.endTime, from);
        EXPECT_GT(f.fileSize, 0);
        EXPECT_NE(f.filePath[0], '\0');
        if (n > 0) {
            // 1200 seconds of recording and 600 seconds of gap make 1800. The subtraction is
            // unsigned, so files in the wrong order give a huge number and fail as well.
            EXPECT_EQ(f.startTime - files[n - 1].startTime, 1800u) << "file " << n << " lost or repeated";
            std::tm a{}, b{};
            const std::time_t ta = files[n - 1].startTime, tb = f.startTime;
            localtime_r(&ta, &a);
            localtime_r(&tb, &b);
            crossedMidnight = crossedMidnight || a.tm_mday != b.tm_mday;
        }
    }
    // Makes sure the span really held a change of local day; otherwise the test would say nothing
    // about midnight.
    EXPECT_TRUE(crossedMidnight);

    // The row limit holds; a query of no rows asks once and reports none.
    EXPECT_EQ(Search(Query(1, from, now, 70)).size(), 70u);
    int32_t none = -2;
    EXPECT_TRUE(Search(Query(1, from, now, 0), &none).empty());
    EXPECT_EQ(none, 0);
    // Synchronous: a flag with rows, the device's count without.
    RECORD_QUERY_COND query = Query(1, from, now, 5);
    EXPECT_EQ(Kx().Kvxn_QueryRecrodFile(&query, nullptr, 0), 1);
    query.maxRows = 0;
    // With no rows asked for, the synchronous form answers 64 although 90 or more files match, so
    // this is not the total of the span.
    EXPECT_EQ(Kx().Kvxn_QueryRecrodFile(&query, nullptr, 0), 64);
}

TEST_F(DevsimRecordTest, SearchOfALostLoginReportsFailure)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    RECORD_QUERY_COND query = Query(0, now - 86400, now);
    query.LoginHandle = 0x7777;
    int32_t count = 0;
    // The search is still accepted with 0, and the failure arrives as a count of -1 in the
    // callback. The synchronous query inside Search has to return something other than -1 for this
    // handle, or its second wait would run out.
    EXPECT_TRUE(Search(query, &count).empty());
    EXPECT_EQ(count, -1);
}

TEST_F(DevsimRecordTest, FilePlaybackWithControlDecodesToTheChannelColour)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    const std::vector<RECORD_FILE_INFO> files = Search(Query(0, now - 86400, now, 4));
    ASSERT_FALSE(files.empty());
    const RECORD_FILE_INFO file = files[0];

    Transfer playback;
    const int64_t handle = Kx().Kvxn_PlaybackByRecordFile(login, 0, const_cast<RECORD_FILE_INFO*>(&file),
                                                          reinterpret_cast<void*>(&Transfer::OnProgress),
                                                          reinterpret_cast<void*>(&Transfer::OnData), playback.User());
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(Kx().Kvxn_PlaybackControl(handle, 1, 0, 0));   // faster
    // Frames have to be flowing before the pause and the seek, so that both act on a running
    // playback.
    ASSERT_TRUE(WaitFor([&] { return playback.Count() > 20; }));
    EXPECT_TRUE(Kx().Kvxn_PausePlayback(handle, 0, 0, 1));
    // A seek takes a file position or a time, with 0xFFFFFFFF in the place of the one not used.
    // Here it is a position, half the file size. The next call gives both and is refused.
    EXPECT_TRUE(Kx().Kvxn_SeekPlayBack(handle, uint32_t(file.fileSize / 2), 0xFFFFFFFFu, 0, 0));
    EXPECT_FALSE(Kx().Kvxn_SeekPlayBack(handle, 10, 10, 0, 0));
    EXPECT_TRUE(Kx().Kvxn_PausePlayback(handle, 0, 0, 0));
    EXPECT_TRUE(Kx().Kvxn_PlaybackControl(handle, 2, 0, 0));   // slower again
    // Counted after resuming, so 20 more frames show that the stream runs again after the pause
    // and the seek.
    const size_t before = playback.Count();
    ASSERT_TRUE(WaitFor([&] { return playback.Count() > before + 20; }));
    EXPECT_TRUE(Kx().Kvxn_StopPlayback(handle, 0, 0));
    EXPECT_FALSE(Kx().Kvxn_PausePlayback(handle, 0, 0, 1)) << "control of a stopped playback";

    // Held to the end of the test because frames is read directly. Count() and Ended() take the
    // same lock and would block here.
    std::lock_guard<std::mutex> guard(playback.lock);
    EXPECT_EQ(int32_t(playback.total), file.fileSize);
    // Timestamps are in milliseconds, file times in seconds. Half of a 1200-second file is about
    // 600 seconds in, and the bound of 500 leaves room for where the seek lands.
    std::vector<uint64_t> stamps;
    EXPECT_LE(ColourDistance(DecodedColour(playback.frames, &stamps), kDvrColour0), 24);
    // After the seek the frames come from the middle of the file.
    EXPECT_GE(stamps.back() / 1000, uint64_t(file.startTime) + 500);
}

TEST_F(DevsimRecordTest, TimePlaybackWithControlDecodesToTheChannelColour)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    // Rounds down to a half-hour mark and goes one minute in: 5000 would become 2 * 1800 + 60 =
    // 3660. The 30 seconds played then lie well within the 1200 seconds of that file.
    const uint32_t start = ((now - 86400) / 1800) * 1800 + 60;   // inside a recording
    Transfer playback;
    const int64_t handle = Kx().Kvxn_PlaybackByTime(login, 1, start, start + 30,
                                                    reinterpret_cast<void*>(&Transfer::OnProgress),
                                                    reinterpret_cast<void*>(&Transfer::OnData), playback.User(), 0, 0);
    ASSERT_NE(handle, 0);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(Kx().Kvxn_PlaybackControl(handle, 1, 0, 0));
    // The time form of the seek, with the position unused. It jumps to 4 seconds before the end of
    // the span.
    EXPECT_TRUE(Kx().Kvxn_SeekPlayBack(handle, 0xFFFFFFFFu, start + 26, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return playback.Ended(); }));
    EXPECT_TRUE(Kx().Kvxn_StopPlayback(handle, 0, 0));

    std::lock_guard<std::mutex> guard(playback.lock);
    // A playback by time gives its total in seconds, a playback by file in bytes.
    EXPECT_EQ(playback.total, 30u);
    std::vector<uint64_t> stamps;
    EXPECT_LE(ColourDistance(DecodedColour(playback.frames, &stamps), kDvrColour1), 24);
    // The whole span would be 30 seconds at 10 frames a second, 300 frames.
    EXPECT_LT(playback.frames.size(), 300u) << "the seek skipped most of the span";
    EXPECT_GE(stamps.back() / 1000, uint64_t(start + 26));
}

TEST_F(DevsimRecordTest, DownloadsPlayBack)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    const std::vector<RECORD_FILE_INFO> files = Search(Query(0, now - 86400, now, 2));
    ASSERT_FALSE(files.empty());
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());

    Transfer byFile;
    const std::string filePath = folder.path + "/a.kxr";
    const int64_t fileHandle = Kx().Kvxn_DownLoadByRecordFile(login, 0, const_cast<RECORD_FILE_INFO*>(&files[0]),
                                                              filePath.c_str(),
                                                              reinterpret_cast<void*>(&Transfer::OnProgress),
                                                              byFile.User());
    ASSERT_NE(fileHandle, 0);

    const uint32_t start = ((now - 86400) / 1800) * 1800 + 60;
    Transfer byTime;
    const std::string timePath = folder.path + "/b.kxr";
    const int64_t timeHandle = Kx().KVXN_DownLoadByTime(login, 1, start, start + 4, 0, timePath.c_str(), 0,
                                                        reinterpret_cast<void*>(&Transfer::OnProgress),
                                                        byTime.User(), 0);
    ASSERT_NE(timeHandle, 0);
    // Both downloads run at the same time, and the longer limit covers the two together. The files
    // are read after both have ended and been stopped.
    ASSERT_TRUE(WaitFor([&] { return byFile.Ended() && byTime.Ended(); }, 120));
    EXPECT_TRUE(Kx().Kvxn_StopDownLoad(fileHandle, 0, 0));
    EXPECT_TRUE(Kx().Kvxn_StopDownLoad(timeHandle, 0, 0));

    // Opened at the end, so tellg gives the size. For a missing file it gives -1, which does not
    // match either.
    std::ifstream whole(filePath, std::ios::binary | std::ios::ate);
    EXPECT_EQ(int64_t(whole.tellg()), int64_t(files[0].fileSize));
    EXPECT_LE(ColourDistance(DecodedColour(FramesOfFile(filePath)), kDvrColour0), 24);
    // FramesOfFile leaves out a frame that is cut off, so the count below holds for complete
    // frames.
    const auto spanFrames = FramesOfFile(timePath);
    EXPECT_EQ(spanFrames.size(), 40u);   // 4 s at 10 frames a second
    EXPECT_LE(ColourDistance(DecodedColour(spanFrames), kDvrColour1), 24);
}
