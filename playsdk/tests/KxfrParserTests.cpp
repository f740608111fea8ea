// The stream-port parser: frames cut anywhere, bad data skipped up to the next frame.

#include <gtest/gtest.h>

#include <random>

#include "KxfrParser.h"
#include "TestMedia.h"

using playsdk::KxfrParser;
using playsdk::MediaCodec;
using playsdk::MediaFrame;
using playsdk_test::KxfrFrame;

namespace {

// Repeatable filler: each byte is 31 more than the one before, modulo 256, so Bytes(3, 77) is 77,
// 108, 139. As 31 is odd, values repeat only after 256 bytes, and a lost or shifted byte shows up
// when payloads are compared.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 31);
    return v;
}

// The cuts are offsets from the start of the data, not lengths. They must not decrease or pass the
// end, or the unsigned piece length would wrap around. Two equal cuts, or one at 0, feed an empty
// piece, which the parser has to bear as well.
std::vector<MediaFrame> ParseInPieces(const std::vector<uint8_t>& data, const std::vector<size_t>& cuts,
                                      KxfrParser* parser) {
    std::vector<MediaFrame> frames;
    size_t at = 0;
    for (size_t cut : cuts) {
        parser->feed(data.data() + at, cut - at, [&](MediaFrame&& f) { frames.push_back(std::move(f)); });
        at = cut;
    }
    parser->feed(data.data() + at, data.size() - at, [&](MediaFrame&& f) { frames.push_back(std::move(f)); });
    return frames;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

TEST(KxfrParser, FramesCutAtEveryPlaceComeOutWhole) {
    // The arguments are codec, kind, time in milliseconds, width, height and payload. The checks
    // below expect codec 1 as H264, 2 as H265 and 16 as Alaw; kind 1 is a key picture, 2 another
    // picture, 3 sound.
    const auto key = KxfrFrame(1, 1, 1000, 160, 128, Bytes(50, 1));
    const auto audio = KxfrFrame(16, 3, 1020, 0, 0, Bytes(20, 2));
    const auto other = KxfrFrame(2, 2, 1040, 640, 360, Bytes(7, 3));
    const auto stream = Join({key, audio, other});
    // The first cut visits each offset, both ends included, and the second goes on from there in
    // steps of 13. Each pair gets a new parser, so no state carries over.
    for (size_t first = 0; first <= stream.size(); ++first) {
        for (size_t second = first; second <= stream.size(); second += 13) {
            KxfrParser parser;
            const auto frames = ParseInPieces(stream, {first, second}, &parser);
            ASSERT_EQ(3u, frames.size()) << first << " " << second;
            EXPECT_EQ(MediaCodec::H264, frames[0].codec);
            EXPECT_TRUE(frames[0].key);
            EXPECT_EQ(1000u, frames[0].timestampMs);
            EXPECT_EQ(160, frames[0].width);
            EXPECT_EQ(Bytes(50, 1), frames[0].payload);
            EXPECT_EQ(MediaCodec::Alaw, frames[1].codec);
            EXPECT_EQ(Bytes(20, 2), frames[1].payload);
            EXPECT_EQ(MediaCodec::H265, frames[2].codec);
            EXPECT_FALSE(frames[2].key);
            EXPECT_EQ(360, frames[2].height);
            // Nothing skipped and nothing pending: all the bytes went into the three frames.
            EXPECT_EQ(0u, parser.skippedBytes());
            EXPECT_EQ(0u, parser.pendingBytes());
        }
    }
}

TEST(KxfrParser, BadDataIsSkippedUpToTheNextFrame) {
    const auto good = KxfrFrame(1, 1, 5, 16, 16, Bytes(40, 9));
    auto shortHeader = KxfrFrame(1, 2, 6, 16, 16, Bytes(10, 1));
    shortHeader[6] = 16;  // header size under 32
    auto hugePayload = KxfrFrame(1, 2, 7, 16, 16, Bytes(10, 1));
    // The length 10 becomes 0x01000001, about 16 MiB.
    hugePayload[24] = 0x01;
    hugePayload[27] = 0x01;  // over 8 MiB
    auto wrongKind = KxfrFrame(16, 1, 8, 0, 0, Bytes(10, 1));   // audio codec marked as a picture: framed, dropped
    auto unknownCodec = KxfrFrame(99, 3, 9, 0, 0, Bytes(10, 1));  // framed, dropped
    struct Case {
        const char* name;
        std::vector<uint8_t> before;
        // Bytes the parser must count as skipped before the first good frame. A frame that is well
        // formed but dropped counts as 0, since its bounds were understood.
        size_t skipped;
    } cases[] = {
        {"garbage", Bytes(37, 200), 37},
        {"header size under 32", shortHeader, shortHeader.size()},
        {"payload over the limit", hugePayload, hugePayload.size()},
        {"half a magic", {'K', 'X', 'F', 0}, 4},
        {"codec and kind disagree", wrongKind, 0},
        {"unknown codec", unknownCodec, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three stray bytes between the good frames make the parser find its place a second time;
        // they are the 3 added to each expected count, so the garbage case gives 37 + 3 = 40.
        const auto stream = Join({c.before, good, Bytes(3, 77), good});
        KxfrParser parser;
        const auto frames = ParseInPieces(stream, {1, stream.size() / 2}, &parser);
        ASSERT_EQ(2u, frames.size());
        EXPECT_EQ(Bytes(40, 9), frames[0].payload);
        EXPECT_EQ(Bytes(40, 9), frames[1].payload);
        EXPECT_EQ(c.skipped + 3, parser.skippedBytes());
    }
}

TEST(KxfrParser, LongerHeadersAndTalkFrames) {
    // A later version with a 40-byte header: the payload starts at the header size.
    auto longer = KxfrFrame(1, 1, 5, 16, 16, Bytes(12, 4));
    longer[6] = 40;
    // Eight filler bytes after the usual 32 make up the 40; none of them may turn up in the
    // payload.
    longer.insert(longer.begin() + 32, 8, 0xEE);
    // Talk blocks: 00 00 01 F0, codec byte, 02, length.
    auto talk = [](uint8_t codec, std::vector<uint8_t> payload) {
        // The length is written low byte first: 300 is 0x012C, so 2C 01.
        std::vector<uint8_t> t = {0, 0, 1, 0xF0, codec, 2, uint8_t(payload.size()), uint8_t(payload.size() >> 8)};
        t.insert(t.end(), payload.begin(), payload.end());
        return t;
    };
    // Six blocks, five frames: codec bytes 14, 10, 12 and 7 are known, 99 is not.
    const auto stream = Join({longer, talk(14, Bytes(300, 5)), talk(10, Bytes(3, 6)), talk(12, Bytes(4, 7)),
                              talk(7, Bytes(2, 8)), talk(99, Bytes(2, 8))});
    KxfrParser parser;
    // The first frame takes 40 + 12 = 52 bytes, so the cuts at 10 and 50 fall in its header and
    // its payload. The talk block after it runs to 52 + 8 + 300 = 360, so the cut at 300 splits
    // its payload.
    const auto frames = ParseInPieces(stream, {10, 50, 300}, &parser);
    ASSERT_EQ(5u, frames.size());
    EXPECT_EQ(Bytes(12, 4), frames[0].payload);
    EXPECT_EQ(MediaCodec::Alaw, frames[1].codec);
    EXPECT_EQ(300u, frames[1].payload.size());
    EXPECT_EQ(MediaCodec::Mulaw, frames[2].codec);
    EXPECT_EQ(MediaCodec::Pcm16, frames[3].codec);
    EXPECT_EQ(MediaCodec::Pcm8, frames[4].codec);
    EXPECT_GT(parser.skippedBytes(), 0u);  // the block with an unknown codec byte
}

TEST(KxfrParser, RandomDataNeverYieldsMoreThanItHolds) {
    // The fixed seed makes each run see the same data.
    std::mt19937 random(1234);
    const auto good = KxfrFrame(1, 1, 5, 16, 16, Bytes(40, 9));
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> data(size_t(random() % 4096));
        for (auto& b : data) b = uint8_t(random());
        // Sprinkle frame starts so that the parser goes deep.
        for (int k = 0; k < 4 && data.size() > 64; ++k) {
            // The start is at most size - 41, so the 32 copied header bytes fit. Only the header
            // is copied: it announces 40 payload bytes, and whatever random bytes follow are taken
            // for them.
            const size_t at = random() % (data.size() - 40);
            std::copy(good.begin(), good.begin() + 32, data.begin() + long(at));
        }
        KxfrParser parser;
        size_t total = 0;
        for (size_t at = 0; at < data.size();) {
            const size_t n = std::min<size_t>(1 + random() % 300, data.size() - at);
            parser.feed(data.data() + at, n, [&](MediaFrame&& f) { total += f.payload.size() + 32; });
            at += n;
        }
        // A byte may be given out, skipped or still pending, but not counted twice. The sum can be
        // smaller than the input, because dropped frames appear in none of the three.
        EXPECT_LE(total + parser.skippedBytes() + parser.pendingBytes(), data.size());
    }
}
