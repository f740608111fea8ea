#pragma once
// The application-wide owner of the decode channels and bookkeeper of play ports: the channel of a
// channel index (made on first use), the port slots from which live video takes a free play port,
// the play port of a device's talk audio, the microphone capture for talk, and the decode-password
// events of the play libraries, posted to the pages with repeats muted.
//
// Playback windows use the fixed ports 75-83 and talk plays on 99 and 100; live video never gets
// one of those, so no two open streams share a port.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/Inner_Msg_t.h"
#include "logic/CDecodeChannel.h"
#include "playapi/KX_PlayApiSdk.h"

class CGlobalContext;

class CDecodeChannelManager {
public:
    static constexpr int kMaxChannels = 150;
    static constexpr int kPortSlots = 128;
    static constexpr int kPlaybackPortBase = 75;   // playback window n plays on port 75 + n
    static constexpr int kPlaybackWnds = 9;
    static constexpr int kTalkPorts[2] = {99, 100};
    static constexpr uint32_t kTalkStreamBuffer = 1024000;
    static constexpr uint32_t kPasswordMuteSeconds = 11;

    static CDecodeChannelManager* GetInstance();
    static void ReleaseInstance();

    // `sdk`: the play libraries (the program's manager when null); `mailbox`: where the pages'
    // notifications go (the program's global context when null).
    explicit CDecodeChannelManager(CSdkManager* sdk = nullptr, CGlobalContext* mailbox = nullptr);
    // Deletes every channel without closing its stream.
    ~CDecodeChannelManager();
    CDecodeChannelManager(const CDecodeChannelManager&) = delete;
    CDecodeChannelManager& operator=(const CDecodeChannelManager&) = delete;

    bool SetChannelCount(int count);
    int ChannelCount() const;
    CDecodeChannel* GetChannel(int index);
    void DeleteAllChannels();

    // The lowest free slot that live video may use; -1 when none. The slot is not reserved.
    int GetFreePort(int* slot);
    // The same, the slot marked in use at once: opens running side by side never share one.
    int TakeFreePort(int* slot);
    int SetPortFree(int slot, bool free);
    int GetUsedPortCount();
    // Ports that a fixed user (playback windows, talk) owns, never handed out as free.
    static bool IsFixedPort(int port);

    bool OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, int bitsPerSample, int samplesPerSecond,
                         int blockLength, int reserved, uint64_t user, int vendorId);
    bool CloseAudioRecord(int vendorId);
    bool OpenTalkPlayPort(int port, int vendorId);
    bool CloseTalkPlayPort(int port, int vendorId);
    bool InputTalkData(int port, int vendorId, const void* data, int length, int fourth);

    void OnNeedDecodePassword(int port, int value);
    // The same at a given time (seconds since 1970).
    void OnNeedDecodePassword(int port, int value, uint32_t now);
    static void NeedDecodePasswordCallback(int32_t port, int32_t value, uint64_t user);
    // The user's answer to a port's decode-password event: handed to the port's stream. The port's muted
    // repeats are forgotten first, so that the play library's verdict on this answer is posted at once.
    bool SetDecodePassword(int port, const std::string& password);

private:
    // The vendor's play library by its decode type alone; null when it has none.
    CPlaySdkWrapper* TalkPlaySdk(int vendorId) const;
    // Under m_lock; -1 when every slot is in use.
    int LowestFreePort() const;
    void Post(const Inner_Msg_t& msg);

    struct PasswordMemory {
        int32_t value = 0;
        uint32_t time = 0;
    };

    CSdkManager* m_sdk;
    CGlobalContext* m_mailbox;
    std::map<int, std::unique_ptr<CDecodeChannel>> m_channels;
    int m_channelCount = 0;
    std::map<int, bool> m_portInUse;
    mutable std::mutex m_lock;
    // Written by the play library's threads and by an answer on the GUI thread.
    std::mutex m_passwordLock;
    PasswordMemory m_password[kMaxChannels];
};
