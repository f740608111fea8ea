// Pictures, recordings, file ports, stream buffers and sound, with no display at all.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "MediaProbe.h"
#include "PlaySdkModule.h"
#include "TestMedia.h"
#include "testsupport/ThreadWakes.h"

extern char** environ;
using namespace playsdk_test;

namespace {

const Rgb kOrange{230, 140, 20};

// Everything the callbacks of one port saw.
struct Seen {
    std::mutex mutex;
    std::vector<uint64_t> stamps;  // low 32 bits of each shown picture's frame time
    std::atomic<int> fileEnds{0};
    std::atomic<int> fileRefs{0};
    int width = 0, height = 0;
    Rgb centre{0, 0, 0};  // of the last picture shown, read from its planes

    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return stamps.size();
    }
    uint64_t last() {
        std::lock_guard<std::mutex> lock(mutex);
        return stamps.empty() ? 0 : stamps.back();
    }
};

// The picture's centre in RGB, from its 4:2:0 planes (limited-range BT.601, as the test streams are coded).
Rgb CentreOf(const PLAY_PICTURE& picture, int width, int height) {
    const int x = width / 2, y = height / 2;
    const double l = 1.164 * (picture.planes[0][y * picture.strides[0] + x] - 16);
    const double u = picture.planes[1][(y / 2) * picture.strides[1] + x / 2] - 128;
    const double v = picture.planes[2][(y / 2) * picture.strides[2] + x / 2] - 128;
    auto clamp = [](double c) { return int(std::lround(std::min(255.0, std::max(0.0, c)))); };
    return Rgb{clamp(l + 1.596 * v), clamp(l - 0.392 * u - 0.813 * v), clamp(l + 2.017 * u)};
}

void OnDisplay(int32_t, const uint8_t* data, int32_t size, int32_t width, int32_t height, int32_t stamp, int32_t type,
               uint64_t user) {
    Seen* seen = reinterpret_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen->mutex);
    if (!data || type != PLAY_FRAME_PLANES || size != int32_t(sizeof(PLAY_PICTURE))) return;
    const auto& picture = *reinterpret_cast<const PLAY_PICTURE*>(data);
    if (picture.strides[0] < width || picture.strides[1] < width / 2 || picture.strides[2] < width / 2) return;
    seen->stamps.push_back(uint32_t(stamp));
    seen->width = width;
    seen->height = height;
    seen->centre = CentreOf(picture, width, height);
}
void OnFileEnd(uint32_t, uint64_t user) { reinterpret_cast<Seen*>(user)->fileEnds++; }
void OnFileRef(uint32_t, uint64_t user) { reinterpret_cast<Seen*>(user)->fileRefs++; }

void Feed(uint32_t port, const std::vector<std::vector<uint8_t>>& frames) {
    for (const auto& f : frames) Ordinal_18(port, f.data(), uint32_t(f.size()));
}

class NoDisplay : public ::testing::Environment {
    void SetUp() override { unsetenv("DISPLAY"); }
};
const auto* const g_noDisplay = ::testing::AddGlobalTestEnvironment(new NoDisplay);

// A live port playing into `window` whose shown pictures `seen` collects; false when a call failed.
bool OpenCountedLivePort(uint32_t port, Seen* seen, uint64_t window) {
    return Ordinal_17(port, nullptr, 0, 7680000) == 1 && Ordinal_26(port, &OnDisplay, reinterpret_cast<uint64_t>(seen)) == 1 &&
           Ordinal_3(port, window) == 1;
}

// A live port fed with `spec`, whose pictures are counted; the window handle points nowhere.
struct FedPort {
    FedPort(uint32_t number, const StreamSpec& spec) : port(number) {
        EXPECT_TRUE(OpenCountedLivePort(port, &seen, 0x400001));
        Feed(port, EncodeStream(spec));
    }
    ~FedPort() {
        Ordinal_4(port);
        Ordinal_19(port);
    }
    uint32_t port;
    Seen seen;
};

}  // namespace

TEST(PlaySdkPictures, CapturedJpegAndBmpDecodeToThePictureSize) {
    StreamSpec spec;
    spec.width = 176;
    spec.height = 144;
    spec.colour = kOrange;
    const std::string dir = MakeTempDir();
    EXPECT_EQ(0, Ordinal_82(40, (dir + "/none.jpg").c_str(), PLAY_PIC_JPEG));  // nothing open
    FedPort fed(40, spec);
    ASSERT_TRUE(WaitFor([&] { return fed.seen.count() > 0; }));
    {
        // The display callback's picture is the one decoded, with its size and colour.
        std::lock_guard<std::mutex> lock(fed.seen.mutex);
        EXPECT_EQ(fed.seen.width, 176);
        EXPECT_EQ(fed.seen.height, 144);
        EXPECT_TRUE(Near(fed.seen.centre, kOrange, 32))
            << fed.seen.centre.r << "," << fed.seen.centre.g << "," << fed.seen.centre.b;
    }
    struct Case {
        const char* name;
        uint32_t type;
        const char* codec;
    } cases[] = {{"a.jpg", PLAY_PIC_JPEG, "mjpeg"}, {"b.bmp", PLAY_PIC_BMP, "bmp"}, {"c.bmp", 7, "bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        ASSERT_EQ(1, Ordinal_82(40, path.c_str(), c.type));
        const ImageInfo image = DecodeImage(path);
        ASSERT_TRUE(image.decoded);
        EXPECT_EQ(176, image.width);
        EXPECT_EQ(144, image.height);
        EXPECT_TRUE(Near(image.centre, kOrange, 24)) << image.centre.r << "," << image.centre.g << "," << image.centre.b;
        const std::vector<uint8_t> bytes = ReadFile(path);
        ASSERT_GE(bytes.size(), 2u);
        if (c.type == PLAY_PIC_JPEG) EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8);
        else EXPECT_TRUE(bytes[0] == 'B' && bytes[1] == 'M');
    }
    EXPECT_EQ(0, Ordinal_82(40, (dir + "/missing/folder/x.jpg").c_str(), PLAY_PIC_JPEG));
}

// Records `frames` on a fresh stream port; the stop's result.
int Record(uint32_t port, const std::string& path, uint32_t type, const std::vector<std::vector<uint8_t>>& frames) {
    EXPECT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
    EXPECT_EQ(1, Ordinal_83(port, path.c_str(), type));
    Feed(port, frames);
    const int stopped = Ordinal_84(port);
    Ordinal_19(port);
    return stopped;
}

void SetStamp(std::vector<uint8_t>* frame, uint64_t ms) {
    for (int i = 0; i < 8; ++i) (*frame)[16 + size_t(i)] = uint8_t(ms >> (8 * i));
}

// Plays `path` on a file port at sixteen times normal speed to its end; what the callbacks saw goes to `seen`.
void PlayToEnd(uint32_t port, const std::string& path, Seen* seen) {
    ASSERT_EQ(1, Ordinal_13(port, &OnFileEnd, reinterpret_cast<uint64_t>(seen)));
    ASSERT_EQ(1, Ordinal_1(port, path.c_str()));
    ASSERT_EQ(1, Ordinal_26(port, &OnDisplay, reinterpret_cast<uint64_t>(seen)));
    for (int i = 0; i < 4; ++i) Ordinal_6(port);
    ASSERT_EQ(1, Ordinal_3(port, 0));
    EXPECT_TRUE(WaitFor([&] { return seen->fileEnds == 1; }));
    Ordinal_4(port);
    Ordinal_2(port);
}

struct Container {
    const char* extension;
    uint32_t type;
};
const Container kContainers[] = {{"mp4", PLAY_RECORD_MP4}, {"avi", PLAY_RECORD_AVI}};

TEST(PlaySdkRecording, RecordingsReadBackWithTheirFramesAndDuration) {
    struct Case {
        const char* file;
        uint32_t type;
        bool h265;
        const char* codec;
    } cases[] = {{"clip.mp4", PLAY_RECORD_MP4, false, "h264"},
                 {"clip265.mp4", PLAY_RECORD_MP4, true, "hevc"},
                 {"clip.avi", PLAY_RECORD_AVI, false, "h264"},
                 {"clip265.avi", PLAY_RECORD_AVI, true, "hevc"}};
    const std::string dir = MakeTempDir();
    uint32_t port = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StreamSpec spec;
        spec.frames = 50;
        spec.h265 = c.h265;
        const std::string path = dir + "/" + c.file;
        ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
        ASSERT_EQ(1, Ordinal_83(port, path.c_str(), c.type));
        Feed(port, EncodeStream(spec));
        EXPECT_EQ(1, Ordinal_84(port));
        EXPECT_EQ(0, Ordinal_84(port));  // no recording any more
        Ordinal_19(port);
        const VideoFileInfo info = ProbeVideoFile(path);
        ASSERT_TRUE(info.opened);
        EXPECT_EQ(c.codec, info.codec);
        EXPECT_EQ(50, info.packets);
        EXPECT_NEAR(2.0, info.lastSeconds - info.firstSeconds + info.frameSeconds, 0.05);
        const IndependentReading reading = ReadWithFfmpeg(path);
        ASSERT_TRUE(reading.read);
        EXPECT_EQ(c.codec, reading.codec);
        EXPECT_EQ(50, reading.frames);
        EXPECT_NEAR(2.0, reading.seconds, 0.05);
        EXPECT_EQ(0, reading.errorLines);
        if (c.type == PLAY_RECORD_MP4) EXPECT_NEAR(2.0, Mp4HeaderSeconds(path), 0.05);
        // The library's own file port plays it.
        Seen seen;
        PlayToEnd(port + 10, path, &seen);
        EXPECT_EQ(uint32_t(spec.startMs + 49 * 40), seen.last());
        ++port;
    }
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
    EXPECT_EQ(0, Ordinal_83(port, (dir + "/no/such/dir/x.mp4").c_str(), PLAY_RECORD_MP4));
    Ordinal_19(port);
}

// Frame times as cameras give them: a gap or an uneven start never stretches the file.
TEST(PlaySdkRecording, EveryFrameKeepsItsOwnTime) {
    StreamSpec spec;
    spec.frames = 250;
    spec.gop = 50;
    const auto clip = EncodeStream(spec);
    struct Case {
        const char* name;
        std::function<bool(size_t i, uint64_t* offsetMs)> time;  // false drops the frame
        int frames;
        double seconds;
    } cases[] = {
        {"one frame missing after the first", [](size_t i, uint64_t* t) { *t = i * 40; return i != 1; }, 249, 10.0},
        {"the second frame 8 ms late", [](size_t i, uint64_t* t) { *t = i * 40 + (i == 1 ? 8 : 0); return true; }, 250, 10.0},
        {"12.5 fps for 2 s, then 25 fps",
         [](size_t i, uint64_t* t) { *t = i < 25 ? i * 80 : 2000 + (i - 25) * 40; return true; }, 250, 11.0},
    };
    const std::string dir = MakeTempDir();
    uint32_t port = 70;
    for (const Case& c : cases)
        for (const Container& container : kContainers) {
            SCOPED_TRACE(std::string(c.name) + " in " + container.extension);
            std::vector<std::vector<uint8_t>> frames;
            uint64_t lastOffset = 0;
            for (size_t i = 0; i < clip.size(); ++i) {
                uint64_t offset = 0;
                if (!c.time(i, &offset)) continue;
                frames.push_back(clip[i]);
                SetStamp(&frames.back(), spec.startMs + offset);
                lastOffset = offset;
            }
            const std::string path = dir + "/" + std::to_string(port) + "." + container.extension;
            ASSERT_EQ(1, Record(port, path, container.type, frames));
            const IndependentReading reading = ReadWithFfmpeg(path);
            EXPECT_EQ(c.frames, reading.frames);
            EXPECT_NEAR(c.seconds, reading.seconds, 0.05);
            EXPECT_EQ(0, reading.errorLines);
            // Played back by the library, the last picture has the time it was recorded with.
            Seen seen;
            PlayToEnd(port, path, &seen);
            EXPECT_NEAR(double(uint32_t(spec.startMs + lastOffset)), double(seen.last()), 1.0);
            ++port;
        }
}

// The live module records on across a switch from the main stream to the sub-stream.
// A stream that changes codec or picture size at a key frame: the file keeps what it holds, the
// pictures from the change wait for the next file the caller names, and start it; the two files
// together hold every picture fed, each at its own size and codec.
TEST(PlaySdkRecording, AStreamSwitchMovesOnIntoTheNextFileTheCallerNames) {
    struct Case {
        const char* what;
        bool firstH265, secondH265;
        int firstWidth, firstHeight, secondWidth, secondHeight;
    } cases[] = {
        {"H.264 to its sub-stream size", false, false, 320, 240, 160, 128},
        {"H.265 to its sub-stream size", true, true, 320, 240, 160, 128},
        {"H.264 640x360 to H.265 1920x1080", false, true, 640, 360, 1920, 1080},
    };
    const std::string dir = MakeTempDir();
    uint32_t port = 80;
    for (const Case& c : cases)
    for (const Container& container : kContainers) {
        SCOPED_TRACE(std::string(c.what) + " in " + container.extension);
        StreamSpec first, second;
        first.h265 = c.firstH265;
        first.width = c.firstWidth;
        first.height = c.firstHeight;
        second.h265 = c.secondH265;
        second.width = c.secondWidth;
        second.height = c.secondHeight;
        second.startMs = first.startMs + 25 * 40;
        const std::string paths[] = {dir + "/switch" + std::to_string(port) + "a." + container.extension,
                                     dir + "/switch" + std::to_string(port) + "b." + container.extension};
        ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
        ASSERT_EQ(1, Ordinal_83(port, paths[0].c_str(), container.type));
        Feed(port, EncodeStream(first));
        EXPECT_EQ(0u, Ordinal_71(port, PLAY_BUF_RECORD_HELD));
        Feed(port, EncodeStream(second));
        EXPECT_EQ(25u, Ordinal_71(port, PLAY_BUF_RECORD_HELD)) << "the second stream waits for its file";
        ASSERT_EQ(1, Ordinal_83(port, paths[1].c_str(), container.type));
        EXPECT_EQ(0u, Ordinal_71(port, PLAY_BUF_RECORD_HELD));
        EXPECT_EQ(1, Ordinal_84(port)) << "nothing was lost";
        Ordinal_19(port);
        const struct {
            const char* codec;
            int width, height;
        } expected[] = {{c.firstH265 ? "hevc" : "h264", c.firstWidth, c.firstHeight},
                        {c.secondH265 ? "hevc" : "h264", c.secondWidth, c.secondHeight}};
        for (int i = 0; i < 2; ++i) {
            const IndependentReading reading = ReadWithFfmpeg(paths[i]);
            EXPECT_EQ(expected[i].codec, reading.codec) << paths[i];
            EXPECT_EQ(25, reading.frames) << paths[i];
            EXPECT_NEAR(1.0, reading.seconds, 0.05) << paths[i];
            EXPECT_EQ(0, reading.errorLines) << paths[i];
            Seen seen;
            PlayToEnd(port + 100, paths[i], &seen);
            EXPECT_EQ(25u, seen.count());
            std::lock_guard<std::mutex> lock(seen.mutex);
            EXPECT_EQ(expected[i].width, seen.width);
            EXPECT_EQ(expected[i].height, seen.height);
        }
        ++port;
    }
}

// A G.711 block of 40 ms at `ms` as a device sends it beside its pictures: a loud tone, or silence.
std::vector<uint8_t> SoundBlock(uint32_t codec, uint64_t ms, bool silent = false) {
    std::vector<uint8_t> frame(32 + 320, 0);
    auto put = [&frame](size_t at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i) frame[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const uint8_t magic[4] = {'K', 'X', 'F', 'R'};
    std::copy(magic, magic + 4, frame.begin());
    put(4, 1, 2);
    put(6, 32, 2);
    put(8, codec, 4);
    put(12, 3, 4);
    put(16, ms, 8);
    put(24, 320, 4);
    // A tone, so that the blocks are no silence.
    const uint8_t quiet = codec == 16 ? 0xD5 : 0xFF;   // zero in A-law and in mu-law
    for (size_t i = 0; i < 320; ++i) frame[32 + i] = silent ? quiet : uint8_t(i % 16 < 8 ? 0x20 : 0xA0);
    return frame;
}

// A stream with sound (G.711 every 40 ms from before the first picture, silent up to 1 s after it, then a
// tone; or with no sound at all from 1 s to 2 s, then the tone; or going on for a second past the last
// picture, as when a recording stops before the next picture came): the AVI keeps it as PCM mu-law or
// A-law, the MP4 as AAC; FFmpeg reads a sound track that starts with the pictures and is as long as they
// are, within 0.1 s, hears the tone begin when it was sent within 40 ms, and decodes the file without error.
TEST(PlaySdkRecording, SoundIsRecordedBesideThePicturesInStep) {
    const struct {
        const Container container;
        uint32_t codec;
        const char* soundCodec;
        bool pause;
        bool pastThePictures;
    } cases[] = {{kContainers[1], 17, "pcm_mulaw", false, false}, {kContainers[1], 16, "pcm_alaw", false, false},
                 {kContainers[0], 17, "aac", false, false},       {kContainers[0], 16, "aac", false, false},
                 {kContainers[1], 17, "pcm_mulaw", true, false},  {kContainers[0], 16, "aac", true, false},
                 {kContainers[1], 16, "pcm_alaw", false, true},   {kContainers[0], 16, "aac", false, true}};
    const std::string dir = MakeTempDir();
    uint32_t port = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.container.extension) + " of " + c.soundCodec + " from codec " +
                     std::to_string(c.codec) + (c.pause ? " with a pause" : "") +
                     (c.pastThePictures ? " past the pictures" : ""));
        StreamSpec spec;
        spec.frames = 100;   // 4 s
        const uint64_t toneMs = spec.startMs + (c.pause ? 2000 : 1000);
        std::vector<std::vector<uint8_t>> frames;
        uint64_t soundMs = spec.startMs - 400;
        for (auto& picture : EncodeStream(spec)) {
            uint64_t ms = 0;
            for (int i = 0; i < 8; ++i) ms |= uint64_t(picture[16 + size_t(i)]) << (8 * i);
            for (; soundMs <= ms; soundMs += 40)
                if (soundMs < spec.startMs + 1000 || soundMs >= toneMs)
                    frames.push_back(SoundBlock(c.codec, soundMs, soundMs < toneMs));
            frames.push_back(std::move(picture));
        }
        for (const uint64_t end = soundMs + 1000; c.pastThePictures && soundMs < end; soundMs += 40)
            frames.push_back(SoundBlock(c.codec, soundMs));
        const std::string path = dir + "/sound" + std::to_string(port) + "." + c.container.extension;
        ASSERT_EQ(1, Record(port, path, c.container.type, frames));
        const IndependentReading pictures = ReadWithFfmpeg(path);
        EXPECT_EQ(100, pictures.frames);
        EXPECT_EQ(0, pictures.errorLines);
        const SoundReading sound = ReadSoundWithFfprobe(path);
        EXPECT_EQ(c.soundCodec, sound.codec);
        EXPECT_NEAR(0.0, sound.firstSeconds, 0.04) << "the sound starts with the first picture";
        EXPECT_NEAR(4.0, sound.endSeconds, 0.1) << "as long as the pictures";
        EXPECT_NEAR(double(toneMs - spec.startMs) / 1000, sound.loudSeconds, 0.04) << "the tone is heard when it was sent";
        ++port;
    }

    // The stream changes codec: the next file carries the sound on from its first picture.
    for (const Container& container : kContainers) {
        SCOPED_TRACE(std::string("a switch in ") + container.extension);
        StreamSpec first, second;
        first.frames = second.frames = 50;
        second.h265 = true;
        second.startMs = first.startMs + 50 * 40;
        std::vector<std::vector<uint8_t>> pictures = EncodeStream(first);
        for (auto& picture : EncodeStream(second)) pictures.push_back(std::move(picture));
        const std::string paths[] = {dir + "/switch-sound-a." + container.extension,
                                     dir + "/switch-sound-b." + container.extension};
        ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
        ASSERT_EQ(1, Ordinal_83(port, paths[0].c_str(), container.type));
        uint64_t soundMs = first.startMs - 400;
        for (const auto& picture : pictures) {
            uint64_t ms = 0;
            for (int i = 0; i < 8; ++i) ms |= uint64_t(picture[16 + size_t(i)]) << (8 * i);
            for (; soundMs <= ms; soundMs += 40) Feed(port, {SoundBlock(17, soundMs)});
            Feed(port, {picture});
        }
        ASSERT_EQ(1, Ordinal_83(port, paths[1].c_str(), container.type));
        EXPECT_EQ(1, Ordinal_84(port));
        Ordinal_19(port++);
        for (const std::string& path : paths) {
            const SoundReading sound = ReadSoundWithFfprobe(path);
            EXPECT_FALSE(sound.codec.empty()) << path;
            EXPECT_NEAR(2.0, sound.endSeconds - sound.firstSeconds, 0.1) << path;
        }
    }
}

TEST(PlaySdkRecording, LostPicturesFailTheStop) {
    StreamSpec h264, h265;
    h265.h265 = true;
    h265.startMs = h264.startMs + 25 * 40;
    auto switched = EncodeStream(h264);
    const auto second = EncodeStream(h265);
    switched.insert(switched.end(), second.begin(), second.end());
    std::vector<std::vector<uint8_t>> noKey;
    for (const auto& frame : EncodeStream(h264))
        if (frame[12] != 1) noKey.push_back(frame);
    const std::string dir = MakeTempDir();
    uint32_t port = 85;
    for (const Container& container : kContainers) {
        SCOPED_TRACE(container.extension);
        // The first codec's pictures are kept; the stop tells that the rest could not be.
        const std::string path = dir + "/switched." + container.extension;
        EXPECT_EQ(0, Record(port++, path, container.type, switched));
        EXPECT_EQ(25, ReadWithFfmpeg(path).frames);
        EXPECT_EQ(0, Record(port++, dir + "/nokey." + container.extension, container.type, noKey));
    }
    EXPECT_EQ(0, Record(port++, dir + "/nokey.h264", PLAY_RECORD_RAW, noKey));
}

TEST(PlaySdkRecording, Mp4OfAKilledWriterReadsUpToItsLastFragment) {
    const std::string path = MakeTempDir() + "/cut.mp4";
    int out[2];
    ASSERT_EQ(0, pipe(out));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string frames = "35";  // key frames at 0, 10, 20, 30: three whole fragments
    char* args[] = {const_cast<char*>(MP4_WRITER), const_cast<char*>(path.c_str()), const_cast<char*>(frames.c_str()),
                    nullptr};
    pid_t child;
    ASSERT_EQ(0, posix_spawn(&child, MP4_WRITER, &actions, nullptr, args, environ));
    close(out[1]);
    char said[8] = {};
    ASSERT_EQ(4, read(out[0], said, 4));
    EXPECT_STREQ("fed\n", said);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(WIFSIGNALED(status));

    const VideoFileInfo info = ProbeVideoFile(path);
    ASSERT_TRUE(info.opened);
    EXPECT_EQ(30, info.packets);
    EXPECT_NEAR(1.2, info.lastSeconds - info.firstSeconds + info.frameSeconds, 0.05);
}

class PlaySdkFilePort : public ::testing::Test {
protected:
    static constexpr uint32_t kPort = 50;
    static constexpr int kFrames = 50;
    static constexpr uint64_t kStart = 1700000000000ull;

    // A raw recording of 2 s of video at 25 frames a second, with G.711 sound between the pictures.
    static std::string MakeRawRecording() {
        static std::string path;
        if (!path.empty()) return path;
        path = MakeTempDir() + "/01_Gate_1_20231114_221320.h264";
        StreamSpec spec;
        spec.frames = kFrames;
        spec.startMs = kStart;
        const auto video = EncodeStream(spec);
        EXPECT_EQ(1, Ordinal_17(49, nullptr, 0, 7680000));
        EXPECT_EQ(1, Ordinal_83(49, path.c_str(), PLAY_RECORD_RAW));
        for (size_t i = 0; i < video.size(); ++i) {
            Ordinal_18(49, video[i].data(), uint32_t(video[i].size()));
            const auto audio = KxfrFrame(16, 3, kStart + i * 40 + 20, 0, 0, std::vector<uint8_t>(320, 0xD5));
            Ordinal_18(49, audio.data(), uint32_t(audio.size()));
        }
        EXPECT_EQ(1, Ordinal_84(49));
        Ordinal_19(49);
        return path;
    }

    void SetUp() override {
        ASSERT_EQ(1, Ordinal_52(kPort, &OnFileRef, reinterpret_cast<uint64_t>(&seen_)));
        ASSERT_EQ(1, Ordinal_13(kPort, &OnFileEnd, reinterpret_cast<uint64_t>(&seen_)));
        ASSERT_EQ(1, Ordinal_26(kPort, &OnDisplay, reinterpret_cast<uint64_t>(&seen_)));
        ASSERT_EQ(1, Ordinal_1(kPort, MakeRawRecording().c_str()));
    }
    void TearDown() override {
        Ordinal_4(kPort);
        EXPECT_EQ(1, Ordinal_2(kPort));
        EXPECT_EQ(0, Ordinal_2(kPort));
    }
    uint32_t stampOf(int frame) const { return uint32_t(kStart + uint64_t(frame) * 40); }

    Seen seen_;
};

TEST_F(PlaySdkFilePort, PlaysToTheEndInOrderAndReportsTheEndOnce) {
    EXPECT_TRUE(WaitFor([&] { return seen_.fileRefs == 1; }));
    EXPECT_FLOAT_EQ(0.0f, Ordinal_11(kPort));
    ASSERT_EQ(1, Ordinal_3(kPort, 0));
    ASSERT_TRUE(WaitFor([&] { return seen_.fileEnds == 1; }));
    {
        std::lock_guard<std::mutex> lock(seen_.mutex);
        ASSERT_EQ(size_t(kFrames), seen_.stamps.size());
        for (int i = 0; i < kFrames; ++i) EXPECT_EQ(stampOf(i), seen_.stamps[size_t(i)]);
        EXPECT_EQ(160, seen_.width);
    }
    EXPECT_FLOAT_EQ(1.0f, Ordinal_11(kPort));
    EXPECT_EQ((kStart + 49 * 40) / 1000, Ordinal_95(kPort));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(1, seen_.fileEnds);
    EXPECT_EQ(0, PLAY_SDK_GetH265(kPort));
}

TEST_F(PlaySdkFilePort, PositionPauseStepAndSpeed) {
    ASSERT_EQ(1, Ordinal_3(kPort, 0));
    ASSERT_EQ(1, Ordinal_5(kPort, 1));
    // Half way: the picture at or just after 0.98 s.
    ASSERT_EQ(1, Ordinal_10(kPort, 0.5f));
    ASSERT_TRUE(WaitFor([&] { return seen_.last() == stampOf(25); }));
    EXPECT_NEAR(0.51, Ordinal_11(kPort), 0.01);

    // Paused: nothing more shows.
    const size_t shown = seen_.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(shown, seen_.count());

    // One step on, one step back, one picture each.
    ASSERT_EQ(1, Ordinal_8(kPort));
    ASSERT_TRUE(WaitFor([&] { return seen_.count() == shown + 1; }));
    EXPECT_EQ(stampOf(26), seen_.last());
    ASSERT_EQ(1, Ordinal_9(kPort));
    ASSERT_TRUE(WaitFor([&] { return seen_.count() == shown + 2; }));
    EXPECT_EQ(stampOf(25), seen_.last());
    ASSERT_EQ(1, Ordinal_9(kPort));
    ASSERT_TRUE(WaitFor([&] { return seen_.count() == shown + 3; }));
    EXPECT_EQ(stampOf(24), seen_.last());
    ASSERT_EQ(1, Ordinal_8(kPort));
    ASSERT_TRUE(WaitFor([&] { return seen_.count() == shown + 4; }));
    EXPECT_EQ(stampOf(25), seen_.last());

    // Speed steps: four up to 16 times, eight down to a sixteenth, then back to normal.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(1, Ordinal_6(kPort));
    EXPECT_EQ(0, Ordinal_6(kPort));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(1, Ordinal_7(kPort));
    EXPECT_EQ(0, Ordinal_7(kPort));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(1, Ordinal_6(kPort));  // twice normal

    // Resumed: plays on from the picture shown, without repeating it, to the end.
    ASSERT_EQ(1, Ordinal_5(kPort, 0));
    ASSERT_TRUE(WaitFor([&] { return seen_.fileEnds == 1; }));
    std::lock_guard<std::mutex> lock(seen_.mutex);
    ASSERT_EQ(shown + 4 + 24, seen_.stamps.size());
    EXPECT_EQ(stampOf(26), seen_.stamps[shown + 4]);
    EXPECT_EQ(stampOf(49), seen_.stamps.back());
}

TEST_F(PlaySdkFilePort, SeekAfterTheEndPlaysAgainAndReportsTheEndAgain) {
    ASSERT_EQ(1, Ordinal_3(kPort, 0));
    ASSERT_TRUE(WaitFor([&] { return seen_.fileEnds == 1; }));
    ASSERT_EQ(1, Ordinal_10(kPort, 0.0f));
    ASSERT_TRUE(WaitFor([&] { return seen_.fileEnds == 2; }));
    EXPECT_EQ(size_t(2 * kFrames), seen_.count());
    EXPECT_EQ(0, Ordinal_10(kPort, -1.0f));  // not a position
}

// A playback list: the file-end callback stops the port, closes the file and opens and plays the next one,
// all from the library's own thread.
struct FileList {
    std::vector<std::string> files;
    std::atomic<size_t> next{1};
    std::atomic<int> ends{0};
    std::atomic<int> failures{0};
};

void OnFileEndPlayNext(uint32_t port, uint64_t user) {
    FileList* list = reinterpret_cast<FileList*>(user);
    list->ends++;
    const size_t next = list->next;
    if (next >= list->files.size()) return;
    list->next = next + 1;
    Ordinal_4(port);
    if (Ordinal_2(port) != 1 || Ordinal_1(port, list->files[next].c_str()) != 1 || Ordinal_3(port, 0) != 1)
        list->failures++;
}

TEST_F(PlaySdkFilePort, TheFileEndCallbackOpensAndPlaysTheNextFile) {
    const uint64_t secondStart = kStart + 3600 * 1000;
    const std::string second = MakeTempDir() + "/02_Gate_1.mp4";
    StreamSpec spec;
    spec.frames = 20;
    spec.startMs = secondStart;
    ASSERT_EQ(1, Ordinal_17(48, nullptr, 0, 7680000));
    ASSERT_EQ(1, Ordinal_83(48, second.c_str(), PLAY_RECORD_MP4));
    Feed(48, EncodeStream(spec));
    ASSERT_EQ(1, Ordinal_84(48));
    Ordinal_19(48);

    FileList list;
    list.files = {MakeRawRecording(), second};
    ASSERT_EQ(1, Ordinal_13(kPort, &OnFileEndPlayNext, reinterpret_cast<uint64_t>(&list)));
    ASSERT_EQ(1, Ordinal_3(kPort, 0));
    ASSERT_TRUE(WaitFor([&] { return list.ends == 2; }));
    EXPECT_EQ(0, list.failures);
    EXPECT_EQ((secondStart + 19 * 40) / 1000, Ordinal_95(kPort));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(2, list.ends);  // each file ends once
    std::lock_guard<std::mutex> lock(seen_.mutex);
    ASSERT_EQ(size_t(kFrames + 20), seen_.stamps.size());
    EXPECT_EQ(stampOf(kFrames - 1), seen_.stamps[kFrames - 1]);
    EXPECT_EQ(uint32_t(secondStart), seen_.stamps[kFrames]);
    EXPECT_EQ(uint32_t(secondStart + 19 * 40), seen_.stamps.back());
}

TEST(PlaySdkFiles, UnreadableFilesDoNotOpen) {
    const std::string dir = MakeTempDir();
    const std::string junk = dir + "/junk.h264";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("this is no video at all", f);
    std::fclose(f);
    EXPECT_EQ(0, Ordinal_1(51, junk.c_str()));
    EXPECT_EQ(0, Ordinal_1(51, (dir + "/absent.mp4").c_str()));
    EXPECT_EQ(0, Ordinal_1(51, nullptr));
    EXPECT_EQ(0, Ordinal_1(PLAY_MAX_PORT, junk.c_str()));
}

// Opens `path` on a port from a thread of its own; false when the open failed or took longer than `boundMs`.
bool OpensWithin(uint32_t port, const std::string& path, int boundMs, bool* opened) {
    auto result = std::make_shared<std::atomic<int>>(-1);
    std::thread([result, port, path] { *result = Ordinal_1(port, path.c_str()); }).detach();
    const bool returned = WaitFor([&] { return *result >= 0; }, boundMs);
    *opened = returned && *result == 1;
    return returned;
}

TEST(PlaySdkFiles, WhatIsNoWholeRegularFileIsRefusedWithinABound) {
    const std::string dir = MakeTempDir();
    const std::string pipePath = dir + "/pipe.h264", endless = dir + "/endless.h264", empty = dir + "/empty.h264",
                      cut = dir + "/cut.mp4", whole = dir + "/whole.mp4";
    ASSERT_EQ(0, mkfifo(pipePath.c_str(), 0600));
    ASSERT_EQ(0, symlink("/dev/zero", endless.c_str()));
    std::fclose(std::fopen(empty.c_str(), "wb"));
    // An MP4 recording cut inside its header.
    ASSERT_EQ(1, Ordinal_17(56, nullptr, 0, 7680000));
    ASSERT_EQ(1, Ordinal_83(56, whole.c_str(), PLAY_RECORD_MP4));
    Feed(56, EncodeStream(StreamSpec{}));
    ASSERT_EQ(1, Ordinal_84(56));
    Ordinal_19(56);
    const std::vector<uint8_t> bytes = ReadFile(whole);
    ASSERT_GT(bytes.size(), 600u);
    FILE* f = std::fopen(cut.c_str(), "wb");
    std::fwrite(bytes.data(), 1, 600, f);
    std::fclose(f);

    uint32_t port = 57;
    for (const std::string& path : {pipePath, endless, empty, cut}) {
        SCOPED_TRACE(path);
        bool opened = true;
        EXPECT_TRUE(OpensWithin(port, path, 3000, &opened));
        EXPECT_FALSE(opened);
        ++port;
    }
    bool opened = false;
    EXPECT_TRUE(OpensWithin(port, whole, 3000, &opened));
    EXPECT_TRUE(opened);
    Ordinal_2(port);
}

TEST(PlaySdkFiles, Mp4AndAviRecordingsPlayThroughAFilePortWithTheirWallTimes) {
    struct Case {
        const char* name;
        uint32_t type;
    } cases[] = {{"03_Gate_1.mp4", PLAY_RECORD_MP4}, {"03_Gate_1.avi", PLAY_RECORD_AVI}};
    const std::string dir = MakeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        StreamSpec spec;
        spec.frames = 20;
        ASSERT_EQ(1, Ordinal_17(52, nullptr, 0, 7680000));
        ASSERT_EQ(1, Ordinal_83(52, path.c_str(), c.type));
        Feed(52, EncodeStream(spec));
        ASSERT_EQ(1, Ordinal_84(52));
        Ordinal_19(52);

        Seen seen;
        ASSERT_EQ(1, Ordinal_13(53, &OnFileEnd, reinterpret_cast<uint64_t>(&seen)));
        ASSERT_EQ(1, Ordinal_26(53, &OnDisplay, reinterpret_cast<uint64_t>(&seen)));
        ASSERT_EQ(1, Ordinal_1(53, path.c_str()));
        ASSERT_EQ(1, Ordinal_3(53, 0));
        ASSERT_TRUE(WaitFor([&] { return seen.fileEnds == 1; }));
        EXPECT_EQ(20u, seen.count());
        EXPECT_EQ((spec.startMs + 19 * 40) / 1000, Ordinal_95(53));
        EXPECT_EQ(uint32_t(spec.startMs + 19 * 40), seen.last());
        Ordinal_4(53);
        Ordinal_2(53);
    }
}

TEST(PlaySdkFiles, AnnexBElementaryStreamsPlayThroughAFilePort) {
    struct Case {
        const char* name;
        bool h265;
    } cases[] = {{"05_Gate_1.h264", false}, {"05_Gate_1.h265", true}};
    const std::string dir = MakeTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamSpec spec;
        spec.frames = 20;
        spec.h265 = c.h265;
        // Payloads only: what a plain elementary-stream file holds.
        std::vector<uint8_t> elementary;
        for (const auto& frame : EncodeStream(spec)) elementary.insert(elementary.end(), frame.begin() + 32, frame.end());
        const std::string path = dir + "/" + c.name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(elementary.data(), 1, elementary.size(), f);
        std::fclose(f);
        Seen seen;
        ASSERT_EQ(1, Ordinal_13(54, &OnFileEnd, reinterpret_cast<uint64_t>(&seen)));
        ASSERT_EQ(1, Ordinal_26(54, &OnDisplay, reinterpret_cast<uint64_t>(&seen)));
        ASSERT_EQ(1, Ordinal_1(54, path.c_str()));
        EXPECT_EQ(c.h265 ? 1 : 0, PLAY_SDK_GetH265(54));
        ASSERT_EQ(1, Ordinal_3(54, 0));
        ASSERT_TRUE(WaitFor([&] { return seen.fileEnds == 1; }));
        EXPECT_EQ(20u, seen.count());
        EXPECT_EQ(0u, Ordinal_95(54));  // no wall time in the file: nothing, rather than 1970
        Ordinal_4(54);
        Ordinal_2(54);
    }
}

TEST(PlaySdkStreams, PlaybackModeRefusesInputWhileFullAndLosesNothing) {
    const uint32_t port = 60;
    Seen seen;
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 1));  // the smallest buffer there is
    ASSERT_EQ(1, Ordinal_33(port, PLAY_STREAM_FILE));
    ASSERT_EQ(1, Ordinal_26(port, &OnDisplay, reinterpret_cast<uint64_t>(&seen)));
    StreamSpec spec;
    spec.frames = 60;
    spec.fps = 100;  // paced, but quickly
    spec.paint = [](int i, int x, int y) { return Rgb{(x * 7 + i * 13) & 255, (y * 5 + i * 3) & 255, (x * y) & 255}; };
    const auto frames = EncodeStream(spec);
    // Not started: the buffer fills and then refuses.
    size_t taken = 0;
    while (taken < frames.size() && Ordinal_18(port, frames[taken].data(), uint32_t(frames[taken].size()))) ++taken;
    ASSERT_LT(taken, frames.size());
    EXPECT_GT(Ordinal_46(port), 0u);
    EXPECT_GT(Ordinal_71(port, PLAY_BUF_VIDEO_SRC), 0u);
    ASSERT_EQ(1, Ordinal_3(port, 0));
    for (size_t i = taken; i < frames.size(); ++i)
        ASSERT_TRUE(WaitFor([&] { return Ordinal_18(port, frames[i].data(), uint32_t(frames[i].size())) == 1; }));
    ASSERT_TRUE(WaitFor([&] { return seen.count() == frames.size(); }));
    std::lock_guard<std::mutex> lock(seen.mutex);
    for (size_t i = 1; i < seen.stamps.size(); ++i) EXPECT_EQ(seen.stamps[i - 1] + 10, seen.stamps[i]);
    Ordinal_4(port);
    Ordinal_19(port);
}

// The sleeps of the thread that shows a port's pictures, taken when its `from`-th and `to`-th are shown.
struct SleepsWhileShown {
    int from = 0, to = 0;
    std::atomic<int> shown{0};
    std::atomic<uint64_t> atFrom{0}, atTo{0};
};
void CountSleeps(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t user) {
    auto* count = reinterpret_cast<SleepsWhileShown*>(user);
    const int n = ++count->shown;
    if (n == count->from) count->atFrom = ThreadSleeps(pid_t(syscall(SYS_gettid)));
    if (n == count->to) count->atTo = ThreadSleeps(pid_t(syscall(SYS_gettid)));
}

// A recorder sends a playback in real time, each frame a little ahead of its picture's time. Once the
// port has settled, its thread sleeps about once a picture (until the picture's time): the next frame is
// already there when a picture is shown, and a frame that comes is no reason to wake.
TEST(PlaySdkStreams, APacedStreamSentInRealTimeSleepsAboutOnceAPicture) {
    const uint32_t port = 64;
    SleepsWhileShown count;
    count.from = 30;
    count.to = 70;
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
    ASSERT_EQ(1, Ordinal_33(port, PLAY_STREAM_FILE));
    ASSERT_EQ(1, Ordinal_26(port, &CountSleeps, reinterpret_cast<uint64_t>(&count)));
    ASSERT_EQ(1, Ordinal_3(port, 0));
    StreamSpec spec;
    spec.frames = 80;
    spec.fps = 50;
    const auto frames = EncodeStream(spec);
    auto next = std::chrono::steady_clock::now();
    for (const auto& frame : frames) {
        std::this_thread::sleep_until(next);
        next += std::chrono::milliseconds(1000 / spec.fps);
        ASSERT_EQ(1, Ordinal_18(port, frame.data(), uint32_t(frame.size())));
    }
    ASSERT_TRUE(WaitFor([&] { return count.atTo != 0; }));
    const double perPicture = double(count.atTo - count.atFrom) / double(count.to - count.from);
    EXPECT_LE(perPicture, 1.5) << "sleeps a picture";
    Ordinal_4(port);
    Ordinal_19(port);
}

// A live stream that comes faster than its port can decode and show: the port never catches up to a
// quarter second behind. It still shows pictures of every key-frame interval, every picture is either
// shown or counted as left out, and nothing is shown out of order.
TEST(PlaySdkStreams, ALiveStreamThatCannotKeepUpShowsPartOfEveryKeyFrameInterval) {
    const uint32_t port = 62;
    Seen seen;
    ASSERT_TRUE(OpenCountedLivePort(port, &seen, 0));
    StreamSpec spec;
    spec.frames = 150;
    spec.gop = 25;
    const auto frames = EncodeStream(spec);
    ASSERT_EQ(frames.size(), size_t(spec.frames));
    // Frames still waiting, from the bytes waiting: the newest ones fed.
    auto waiting = [&](size_t fed) {
        uint64_t bytes = Ordinal_71(port, PLAY_BUF_VIDEO_SRC);
        size_t count = 0;
        while (count < fed && bytes >= frames[fed - 1 - count].size() - 32) bytes -= frames[fed - 1 - count++].size() - 32;
        return count;
    };
    constexpr size_t kKeptWaiting = 20;  // always more than the port can be behind and still show every picture
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (size_t fed = 0; fed < frames.size(); ++fed) {
        // Refilled at once: a sleep here would let the port catch up.
        while (fed >= kKeptWaiting && waiting(fed) >= kKeptWaiting)
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the port stopped taking frames";
        ASSERT_EQ(1, Ordinal_18(port, frames[fed].data(), uint32_t(frames[fed].size())));
    }
    ASSERT_TRUE(WaitFor([&] { return Ordinal_71(port, PLAY_BUF_VIDEO_SRC) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return seen.count() + Ordinal_71(port, PLAY_BUF_VIDEO_DROPPED) == frames.size(); }))
        << seen.count() << " shown, " << Ordinal_71(port, PLAY_BUF_VIDEO_DROPPED) << " left out of " << frames.size();
    std::lock_guard<std::mutex> lock(seen.mutex);
    const uint32_t first = uint32_t(spec.startMs);
    const uint32_t interval = uint32_t(spec.gop * 1000 / spec.fps);
    for (int g = 1; g < spec.frames / spec.gop; ++g) {
        const uint32_t from = first + uint32_t(g) * interval;
        EXPECT_TRUE(std::any_of(seen.stamps.begin(), seen.stamps.end(),
                                [&](uint64_t t) { return t >= from && t < from + interval; }))
            << "no picture of key-frame interval " << g;
    }
    for (size_t i = 1; i < seen.stamps.size(); ++i) EXPECT_LT(seen.stamps[i - 1], seen.stamps[i]);
    Ordinal_4(port);
    Ordinal_19(port);
}

// Many windows opened at once find their first frames waiting when they start: the first picture of a
// stream is shown at once even so, so no window stays dark while it catches up.
TEST(PlaySdkStreams, AStreamThatStartsBehindShowsItsFirstPictureAtOnce) {
    const uint32_t port = 63;
    Seen seen;
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
    ASSERT_EQ(1, Ordinal_26(port, &OnDisplay, reinterpret_cast<uint64_t>(&seen)));
    StreamSpec spec;
    spec.frames = 10;
    spec.gop = 50;  // one key frame: nothing to jump to
    const auto frames = EncodeStream(spec);
    for (const auto& frame : frames) ASSERT_EQ(1, Ordinal_18(port, frame.data(), uint32_t(frame.size())));
    ASSERT_EQ(1, Ordinal_3(port, 0));
    ASSERT_TRUE(WaitFor([&] { return Ordinal_71(port, PLAY_BUF_VIDEO_SRC) == 0 && seen.count() > 0; }));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(uint64_t(uint32_t(spec.startMs)), seen.stamps.front());
    }
    Ordinal_4(port);
    Ordinal_19(port);
}

TEST(PlaySdkStreams, BuffersResetByKind) {
    const uint32_t port = 61;
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
    StreamSpec spec;
    const auto data = Concatenate(EncodeStream(spec));
    ASSERT_EQ(1, Ordinal_18(port, data.data(), uint32_t(data.size() - 5)));  // the last frame cut short
    EXPECT_GT(Ordinal_71(port, PLAY_BUF_VIDEO_SRC), 0u);
    for (uint32_t kind = PLAY_BUF_VIDEO_SRC; kind <= PLAY_BUF_AUDIO_RENDER; ++kind) EXPECT_EQ(1, Ordinal_70(port, kind));
    EXPECT_EQ(0, Ordinal_70(port, 5));
    EXPECT_EQ(0u, Ordinal_71(port, PLAY_BUF_VIDEO_SRC));
    EXPECT_GT(Ordinal_46(port), 0u);  // the cut frame's start is still waiting for its end
    EXPECT_EQ(1, Ordinal_47(port));
    EXPECT_EQ(0u, Ordinal_46(port));
    Ordinal_19(port);
    EXPECT_EQ(0, Ordinal_70(port, 1));  // nothing open
}

TEST(PlaySdkSound, NoSoundDeviceFailsCleanlyAndPlayingGoesOn) {
    const bool device = access("/dev/snd", F_OK) == 0 || getenv("PULSE_SERVER");
    StreamSpec spec;
    FedPort fed(62, spec);
    const int played = Ordinal_16(62);
    if (!device) EXPECT_EQ(0, played);
    EXPECT_EQ(1, Ordinal_14(62, 0x1234));
    EXPECT_EQ(0x1234u, Ordinal_44(62));
    const auto audio = KxfrFrame(17, 3, 1, 0, 0, std::vector<uint8_t>(320, 0xFF));
    EXPECT_EQ(1, Ordinal_18(62, audio.data(), uint32_t(audio.size())));
    EXPECT_TRUE(WaitFor([&] { return fed.seen.count() > 0; }));
    EXPECT_EQ(1, Ordinal_41(62));
    EXPECT_EQ(1, Ordinal_15());

    struct Ask {
        uint32_t bits, rate, block;
    } bad[] = {{12, 8000, 960}, {16, 0, 960}, {16, 8000, 0}, {16, 8000, 1u << 20}};
    for (const Ask& a : bad) EXPECT_EQ(0, Ordinal_88(+[](const uint8_t*, uint32_t, uint64_t) {}, a.bits, a.rate, a.block, 0));
    EXPECT_EQ(0, Ordinal_88(nullptr, 16, 8000, 960, 0));
    const int capturing = Ordinal_88(+[](const uint8_t*, uint32_t, uint64_t) {}, 16, 8000, 960, 0);
    if (!device) EXPECT_EQ(0, capturing);
    EXPECT_EQ(capturing, Ordinal_89());
}

TEST(PlaySdkStreams, CorruptTruncatedAndRandomDataNeitherCrashNorStopThePort) {
    const uint32_t port = 63;
    Seen seen;
    ASSERT_TRUE(OpenCountedLivePort(port, &seen, 0x400001));
    StreamSpec spec;
    spec.frames = 30;
    spec.paint = [](int i, int x, int y) { return Rgb{(x + i) & 255, (y * 3) & 255, (x ^ y) & 255}; };
    const auto frames = EncodeStream(spec);
    spec.h265 = true;
    const auto frames265 = EncodeStream(spec);
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        const auto& source = (round % 2) ? frames : frames265;
        std::vector<uint8_t> data = Concatenate(source);
        switch (round % 4) {
        case 0:  // bit flips everywhere, headers included
            for (int k = 0; k < 50; ++k) data[random() % data.size()] ^= uint8_t(1 << (random() % 8));
            break;
        case 1:  // cut short in the middle of a frame
            data.resize(random() % data.size());
            break;
        case 2:  // plain noise
            for (auto& b : data) b = uint8_t(random());
            break;
        default:  // payload bytes replaced, framing intact
            for (size_t at = 40; at < data.size(); at += 97) data[at] = uint8_t(random());
        }
        for (size_t at = 0; at < data.size();) {
            const size_t n = std::min<size_t>(1 + random() % 5000, data.size() - at);
            Ordinal_18(port, data.data() + at, uint32_t(n));
            at += n;
        }
    }
    // A clean stream afterwards still plays.
    Ordinal_47(port);
    const size_t before = seen.count();
    Feed(port, frames);
    EXPECT_TRUE(WaitFor([&] { return seen.count() > before; }));
    Ordinal_4(port);
    Ordinal_19(port);
}

namespace {

// The decode-password callbacks of one port, in order.
struct PasswordAsks {
    std::mutex mutex;
    std::vector<int32_t> values;
    std::vector<int32_t> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return values;
    }
};
void OnPasswordAsk(int32_t, int32_t value, uint64_t user) {
    auto* asks = reinterpret_cast<PasswordAsks*>(user);
    std::lock_guard<std::mutex> lock(asks->mutex);
    asks->values.push_back(value);
}

std::vector<std::vector<uint8_t>> Enciphered(const std::vector<std::vector<uint8_t>>& frames, const std::string& password,
                                             uint64_t* iv) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& frame : frames) out.push_back(EncipherKxfr(frame, password, (*iv)++));
    return out;
}

bool SetKey(uint32_t port, const std::string& password) {
    return PLAY_SDK_SetDecodeKey(port, password.data(), uint32_t(password.size())) == 1;
}

}  // namespace

// An enciphered live stream plays only with its password: without one, or with a wrong one, nothing is shown,
// queued or recorded, and the port's callback asks once (1: none given, 2: a wrong one, after each); with the
// right one the pictures show in their colour and the recording holds plain, decodable pictures.
TEST(PlaySdkStreams, AnEncipheredStreamPlaysOnlyWithItsPassword) {
    const uint32_t port = 150;
    const std::string dir = MakeTempDir();
    const std::string recording = dir + "/enciphered.mp4";
    StreamSpec spec;
    spec.frames = 50;
    spec.colour = kOrange;
    const auto plain = EncodeStream(spec);
    uint64_t iv = 0x0102030405060708ull;

    Seen seen;
    PasswordAsks asks;
    ASSERT_EQ(1, PLAY_SDK_SetDecodePasswordCallBack(port, &OnPasswordAsk, reinterpret_cast<uint64_t>(&asks)));
    ASSERT_EQ(1, Ordinal_33(port, PLAY_STREAM_FILE));  // paced: every picture fed is shown
    EXPECT_EQ(0, SetKey(port, "before")) << "no stream is open yet";
    ASSERT_TRUE(OpenCountedLivePort(port, &seen, 0x400001));
    ASSERT_EQ(1, Ordinal_83(port, recording.c_str(), PLAY_RECORD_MP4));

    // Asked once for the whole stream, not for every frame; nothing waits to be decoded.
    Feed(port, Enciphered(plain, "open sesame", &iv));
    EXPECT_EQ(0u, Ordinal_71(port, PLAY_BUF_VIDEO_SRC));
    ASSERT_TRUE(WaitFor([&] { return !asks.taken().empty(); }));
    Feed(port, Enciphered(plain, "open sesame", &iv));

    // Each wrong password is told once.
    for (const char* wrong : {"open sesame!", "Open sesame"}) {
        ASSERT_TRUE(SetKey(port, wrong));
        const size_t before = asks.taken().size();
        Feed(port, Enciphered(plain, "open sesame", &iv));
        EXPECT_EQ(0u, Ordinal_71(port, PLAY_BUF_VIDEO_SRC)) << wrong;
        ASSERT_TRUE(WaitFor([&] { return asks.taken().size() == before + 1; })) << wrong;
        Feed(port, Enciphered(plain, "open sesame", &iv));
    }
    EXPECT_EQ(0u, seen.count()) << "no picture without the password";

    ASSERT_TRUE(SetKey(port, "open sesame"));
    // The stream goes on from its next key frame: the first of the frames fed now.
    Feed(port, Enciphered(plain, "open sesame", &iv));
    ASSERT_TRUE(WaitFor([&] { return seen.count() == plain.size(); }));
    EXPECT_EQ((std::vector<int32_t>{PLAY_PASSWORD_NONE, PLAY_PASSWORD_WRONG, PLAY_PASSWORD_WRONG}), asks.taken());
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_TRUE(Near(kOrange, seen.centre, 24));
    }
    const std::string snapshot = dir + "/shown.jpg";
    EXPECT_EQ(1, Ordinal_82(port, snapshot.c_str(), PLAY_PIC_JPEG));
    EXPECT_EQ(1, Ordinal_84(port));
    Ordinal_4(port);
    Ordinal_19(port);

    const IndependentReading reading = ReadWithFfmpeg(recording);
    ASSERT_TRUE(reading.read);
    EXPECT_EQ(int(plain.size()), reading.frames) << "only the deciphered pictures are recorded";
    EXPECT_EQ(0, reading.errorLines);
    EXPECT_TRUE(ReadWithFfmpeg(snapshot).read);

    // A later stream on the port needs its password again; a plain stream is never asked about.
    Seen plainSeen;
    const size_t asked = asks.taken().size();
    ASSERT_TRUE(OpenCountedLivePort(port, &plainSeen, 0x400001));
    Feed(port, Enciphered(plain, "open sesame", &iv));
    ASSERT_TRUE(WaitFor([&] { return asks.taken().size() == asked + 1; }));
    EXPECT_EQ(PLAY_PASSWORD_NONE, asks.taken().back());
    Feed(port, plain);
    ASSERT_TRUE(WaitFor([&] { return plainSeen.count() == plain.size(); }));
    EXPECT_EQ(asked + 1, asks.taken().size());
    Ordinal_4(port);
    Ordinal_19(port);
    PLAY_SDK_SetDecodePasswordCallBack(port, nullptr, 0);
    Ordinal_33(port, PLAY_STREAM_REALTIME);
}
