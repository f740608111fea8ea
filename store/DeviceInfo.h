#pragma once
// The shared, reference-counted device record of the organisation data store.

#include <cstddef>
#include <cstdint>

struct DEVICE_INFO {
    int32_t ID;
    char DevName[64];
    char Adress[256];
    char UserName[64];
    char PassWord[64];
    char MAC[40];
    int32_t TotalChannel;
    int32_t AlarmChannel;
    int32_t AlarmOutChannel;
    int32_t LoginInfo12;
    int32_t DigitChannel;
    int32_t LoginInfo20;
    int32_t ExtraChannel;
    int32_t LoginInfo44;
    int64_t LoginHandle;       // set by the login module while others read it: use the two calls below
    int64_t SecondHandle;
    int32_t Port;
    int32_t OrgID;
    void* TreeItem;
    int32_t DevType;
    int32_t DevFac;
    int32_t bIp;
    uint8_t LoginInfo32;
    int32_t LoginInfo36;
    int32_t RefCount;          // changed only atomically, through AddRef and Release
    int32_t PicWidth;
    int32_t PicHeight;
    int32_t Status;
    uint8_t FirstPlay;
    int32_t NetMode;
    char BuildTimeText[32];
    uint8_t DevTalkOn;
    uint8_t TalkKind3On;
    uint8_t ChannelTalkOn[64];
    uint8_t P2PConnectMode;
    uint8_t Reserved[41];

    DEVICE_INFO();
    DEVICE_INFO(const DEVICE_INFO& other);
    DEVICE_INFO& operator=(const DEVICE_INFO& other);

    // Adds a reference; returns the new count.
    int AddRef();
    // Gives a reference back; frees the record when the count falls below 1. Returns the count after
    // the subtraction; the record must not be touched afterwards when that is 0.
    int Release();
    // Copies every field of `other` but keeps this record's own reference count.
    void Assign(const DEVICE_INFO& other);
    int RefCountNow() const;
    // The login handle, read and written atomically: the login module changes it on its thread.
    int64_t LoginHandleNow() const;
    void SetLoginHandle(int64_t handle);
};

static_assert(sizeof(DEVICE_INFO) == 744, "DEVICE_INFO is a 744-byte record");
static_assert(offsetof(DEVICE_INFO, DevName) == 4, "DEVICE_INFO layout");
static_assert(offsetof(DEVICE_INFO, LoginHandle) % 8 == 0, "DEVICE_INFO layout");
