#include "CLiveSource.h"

#include <chrono>
#include <cmath>
#include <random>

#include "CDeviceConnection.h"
#include "CKxFrameWriter.h"
#include "CTone.h"
#include "DeviceFaults.h"
#include "KxfrCipher.h"
#include "wire/CWireMessage.h"

namespace {
uint64_t WallClockMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// 40 ms of the tone, A-law.
const std::vector<uint8_t>& ToneBlock() {
    static const std::vector<uint8_t> block = CTone::ALaw(0, 320);
    return block;
}

// A frame that does not parse: the receiver must drop it.
std::vector<uint8_t> DamagedFrame() {
    std::vector<uint8_t> junk(64, 0xA5);
    junk[0] = 'K';
    junk[1] = 'X';
    return junk;
}
}  // namespace

CLiveSource::CLiveSource(std::shared_ptr<const Clip> clip, uint32_t streamId, uint32_t channel,
                         std::weak_ptr<CDeviceConnection> connection, DeviceFaults* faults, bool oneKey,
                         const std::string& streamPassword)
    : clip_(std::move(clip)), streamId_(streamId), channel_(channel), connection_(std::move(connection)),
      faults_(faults), oneKey_(oneKey) {
    if (streamPassword.empty()) return;
    cipher_ = std::make_unique<playsdk::KxfrCipher>(streamPassword);
    // IVs count up from a random start: none repeats within the stream, and streams under the same
    // password are unlikely to meet.
    std::random_device random;
    nextIv_ = uint64_t(random()) << 32 | random();
}

CLiveSource::~CLiveSource() = default;

std::vector<uint8_t> CLiveSource::Pack(uint32_t codec, uint32_t kind, uint16_t width, uint16_t height,
                                       const std::vector<uint8_t>& payload) {
    const auto length = static_cast<uint32_t>(payload.size());
    if (!cipher_) return CKxFrameWriter::Pack(codec, kind, WallClockMs(), width, height, payload.data(), length);
    return CKxFrameWriter::PackEnciphered(codec, kind, WallClockMs(), width, height, payload.data(), length, *cipher_,
                                          nextIv_++);
}

int64_t CLiveSource::FrameDue() const { return loopStartMs_ + clip_->frames[index_].offsetMs; }

// A camera's sensor runs on its own clock: its frames fall at a phase of its own within the frame
// interval, whenever a client opens the stream. Channels of one recorder are spread over the interval
// (golden-ratio steps), so streams opened together do not arrive in the same millisecond.
int64_t CLiveSource::NextCameraTick(int64_t nowMs) const {
    const size_t frames = clip_->frames.size();
    const int64_t interval = frames > 0 ? int64_t(clip_->durationMs / frames) : 0;
    if (interval <= 0) return nowMs;
    const double golden = 0.6180339887498949;
    const double turn = std::fmod(double(channel_) * golden, 1.0);
    const int64_t phase = int64_t(turn * double(interval));
    const int64_t sinceTick = ((nowMs - phase) % interval + interval) % interval;
    return sinceTick == 0 ? nowMs : nowMs + interval - sinceTick;
}

void CLiveSource::Restart(int64_t nowMs) {
    loopStartMs_ = NextCameraTick(nowMs);
    index_ = 0;
}

void CLiveSource::SendFrame(const std::shared_ptr<CDeviceConnection>& connection) {
    int damaged = faults_->malformedFrames.load();
    while (damaged > 0 && !faults_->malformedFrames.compare_exchange_weak(damaged, damaged - 1)) {
    }
    if (damaged > 0) {
        connection->Push(wire::CWireMessage::Build(wire::kFrame, streamId_, DamagedFrame()), true);
        return;
    }
    const EncodedFrame& frame = clip_->frames[index_];
    std::vector<uint8_t> kxfr = Pack(frame.codec, frame.kind, frame.width, frame.height, frame.payload);
    connection->Push(wire::CWireMessage::Build(wire::kFrame, streamId_, kxfr), true);
}

void CLiveSource::SendAudio(const std::shared_ptr<CDeviceConnection>& connection) {
    std::vector<uint8_t> kxfr = Pack(16, 3, 0, 0, ToneBlock());
    connection->Push(wire::CWireMessage::Build(wire::kFrame, streamId_, kxfr), true);
}

int64_t CLiveSource::Pump(int64_t nowMs) {
    auto connection = connection_.lock();
    if (!connection || !connection->Alive()) return -1;
    if (loopStartMs_ < 0 || keyFrameRequested_.exchange(false)) Restart(nowMs);
    if (faults_->holdStreams.load()) {
        held_ = true;   // the frames fall due meanwhile and go out together afterwards
        return nowMs + kHoldCheckMs;
    }
    // Far behind (the machine stalled): start again rather than burst.
    if (!held_ && nowMs - FrameDue() > 1000) Restart(nowMs);
    held_ = false;
    const bool silent = faults_->silent.load() || faults_->streamsOff.load();
    while (FrameDue() <= nowMs) {
        const bool leftOut = oneKey_ && looped_ && clip_->frames[index_].kind == 1;
        if (!silent && !leftOut) SendFrame(connection);
        if (++index_ == clip_->frames.size()) {
            looped_ = true;
            loopStartMs_ += clip_->durationMs;
            index_ = 0;
        }
    }
    int64_t next = FrameDue();
    if (audio_) {
        if (nextAudioMs_ == 0 || nowMs - nextAudioMs_ > 1000) nextAudioMs_ = nowMs;
        while (nextAudioMs_ <= nowMs) {
            if (!silent) SendAudio(connection);
            nextAudioMs_ += kAudioFrameMs;
        }
        if (nextAudioMs_ < next) next = nextAudioMs_;
    }
    return next;
}
