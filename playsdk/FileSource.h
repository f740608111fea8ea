#pragma once
// Frames of a local record file, in order, with seeking by time.

#include <cstdint>
#include <memory>
#include <string>

#include "MediaFrame.h"

namespace playsdk {

class FileSource {
public:
    virtual ~FileSource() = default;
    // A raw KXFR stream, or any file libavformat reads (MP4, AVI, Annex-B .h264 / .h265). Null when unreadable.
    static std::unique_ptr<FileSource> open(const std::string& path);

    // The next frame; false at the end of the file.
    virtual bool next(MediaFrame* frame) = 0;
    // Goes to the last key frame at or before `offsetMs` (from the file's start); false when the file has none.
    virtual bool seekToKeyBefore(uint64_t offsetMs) = 0;
    // Time stamp of the first frame (ms since 1970, or 0 when the file does not tell) and the length in ms.
    virtual uint64_t startMs() const = 0;
    virtual uint64_t durationMs() const = 0;
    virtual bool isH265() const = 0;
};

}  // namespace playsdk
