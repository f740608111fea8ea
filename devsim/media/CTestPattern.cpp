/*
 * Draws any picture of a clip from its index and the constructor's values alone, so the same index
 * gives the same picture in whatever order they are drawn. Render paints in layers, each over the
 * one before: field, camera grain, bar, caption. Bar, margins and text scale with the picture
 * size.
 */
#include "CTestPattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "CBitmapFont.h"

namespace {
const YuvColour kWhite = YuvColour::FromRgb(0xFFFFFF);
const YuvColour kBlack = YuvColour::FromRgb(0x000000);
}  // namespace

// m_contrast is computed from m_field, so m_field must stay declared before it. The frame count is
// raised to at least 1 because DrawBar divides by it; `fps` must not be 0, as ElapsedText divides
// by it.
CTestPattern::CTestPattern(uint32_t rgb, const std::string& label, int fps, int frameCount, bool camera)
    : m_field(YuvColour::FromRgb(rgb)), m_contrast(m_field.y > 128 ? kBlack : kWhite), m_label(CBitmapFont::Printable(label)),
      m_fps(fps), m_frameCount(std::max(1, frameCount)), m_camera(camera)
{
}

void CTestPattern::Render(CYuvImage* image, int frameIndex) const
{
    image->Fill(m_field);
    if (m_camera)
        DrawTexture(image, frameIndex);
    DrawBar(image, frameIndex);
    DrawCaption(image, frameIndex);
}

std::string CTestPattern::ElapsedText(int frameIndex) const
{
    // Picture 1850 at 25 fps is 7400 centiseconds, shown as "01:14.00". Minutes run on past 59, as
    // there is no hour field.
    const long long centis = static_cast<long long>(frameIndex) * 100 / m_fps;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", centis / 6000, (centis / 100) % 60, centis % 100);
    return text;
}

void CTestPattern::DrawBar(CYuvImage* image, int frameIndex) const
{
    const int w = image->Width(), h = image->Height();
    const int barWidth = std::max(4, w / 12);
    const int bandHeight = std::max(2, h / 8);
    // Picture 50 of 100 puts the bar at x = 320 in a 640 pixel picture. The product is widened
    // first because index times width can exceed an int.
    const int x = static_cast<int>(static_cast<long long>(frameIndex % m_frameCount) * w / m_frameCount);
    const int y = h - bandHeight - h / 32;
    image->FillRect(x, y, barWidth, bandHeight, m_contrast);
    // At x = 600 with a 53 pixel bar in a 640 pixel picture, this second rectangle starts at -40
    // and FillRect clips it to the 13 pixels that ran over.
    if (x + barWidth > w)   // wraps around the right edge
        image->FillRect(x - w, y, barWidth, bandHeight, m_contrast);
}

void CTestPattern::DrawTexture(CYuvImage* image, int frameIndex) const
{
    // Grain of two pixels, +-20 around the field's brightness, panning 3 pixels right and 1 down a picture.
    const int w = image->Width(), h = image->Height();
    const int dx = frameIndex * 3, dy = frameIndex;
    uint8_t* luma = image->Plane(0);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = luma + static_cast<ptrdiff_t>(y) * image->Stride(0);
        // Halving the coordinates gives neighbouring pixels the same hash, which makes the
        // two-pixel grain. Hashing positions instead of drawing random numbers keeps the texture
        // the same on every run.
        const uint32_t gy = static_cast<uint32_t>((y - dy + 4096) / 2) * 0x9E3779B1u;
        for (int x = 0; x < w; ++x) {
            uint32_t v = (static_cast<uint32_t>((x - dx + 65536) / 2) * 0x85EBCA77u) ^ gy;
            v ^= v >> 15;
            v *= 0x2C1B3C6Du;
            v ^= v >> 12;
            const int grain = static_cast<int>(v % 41) - 20;
            // The row still holds the field's luma from Fill, so the grain must be added before
            // bar and caption. Chroma is untouched, which keeps the hue.
            row[x] = static_cast<uint8_t>(std::clamp(row[x] + grain, 16, 235));
        }
    }
}

void CTestPattern::DrawCaption(CYuvImage* image, int frameIndex) const
{
    const int w = image->Width(), h = image->Height();
    const int scale = std::max(1, h / 144);
    const int margin = std::max(2, h / 48);
    // At 640x480 the scale is 3 and the margin 10, so 620 / 18 - 1 = 33 characters. The one given
    // up leaves room for the box's padding, and the floor of 0 keeps the cast to size_t from
    // wrapping.
    const int maxChars = std::max(0, (w - 2 * margin) / (CBitmapFont::kCellWidth * scale) - 1);
    const std::string label = m_label.substr(0, static_cast<size_t>(maxChars));
    const std::string elapsed = ElapsedText(frameIndex).substr(0, static_cast<size_t>(maxChars));
    const int boxWidth = std::max(CBitmapFont::TextWidth(label, scale), CBitmapFont::TextWidth(elapsed, scale)) + 2 * scale;
    const int boxHeight = 2 * CBitmapFont::kCellHeight * scale + scale;
    image->FillRect(margin, margin, boxWidth, boxHeight, kBlack);
    CBitmapFont::DrawText(image, margin + scale, margin + scale, scale, label, kWhite);
    CBitmapFont::DrawText(image, margin + scale, margin + scale + CBitmapFont::kCellHeight * scale, scale, elapsed, kWhite);
}
