/*
 * Plays a span of recording to a client at its frame rate, with pause, seek and speed steps. Pump
 * sends the frames that have fallen due and returns the time it wants to be called next, or -1
 * once the stream is over. Frame times are counted from a base pair of time and frame, which
 * Rebase moves to the present whenever the timing changes. Control and Pump share this state under
 * one mutex.
 */
#include "CPlaybackSource.h"

#include <algorithm>

#include "CDeviceConnection.h"
#include "DeviceFaults.h"
#include "NetSdkModule.h"
#include "wire/CByteWriter.h"
#include "wire/CWireMessage.h"

CPlaybackSource::CPlaybackSource(std::shared_ptr<const Clip> clip, uint32_t id,
                                 std::weak_ptr<CDeviceConnection> connection, int64_t start, int64_t end, bool byFile,
                                 const DeviceFaults* faults)
    : clip_(std::move(clip)),
      id_(id),
      connection_(std::move(connection)),
      start_(start),
      end_(end),
      byFile_(byFile),
      faults_(faults) {}

uint64_t CPlaybackSource::TotalFrames() const {
    return static_cast<uint64_t>(end_ - start_) * static_cast<uint64_t>(clip_->spec.fps);
}

// Clips repeat, so the position is whole loops plus a prefix: with three frames at 0, 100 and 150
// in a loop of 230 bytes, frame 4 starts at 230 + 100 = 330.
uint64_t CPlaybackSource::BytesBefore(uint64_t frame) const {
    const uint64_t perLoop = clip_->frames.size();
    return (frame / perLoop) * clip_->loopBytes + clip_->prefixBytes[frame % perLoop];
}

uint64_t CPlaybackSource::FrameAtByte(uint64_t byte) const {
    const uint64_t perLoop = clip_->frames.size();
    uint64_t loops = clip_->loopBytes ? byte / clip_->loopBytes : 0;
    uint64_t rest = byte - loops * clip_->loopBytes;
    // The last frame starting at or before `rest` is the one just before the upper bound. With the
    // loop above, byte 360 leaves 130 after one loop, which falls in frame 1, so the result is 3 +
    // 1 = 4.
    auto inLoop = std::upper_bound(clip_->prefixBytes.begin(), clip_->prefixBytes.end(), rest) -
                  clip_->prefixBytes.begin() - 1;
    return loops * perLoop + static_cast<uint64_t>(std::max<std::ptrdiff_t>(0, inLoop));
}

uint32_t CPlaybackSource::Total() const {
    if (byFile_) {
        uint64_t bytes = BytesBefore(TotalFrames());
        // Clamped so that a long span does not wrap in 32 bits.
        return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFEu));
    }
    return static_cast<uint32_t>(end_ - start_);
}

// At 25 fps a frame lasts 40 ms, so the tenth after the base is due 400 ms later; a shift of 1
// makes that 200 ms, a shift of -1 makes it 800.
int64_t CPlaybackSource::Due(uint64_t frame) const {
    const int64_t frameMs = 1000 / clip_->spec.fps;
    int64_t elapsed = static_cast<int64_t>(frame - baseFrame_) * frameMs;
    if (speedShift_ >= 0) {
        elapsed >>= speedShift_;
    } else {
        elapsed <<= -speedShift_;
    }
    return baseMs_ + elapsed;
}

void CPlaybackSource::Rebase(int64_t nowMs) {
    baseMs_ = nowMs;
    baseFrame_ = frame_;
}

void CPlaybackSource::SendFrame(const std::shared_ptr<CDeviceConnection>& connection, uint64_t frame) {
    const uint64_t startMs = static_cast<uint64_t>(start_) * 1000;
    const std::vector<uint8_t> sound = clip_->PackSound(frame, startMs);
    if (!sound.empty()) connection->Push(wire::CWireMessage::Build(wire::kFrame, id_, sound), false);
    connection->Push(wire::CWireMessage::Build(wire::kFrame, id_, clip_->PackPicture(frame, startMs)), false);
}

void CPlaybackSource::SendProgress(const std::shared_ptr<CDeviceConnection>& connection) {
    // Uses the same unit as Total: bytes by file, seconds from the start by time.
    uint64_t current = byFile_ ? BytesBefore(frame_) : frame_ / static_cast<uint64_t>(clip_->spec.fps);
    wire::CByteWriter body;
    body.U32(Total()).U32(static_cast<uint32_t>(std::min<uint64_t>(current, Total())));
    connection->Push(wire::CWireMessage::Build(wire::kProgress, id_, body.Data()), false);
}

int64_t CPlaybackSource::Pump(int64_t nowMs) {
    auto connection = connection_.lock();
    if (!connection || !connection->Alive()) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return -1;
    // Checks again in 200 ms; nothing wakes the source earlier when the pause ends.
    if (paused_ || faults_->silent) return nowMs + 200;
    // Covers the first call and a delay of over a second: playback goes on from the current frame
    // instead of sending the missed ones in a burst.
    if (baseMs_ < 0 || nowMs - Due(frame_) > 1000) Rebase(nowMs);
    const uint64_t total = TotalFrames();
    // Keep the send queue short so that pause and seek act at once.
    for (int sent = 0; frame_ < total && Due(frame_) <= nowMs && sent < 64; ++sent) SendFrame(connection, frame_++);
    if (nowMs - lastProgressMs_ >= 1000) {
        SendProgress(connection);
        lastProgressMs_ = nowMs;
    }
    // A last progress message carries the final position before the end message; after that, each
    // call returns -1 at once.
    if (frame_ >= total) {
        SendProgress(connection);
        connection->Push(wire::CWireMessage::Build(wire::kSessionEnd, id_, nullptr, 0), false);
        ended_ = true;
        return -1;
    }
    return Due(frame_);
}

// By time, `position` is an absolute second: with start 1000 and 25 fps, 1012 gives frame 300. A
// time before the start gives frame 0, and a target past the end gives the frame total, so the
// next frames to send are none and Pump ends the stream.
uint64_t CPlaybackSource::SeekTarget(uint32_t position) const {
    uint64_t target;
    if (byFile_) {
        target = FrameAtByte(position);
    } else {
        int64_t offset = static_cast<int64_t>(position) - start_;
        target = offset <= 0 ? 0 : static_cast<uint64_t>(offset) * static_cast<uint64_t>(clip_->spec.fps);
    }
    // Continue from the key frame at or before the target.
    const uint64_t fps = static_cast<uint64_t>(clip_->spec.fps);
    target -= target % fps;
    return std::min(target, TotalFrames());
}

int CPlaybackSource::Control(int code, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t now = CStreamPump::NowMs();
    switch (code) {
    case 0:
        paused_ = true;
        return 1;
    case 1:
        paused_ = false;
        // Without this, the time spent paused would count as elapsed and frames would rush out to
        // catch up.
        Rebase(now);
        return 1;
    case 2:
        if (value < 0) return NET_SDK_ERR_BAD_ARGUMENT;
        frame_ = SeekTarget(static_cast<uint32_t>(value));
        Rebase(now);
        return 1;
    case 3:
        speedShift_ = std::min(speedShift_ + 1, kMaxSpeedShift);
        // The shift applies to all time since the base, so the base has to move too, or frames
        // already played would be timed again at the new speed.
        Rebase(now);
        return 1;
    case 4:
        speedShift_ = std::max(speedShift_ - 1, -kMaxSpeedShift);
        Rebase(now);
        return 1;
    default:
        return NET_SDK_ERR_NOT_SUPPORTED;
    }
}
