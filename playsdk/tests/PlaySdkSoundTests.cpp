// Sound out and microphone capture on ALSA's null device (ALSA_CONFIG_PATH points at it).

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "PlaySdkModule.h"
#include "TestMedia.h"

using namespace playsdk_test;

namespace {

// Filled from the capture's callback while the test thread sleeps and polls, so both sides take
// `mutex` before touching `lengths` or `user`.
struct Blocks {
    std::mutex mutex;
    std::vector<uint32_t> lengths;
    uint64_t user = 0;
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return lengths.size();
    }
};
// OnBlock is handed just a number as user data, so it finds its Blocks through this pointer. It
// must point at a live Blocks from before Ordinal_88 until Ordinal_89 has returned.
Blocks* g_blocks = nullptr;

void OnBlock(const uint8_t* data, uint32_t length, uint64_t user) {
    std::lock_guard<std::mutex> lock(g_blocks->mutex);
    if (data) g_blocks->lengths.push_back(length);
    g_blocks->user = user;
}

// An 8-byte header and then `bytes` bytes of 0x55. The length sits in header bytes 6 and 7, low
// byte first: 640 is written as 0x80, 0x02, and the frame is 648 bytes long.
std::vector<uint8_t> TalkFrame(uint8_t codec, size_t bytes) {
    std::vector<uint8_t> f = {0, 0, 1, 0xF0, codec, 2, uint8_t(bytes), uint8_t(bytes >> 8)};
    f.resize(8 + bytes, 0x55);
    return f;
}

}  // namespace

TEST(PlaySdkSoundDevice, MicrophoneBlocksHaveTheAskedLength) {
    struct Ask {
        // `bytes` is samples * bits / 8: 960 samples of 16 bits make 1920, 1024 samples of 8 bits
        // make 1024.
        uint32_t bits, rate, samples, bytes;
    } asks[] = {{16, 8000, 960, 1920}, {8, 8000, 1024, 1024}, {16, 16000, 320, 640}};
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.samples);
        Blocks blocks;
        g_blocks = &blocks;
        ASSERT_EQ(1, Ordinal_88(&OnBlock, a.bits, a.rate, a.samples, 0xABCDEF0123ull));
        EXPECT_EQ(0, Ordinal_88(&OnBlock, a.bits, a.rate, a.samples, 1));  // one capture at a time
        ASSERT_TRUE(WaitFor([&] { return blocks.count() >= 3; }));
        ASSERT_EQ(1, Ordinal_89());
        // count() takes the mutex itself, so it has to run before the lock below; std::mutex
        // cannot be locked twice by one thread. The sleep is also outside the lock, so that a late
        // callback could get in and be noticed.
        const size_t after = blocks.count();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> lock(blocks.mutex);
        EXPECT_EQ(after, blocks.lengths.size());  // nothing after the close
        for (uint32_t length : blocks.lengths) EXPECT_EQ(a.bytes, length);
        // The value needs 40 bits, so a user number cut to 32 bits would fail here, as would the 1
        // from the refused second call.
        EXPECT_EQ(0xABCDEF0123ull, blocks.user);
    }
    EXPECT_EQ(0, Ordinal_89());  // nothing to close
}

TEST(PlaySdkSoundDevice, TalkPortPlaysDeviceAudioWithoutAWindow) {
    const uint32_t port = 99;
    ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 1024000));
    ASSERT_EQ(1, Ordinal_33(port, PLAY_STREAM_REALTIME));
    ASSERT_EQ(1, Ordinal_50(port, 6));
    ASSERT_EQ(1, Ordinal_3(port, 0));
    ASSERT_EQ(1, Ordinal_16(port));
    for (uint8_t codec : {uint8_t(14), uint8_t(10), uint8_t(12), uint8_t(7)}) {
        const auto frame = TalkFrame(codec, 640);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(1, Ordinal_18(port, frame.data(), uint32_t(frame.size())));
    }
    const auto alaw = KxfrFrame(16, 3, 1, 0, 0, std::vector<uint8_t>(320, 0xD5));
    EXPECT_EQ(1, Ordinal_18(port, alaw.data(), uint32_t(alaw.size())));
    EXPECT_TRUE(WaitFor([&] { return Ordinal_71(port, PLAY_BUF_AUDIO_SRC) == 0; }));  // all taken and played
    EXPECT_EQ(1, Ordinal_15());
    EXPECT_EQ(1, Ordinal_4(port));
    EXPECT_EQ(1, Ordinal_19(port));
}

TEST(PlaySdkSoundDevice, OnePortSoundsAtATime) {
    StreamSpec spec;
    const auto video = EncodeStream(spec);
    for (uint32_t port : {70u, 71u}) {
        ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
        ASSERT_EQ(1, Ordinal_3(port, 0));
    }
    EXPECT_EQ(1, Ordinal_16(70));
    EXPECT_EQ(1, Ordinal_16(71));  // takes the sound over
    EXPECT_EQ(1, Ordinal_41(70));  // not the one sounding: nothing changes
    const auto alaw = KxfrFrame(16, 3, 1, 0, 0, std::vector<uint8_t>(320, 0xD5));
    for (uint32_t port : {70u, 71u}) {
        // Both ports are fed the same video and sound after 71 took over. The results are not
        // checked; the test is about the sound calls before and after.
        for (const auto& f : video) Ordinal_18(port, f.data(), uint32_t(f.size()));
        Ordinal_18(port, alaw.data(), uint32_t(alaw.size()));
    }
    EXPECT_EQ(1, Ordinal_41(71));
    EXPECT_EQ(1, Ordinal_15());
    for (uint32_t port : {70u, 71u}) {
        EXPECT_EQ(1, Ordinal_4(port));
        EXPECT_EQ(1, Ordinal_19(port));
    }
}
