/*
 * Checks the two G.711 laws over their whole input range: every 16-bit sample is encoded and
 * decoded, and every code is decoded and encoded. Both laws go through the same loops by way of a
 * table of function pointers. The last test holds the vector overloads against the single-sample
 * ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "CG711.h"

namespace {
struct Law {
    const char* name;
    uint8_t (*encode)(int16_t);
    int16_t (*decode)(uint8_t);
    uint8_t silence;   // the code of a zero sample
};

// CG711 overloads these names for single samples and for vectors; the casts pick the single-sample
// form.
const Law kLaws[] = {
    {"A-law", static_cast<uint8_t (*)(int16_t)>(&CG711::EncodeALaw), static_cast<int16_t (*)(uint8_t)>(&CG711::DecodeALaw), 0xD5},
    {"mu-law", static_cast<uint8_t (*)(int16_t)>(&CG711::EncodeMuLaw), static_cast<int16_t (*)(uint8_t)>(&CG711::DecodeMuLaw), 0xFF},
};

TEST(G711, QuantisationErrorStaysWithinTheSegmentStep)
{
    for (const Law& law : kLaws) {
        EXPECT_EQ(law.encode(0), law.silence) << law.name;
        int previous = law.decode(law.encode(-32768));
        // The counter is an int because an int16_t could not pass 32767 to end the loop.
        for (int x = -32768; x <= 32767; ++x) {
            const int decoded = law.decode(law.encode(static_cast<int16_t>(x)));
            // The allowed error grows with the sample, as the segments do: 16 at 0, but 62 + 16 =
            // 78 at 1000.
            ASSERT_LE(std::abs(decoded - x), std::abs(x) / 16 + 16) << law.name << " at " << x;
            ASSERT_GE(decoded, previous) << law.name << " is not monotonic at " << x;
            previous = decoded;
        }
    }
}

TEST(G711, EveryCodeSurvivesDecodeAndEncode)
{
    for (const Law& law : kLaws)
        for (int code = 0; code < 256; ++code) {
            const int16_t sample = law.decode(static_cast<uint8_t>(code));
            if (sample == 0)   // mu-law has a positive and a negative zero
                continue;
            EXPECT_EQ(law.encode(sample), code) << law.name;
        }
}

TEST(G711, BufferFormsMatchTheSampleForms)
{
    const std::vector<int16_t> samples = {0, 1, -1, 1000, -1000, 32767, -32768};
    const std::vector<uint8_t> alaw = CG711::EncodeALaw(samples);
    const std::vector<uint8_t> ulaw = CG711::EncodeMuLaw(samples);
    ASSERT_EQ(alaw.size(), samples.size());
    ASSERT_EQ(ulaw.size(), samples.size());
    const std::vector<int16_t> a = CG711::DecodeALaw(alaw), u = CG711::DecodeMuLaw(ulaw);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(alaw[i], CG711::EncodeALaw(samples[i]));
        EXPECT_EQ(a[i], CG711::DecodeALaw(alaw[i]));
        EXPECT_EQ(u[i], CG711::DecodeMuLaw(ulaw[i]));
    }
}
}  // namespace
