#pragma once
// The raw stream: KXFR frames as they came in, so that a file port plays it back with its frame times.

#include <cstdio>
#include <string>

#include "Recorder.h"

namespace playsdk {

class RawRecorder : public Recorder {
public:
    static std::unique_ptr<RawRecorder> open(const std::string& path);
    ~RawRecorder() override;
    bool write(const MediaFrame& frame) override;
    bool finish() override;

private:
    RawRecorder(FILE* file, const std::string& path) : file_(file), path_(path) {}
    FILE* file_;
    std::string path_;
    bool started_ = false;
    bool failed_ = false;
};

}  // namespace playsdk
