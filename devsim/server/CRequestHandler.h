#pragma once
// Answers the requests of one client connection of a device: login, records, streams,
// recordings, PTZ, talk, and the rest of the wire protocol.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "wire/CWireMessage.h"

class CSimDevice;
class CDeviceConnection;
class CLiveSource;
class CPlaybackSource;
class CDownloadSender;
struct Clip;
namespace wire {
class CByteReader;
}

class CRequestHandler {
public:
    CRequestHandler(CSimDevice& device, std::weak_ptr<CDeviceConnection> connection);
    ~CRequestHandler();
    void Handle(const wire::CWireMessage& request);
    // Stops every stream, playback and download of the connection. Idempotent.
    void Shutdown();
    bool LoggedIn() const { return loggedIn_; }
    // Answers the live-stream opens that the open gate holds, all of them or only when the oldest
    // has waited long enough; on the connection's reader thread, as Handle.
    void ReleaseHeldOpens(int64_t nowMs, bool all);

private:
    using Payload = std::vector<uint8_t>;
    // Each returns the status; an answer payload goes to `out`.
    int Login(wire::CByteReader& in, Payload* out);
    int ConfigRead(wire::CByteReader& in, Payload* out);
    // A record answer as the device's faults shape it: its status, `out` resized.
    int AnswerSized(int status, Payload* out) const;
    int ConfigWrite(wire::CByteReader& in);
    int ConfigReadV2(wire::CByteReader& in, Payload* out);
    int InfoRead(wire::CByteReader& in, Payload* out);
    int DeviceControl(wire::CByteReader& in);
    int StreamOpen(wire::CByteReader& in, Payload* out);
    int StreamClose(wire::CByteReader& in);
    int KeyFrame(wire::CByteReader& in);
    int StreamAudio(wire::CByteReader& in);
    int RecordSearch(wire::CByteReader& in, Payload* out);
    int PlaybackOpen(wire::CByteReader& in, Payload* out);
    int PlaybackControl(wire::CByteReader& in);
    int PlaybackClose(wire::CByteReader& in);
    int DownloadOpen(wire::CByteReader& in, Payload* out);
    int DownloadClose(wire::CByteReader& in);
    int Ptz(wire::CByteReader& in);
    int RecordControl(wire::CByteReader& in);
    int TalkOpen(wire::CByteReader& in, Payload* out);
    int TalkClose(wire::CByteReader& in);
    void TalkData(const wire::CWireMessage& request);
    int UpgradeOpen(wire::CByteReader& in, Payload* out);
    int Dispatch(const wire::CWireMessage& request, Payload* out);
    // What a playback or download request asks for.
    struct Span {
        uint32_t id = 0;
        int channel = 0;
        int64_t start = 0, end = 0;
        bool byFile = false;
        std::shared_ptr<const Clip> clip;
    };
    // False when the span does not parse or is out of bounds.
    bool ReadSpan(wire::CByteReader& in, Span* span);
    // Reads the span and finds the recording it plays; 0 or the status to answer.
    int OpenSpan(wire::CByteReader& in, Span* span);
    // Ids are the client's; one that is already open on this connection is refused.
    bool IdInUse(uint32_t id);
    void Answer(const wire::CWireMessage& request, int status, const Payload& payload);
    // Holds the answer of a live-stream open while the device's open gate is shut; true when held.
    bool HoldOpen(const wire::CWireMessage& request, int status);
    // Removes it from this connection and hands it over; null when no such id is open.
    template <typename Sessions>
    typename Sessions::mapped_type TakeOpen(Sessions& sessions, uint32_t id);

    CSimDevice& device_;
    std::weak_ptr<CDeviceConnection> connection_;
    bool loggedIn_ = false;
    std::function<void()> afterAnswer_;   // runs once the current answer is queued
    struct HeldOpen {
        wire::CWireMessage request;
        int status;
        std::function<void()> afterAnswer;
        int64_t sinceMs;
    };
    std::vector<HeldOpen> heldOpens_;     // the reader thread's only
    std::mutex mutex_;
    std::map<uint32_t, std::shared_ptr<CLiveSource>> streams_;
    std::map<uint32_t, std::shared_ptr<CPlaybackSource>> playbacks_;
    std::map<uint32_t, std::unique_ptr<CDownloadSender>> downloads_;
    std::set<uint32_t> talks_;
};
