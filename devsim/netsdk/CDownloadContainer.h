#pragma once
// The AVI or MP4 file a download's name asks for, written from the KXFR bytes as they arrive (frames
// cut anywhere), with the recording's own times. A name that asks for neither keeps the bytes as sent.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "KxfrParser.h"
#include "MuxRecorder.h"

class CDownloadContainer {
public:
    // The container for a download finally named `finalPath`, written to `writtenPath` meanwhile;
    // null when the name asks for none.
    static std::unique_ptr<CDownloadContainer> ForName(const std::string& finalPath, const std::string& writtenPath);
    CDownloadContainer(const std::string& writtenPath, playsdk::MuxRecorder::Container container);
    void Feed(const uint8_t* data, size_t size);
    // Completes the file; false when it is not whole (nothing to play, a write failed).
    bool Finish();

private:
    playsdk::KxfrParser parser_;
    playsdk::MuxRecorder recorder_;
    bool writeFailed_ = false;
};
