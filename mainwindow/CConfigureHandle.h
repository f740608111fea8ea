#pragma once
// The pages' way to the logic layer's configuration module: each request is one logic message sent
// through the main window, which hands the matching response back to OnLogicMsgAck on its pump
// thread; the outcome leaves as signals (queued to the receivers on the GUI thread). No state of its
// own: the main window remembers the request.

#include <QObject>
#include <cstdint>

struct Inner_Msg_t;

class CConfigureHandle : public QObject {
    Q_OBJECT
public:
    // Made on the first call, from whichever thread comes first; never null afterwards.
    static CConfigureHandle* GetInstance();
    // Deletes the instance after the main window's pump has stopped; a second call does nothing.
    static void ReleaseInstance();

    // Request 262, a pass-through configuration read; the sequence number stamped into the message
    // (0 when there is no main window to send it).
    uint32_t GetDevConfig(long devId, int channel, int command, uint64_t input, void* buffer, int extra);
    // Request 264: the device's channel names are read into the data store.
    void GetChannelName(long devId);
    // Request 273: switches an output of the device on or off (control kind 1: alarm output).
    void IoControl(long devId, int output, int kind, bool on);

    // The responses to 264 and 273; the other ids are ignored. Always 0.
    int OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response);

signals:
    void sig_RefreshChannelName(long lDevID);
    void sig_GetChannelNameResult(long lDevid, int nResult);

private:
    CConfigureHandle() = default;
    static uint32_t Send(Inner_Msg_t& msg);
    static void OnIoControlAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
};
