#include "Recorder.h"

#include "MuxRecorder.h"
#include "PlaySdkModule.h"
#include "RawRecorder.h"

namespace playsdk {

std::unique_ptr<Recorder> Recorder::create(const std::string& path, uint32_t recordType) {
    if (path.empty()) return nullptr;
    if (recordType == PLAY_RECORD_AVI || recordType == PLAY_RECORD_MP4) {
        // The file must be creatable now, so that a bad path fails the call rather than the first frame.
        FILE* probe = std::fopen(path.c_str(), "wb");
        if (!probe) return nullptr;
        std::fclose(probe);
        return std::make_unique<MuxRecorder>(path, recordType == PLAY_RECORD_AVI ? MuxRecorder::Container::Avi
                                                                                  : MuxRecorder::Container::Mp4);
    }
    return RawRecorder::open(path);
}

}  // namespace playsdk
