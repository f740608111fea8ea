#pragma once
// A live stream of one channel: the channel's clip looped at its frame rate, stamped with the wall
// clock; G.711 audio beside it when switched on. With a stream password every frame's payload goes out
// enciphered (devsim/PROTOCOL.md), each under an IV of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "CClipLibrary.h"
#include "CStreamPump.h"

class CDeviceConnection;
struct DeviceFaults;
namespace playsdk {
class KxfrCipher;
}

class CLiveSource : public CMediaSource {
public:
    CLiveSource(std::shared_ptr<const Clip> clip, uint32_t streamId, uint32_t channel,
                std::weak_ptr<CDeviceConnection> connection, DeviceFaults* faults, bool oneKey = false,
                const std::string& streamPassword = std::string());
    ~CLiveSource() override;
    uint32_t Channel() const { return channel_; }
    int64_t Pump(int64_t nowMs) override;
    void RequestKeyFrame() { keyFrameRequested_ = true; }
    void EnableAudio(bool enable) { audio_ = enable; }

    static constexpr int64_t kAudioFrameMs = 40;
    static constexpr int64_t kHoldCheckMs = 20;

private:
    int64_t FrameDue() const;
    int64_t NextCameraTick(int64_t nowMs) const;
    void SendFrame(const std::shared_ptr<CDeviceConnection>& connection);
    void SendAudio(const std::shared_ptr<CDeviceConnection>& connection);
    void Restart(int64_t nowMs);
    std::vector<uint8_t> Pack(uint32_t codec, uint32_t kind, uint16_t width, uint16_t height,
                              const std::vector<uint8_t>& payload);

    std::shared_ptr<const Clip> clip_;
    const uint32_t streamId_;
    const uint32_t channel_;
    std::weak_ptr<CDeviceConnection> connection_;
    DeviceFaults* faults_;
    const bool oneKey_;   // after the first loop the clip's key frames are left out
    bool looped_ = false;
    bool held_ = false;
    std::atomic<bool> keyFrameRequested_{false};
    std::atomic<bool> audio_{false};
    int64_t loopStartMs_ = -1;
    size_t index_ = 0;
    int64_t nextAudioMs_ = 0;
    std::unique_ptr<playsdk::KxfrCipher> cipher_;   // null: the stream goes out plain
    uint64_t nextIv_ = 0;
};
