#pragma once
// A raw recording: KXFR frames back to back. An index of frame offsets and times is built at open;
// a frame cut short at the end (a recording that was not closed) ends the file.

#include <cstdio>
#include <vector>

#include "FileSource.h"

namespace playsdk {

class KxfrFileSource : public FileSource {
public:
    static std::unique_ptr<KxfrFileSource> open(const std::string& path);
    ~KxfrFileSource() override;

    bool next(MediaFrame* frame) override;
    bool seekToKeyBefore(uint64_t offsetMs) override;
    uint64_t startMs() const override { return startMs_; }
    uint64_t durationMs() const override { return durationMs_; }
    bool isH265() const override { return h265_; }
    size_t frameCount() const { return index_.size(); }

private:
    struct Entry {
        uint64_t offset;      // of the payload
        uint32_t length;
        uint32_t headerSize;
        uint64_t timestampMs;
        uint32_t codec;
        uint32_t kind;
        uint16_t width, height;
    };
    explicit KxfrFileSource(FILE* file) : file_(file) {}
    void buildIndex();
    bool readHeader(uint64_t offset, Entry* entry, uint64_t fileSize);
    uint64_t findMagic(uint64_t from, uint64_t fileSize);

    FILE* file_;
    std::vector<Entry> index_;
    size_t nextEntry_ = 0;
    uint64_t startMs_ = 0;
    uint64_t durationMs_ = 0;
    bool h265_ = false;
};

}  // namespace playsdk
