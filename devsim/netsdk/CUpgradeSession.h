#pragma once
// A firmware upgrade: the device reports its progress until it ends.

#include "CSession.h"
#include "NetSdkModule.h"

class CUpgradeSession : public CSession {
public:
    CUpgradeSession(std::shared_ptr<CDeviceLink> link, int64_t handle, uint32_t remoteId, int64_t loginHandle,
                    NetSdkUpgradeCallback callback, void* user);
    // `length` is the firmware size (0 for an upgrade from the vendor server).
    static std::shared_ptr<CUpgradeSession> Open(const std::shared_ptr<CDeviceLink>& link, int64_t loginHandle,
                                                 uint32_t type, uint32_t length, NetSdkUpgradeCallback callback,
                                                 void* user, int* error);
    int Close() override;

private:
    const int64_t loginHandle_;
    NetSdkUpgradeCallback callback_;
    void* user_;
};
