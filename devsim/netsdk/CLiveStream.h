#pragma once
// A live stream: the device pushes KXFR frames; the registered data callback gets each one. Frames
// that come before the callback is registered (the device starts sending as soon as it answers the
// open) are kept from the first key frame and handed over, in order, ahead of the next frame after it
// is: on the stream's own thread, as every frame, never on the registering one.

#include <mutex>
#include <vector>

#include "CSession.h"
#include "NetSdkModule.h"

struct PushSink;

class CLiveStream : public CSession {
public:
    CLiveStream(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId);
    // Opens the stream on the device; the stream handle, or 0 with the code in *error.
    static std::shared_ptr<CLiveStream> Open(const std::shared_ptr<CDeviceLink>& link,
                                              const NET_SDK_STREAM_REQUEST& request, int waitMs, int* error);
    int SetCallback(NetSdkDataCallback callback, void* user);
    int RemoveCallback(NetSdkDataCallback callback, void* user);
    int EnableAudio(bool enable);
    int Close() override;

private:
    void Deliver(std::vector<uint8_t>& frame);
    // Under the lock: keeps a frame that no callback can take yet. False when it is to be delivered.
    bool KeepEarly(std::vector<uint8_t>& frame, uint32_t kind);
    void Call(std::vector<uint8_t>& frame, uint32_t kind, NetSdkDataCallback callback, void* user);

    static constexpr size_t kEarlyBytes = 8u * 1024u * 1024u;

    std::mutex mutex_;
    NetSdkDataCallback callback_ = nullptr;
    void* user_ = nullptr;
    struct EarlyFrame {
        std::vector<uint8_t> bytes;
        uint32_t kind;
    };
    std::vector<EarlyFrame> early_;   // swapped out on every frame: an empty vector allocates nothing
    size_t earlyBytes_ = 0;
    bool everCalled_ = false;    // frames are kept only until the first registration
    std::shared_ptr<PushSink> sink_;
};
