#pragma once
// A live stream: the device pushes KXFR frames; the registered data callback gets each one.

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

    std::mutex mutex_;
    NetSdkDataCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::shared_ptr<PushSink> sink_;
};
