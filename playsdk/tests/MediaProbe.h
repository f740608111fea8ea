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

// What FFmpeg's own tools make of a file: ffprobe counting decoded pictures, ffmpeg decoding it all.
struct IndependentReading {
    bool read = false;
    std::string format;        // the container as ffprobe names it ("avi", "mov,mp4,m4a,3gp,3g2,mj2", ...)
    std::string codec;
    int width = 0;             // of the first video stream
    int height = 0;
    int frames = 0;            // pictures decoded by ffprobe
    double seconds = 0;        // the file's duration as ffprobe gives it
    int errorLines = 0;        // what ffmpeg complains about while decoding everything
};
IndependentReading ReadWithFfmpeg(const std::string& path);

// The first sound track as ffprobe reads it: its codec and the time from its first packet's start to its
// end (by the track's stated length, else its last packet's end); no codec when there is none. `loudSeconds` is when, as FFmpeg decodes it, the sound
// first reaches an eighth of full scale (-1: never).
struct SoundReading {
    std::string codec;
    double firstSeconds = 0;
    double endSeconds = 0;
    double loudSeconds = -1;
};
SoundReading ReadSoundWithFfprobe(const std::string& path);

// A file's first sound track beside its pictures: the sound's codec, and how far (in seconds) its start
// and its length lie from the first picture's and from the pictures' length (to the end of the last).
struct SoundBesidePictures {
    std::string codec;
    double startOffset = 0;
    double lengthOffset = 0;
};
SoundBesidePictures CompareSoundWithPictures(const std::string& path);

// The duration an MP4's movie header gives (what players that read only the header show); -1 without one.
double Mp4HeaderSeconds(const std::string& path);

struct ImageInfo {
    bool decoded = false;
    int width = 0;
    int height = 0;
    Rgb centre{-1, -1, -1};
};
ImageInfo DecodeImage(const std::string& path);

}  // namespace playsdk_test
