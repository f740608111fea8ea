#pragma once
// A built-in 5x7 bitmap font (upper-case letters, digits, a few signs) for the clips' captions.

#include <cstdint>
#include <string>

#include "CYuvImage.h"

class CBitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kCellWidth = 6;    // glyph plus one column of spacing
    static constexpr int kCellHeight = 9;   // glyph plus two rows of spacing

    // Seven rows, bit 4 the leftmost column. Lower case maps to upper case; anything unknown to '?'.
    static const uint8_t* Glyph(char c);

    // One character per UTF-8 sequence: what the font cannot draw becomes a single '?'.
    static std::string Printable(const std::string& utf8);

    // Draws `text` with its top-left corner at (x, y), each font pixel a scale x scale block.
    static void DrawText(CYuvImage* image, int x, int y, int scale, const std::string& text, YuvColour colour);

    static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * kCellWidth * scale; }
};
