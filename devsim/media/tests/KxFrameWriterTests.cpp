/*
 * Packs frames and reads the header back byte by byte at fixed offsets, without using the header
 * struct, so a change of layout or byte order shows up. The second test covers audio and the edges
 * of the payload length, where a refused call gives an empty vector.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CKxFrameWriter.h"
#include "KxFrameHeader.h"

namespace {
template <typename T>
T ReadLe(const std::vector<uint8_t>& bytes, size_t offset)
{
    // Building the value from single bytes keeps the check independent of the host's byte order.
    // An offset past the end throws from at() and fails the test.
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(bytes.at(offset + i)) << (8 * i));
    return value;
}

TEST(KxFrameWriter, WritesTheHeaderFieldsAtTheirOffsets)
{
    const std::vector<uint8_t> payload = {0, 0, 0, 1, 0x65, 0xAA};
    const uint64_t timestamp = 1767225600123ull;
    const std::vector<uint8_t> frame = CKxFrameWriter::Pack(2, 1, timestamp, 1920, 1080, payload.data(), 6);
    ASSERT_EQ(frame.size(), 32u + payload.size());
    EXPECT_EQ(std::memcmp(frame.data(), "KXFR", 4), 0);
    EXPECT_EQ(ReadLe<uint16_t>(frame, 4), 1);
    EXPECT_EQ(ReadLe<uint16_t>(frame, 6), 32);
    EXPECT_EQ(ReadLe<uint32_t>(frame, 8), 2u);
    EXPECT_EQ(ReadLe<uint32_t>(frame, 12), 1u);
    EXPECT_EQ(ReadLe<uint64_t>(frame, 16), timestamp);
    EXPECT_EQ(ReadLe<uint32_t>(frame, 24), payload.size());
    EXPECT_EQ(ReadLe<uint16_t>(frame, 28), 1920);
    EXPECT_EQ(ReadLe<uint16_t>(frame, 30), 1080);
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 32));
}

TEST(KxFrameWriter, AudioFrameAndLimits)
{
    const std::vector<uint8_t> audio(160, 0xD5);
    const std::vector<uint8_t> frame = CKxFrameWriter::Pack(16, 3, 5, 0, 0, audio.data(), 160);
    ASSERT_EQ(frame.size(), 192u);
    EXPECT_EQ(ReadLe<uint32_t>(frame, 8), 16u);
    EXPECT_EQ(ReadLe<uint16_t>(frame, 28), 0);

    // A null payload is accepted with length 0 and gives a bare header; with a length of 10 it is
    // refused.
    EXPECT_EQ(CKxFrameWriter::Pack(1, 2, 0, 8, 8, nullptr, 0).size(), 32u);
    EXPECT_TRUE(CKxFrameWriter::Pack(1, 2, 0, 8, 8, nullptr, 10).empty());
    const std::vector<uint8_t> big(kKxFrameMaxPayload + 1);
    EXPECT_TRUE(CKxFrameWriter::Pack(1, 1, 0, 8, 8, big.data(), static_cast<uint32_t>(big.size())).empty());
    // The limit itself is still allowed, and only one byte more is refused.
    EXPECT_EQ(CKxFrameWriter::Pack(1, 1, 0, 8, 8, big.data(), kKxFrameMaxPayload).size(), 32u + kKxFrameMaxPayload);
}
}  // namespace
