#pragma once
// What the device configuration page asks of the main window: its logic messages, the configuration
// bridge's requests and the window whose upgrade results the page follows. The main window sets one
// for its life; while none is set the page sends nothing.

#include <cstdint>

struct Inner_Msg_t;
struct VG_CHANNELNAME_CFG;
class QObject;

class CDeviceConfigHost {
public:
    virtual ~CDeviceConfigHost() = default;

    static void Set(CDeviceConfigHost* host);
    static CDeviceConfigHost* Get();

    // The main window, sender of sig_UpgradeResult(int).
    virtual QObject* Window() = 0;
    virtual void SendLogicMsg(Inner_Msg_t& msg) = 0;
    // Requests 262 and 263; the sequence number stamped into the message.
    virtual uint32_t GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer, int extra) = 0;
    virtual uint32_t SetDevConfig(long devId, int channel, int command, void* record, int extra) = 0;
    // Requests 264 and 265.
    virtual void GetChannelName(long devId) = 0;
    virtual void SetChannelName(long devId, const VG_CHANNELNAME_CFG* names) = 0;
};
