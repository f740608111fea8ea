/*
 * Keeps the run-time state of devices in four maps, each with its own mutex: login states, stream
 * entries, talk audio formats and channel names. Three are keyed by device number. Streams are
 * keyed by text, from which KeyBelongsTo recovers the device so that all its entries can be reset
 * or dropped together. Values go in and come out as copies made under the lock, so a caller holds
 * no reference into a table.
 */
#include "store/CDeviceStateTables.h"

#include <algorithm>
#include <cstring>

// The colon keeps the pairs apart: device 1 channel 23 gives "1:23", device 12 channel 3 gives
// "12:3".
std::string CDeviceStateTables::ChannelKey(int id, int channel)
{
    return std::to_string(id) + ":" + std::to_string(channel);
}

bool CDeviceStateTables::KeyBelongsTo(const std::string& key, int id)
{
    const size_t colon = key.find(':');
    // The whole part before the colon must equal the number, so "12:3" belongs to 12 and not to 1.
    // A key without a colon belongs to no device.
    return colon != std::string::npos && key.compare(0, colon, std::to_string(id)) == 0;
}

int CDeviceStateTables::GetDevLoginState(int id) const
{
    std::lock_guard<std::mutex> lock(m_loginMutex);
    auto it = m_loginStates.find(id);
    // An unknown device reads as 0, which cannot be told from a stored state of 0.
    return it == m_loginStates.end() ? 0 : it->second;
}

void CDeviceStateTables::SetDevLoginState(int id, int state)
{
    std::lock_guard<std::mutex> lock(m_loginMutex);
    m_loginStates[id] = state;
}

bool CDeviceStateTables::GetStreamEntry(const std::string& key, LIVE_STREAM_ENTRY& out) const
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    auto it = m_streams.find(key);
    if (it == m_streams.end())
        return false;
    out = it->second;
    return true;
}

void CDeviceStateTables::SetStreamEntry(const std::string& key, const LIVE_STREAM_ENTRY& entry)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    m_streams[key] = entry;
}

void CDeviceStateTables::ResetDeviceStreamEntries(int id, const LIVE_STREAM_ENTRY& entry)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    // Only entries already present are overwritten; a channel without one does not gain one. The
    // scan covers the whole map because one device can have several keys.
    for (auto& stream : m_streams) {
        if (KeyBelongsTo(stream.first, id))
            stream.second = entry;
    }
}

int CDeviceStateTables::SetTalkAudioCaps(int id, const TALK_AUDIO_CAPS& caps)
{
    std::lock_guard<std::mutex> lock(m_talkMutex);
    m_talkCaps[id] = caps;
    return 0;
}

int CDeviceStateTables::GetTalkAudioFormat(int id, int encodeType, TALK_AUDIO_FORMAT& out) const
{
    std::lock_guard<std::mutex> lock(m_talkMutex);
    auto it = m_talkCaps.find(id);
    if (it == m_talkCaps.end())
        return -1;
    // A count above the table's room is read as the room.
    const int count = std::min(it->second.Count, 68);
    // Rejects zero and negative counts, so the fallback to Formats[0] below is reached only when
    // the table claims at least one entry.
    if (count < 1)
        return -1;
    for (int i = 0; i < count; ++i) {
        if (it->second.Formats[i].EncodeType == encodeType) {
            out = it->second.Formats[i];
            return 0;
        }
    }
    // Without a match the first format is returned, still with 0. With encode types 2 and 5
    // stored, asking for 7 yields the entry for 2, so a caller that needs an exact match must
    // compare out.EncodeType.
    out = it->second.Formats[0];
    return 0;
}

int CDeviceStateTables::SetChannelNames(int id, const VG_CHANNELNAME_CFG& names)
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    m_channelNames[id] = names;
    return 0;
}

int CDeviceStateTables::GetChannelNames(int id, VG_CHANNELNAME_CFG& out) const
{
    std::lock_guard<std::mutex> lock(m_nameMutex);
    auto it = m_channelNames.find(id);
    if (it == m_channelNames.end())
        return -1;
    out = it->second;
    return 0;
}

std::string CDeviceStateTables::GetStoredChannelName(int id, int index) const
{
    // An index outside 0 to 63 gives an empty name, the same answer as for a device with no stored
    // names.
    if (index < 0 || index >= 64)
        return std::string();
    std::lock_guard<std::mutex> lock(m_nameMutex);
    auto it = m_channelNames.find(id);
    if (it == m_channelNames.end())
        return std::string();
    const char* name = it->second.Channels[index].Name;
    // strnlen stops at the size of the field, so a name that fills it without a terminating zero
    // is not read past its end. The string is built while the lock is held because name points
    // into the map.
    return std::string(name, strnlen(name, sizeof(it->second.Channels[index].Name)));
}

// Takes the four locks one after another and never two together, so no lock order has to be kept.
// The price is that another thread may find the login state gone while stream entries remain.
void CDeviceStateTables::ClearDeviceState(int id)
{
    {
        std::lock_guard<std::mutex> lock(m_loginMutex);
        m_loginStates.erase(id);
    }
    {
        std::lock_guard<std::mutex> lock(m_talkMutex);
        m_talkCaps.erase(id);
    }
    {
        std::lock_guard<std::mutex> lock(m_nameMutex);
        m_channelNames.erase(id);
    }
    std::lock_guard<std::mutex> lock(m_streamMutex);
    // erase returns the following iterator. Advancing the erased one would be undefined, so the
    // loop steps forward only when it keeps an entry.
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        if (KeyBelongsTo(it->first, id))
            it = m_streams.erase(it);
        else
            ++it;
    }
}
