#pragma once
// Reads back what the library wrote, with libavformat and libavcodec.

#include <string>

#include "TestMedia.h"

namespace playsdk_test {

struct VideoFileInfo {
    bool opened = false;
    int packets = 0;            // video packets read to the end
    double firstSeconds = 0;    // pts of the first and last packet
    double lastSeconds = 0;
    double frameSeconds = 0;    // duration of the last packet
    std::string codec;
};
VideoFileInfo ProbeVideoFile(const std::string& path);

struct ImageInfo {
    bool decoded = false;
    int width = 0;
    int height = 0;
    Rgb centre{-1, -1, -1};
};
ImageInfo DecodeImage(const std::string& path);

}  // namespace playsdk_test
