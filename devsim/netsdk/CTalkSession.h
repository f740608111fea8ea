#pragma once
// Two-way audio with a device: blocks sent with Send, the device's audio to the receive callback.

#include <vector>

#include "CSession.h"
#include "NetSdkModule.h"

class CTalkSession : public CSession {
public:
    CTalkSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId, NetSdkTalkCallback callback,
                 void* user);
    static std::shared_ptr<CTalkSession> Open(const std::shared_ptr<CDeviceLink>& link, NetSdkTalkCallback callback,
                                              void* user, uint32_t a, uint32_t b, int* error);
    int Send(const char* data, uint32_t length);
    int Close() override;

    static constexpr uint32_t kMaxBlock = 1024u * 1024u;
    static constexpr int kSendTimeoutMs = 2000;

private:
    void OnAudio(std::vector<uint8_t>& block);

    NetSdkTalkCallback callback_;
    void* user_;
};
