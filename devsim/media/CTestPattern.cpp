#include "CTestPattern.h"

#include <algorithm>
#include <cstdio>

#include "CBitmapFont.h"

namespace {
const YuvColour kWhite = YuvColour::FromRgb(0xFFFFFF);
const YuvColour kBlack = YuvColour::FromRgb(0x000000);
}  // namespace

CTestPattern::CTestPattern(uint32_t rgb, const std::string& label, int fps, int frameCount)
    : m_field(YuvColour::FromRgb(rgb)), m_contrast(m_field.y > 128 ? kBlack : kWhite), m_label(CBitmapFont::Printable(label)),
      m_fps(fps), m_frameCount(std::max(1, frameCount))
{
}

void CTestPattern::Render(CYuvImage* image, int frameIndex) const
{
    image->Fill(m_field);
    DrawBar(image, frameIndex);
    DrawCaption(image, frameIndex);
}

std::string CTestPattern::ElapsedText(int frameIndex) const
{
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
    const int x = static_cast<int>(static_cast<long long>(frameIndex % m_frameCount) * w / m_frameCount);
    const int y = h - bandHeight - h / 32;
    image->FillRect(x, y, barWidth, bandHeight, m_contrast);
    if (x + barWidth > w)   // wraps around the right edge
        image->FillRect(x - w, y, barWidth, bandHeight, m_contrast);
}

void CTestPattern::DrawCaption(CYuvImage* image, int frameIndex) const
{
    const int w = image->Width(), h = image->Height();
    const int scale = std::max(1, h / 144);
    const int margin = std::max(2, h / 48);
    const int maxChars = std::max(0, (w - 2 * margin) / (CBitmapFont::kCellWidth * scale) - 1);
    const std::string label = m_label.substr(0, static_cast<size_t>(maxChars));
    const std::string elapsed = ElapsedText(frameIndex).substr(0, static_cast<size_t>(maxChars));
    const int boxWidth = std::max(CBitmapFont::TextWidth(label, scale), CBitmapFont::TextWidth(elapsed, scale)) + 2 * scale;
    const int boxHeight = 2 * CBitmapFont::kCellHeight * scale + scale;
    image->FillRect(margin, margin, boxWidth, boxHeight, kBlack);
    CBitmapFont::DrawText(image, margin + scale, margin + scale, scale, label, kWhite);
    CBitmapFont::DrawText(image, margin + scale, margin + scale + CBitmapFont::kCellHeight * scale, scale, elapsed, kWhite);
}
