/*
 * Stores a 4:2:0 picture as three tightly packed planes, with chroma at half the width and height
 * of luma. Colours come in through FromRgb, and Fill and FillRect write them to all planes
 * together.
 */
#include "CYuvImage.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t ClampByte(double value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
}  // namespace

YuvColour YuvColour::FromRgb(uint32_t rgb)
{
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    YuvColour c;
    // Gives limited-range values: white becomes y 235, black y 16, and both have u and v at 128.
    c.y = ClampByte(16.0 + 0.257 * r + 0.504 * g + 0.098 * b);
    c.u = ClampByte(128.0 - 0.148 * r - 0.291 * g + 0.439 * b);
    c.v = ClampByte(128.0 + 0.439 * r - 0.368 * g - 0.071 * b);
    return c;
}

CYuvImage::CYuvImage(int width, int height) : m_width(width), m_height(height)
{
    m_planes[0].resize(static_cast<size_t>(width) * height);
    // Width and height are expected to be even, since halving drops an odd last column or row.
    m_planes[1].resize(static_cast<size_t>(width / 2) * (height / 2));
    m_planes[2].resize(m_planes[1].size());
}

void CYuvImage::Fill(YuvColour colour)
{
    std::fill(m_planes[0].begin(), m_planes[0].end(), colour.y);
    std::fill(m_planes[1].begin(), m_planes[1].end(), colour.u);
    std::fill(m_planes[2].begin(), m_planes[2].end(), colour.v);
}

void CYuvImage::FillRect(int x, int y, int w, int h, YuvColour colour)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int row = y0; row < y1; ++row)
        std::fill_n(&m_planes[0][static_cast<size_t>(row) * m_width + x0], x1 - x0, colour.y);
    const int cw = m_width / 2;
    // Chroma rounds outwards: luma rows 3 to 5 touch chroma rows 1 and 2, so a partly covered
    // chroma sample takes the new colour too.
    for (int row = y0 / 2; row < (y1 + 1) / 2; ++row) {
        std::fill_n(&m_planes[1][static_cast<size_t>(row) * cw + x0 / 2], (x1 + 1) / 2 - x0 / 2, colour.u);
        std::fill_n(&m_planes[2][static_cast<size_t>(row) * cw + x0 / 2], (x1 + 1) / 2 - x0 / 2, colour.v);
    }
}
