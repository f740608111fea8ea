#pragma once
// An endlessly looping GIF animation of equal frames, written with our own LZW coder (Qt reads GIF but
// cannot write it). Colours are the most frequent ones of all frames, up to 255; a pixel less than half
// covered is transparent.

#include <QImage>
#include <QString>

#include <vector>

class CGifAnimation {
public:
    static constexpr int kFrames = 12;
    static constexpr int kFrameDelay = 8;   // hundredths of a second

    // False when the frames are empty, of different sizes or the file cannot be written.
    static bool Write(const std::vector<QImage>& frames, const QString& path);
};
