#pragma once
// Playback of a record file or a time span: frames to the data callback, progress to the
// progress callback; the end is reported as progress with current 0xFFFFFFFF.

#include <vector>

#include "CSession.h"
#include "NetSdkModule.h"

class CPlaybackSession : public CSession {
public:
    struct Callbacks {
        NetSdkPlaybackDataCallback data = nullptr;
        void* dataUser = nullptr;
        NetSdkProgressCallback progress = nullptr;
        void* progressUser = nullptr;
    };
    CPlaybackSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId, Callbacks callbacks);
    // `mode` wire::kByFile with an SDK_RECORD_FILE, wire::kByTime with an SDK_TIME_COND.
    static std::shared_ptr<CPlaybackSession> Open(const std::shared_ptr<CDeviceLink>& link, uint32_t mode,
                                                  const void* record, size_t recordSize, Callbacks callbacks,
                                                  int* error);
    int Control(int code, int value);
    int Close() override;

private:
    friend class CSession;
    void OnData(std::vector<uint8_t>& frame);
    void OnProgress(uint32_t total, uint32_t current);
    void OnEnd();

    Callbacks callbacks_;
    uint32_t lastTotal_ = 0;
};
