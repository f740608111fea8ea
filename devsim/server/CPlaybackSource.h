#pragma once
// Playback of a span of recording: the channel's clip frames stamped with the recording's time,
// paced at the playback speed, with progress once a second and an end message.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CClipLibrary.h"
#include "CStreamPump.h"

class CDeviceConnection;

struct DeviceFaults;

class CPlaybackSource : public CMediaSource {
public:
    // byFile: progress and seek in bytes of the file; otherwise in seconds of the span.
    // A device gone silent (`faults`) holds the playback where it is.
    CPlaybackSource(std::shared_ptr<const Clip> clip, uint32_t id, std::weak_ptr<CDeviceConnection> connection,
                    int64_t start, int64_t end, bool byFile, const DeviceFaults* faults);
    int64_t Pump(int64_t nowMs) override;
    // Device playback control: 0 pause, 1 resume, 2 seek, 3 faster, 4 slower. 1 ok, or an error.
    int Control(int code, int value);
    uint32_t Total() const;

    static constexpr int kMaxSpeedShift = 4;

private:
    uint64_t TotalFrames() const;
    uint64_t BytesBefore(uint64_t frame) const;
    uint64_t FrameAtByte(uint64_t byte) const;
    // The frame a seek to `position` (a byte of the file, or a time) continues from.
    uint64_t SeekTarget(uint32_t position) const;
    void SendFrame(const std::shared_ptr<CDeviceConnection>& connection, uint64_t frame);
    void SendProgress(const std::shared_ptr<CDeviceConnection>& connection);
    void Rebase(int64_t nowMs);
    int64_t Due(uint64_t frame) const;

    std::shared_ptr<const Clip> clip_;
    const uint32_t id_;
    std::weak_ptr<CDeviceConnection> connection_;
    const int64_t start_, end_;
    const bool byFile_;
    const DeviceFaults* faults_;
    std::mutex mutex_;
    uint64_t frame_ = 0;          // next frame to send, counted from the span's start
    uint64_t baseFrame_ = 0;      // frame sent at baseMs_
    int64_t baseMs_ = -1;
    int speedShift_ = 0;          // speed 2^shift
    bool paused_ = false;
    int64_t lastProgressMs_ = 0;
    bool ended_ = false;
};
