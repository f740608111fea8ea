#pragma once
// Talk with one device: the microphone captured through the vendor's play library, each block
// encoded as the device's talk audio format asks, framed and sent; the device's audio played on a
// talk play port. Stop ends the capture and the play port before the talk itself, so no callback
// of either library reaches a session that is going away.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "logic/CLiveServices.h"
#include "store/DeviceInfo.h"

class CTalkSession {
public:
    static constexpr size_t kFrameSize = 4096;
    static constexpr size_t kHeaderSize = 8;

    explicit CTalkSession(const CLiveServices& services = CLiveServices());
    // Stops a talk that still runs.
    ~CTalkSession();
    CTalkSession(const CTalkSession&) = delete;
    CTalkSession& operator=(const CTalkSession&) = delete;

    bool Start(uint32_t talkKind, uint32_t channel);
    bool Stop(uint32_t channel);
    void SendAudio(const uint8_t* block, uint32_t length);

    // Writes the frame of one captured block into `frame` (kFrameSize bytes); answers its length
    // (0 for encode types without an encoder). Only 8-bit PCM is unsigned and takes the 128 offset.
    static uint32_t BuildFrame(uint32_t encodeType, uint32_t bitsPerSample, const uint8_t* block, uint32_t length,
                               uint8_t* frame);
    // Samples per captured block and the talk output port of an encode type.
    static uint32_t SamplesPerBlock(uint32_t encodeType);
    static uint32_t OutputPort(uint32_t encodeType);

    uint32_t EncodeType = 2;
    uint32_t DeviceId = 0;
    int64_t TalkHandle() const { return m_talkHandle.load(); }
    uint64_t FramesSent() const { return m_framesSent.load(); }
    uint64_t BlocksReceived() const { return m_blocksReceived.load(); }

private:
    static void OnCaptured(const uint8_t* data, uint32_t length, uint64_t user);
    static void OnReceived(int64_t talkHandle, const char* data, uint32_t length, uint8_t flag, void* user);

    CLiveServices m_services;
    std::atomic<int64_t> m_talkHandle{0};
    uint32_t m_outputPort = 100;
    DEVICE_INFO m_device;
    std::unique_ptr<uint8_t[]> m_frame;
    uint32_t m_samplesPerSecond = 0;
    uint32_t m_bitsPerSample = 0;
    std::atomic<uint64_t> m_framesSent{0};
    std::atomic<uint64_t> m_blocksReceived{0};
};
