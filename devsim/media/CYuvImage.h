#pragma once
// A planar YUV 4:2:0 picture with the few drawing operations the test pattern needs.

#include <cstdint>
#include <vector>

struct YuvColour {
    uint8_t y, u, v;
    // BT.601 limited range, what decoders assume for an untagged stream.
    static YuvColour FromRgb(uint32_t rgb);
};

class CYuvImage {
public:
    CYuvImage(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void Fill(YuvColour colour);
    // Clipped to the picture; chroma is set for every 2x2 block the rectangle touches.
    void FillRect(int x, int y, int w, int h, YuvColour colour);

    uint8_t* Plane(int index) { return m_planes[index].data(); }
    int Stride(int index) const { return index == 0 ? m_width : m_width / 2; }

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_planes[3];
};
