#pragma once
// Writes a decoded picture to a JPEG or BMP file of the picture's own size.

#include <string>

struct AVFrame;

namespace playsdk {

class PictureWriter {
public:
    static bool writeJpeg(const AVFrame* picture, const std::string& path);
    static bool writeBmp(const AVFrame* picture, const std::string& path);

private:
    static bool writeWhole(const std::string& path, const void* data, size_t size);
};

}  // namespace playsdk
