/*
 * Hands out play ports and the channel objects behind them, runs the talk audio directly on a play
 * library, and turns a library's request for a password into a message. Port numbers and channels
 * are kept apart: taking a port only marks it, and the channel object appears when GetChannel is
 * first asked for it. One lock guards channels, count and port marks; a second guards the password
 * memory, so the password callback does not need the first.
 */
#include "logic/CDecodeChannelManager.h"

#include <ctime>

#include "app/CGlobalContext.h"
#include "logic/CDecodeSoftChannel.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"

namespace {
CDecodeChannelManager* g_instance = nullptr;
}  // namespace

CDecodeChannelManager* CDecodeChannelManager::GetInstance()
{
    if (!g_instance)
        g_instance = new CDecodeChannelManager();
    return g_instance;
}

void CDecodeChannelManager::ReleaseInstance()
{
    // Deletes the channels too, so pointers from GetChannel end here. A later GetInstance builds a
    // new manager.
    delete g_instance;
    g_instance = nullptr;
}

CDecodeChannelManager::CDecodeChannelManager(CSdkManager* sdk, CGlobalContext* mailbox)
    : m_sdk(sdk ? sdk : CSdkManager::GetInstance()), m_mailbox(mailbox)
{
}

CDecodeChannelManager::~CDecodeChannelManager()
{
    DeleteAllChannels();
}

bool CDecodeChannelManager::SetChannelCount(int count)
{
    // A count that is too large is refused and the old one stays. A smaller count deletes no
    // channel; GetChannel merely stops handing out those beyond it.
    if (count > kMaxChannels)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_channelCount = count;
    return true;
}

int CDecodeChannelManager::ChannelCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_channelCount;
}

CDecodeChannel* CDecodeChannelManager::GetChannel(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || index >= m_channelCount)
        return nullptr;
    auto& channel = m_channels[index];
    // Created on first request and under the lock, so two threads asking for one index get the
    // same object. The manager keeps ownership; the pointer holds until DeleteAllChannels.
    if (!channel) {
        channel = std::make_unique<CDecodeSoftChannel>(index, m_sdk);
        // The manager goes along as the user value, which the static callback casts back to reach
        // the object.
        channel->SetNeedDecodePasswordCallbackFun(0, reinterpret_cast<void*>(&NeedDecodePasswordCallback), this);
    }
    return channel.get();
}

void CDecodeChannelManager::DeleteAllChannels()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_channels.clear();
}

bool CDecodeChannelManager::IsFixedPort(int port)
{
    // Playback windows and talk have ports of their own, which the search for a free port must
    // pass over.
    return (port >= kPlaybackPortBase && port < kPlaybackPortBase + kPlaybackWnds) || port == kTalkPorts[0] ||
           port == kTalkPorts[1];
}

int CDecodeChannelManager::LowestFreePort() const
{
    // Callers hold m_lock. A port without an entry in the map counts as free.
    for (int port = 0; port < kPortSlots; ++port) {
        if (IsFixedPort(port))
            continue;
        auto it = m_portInUse.find(port);
        if (it == m_portInUse.end() || !it->second)
            return port;
    }
    return -1;
}

int CDecodeChannelManager::GetFreePort(int* slot)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only looks and marks nothing, so two calls in a row can name the same port. The result is 0
    // or -1; the port itself goes through the pointer.
    const int port = LowestFreePort();
    if (port < 0)
        return -1;
    if (slot)
        *slot = port;
    return 0;
}

int CDecodeChannelManager::TakeFreePort(int* slot)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Search and mark happen under one lock, so two callers cannot take the same port.
    const int port = LowestFreePort();
    if (port < 0 || !slot)
        return -1;
    m_portInUse[port] = true;
    *slot = port;
    return 0;
}

int CDecodeChannelManager::SetPortFree(int slot, bool free)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_portInUse[slot] = !free;
    return 0;
}

int CDecodeChannelManager::GetUsedPortCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    int used = 0;
    // SetPortFree accepts any number, so entries outside the port range are left out of the count.
    for (const auto& [slot, inUse] : m_portInUse)
        used += slot >= 0 && slot < kPortSlots && inUse;
    return used;
}

CPlaySdkWrapper* CDecodeChannelManager::TalkPlaySdk(int vendorId) const
{
    const int playNumber = m_sdk->GetDecodeType(vendorId);
    // A vendor without a decode type yields null, which the talk methods report as false.
    return playNumber == -1 ? nullptr : m_sdk->GetPlaySdk(playNumber);
}

bool CDecodeChannelManager::OpenAudioRecord(PLAYAPI_AudioRecordCallBack callback, int bitsPerSample,
                                            int samplesPerSecond, int blockLength, int reserved, uint64_t user,
                                            int vendorId)
{
    CPlaySdkWrapper* play = TalkPlaySdk(vendorId);
    return play && play->OpenAudioRecord(callback, uint32_t(bitsPerSample), uint32_t(samplesPerSecond),
                                         uint32_t(blockLength), reserved, user);
}

bool CDecodeChannelManager::CloseAudioRecord(int vendorId)
{
    CPlaySdkWrapper* play = TalkPlaySdk(vendorId);
    return play && play->CloseAudioRecord();
}

bool CDecodeChannelManager::OpenTalkPlayPort(int port, int vendorId)
{
    CPlaySdkWrapper* play = TalkPlaySdk(vendorId);
    if (!play)
        return false;
    const uint32_t p = uint32_t(port);
    if (!play->OpenStream(p, nullptr, 0, kTalkStreamBuffer))
        return false;
    // From here on each failure undoes what was already opened. A refusal at this step needs only
    // the stream closed; if the sound fails later, play is stopped first.
    if (!play->SetStreamOpenMode(p, 0) || !play->SetDisplayBuf(p, 6) || !play->StartPlay(p, 0)) {
        play->CloseStream(p);
        return false;
    }
    if (!play->PlaySound(p)) {
        play->StopPlay(p);
        play->CloseStream(p);
        return false;
    }
    return true;
}

bool CDecodeChannelManager::CloseTalkPlayPort(int port, int vendorId)
{
    CPlaySdkWrapper* play = TalkPlaySdk(vendorId);
    if (!play)
        return false;
    // Each result is stored before they are combined, so a failed step does not keep the later
    // ones from running, as a direct && chain would.
    const bool soundStopped = play->StopSound();
    const bool stopped = play->StopPlay(uint32_t(port));
    const bool closed = play->CloseStream(uint32_t(port));
    return soundStopped && stopped && closed;
}

bool CDecodeChannelManager::InputTalkData(int port, int vendorId, const void* data, int length, int fourth)
{
    CPlaySdkWrapper* play = TalkPlaySdk(vendorId);
    return play && play->InputData(uint32_t(port), data, uint32_t(length), fourth);
}

void CDecodeChannelManager::OnNeedDecodePassword(int port, int value)
{
    // Supplies the present time; the overload with a time of its own does the work.
    OnNeedDecodePassword(port, value, uint32_t(std::time(nullptr)));
}

void CDecodeChannelManager::OnNeedDecodePassword(int port, int value, uint32_t now)
{
    if (port < 0 || port >= kMaxChannels)
        return;
    {
        std::lock_guard<std::mutex> guard(m_passwordLock);
        PasswordMemory& memory = m_password[port];
        // The same value for a port is muted for kPasswordMuteSeconds, while a different value
        // passes at once. The unsigned difference survives a wrap of the counter: from 4294967290
        // to 5 it is 11.
        if (memory.value == value && int32_t(now - memory.time) < int32_t(kPasswordMuteSeconds))
            return;
        // Stored only when a message goes out, so the mute time runs from the last message and
        // steady requests cannot extend it.
        memory.value = value;
        memory.time = now;
    }
    // Posted after the password lock is released. The port travels in param1 and the library's
    // value in devId.
    Inner_Msg_t msg{};
    msg.msgId = NOTIFY_DECODE_PASSWORD;
    msg.msgKind = MsgKind_Notify;
    msg.param1 = port;
    msg.devId = uint32_t(value);
    Post(msg);
}

void CDecodeChannelManager::Post(const Inner_Msg_t& msg)
{
    // Without a mailbox of its own the manager looks up the global one at each post, not at
    // construction.
    CGlobalContext* mailbox = m_mailbox ? m_mailbox : CGlobalContext::GetInstance();
    mailbox->PostMsg(msg);
}

void CDecodeChannelManager::NeedDecodePasswordCallback(int32_t port, int32_t value, uint64_t user)
{
    if (user)
        reinterpret_cast<CDecodeChannelManager*>(user)->OnNeedDecodePassword(port, value);
}

bool CDecodeChannelManager::SetDecodePassword(int port, const std::string& password)
{
    // Creates the channel if it does not exist yet, and gives null for an index outside the
    // present count.
    CDecodeChannel* channel = GetChannel(port);
    if (!channel || port >= kMaxChannels)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_passwordLock);
        // Forgotten before the key is set, so a new request that follows a wrong password is not
        // measured against the earlier one.
        m_password[port] = PasswordMemory();
    }
    return channel->SetDecodeKey(password);
}
