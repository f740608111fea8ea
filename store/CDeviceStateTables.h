#pragma once
// Run-time state learnt about devices while the client runs: login states, live stream entries of
// the channels, talk audio capabilities and channel names. Each table has its own mutex.

#include "store/DeviceConfigRecords.h"
#include "store/LiveStreamEntry.h"
#include "store/TalkAudioCaps.h"

#include <map>
#include <mutex>
#include <string>

class CDeviceStateTables {
public:
    int GetDevLoginState(int id) const;
    void SetDevLoginState(int id, int state);

    bool GetStreamEntry(const std::string& key, LIVE_STREAM_ENTRY& out) const;
    void SetStreamEntry(const std::string& key, const LIVE_STREAM_ENTRY& entry);
    void ResetDeviceStreamEntries(int id, const LIVE_STREAM_ENTRY& entry);

    int SetTalkAudioCaps(int id, const TALK_AUDIO_CAPS& caps);
    int GetTalkAudioFormat(int id, int encodeType, TALK_AUDIO_FORMAT& out) const;

    int SetChannelNames(int id, const VG_CHANNELNAME_CFG& names);
    int GetChannelNames(int id, VG_CHANNELNAME_CFG& out) const;
    // The stored UTF-8 name of channel `index`; empty when none.
    std::string GetStoredChannelName(int id, int index) const;

    // Removes the login state, talk capabilities, channel names and stream entries of a device.
    void ClearDeviceState(int id);

    // True when the device part of a channel key (the text before the first colon) is exactly `id`.
    static bool KeyBelongsTo(const std::string& key, int id);
    static std::string ChannelKey(int id, int channel);

private:
    mutable std::mutex m_loginMutex;
    std::map<int, int> m_loginStates;
    mutable std::mutex m_streamMutex;
    std::map<std::string, LIVE_STREAM_ENTRY> m_streams;
    mutable std::mutex m_talkMutex;
    std::map<int, TALK_AUDIO_CAPS> m_talkCaps;
    mutable std::mutex m_nameMutex;
    std::map<int, VG_CHANNELNAME_CFG> m_channelNames;
};
