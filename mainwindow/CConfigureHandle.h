#pragma once
// The pages' way to the logic layer's configuration module: each request is one logic message sent
// through the main window, which hands the matching response back to OnLogicMsgAck on its pump
// thread; the outcome leaves as signals (queued to the receivers on the GUI thread). No state of its
// own: the main window remembers the request.

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

struct Inner_Msg_t;
struct LOGININFO;
struct VG_CHANNELNAME_CFG;
struct VG_CONFIG_NET_COMMON;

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
    // Request 263, a pass-through configuration write of the record; the sequence number as above.
    uint32_t SetDevConfig(long devId, int channel, int command, void* record, int extra);
    // Request 264: the device's channel names are read into the data store.
    void GetChannelName(long devId);
    // Request 265: the names go into the data store first, where the module takes them from; a
    // refused write puts the names the store held before back.
    void SetChannelName(long devId, const VG_CHANNELNAME_CFG* names);
    // Request 269: the decoder's channel shows the source device's channel.
    void LinkWall(long sourceDevId, int sourceChannel, long decoderDevId, int decoderChannel);
    // Request 273: switches an output of the device on or off (control kind 1: alarm output).
    void IoControl(long devId, int output, int kind, bool on);
    // Request 275: network settings for a device found on the local network, without a login.
    void SetConfigOverNet(const VG_CONFIG_NET_COMMON* settings, const LOGININFO* login);

    // The responses to 264, 265, 269 and 273; the other ids are ignored. Always 0.
    int OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response);

signals:
    void linkWallResponse(bool bSuccess);
    void refreshDecodeScreenDiv(ulong decoderDevId);
    void sig_RefreshChannelName(long lDevID);
    void sig_GetChannelNameResult(long lDevid, int nResult);
    // Every answer to a channel-name write: 0 written, otherwise refused.
    void sig_SetChannelResult(long lDevID, int nResult);

private:
    CConfigureHandle() = default;
    ~CConfigureHandle() override;
    static uint32_t Send(Inner_Msg_t& msg);
    static void OnIoControlAck(const Inner_Msg_t& request, const Inner_Msg_t& response);
    void OnChannelNamesWritten(const Inner_Msg_t& request, const Inner_Msg_t& response);

    // The names the store held before each channel-name write still out, by its sequence number.
    std::mutex m_namesLock;
    std::map<uint32_t, std::unique_ptr<VG_CHANNELNAME_CFG>> m_formerNames;
};
