// Talk audio as the device receives it: G.711 codes and the frame around each captured block.

#include <gtest/gtest.h>

#include <vector>

#include "logic/CG711Encoder.h"
#include "logic/CTalkSession.h"

TEST(G711, SamplesGiveTheirCodes)
{
    // The rows probe the edges of the quantising steps: 0 and 3 share both codes, while 4 already
    // moves mu-law to 0xFE and leaves A-law at 0xD5. The sign sits in the top bit, as 16 and -16
    // show with 0xD4 and 0x54. The value -32768 has no positive counterpart in 16 bits, so it
    // checks the negative limit separately.
    const struct {
        int16_t sample;
        uint8_t alaw;
        uint8_t mulaw;
    } cases[] = {
        {0, 0xD5, 0xFF}, {3, 0xD5, 0xFF}, {-1, 0x55, 0x7F}, {-3, 0x55, 0x7F}, {4, 0xD5, 0xFE},
        {16, 0xD4, 0xFD}, {-16, 0x54, 0x7D}, {32767, 0xAA, 0x80}, {-32768, 0x2A, 0x00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CG711Encoder::ALawEncodeSample(c.sample), c.alaw) << c.sample;
        EXPECT_EQ(CG711Encoder::MuLawEncodeSample(c.sample), c.mulaw) << c.sample;
    }
}

TEST(G711, BlocksWriteOneCodePerWholeSample)
{
    // Seven bytes hold three whole samples and half of a fourth, so 7 / 2 = 3 codes are due.
    std::vector<uint8_t> block(7, 0);
    block[2] = 0x10;   // second sample 16
    // The 0x42 is a sentinel that survives only if no fourth code is written.
    uint8_t out[4] = {0, 0, 0, 0x42};
    uint32_t written = 0;
    EXPECT_EQ(CG711Encoder::EncodeALaw(block.data(), out, 7, &written), 1);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(out[1], 0xD4);
    EXPECT_EQ(out[3], 0x42);   // the odd last byte is ignored
    EXPECT_EQ(CG711Encoder::EncodeMuLaw(block.data(), out, 7, &written), 1);
    EXPECT_EQ(written, 3u);
}

TEST(TalkFrame, EachEncodeTypeFramesItsBlock)
{
    // 16-bit samples of value 0x0102 (bytes 02 01).
    std::vector<uint8_t> block(1920);
    for (size_t i = 0; i < block.size(); i += 2) {
        block[i] = 0x02;
        block[i + 1] = 0x01;
    }
    // A frame is 8 header bytes plus the payload. G.711 makes one code of two bytes, so 1920 bytes
    // give 960 + 8 = 968, while PCM keeps its size.
    const struct {
        uint32_t encodeType;
        uint32_t bits;
        uint32_t length;
        uint32_t frameLength;
        uint8_t codec;
        uint8_t firstPayload;
    } cases[] = {
        {2, 16, 1920, 968, 14, CG711Encoder::ALawEncodeSample(0x0102)},
        {4, 16, 640, 328, 10, CG711Encoder::MuLawEncodeSample(0x0102)},
        {0, 16, 1920, 1928, 12, 0x02},   // signed 16-bit PCM goes out unchanged
        {1, 8, 1000, 1008, 7, 0x82},     // unsigned 8-bit PCM takes the offset of 128
    };
    std::vector<uint8_t> frame(CTalkSession::kFrameSize);
    for (const auto& c : cases) {
        ASSERT_EQ(CTalkSession::BuildFrame(c.encodeType, c.bits, block.data(), c.length, frame.data()), c.frameLength)
            << c.encodeType;
        const uint32_t payload = c.frameLength - 8;
        // The length field leaves out the header and goes low byte first: 960 is 0x03C0, sent as
        // C0 03.
        const uint8_t head[8] = {0x00, 0x00, 0x01, 0xF0, c.codec, 0x02, uint8_t(payload & 0xFF), uint8_t(payload >> 8)};
        EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 8), std::vector<uint8_t>(head, head + 8))
            << c.encodeType;
        EXPECT_EQ(frame[8], c.firstPayload) << c.encodeType;
    }
    EXPECT_EQ(block[0], 0x02);   // the captured block itself is left alone
    EXPECT_EQ(CTalkSession::BuildFrame(3, 16, block.data(), 640, frame.data()), 0u);
}

TEST(TalkFrame, ABlockLongerThanAFrameIsCutAtTheFrameEnd)
{
    std::vector<uint8_t> block(5000, 0x11);
    std::vector<uint8_t> frame(CTalkSession::kFrameSize);
    EXPECT_EQ(CTalkSession::BuildFrame(0, 16, block.data(), 5000, frame.data()), CTalkSession::kFrameSize);
    // Only 4088 of the 5000 bytes fit behind the header, and the length field must say so: 0x0FF8
    // gives F8, then 0F.
    EXPECT_EQ(frame[6], uint8_t(4088 & 0xFF));
    EXPECT_EQ(frame[7], uint8_t(4088 >> 8));
}

TEST(TalkFrame, BlockSizesAndPortsFollowTheEncodeType)
{
    // Type 9 checks the fallback for an unlisted type. At two bytes per sample, 960 samples are
    // the 1920 bytes framed above for type 2.
    const struct {
        uint32_t type, samples, port;
    } cases[] = {{0, 1024, 100}, {1, 1024, 99}, {2, 960, 99}, {3, 320, 99}, {4, 320, 99}, {9, 1024, 99}};
    for (const auto& c : cases) {
        EXPECT_EQ(CTalkSession::SamplesPerBlock(c.type), c.samples) << c.type;
        EXPECT_EQ(CTalkSession::OutputPort(c.type), c.port) << c.type;
    }
}
