// Clips are checked by decoding them with libavcodec, as the play library will.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "CBitmapFont.h"
#include "CClipEncoder.h"
#include "CYuvImage.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {
// The accessors take luma coordinates for all three planes, and U and V halve them, so a test can
// probe one spot with one pair of numbers. In a 320x240 picture U(160, 120) reads index 60 * 160 +
// 80 = 9680.
struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> y, u, v;   // tightly packed planes
    uint8_t Y(int x, int row) const { return y[static_cast<size_t>(row) * width + x]; }
    uint8_t U(int x, int row) const { return u[static_cast<size_t>(row / 2) * (width / 2) + x / 2]; }
    uint8_t V(int x, int row) const { return v[static_cast<size_t>(row / 2) * (width / 2) + x / 2]; }
};

// Decoder rows may be padded, so linesize can be larger than w. Copying row by row leaves the
// padding out, which the index arithmetic of DecodedPicture relies on.
void CopyPlane(const AVFrame* frame, int plane, int w, int h, std::vector<uint8_t>* out)
{
    out->resize(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        std::copy_n(frame->data[plane] + static_cast<size_t>(row) * frame->linesize[plane], w, out->data() + row * w);
}

// One packet may release no picture or several, so this drains the decoder until it has nothing
// more to give. The frame is reused by each call, hence the deep copy into DecodedPicture.
void Receive(AVCodecContext* context, AVFrame* frame, std::vector<DecodedPicture>* pictures)
{
    while (avcodec_receive_frame(context, frame) == 0) {
        DecodedPicture picture;
        picture.width = frame->width;
        picture.height = frame->height;
        CopyPlane(frame, 0, frame->width, frame->height, &picture.y);
        CopyPlane(frame, 1, frame->width / 2, frame->height / 2, &picture.u);
        CopyPlane(frame, 2, frame->width / 2, frame->height / 2, &picture.v);
        pictures->push_back(std::move(picture));
    }
}

// Feeds the access units one by one, as a live stream would arrive.
std::vector<DecodedPicture> Decode(uint32_t codec, const std::vector<EncodedFrame>& frames)
{
    // Codec 1 selects H.264 and any other value H.265, the same split that NalTypes makes.
    const AVCodec* decoder = avcodec_find_decoder(codec == 1 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    // The deleters release the FFmpeg objects on the early return too. They take the pointer by
    // value and pass its address, because the free functions want a pointer to a pointer.
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
        avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::vector<DecodedPicture> pictures;
    if (!decoder || avcodec_open2(context.get(), decoder, nullptr) < 0)
        return pictures;
    for (const EncodedFrame& encoded : frames) {
        // The packet only borrows the bytes, which stay owned by the encoded frame. The cast is
        // needed because the data field of AVPacket is not const.
        packet->data = const_cast<uint8_t*>(encoded.payload.data());
        packet->size = static_cast<int>(encoded.payload.size());
        if (avcodec_send_packet(context.get(), packet.get()) == 0)
            Receive(context.get(), frame.get(), &pictures);
    }
    // A null packet puts the decoder into draining mode, which releases pictures it still holds
    // back. Without it the callers' comparison of picture and frame counts could come up short.
    avcodec_send_packet(context.get(), nullptr);
    Receive(context.get(), frame.get(), &pictures);
    return pictures;
}

// NAL unit types found after the Annex-B start codes of one access unit.
std::vector<int> NalTypes(uint32_t codec, const std::vector<uint8_t>& payload)
{
    std::vector<int> types;
    // Written as i + 3 < size because size - 3 would wrap around for a payload shorter than three
    // bytes. A four-byte start code is found as well: 00 00 00 01 67 matches at i = 1, and the
    // header is the 67.
    for (size_t i = 0; i + 3 < payload.size(); ++i) {
        if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1) {
            const uint8_t header = payload[i + 3];
            // H.264 keeps the type in the low five bits, so 0x67 gives 7. H.265 keeps it in the
            // six bits above the lowest one, so 0x40 gives 32.
            types.push_back(codec == 1 ? (header & 0x1F) : ((header >> 1) & 0x3F));
            // Together with the loop's own step this moves on to the header byte, past the start
            // code just matched.
            i += 2;
        }
    }
    return types;
}

bool Contains(const std::vector<int>& values, int wanted)
{
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

bool StartsWithStartCode(const std::vector<uint8_t>& p)
{
    // More than four bytes are required so that p[3] can be read and at least one byte follows
    // even the longer start code.
    return p.size() > 4 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || (p[2] == 0 && p[3] == 1));
}

struct ClipCase {
    // Used as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    ClipSpec spec;
};

class ClipEncoderTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipEncoderTest, DecodesToTheFieldColourWithKeyFramesEverySecond)
{
    const ClipSpec& spec = GetParam().spec;
    std::vector<EncodedFrame> frames;
    std::string error;
    ASSERT_TRUE(CClipEncoder::Encode(spec, &frames, &error)) << error;
    const size_t expectedCount = static_cast<size_t>(spec.fps * spec.seconds);
    ASSERT_EQ(frames.size(), expectedCount);

    // These are the NAL types of the parameter sets: 7 and 8 in H.264, 32 to 34 in H.265, where
    // the VPS exists in addition.
    const int vps = 32, sps = spec.codec == 1 ? 7 : 33, pps = spec.codec == 1 ? 8 : 34;
    for (size_t i = 0; i < frames.size(); ++i) {
        const EncodedFrame& f = frames[i];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(f.codec, spec.codec);
        EXPECT_EQ(f.kind, i % spec.fps == 0 ? 1u : 2u);
        // The time is derived from the index, so rounding does not add up: at 6 fps frame 1 is at
        // 166 ms and frame 6 at exactly 1000 ms.
        EXPECT_EQ(f.offsetMs, i * 1000 / spec.fps);
        EXPECT_EQ(f.width, spec.width);
        EXPECT_EQ(f.height, spec.height);
        EXPECT_TRUE(StartsWithStartCode(f.payload));
        const std::vector<int> types = NalTypes(spec.codec, f.payload);
        // Comparing two truth values checks both directions: a key frame must carry SPS and PPS,
        // so that decoding can start there, and another frame must not carry the pair.
        EXPECT_EQ(Contains(types, sps) && Contains(types, pps), f.kind == 1);
        if (spec.codec == 2)
            EXPECT_EQ(Contains(types, vps), f.kind == 1);
    }

    const std::vector<DecodedPicture> pictures = Decode(spec.codec, frames);
    ASSERT_EQ(pictures.size(), expectedCount);
    const YuvColour expected = YuvColour::FromRgb(spec.rgb);
    // Two pictures per second are sampled, at 10 fps numbers 0, 5, 10 and 15. A case needs at
    // least 2 fps, otherwise the step is 0 and the loop does not end.
    for (size_t i = 0; i < pictures.size(); i += spec.fps / 2) {
        const DecodedPicture& p = pictures[i];
        SCOPED_TRACE("picture " + std::to_string(i));
        ASSERT_EQ(p.width, spec.width);
        ASSERT_EQ(p.height, spec.height);
        const int cx = p.width / 2, cy = p.height / 2;
        // The centre lies away from the caption and the bar and so shows the plain field. The
        // tolerance of 4 leaves room for lossy coding.
        EXPECT_NEAR(p.Y(cx, cy), expected.y, 4);
        EXPECT_NEAR(p.U(cx, cy), expected.u, 4);
        EXPECT_NEAR(p.V(cx, cy), expected.v, 4);
    }
}

TEST_P(ClipEncoderTest, BarMovesAndElapsedTimeChanges)
{
    const ClipSpec& spec = GetParam().spec;
    std::vector<EncodedFrame> frames;
    std::string error;
    ASSERT_TRUE(CClipEncoder::Encode(spec, &frames, &error)) << error;
    const std::vector<DecodedPicture> pictures = Decode(spec.codec, frames);
    ASSERT_EQ(pictures.size(), frames.size());

    const DecodedPicture& first = pictures.front();
    // This is the first picture of the second second, so a case has to last at least two seconds
    // for the index to exist.
    const DecodedPicture& later = pictures[spec.fps];
    // The row lies inside the band the bar runs in, near the bottom. For a height of 240 it is 240
    // - 15 - 7 = 218, and the probe in a 320 wide picture is at x = 26 / 2 = 13.
    const int bandRow = spec.height - spec.height / 8 / 2 - spec.height / 32;
    const int barWidth = spec.width / 12;
    // At the start the bar is at the left edge; a second later it has moved on.
    EXPECT_GT(std::abs(first.Y(barWidth / 2, bandRow) - later.Y(barWidth / 2, bandRow)), 60);

    // The caption (label and time) sits in the top-left corner; the time text differs after a second.
    int changed = 0, dark = 0;
    for (int row = 0; row < spec.height / 4; ++row)
        for (int x = 0; x < spec.width / 2; ++x) {
            // The comparison adds 0 or 1, so both sums count pixels. The threshold of 60 keeps
            // coding noise out of the count.
            changed += std::abs(first.Y(x, row) - later.Y(x, row)) > 60;
            // Black is 16 in limited range, while the field colours of the cases are well above 40
            // (0x2060C0 has a luma of about 91), so dark pixels here come from the caption.
            dark += first.Y(x, row) < 40;
        }
    EXPECT_GT(changed, 10);
    EXPECT_GT(dark, 100);
}

// The values are codec, width, height, fps, seconds, field colour and label. The sizes are even,
// as 4:2:0 needs, and the cases keep to the limits the tests rely on: at least two seconds and 2
// fps.
INSTANTIATE_TEST_SUITE_P(Codecs, ClipEncoderTest,
                         ::testing::Values(ClipCase{"H264", {1, 320, 240, 10, 2, 0x2060C0, "CAM 01"}},
                                           ClipCase{"H265", {2, 352, 288, 8, 2, 0xC04020, "ch2 h.265"}},
                                           ClipCase{"H264Light", {1, 176, 144, 6, 3, 0xE0E0A0, "Yard"}}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

TEST(BitmapFont, EveryCharacterOfALabelTakesOneCell)
{
    EXPECT_EQ(CBitmapFont::Printable("Cam 1"), "Cam 1");
    // Each three-byte UTF-8 sequence turns into a single question mark, so the result has one cell
    // for each character and not for each byte.
    EXPECT_EQ(CBitmapFont::Printable("\xE5\x89\x8D\xE9\x97\xA8 2"), "?? 2");   // two CJK characters
    EXPECT_EQ(CBitmapFont::Printable("a\tb{"), "a?b?");
}

TEST(ClipEncoder, RejectsSpecsOutOfRange)
{
    const ClipSpec good{1, 160, 120, 5, 1, 0x808080, "X"};
    // Each case breaks one limit and keeps the other values acceptable, so a failure points at the
    // check named in what.
    struct Case {
        const char* what;
        ClipSpec spec;
    } cases[] = {
        {"codec", {3, 160, 120, 5, 1, 0, "X"}},
        {"odd width", {1, 161, 120, 5, 1, 0, "X"}},
        {"tiny height", {1, 160, 16, 5, 1, 0, "X"}},
        {"no fps", {1, 160, 120, 0, 1, 0, "X"}},
        {"no seconds", {2, 160, 120, 5, 0, 0, "X"}},
    };
    for (const Case& c : cases) {
        // The vector starts with one entry, so finding it empty proves that a refused call clears
        // the caller's output.
        std::vector<EncodedFrame> frames(1);
        std::string error;
        EXPECT_FALSE(CClipEncoder::Encode(c.spec, &frames, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(frames.empty()) << c.what;
    }
    std::vector<EncodedFrame> frames;
    // The error pointer is optional for a call that succeeds, and the accepted spec shows that the
    // refusals are not caused by the shared values.
    EXPECT_TRUE(CClipEncoder::Encode(good, &frames, nullptr));
    EXPECT_EQ(frames.size(), 5u);
}
}  // namespace
