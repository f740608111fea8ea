/*
 * Runs a two-way talk in which library callbacks do the work between Start and Stop. Captured
 * blocks go from OnCaptured to SendAudio, which frames them with BuildFrame and sends them; device
 * audio goes from OnReceived to the talk play port. Both directions are gated by the atomic talk
 * handle: while it is 0, captured blocks are dropped, and received blocks must carry the same
 * handle. DeviceId and EncodeType have to be set before Start, which fixes the sample format and
 * the output port for the whole talk.
 */
#include "logic/CTalkSession.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/toolFuction.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CDeviceRef.h"
#include "logic/CG711Encoder.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CSdkManager.h"
#include "store/COrgDataStore.h"
#include "store/TalkAudioCaps.h"

namespace {

constexpr uint8_t kCodecPcm8 = 7;
constexpr uint8_t kCodecPcm16 = 12;
constexpr uint8_t kCodecALaw = 14;
constexpr uint8_t kCodecMuLaw = 10;

// Fills the 8 bytes in front of the payload, with the length in the last two, low byte first: 960
// is 0x03C0 and is written as C0 03. BuildFrame keeps payloads to 4088 bytes, so two bytes are
// enough.
void WriteHeader(uint8_t* frame, uint8_t codec, uint32_t payload)
{
    const uint8_t head[6] = {0x00, 0x00, 0x01, 0xF0, codec, 0x02};
    std::memcpy(frame, head, sizeof head);
    frame[6] = uint8_t(payload & 0xFF);
    frame[7] = uint8_t(payload >> 8);
}

}  // namespace

CTalkSession::CTalkSession(const CLiveServices& services) : m_services(services)
{
    std::memset(static_cast<void*>(&m_device), 0, sizeof m_device);
}

CTalkSession::~CTalkSession()
{
    Stop(0);
}

uint32_t CTalkSession::SamplesPerBlock(uint32_t encodeType)
{
    switch (encodeType) {
    case 2: return 960;
    case 3: case 4: return 320;
    default: return 1024;
    }
}

uint32_t CTalkSession::OutputPort(uint32_t encodeType)
{
    return encodeType == 0 ? 100 : 99;
}

uint32_t CTalkSession::BuildFrame(uint32_t encodeType, uint32_t bitsPerSample, const uint8_t* block,
                                  uint32_t length, uint8_t* frame)
{
    // The caller reuses one buffer for its blocks, so clearing it keeps bytes of an earlier,
    // longer block from staying behind the payload.
    std::memset(frame, 0, kFrameSize);
    uint8_t* payload = frame + kHeaderSize;
    uint32_t payloadLength = 0;
    switch (encodeType) {
    case 0:
    case 1: {
        // A block that does not fit a frame is cut at the frame's end.
        payloadLength = std::min<uint32_t>(length, kFrameSize - kHeaderSize);
        std::memcpy(payload, block, payloadLength);
        // Adding 128 modulo 256 turns unsigned samples into signed ones: silence at 128 becomes 0,
        // 255 becomes 127 and 0 becomes 128, which reads as -128.
        if (bitsPerSample == 8)
            for (uint32_t i = 0; i < payloadLength; ++i)
                payload[i] = uint8_t(payload[i] + 128);
        WriteHeader(frame, bitsPerSample == 16 ? kCodecPcm16 : kCodecPcm8, payloadLength);
        break;
    }
    case 2:
    case 4: {
        // G.711 makes one byte of each 16-bit sample, so the input may be twice the payload room:
        // 2 * 4088 = 8176 bytes. A block of 960 samples has 1920 bytes, encodes to 960 and gives a
        // frame of 968.
        const int32_t fit = int32_t(std::min<uint32_t>(length, 2 * (kFrameSize - kHeaderSize)));
        if (encodeType == 2)
            CG711Encoder::EncodeALaw(block, payload, fit, &payloadLength);
        else
            CG711Encoder::EncodeMuLaw(block, payload, fit, &payloadLength);
        WriteHeader(frame, encodeType == 2 ? kCodecALaw : kCodecMuLaw, payloadLength);
        break;
    }
    default:
        return 0;
    }
    return payloadLength + uint32_t(kHeaderSize);
}

bool CTalkSession::Start(uint32_t talkKind, uint32_t channel)
{
    CDeviceRef device(DeviceId);
    if (!device)
        return false;
    // Copied before capture opens, because both callbacks take the vendor id from this copy
    // instead of looking the device up for every block.
    m_device.Assign(*device);
    CNetSdkWrapper* net = m_services.Sdk()->GetNetSdk(device->DevFac);
    // Login state, network library and audio format are checked before anything is opened, so
    // these early returns have nothing to undo.
    if (COrgDataStore::GetInstance()->GetDevLoginState(int(DeviceId)) != 2 || !net)
        return false;
    TALK_AUDIO_FORMAT format{};
    if (COrgDataStore::GetInstance()->GetTalkAudioFormat(int(DeviceId), int(EncodeType), format) != 0)
        return false;
    m_samplesPerSecond = format.SamplesPerSecond;
    m_bitsPerSample = format.BitsPerSample;
    const int vendor = device->DevFac;
    CDecodeChannelManager* decoders = m_services.Decoders();
    // The library keeps this object's address as user data, so the session must stay alive until
    // the capture is closed. Blocks may arrive before the talk has a handle; SendAudio drops them.
    if (!decoders->OpenAudioRecord(&OnCaptured, int(m_bitsPerSample), int(m_samplesPerSecond),
                                   int(SamplesPerBlock(EncodeType)), 0, reinterpret_cast<uint64_t>(this), vendor))
        return false;
    m_outputPort = OutputPort(EncodeType);
    if (!decoders->OpenTalkPlayPort(int(m_outputPort), vendor)) {
        decoders->CloseAudioRecord(vendor);
        return false;
    }
    const int64_t handle = net->StartTalk(device->LoginHandleNow(), &format, reinterpret_cast<void*>(&OnReceived),
                                          reinterpret_cast<uint64_t>(this), talkKind, channel);
    toolFuction::DebugLog("----Kvxn_StartTalk m_lDevID %ld bRet %d m_lTalkHandle %lld nChannelNo %d----\n",
                          long(DeviceId), 1, static_cast<long long>(m_talkHandle.load()), int(channel));
    // A failed talk undoes the earlier steps in reverse order, so neither the play port nor the
    // capture outlives a Start that returned false.
    if (!handle) {
        decoders->CloseTalkPlayPort(int(m_outputPort), vendor);
        decoders->CloseAudioRecord(vendor);
        return false;
    }
    // From here on both callbacks let audio through.
    m_talkHandle = handle;
    return true;
}

bool CTalkSession::Stop(uint32_t channel)
{
    // Stopping a session that has no talk counts as success, which also lets the destructor call
    // Stop unconditionally.
    if (!m_talkHandle)
        return true;
    bool result = false;
    {
        CDeviceRef device(DeviceId);
        if (device) {
            CDecodeChannelManager* decoders = m_services.Decoders();
            decoders->CloseAudioRecord(device->DevFac);
            result = decoders->CloseTalkPlayPort(int(m_outputPort), device->DevFac);
            if (CNetSdkWrapper* net = m_services.Sdk()->GetNetSdk(device->DevFac)) {
                const int64_t handle = m_talkHandle.load();
                toolFuction::DebugLog("----Kvxn_StopTalk start m_lDevID %ld m_lTalkHandle %lld nChannelNo %d----\n",
                                      long(DeviceId), static_cast<long long>(handle), int(channel));
                // Capture and play port are already closed here; the talk itself ends 50 ms later,
                // and its handle stays set until StopTalk has returned.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // Replaces the result of closing the play port, which is the answer only when the
                // vendor has no network library.
                result = net->StopTalk(handle, channel) != 0;
                toolFuction::DebugLog("----Kvxn_StopTalk m_lDevID %ld bRet %d m_lTalkHandle %lld nChannelNo %d----\n",
                                      long(DeviceId), result ? 1 : 0, static_cast<long long>(handle), int(channel));
                m_talkHandle = 0;
            }
        }
    }
    std::memset(static_cast<void*>(&m_device), 0, sizeof m_device);
    return result;
}

void CTalkSession::OnCaptured(const uint8_t* data, uint32_t length, uint64_t user)
{
    if (user)
        reinterpret_cast<CTalkSession*>(user)->SendAudio(data, length);
}

void CTalkSession::SendAudio(const uint8_t* block, uint32_t length)
{
    CNetSdkWrapper* net = m_services.Sdk()->GetNetSdk(m_device.DevFac);
    // Read once, so the check and the send use the same value even if Stop clears the member in
    // between.
    const int64_t handle = m_talkHandle.load();
    if (!handle)
        return;
    // Allocated with the first block that is sent and kept for the following ones.
    if (!m_frame)
        m_frame = std::make_unique<uint8_t[]>(kFrameSize);
    const uint32_t frameLength = BuildFrame(EncodeType, m_bitsPerSample, block, length, m_frame.get());
    if (net && net->SendTalkData(handle, m_frame.get(), frameLength))
        ++m_framesSent;
}

void CTalkSession::OnReceived(int64_t talkHandle, const char* data, uint32_t length, uint8_t flag, void* user)
{
    auto* session = static_cast<CTalkSession*>(user);
    // Drops audio of another talk, and audio that arrives before Start stored the handle or after
    // Stop cleared it.
    if (!session || talkHandle != session->m_talkHandle.load())
        return;
    ++session->m_blocksReceived;
    session->m_services.Decoders()->InputTalkData(int(session->m_outputPort), session->m_device.DevFac, data,
                                                   int(length), flag);
}
