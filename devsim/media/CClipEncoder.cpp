/*
 * Renders a test clip and encodes it picture by picture. After the spec is checked, CTestPattern
 * draws each picture into one reused image, which goes straight to CAvVideoEncoder. The caller's
 * vector receives the frames only when every step has succeeded.
 */
#include "CClipEncoder.h"

#include "CAvVideoEncoder.h"
#include "CTestPattern.h"

namespace {
// Reports the first rule that fails. `seconds` is checked before it serves as the upper bound for
// keyFrameSeconds. `error` must not be null here, which Encode ensures.
bool CheckSpec(const ClipSpec& spec, std::string* error)
{
    if (spec.codec != 1 && spec.codec != 2)
        *error = "codec must be 1 (H.264) or 2 (H.265)";
    else if (spec.width < 32 || spec.width > 4096 || spec.height < 32 || spec.height > 4096 ||
             spec.width % 2 || spec.height % 2)
        *error = "width and height must be even and within 32..4096";
    else if (spec.fps < 1 || spec.fps > 120)
        *error = "fps must be within 1..120";
    else if (spec.seconds < 1 || spec.seconds > 3600)
        *error = "seconds must be within 1..3600";
    else if (spec.keyFrameSeconds < 1 || spec.keyFrameSeconds > spec.seconds)
        *error = "keyFrameSeconds must be within 1..seconds";
    else if (spec.kbps < 0 || spec.kbps > 100000)
        *error = "kbps must be within 0..100000";
    else
        return true;
    return false;
}
}  // namespace

bool CClipEncoder::Encode(const ClipSpec& spec, std::vector<EncodedFrame>* out, std::string* error)
{
    std::string ignored;
    if (!error)
        error = &ignored;
    if (!out) {
        *error = "no output";
        return false;
    }
    // Cleared before the check, so that a refused spec leaves no frames of an earlier clip behind.
    out->clear();
    if (!CheckSpec(spec, error))
        return false;

    // Cannot overflow after CheckSpec: at most 120 * 3600 = 432000 pictures.
    const int frameCount = spec.fps * spec.seconds;
    CTestPattern pattern(spec.rgb, spec.label, spec.fps, frameCount, spec.camera);
    CYuvImage picture(spec.width, spec.height);
    CAvVideoEncoder encoder;
    std::vector<EncodedFrame> frames;
    frames.reserve(static_cast<size_t>(frameCount));
    CAvVideoEncoder::Settings settings{spec.codec, spec.width, spec.height, spec.fps, spec.fps * spec.keyFrameSeconds,
                                       spec.camera, spec.kbps};
    bool ok = encoder.Open(settings, error);
    // The first failure ends the loop and skips the flush, so its error text is kept.
    for (int index = 0; ok && index < frameCount; ++index) {
        pattern.Render(&picture, index);
        ok = encoder.Encode(&picture, index, &frames, error);
    }
    ok = ok && encoder.Flush(&frames, error);
    // Callers are promised one access unit per picture, so any other count fails the whole clip.
    if (ok && frames.size() != static_cast<size_t>(frameCount)) {
        *error = "encoder gave " + std::to_string(frames.size()) + " frames for " + std::to_string(frameCount);
        ok = false;
    }
    if (ok)
        out->swap(frames);
    return ok;
}
