#pragma once
// Draws one picture of a clip: the field colour, a bar crossing the bottom band once per clip (so the
// clip loops without a jump), and a caption box with the label and the elapsed time. A camera's
// picture adds a grain texture that pans across the field, so every picture costs bits as a real
// scene does.

#include <string>

#include "CYuvImage.h"

class CTestPattern {
public:
    CTestPattern(uint32_t rgb, const std::string& label, int fps, int frameCount, bool camera = false);

    void Render(CYuvImage* image, int frameIndex) const;

    // "mm:ss.cc" for the given frame.
    std::string ElapsedText(int frameIndex) const;

private:
    void DrawBar(CYuvImage* image, int frameIndex) const;
    void DrawTexture(CYuvImage* image, int frameIndex) const;
    void DrawCaption(CYuvImage* image, int frameIndex) const;

    YuvColour m_field;
    YuvColour m_contrast;   // bar colour: white on dark fields, black on light ones
    std::string m_label;
    int m_fps;
    int m_frameCount;
    bool m_camera;
};
