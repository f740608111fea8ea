/*
 * Chooses a muxer by the ending of the download's final name, then parses the incoming bytes into
 * frames and passes each one to the recorder. A failed write does not stop the parsing; it is
 * remembered and makes Finish return false.
 */
#include "CDownloadContainer.h"

#include <algorithm>
#include <cctype>

namespace {

bool EndsWith(const std::string& path, const char* suffix) {
    // Only the path is lowered, so the suffix must be given in lower case: "A.MP4" matches ".mp4".
    const std::string tail(suffix);
    if (path.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), path.end() - long(tail.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::unique_ptr<CDownloadContainer> CDownloadContainer::ForName(const std::string& finalPath,
                                                                const std::string& writtenPath) {
    using Container = playsdk::MuxRecorder::Container;
    if (EndsWith(finalPath, ".mp4")) return std::make_unique<CDownloadContainer>(writtenPath, Container::Mp4);
    if (EndsWith(finalPath, ".avi")) return std::make_unique<CDownloadContainer>(writtenPath, Container::Avi);
    return nullptr;
}

CDownloadContainer::CDownloadContainer(const std::string& writtenPath, playsdk::MuxRecorder::Container container)
    : recorder_(writtenPath, container) {}

void CDownloadContainer::Feed(const uint8_t* data, size_t size) {
    parser_.feed(data, size, [this](playsdk::MediaFrame&& frame) {
        if (!recorder_.write(frame)) writeFailed_ = true;
    });
}

// finish() stands first so that it runs even after a failed write.
bool CDownloadContainer::Finish() { return recorder_.finish() && !writeFailed_; }
