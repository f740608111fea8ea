#pragma once
// Writes the frames a port plays into a file, from the first key frame on.

#include <cstdint>
#include <memory>
#include <string>

#include "MediaFrame.h"

namespace playsdk {

class Recorder {
public:
    virtual ~Recorder() = default;
    // Type PLAY_RECORD_AVI, PLAY_RECORD_MP4 or anything else for the raw stream. Null when the file cannot be made.
    static std::unique_ptr<Recorder> create(const std::string& path, uint32_t recordType);

    virtual bool write(const MediaFrame& frame) = 0;
    // False for a frame that belongs in a file of its own (another codec or picture size).
    virtual bool fits(const MediaFrame& /*frame*/) const { return true; }
    // The stream carries sound of `codec`, though none may come before the first picture.
    virtual void expectSound(MediaCodec /*codec*/) {}
    // Completes the file; false when it could not be written whole.
    virtual bool finish() = 0;
};

}  // namespace playsdk
