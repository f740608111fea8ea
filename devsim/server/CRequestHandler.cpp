/*
 * Serves the requests of one client connection against the simulated device. Handle filters a
 * request, Dispatch picks the method that parses and runs it, and Answer sends the status and
 * payload back. An open that has data to send leaves its start in afterAnswer_, which runs once
 * the answer is pushed. Open streams, playbacks, downloads and talks sit in maps guarded by mutex_
 * until a close or Shutdown takes them out. afterAnswer_ and the held opens are used without that
 * lock, so Handle and ReleaseHeldOpens must not overlap.
 */
#include "CRequestHandler.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "CDeviceConnection.h"
#include "CDefaultRecords.h"
#include "CDownloadSender.h"
#include "CLiveSource.h"
#include "CPlaybackSource.h"
#include "CSimDevice.h"
#include "CStreamPump.h"
#include "CUpgradeSource.h"
#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"

using wire::CByteReader;
using wire::CWireMessage;

namespace {
constexpr int kMalformed = NET_SDK_ERR_MALFORMED;
}

CRequestHandler::CRequestHandler(CSimDevice& device, std::weak_ptr<CDeviceConnection> connection)
    : device_(device), connection_(std::move(connection)) {}

CRequestHandler::~CRequestHandler() { Shutdown(); }

void CRequestHandler::Shutdown() {
    std::map<uint32_t, std::shared_ptr<CLiveSource>> streams;
    std::map<uint32_t, std::shared_ptr<CPlaybackSource>> playbacks;
    std::map<uint32_t, std::unique_ptr<CDownloadSender>> downloads;
    {
        // The maps are emptied under the lock but the sessions are stopped after it, so stopping a
        // source or sender never happens with mutex_ held. A second call, such as the destructor's
        // after a logout, finds empty maps and changes no counts.
        std::lock_guard<std::mutex> lock(mutex_);
        streams.swap(streams_);
        playbacks.swap(playbacks_);
        downloads.swap(downloads_);
        talks_.clear();
    }
    device_.CountLiveStreams(-int(streams.size()));
    for (auto& s : streams) device_.Pump().Remove(s.second);
    for (auto& p : playbacks) device_.Pump().Remove(p.second);
    for (auto& d : downloads) d.second->Cancel();
    // When the connection is already being destroyed, lock() yields null and this step is skipped.
    if (auto connection = connection_.lock()) device_.SetAlarmListener(connection, false);
}

void CRequestHandler::Answer(const CWireMessage& request, int status, const Payload& payload) {
    auto connection = connection_.lock();
    if (!connection) return;
    int delay = device_.Faults().delayMs.load();
    // The delay blocks the calling thread, so whatever that thread would handle next waits as
    // well. The action in afterAnswer_ is put off too, since it runs after this returns.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    connection->Push(CWireMessage::BuildAnswer(request.type, request.sequence, status, payload.data(), payload.size()),
                     false);
}

void CRequestHandler::Handle(const CWireMessage& request) {
    if (request.IsAnswer()) {
        platform::OutputDebugString("rurivi-devsim: answer from a client dropped");
        return;
    }
    // Comes before every other check, so a silent device answers nothing, not even a login or a
    // keep-alive, and changes no state.
    if (device_.Faults().silent) return;
    // Talk data gets no answer, so it leaves before the login check, which would send one.
    // TalkData tests the login itself.
    if (request.type == wire::kTalkData) {
        TalkData(request);
        return;
    }
    if (request.type != wire::kLogin && request.type != wire::kKeepAlive && !loggedIn_) {
        Answer(request, NET_SDK_ERR_NOT_LOGGED_IN, {});
        return;
    }
    if (request.type == wire::kStreamOpen) device_.NoteStreamOpen(CStreamPump::NowMs());
    Payload payload;
    // A malformed request is logged but still answered with its error status, so the client is not
    // left waiting.
    int status = Dispatch(request, &payload);
    if (status == kMalformed)
        platform::OutputDebugString("rurivi-devsim: request " + std::to_string(request.type) + " not understood");
    // Once HoldOpen returns true it owns both the answer and the pending action. Going on from
    // here would answer the open twice.
    if (request.type == wire::kStreamOpen && HoldOpen(request, status)) return;
    Answer(request, status, payload);
    if (afterAnswer_) {
        // Moved out and cleared before the call, so the action runs once and cannot be left over
        // for the next request.
        auto action = std::move(afterAnswer_);
        afterAnswer_ = nullptr;
        action();
    }
}

// Collects stream opens until `openGate` of them wait, then answers them together. With a gate of
// 3 the first two are held and the third releases all three. Failed opens are held and counted as
// well, but one refused for lack of a login is answered earlier and never gets here.
bool CRequestHandler::HoldOpen(const CWireMessage& request, int status) {
    const int gate = device_.Faults().openGate.load();
    device_.NoteOpensWaiting(int(heldOpens_.size()) + 1);
    // If the gate is lowered while opens wait, a new open still joins them. The size test below
    // then releases the whole list, so answers keep their order of arrival.
    if (gate <= 1 && heldOpens_.empty()) return false;
    heldOpens_.push_back(HeldOpen{request, status, std::move(afterAnswer_), CStreamPump::NowMs()});
    afterAnswer_ = nullptr;
    if (int(heldOpens_.size()) >= gate) ReleaseHeldOpens(0, true);
    return true;
}

void CRequestHandler::ReleaseHeldOpens(int64_t nowMs, bool all) {
    // The oldest open decides: once it has waited kOpenGateMs, all held opens go, including those
    // that came later. With `all` set the time is ignored.
    if (heldOpens_.empty() || (!all && nowMs - heldOpens_.front().sinceMs < DeviceFaults::kOpenGateMs)) return;
    std::vector<HeldOpen> held;
    // The list is emptied before the first answer, so each open is answered once.
    held.swap(heldOpens_);
    for (HeldOpen& open : held) {
        // The payload can be empty because StreamOpen never fills one. As in Handle, the action
        // follows its own answer.
        Answer(open.request, open.status, {});
        if (open.afterAnswer) open.afterAnswer();
    }
}

// Returns the status for the answer: 0 or a positive byte count for success, otherwise an error
// code. Data for the client goes into `out`, which stays empty for requests that only report a
// status.
int CRequestHandler::Dispatch(const CWireMessage& request, Payload* out) {
    CByteReader in(request.body.data(), request.body.size());
    switch (request.type) {
    case wire::kLogin: return Login(in, out);
    // Logging out ends the sessions but not the connection, so the answer still goes out and the
    // client may log in again.
    case wire::kLogout: loggedIn_ = false; Shutdown(); return 0;
    case wire::kKeepAlive: return 0;
    case wire::kAlarmOpen:
    case wire::kAlarmClose:
        if (auto connection = connection_.lock()) device_.SetAlarmListener(connection, request.type == wire::kAlarmOpen);
        return 0;
    case wire::kConfigRead: return ConfigRead(in, out);
    case wire::kConfigWrite: return ConfigWrite(in);
    case wire::kConfigReadV2: return ConfigReadV2(in, out);
    case wire::kInfoRead: return InfoRead(in, out);
    case wire::kDeviceControl: return DeviceControl(in);
    case wire::kStreamOpen: return StreamOpen(in, out);
    case wire::kStreamClose: return StreamClose(in);
    case wire::kKeyFrame: return KeyFrame(in);
    case wire::kStreamAudio: return StreamAudio(in);
    case wire::kRecordSearch: return RecordSearch(in, out);
    case wire::kPlaybackOpen: return PlaybackOpen(in, out);
    case wire::kPlaybackControl: return PlaybackControl(in);
    case wire::kPlaybackClose: return PlaybackClose(in);
    case wire::kDownloadOpen: return DownloadOpen(in, out);
    case wire::kDownloadClose: return DownloadClose(in);
    case wire::kPtz: return Ptz(in);
    case wire::kRecordControl: return RecordControl(in);
    // Only the size of the mouse record is checked; its content has no effect.
    case wire::kMouse: return request.body.size() == sizeof(NET_SDK_MOUSE) ? 0 : kMalformed;
    case wire::kTalkOpen: return TalkOpen(in, out);
    case wire::kTalkClose: return TalkClose(in);
    case wire::kUpgradeOpen: return UpgradeOpen(in, out);
    default: return NET_SDK_ERR_NOT_SUPPORTED;
    }
}

int CRequestHandler::Login(CByteReader& in, Payload* out) {
    std::string user, password;
    if (!in.Text(wire::kTextField, &user) || !in.Text(wire::kTextField, &password)) return kMalformed;
    const DeviceSpec& spec = device_.Spec();
    // A configured refusal wins over the user and password checks, so even correct credentials get
    // that code. A failed login leaves loggedIn_ as it was.
    int refused = device_.Faults().refuseLoginCode.load();
    if (refused != 0) return refused;
    if (user != spec.user) return NET_SDK_ERR_NO_SUCH_USER;
    if (password != spec.password) return NET_SDK_ERR_WRONG_PASSWORD;
    loggedIn_ = true;
    *out = CDefaultRecords::DeviceInformation(spec);
    return 0;
}

int CRequestHandler::ConfigRead(CByteReader& in, Payload* out) {
    int32_t command = 0, channel = 0;
    uint32_t size = 0;
    if (!in.I32(&command) || !in.I32(&channel) || !in.U32(&size)) return kMalformed;
    return AnswerSized(device_.Records().Read(command, channel, size, out), out);
}

// Lets a fault setting change the length of a successful record. With configAnswerBytes at 100, a
// 500-byte record is cut to 100 bytes and the status becomes 100, so status and payload length
// still agree. Errors and a status of 0 pass through unchanged.
int CRequestHandler::AnswerSized(int status, Payload* out) const {
    const int answerBytes = device_.Faults().configAnswerBytes.load();
    if (status <= 0 || answerBytes <= 0) return status;
    out->resize(static_cast<size_t>(answerBytes), 0);   // the record cut, or padded with zeros
    return answerBytes;
}

int CRequestHandler::ConfigWrite(CByteReader& in) {
    int32_t command = 0, channel = 0;
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    // The order matters: `size` has to be read before View can use it as the length of the record
    // that follows.
    if (!in.I32(&command) || !in.I32(&channel) || !in.U32(&size) || !in.View(size, &data)) return kMalformed;
    return device_.Records().Write(command, channel, data, size);
}

int CRequestHandler::ConfigReadV2(CByteReader& in, Payload* out) {
    int32_t command = 0, channel = 0;
    uint32_t conditionSize = 0, size = 0;
    const uint8_t* condition = nullptr;
    // Both sizes come before the condition bytes, so they are read first. The condition is then
    // only viewed to make sure it is there.
    if (!in.I32(&command) || !in.I32(&channel) || !in.U32(&conditionSize) || !in.U32(&size) ||
        !in.View(conditionSize, &condition))
        return kMalformed;
    // The answer of a conditional query is the device's record for the command; the condition
    // narrows nothing here.
    return AnswerSized(device_.Records().Read(command, channel, size, out), out);
}

int CRequestHandler::InfoRead(CByteReader& in, Payload* out) {
    uint32_t what = 0;
    int32_t channel = 0;
    if (!in.U32(&what) || !in.I32(&channel)) return kMalformed;
    const DeviceSpec& spec = device_.Spec();
    switch (what) {
    case wire::kInfoQueryList: *out = CDefaultRecords::QueryList(spec); break;
    case wire::kInfoBitRates: *out = CDefaultRecords::BitRates(spec); break;
    case wire::kInfoDeviceKind: *out = CDefaultRecords::DeviceKind(spec); break;
    case wire::kInfoChannelStatus:
        // The limit is a fixed 64, not the device's own channel count. The other kinds of
        // information ignore the channel.
        if (channel < 0 || channel >= 64) return NET_SDK_ERR_BAD_ARGUMENT;
        *out = CDefaultRecords::ChannelStatus(spec, channel);
        break;
    case wire::kInfoUpgradeCheck: return 0;  // no newer firmware
    default: return NET_SDK_ERR_NOT_SUPPORTED;
    }
    // The status is the record's length in bytes, as for the configuration reads, and follows the
    // same fault setting.
    return AnswerSized(static_cast<int>(out->size()), out);
}

int CRequestHandler::DeviceControl(CByteReader& in) {
    int32_t code = 0;
    if (!in.I32(&code)) return kMalformed;
    // Codes other than 0 are accepted and do nothing.
    if (code == 0) device_.RestartSoon();
    return 0;
}

// Streams, playbacks, downloads and talks share one range of ids, and 0 is never free. The lock is
// released before the caller stores its session, so the result holds only while no other open runs
// at the same time.
bool CRequestHandler::IdInUse(uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return id == 0 || streams_.count(id) || playbacks_.count(id) || downloads_.count(id) || talks_.count(id);
}

int CRequestHandler::StreamOpen(CByteReader& in, Payload* /*out*/) {
    uint32_t id = 0, channel = 0, kind = 0, link = 0;
    if (!in.U32(&id) || !in.U32(&channel) || !in.U32(&kind) || !in.U32(&link)) return kMalformed;
    if (IdInUse(id)) return NET_SDK_ERR_BAD_ARGUMENT;
    const DeviceSpec& spec = device_.Spec();
    // `channel` is unsigned, so this one comparison also catches a negative number sent by the
    // client.
    if (channel >= spec.channels.size()) return NET_SDK_ERR_OPEN_CHANNEL;
    const ChannelSpec& c = spec.channels[channel];
    // Kind 0 picks the main stream's clip, any other value the second one.
    auto clip = CClipLibrary::Instance().Get(CClipLibrary::SpecOf(c, kind != 0));
    if (!clip) return NET_SDK_ERR_OPEN_CHANNEL;
    auto source = std::make_shared<CLiveSource>(clip, id, channel, connection_, &device_.Faults(), spec.liveOneKey,
                                                spec.streamPassword);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        streams_[id] = source;
    }
    // Paired with the -1 in StreamClose or the total taken off in Shutdown.
    device_.CountLiveStreams(1);
    // Frames follow the answer, so the client knows the stream before its first key frame.
    afterAnswer_ = [this, source] { device_.Pump().Add(source); };
    return 0;
}

// Finds and removes a session in one locked step, so a close and a Shutdown cannot both get it and
// count it down or stop it twice. Works for shared and unique pointers alike; null means the id is
// not open. The caller stops the session after the lock is released.
template <typename Sessions>
typename Sessions::mapped_type CRequestHandler::TakeOpen(Sessions& sessions, uint32_t id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = sessions.find(id);
    if (found == sessions.end()) return nullptr;
    typename Sessions::mapped_type taken = std::move(found->second);
    sessions.erase(found);
    return taken;
}

int CRequestHandler::StreamClose(CByteReader& in) {
    uint32_t id = 0;
    if (!in.U32(&id)) return kMalformed;
    std::shared_ptr<CLiveSource> source = TakeOpen(streams_, id);
    if (!source) return NET_SDK_ERR_INVALID_HANDLE;
    device_.CountLiveStreams(-1);
    device_.Pump().Remove(source);
    return 0;
}

int CRequestHandler::KeyFrame(CByteReader& in) {
    uint32_t channel = 0, streamClass = 0;
    if (!in.U32(&channel) || !in.U32(&streamClass)) return kMalformed;
    std::lock_guard<std::mutex> lock(mutex_);
    // Each open stream of the channel gets the request, whatever `streamClass` says. Wake lets the
    // pump act on it without waiting for the stream's next due time. No matching stream is still a
    // success.
    for (auto& stream : streams_) {
        if (stream.second->Channel() != channel) continue;
        stream.second->RequestKeyFrame();
        device_.Pump().Wake(stream.second);
    }
    return 0;
}

int CRequestHandler::StreamAudio(CByteReader& in) {
    uint32_t id = 0, enable = 0;
    if (!in.U32(&id) || !in.U32(&enable)) return kMalformed;
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = streams_.find(id);
    if (found == streams_.end()) return NET_SDK_ERR_INVALID_HANDLE;
    found->second->EnableAudio(enable != 0);
    return 0;
}

int CRequestHandler::RecordSearch(CByteReader& in, Payload* out) {
    SDK_TIME_COND condition;
    if (!in.Bytes(&condition, sizeof(condition))) return kMalformed;
    const int64_t from = CRecordingCatalog::ToTime(condition.start);
    const int64_t to = CRecordingCatalog::ToTime(condition.end);
    const auto& catalog = device_.Recordings();
    std::vector<RecordingFile> files =
        condition.recordType >= 20 ? std::vector<RecordingFile>()
                                   : catalog.Search(condition.channel, condition.recordType, from, to,
                                                    NET_SDK_RECORDS_PER_PAGE);
    wire::CByteWriter answer;
    // The count goes first, and the records follow as raw structures of fixed size.
    answer.U32(static_cast<uint32_t>(files.size()));
    for (const auto& file : files) {
        SDK_RECORD_FILE record = catalog.ToRecord(file);
        answer.Bytes(&record, sizeof(record));
    }
    *out = answer.Take();
    return 0;
}

bool CRequestHandler::ReadSpan(CByteReader& in, Span* span) {
    uint32_t mode = 0;
    if (!in.U32(&span->id) || !in.U32(&mode)) return false;
    if (mode == wire::kByFile) {
        SDK_RECORD_FILE file;
        if (!in.Bytes(&file, sizeof(file))) return false;
        // Only the low byte of the record's channel counts: 0x0102 becomes channel 2.
        span->channel = file.channel & 0xFF;
        span->start = CRecordingCatalog::ToTime(file.start);
        span->end = CRecordingCatalog::ToTime(file.end);
        span->byFile = true;
    } else if (mode == wire::kByTime) {
        SDK_TIME_COND condition;
        if (!in.Bytes(&condition, sizeof(condition))) return false;
        span->channel = condition.channel;
        span->start = CRecordingCatalog::ToTime(condition.start);
        span->end = CRecordingCatalog::ToTime(condition.end);
        span->byFile = false;
    } else {
        return false;
    }
    // At most a day per request, so a sloppy time range cannot tie the device up for long.
    return span->end > span->start && span->end - span->start <= 86400 && span->start > 0;
}

// The steps shared by playback and download. An unusable span is reported as malformed, just like
// a short body. The times are not compared with the files Search would list, so a span with a
// valid channel opens even where no file lies.
int CRequestHandler::OpenSpan(CByteReader& in, Span* span) {
    if (!ReadSpan(in, span)) return kMalformed;
    if (IdInUse(span->id)) return NET_SDK_ERR_BAD_ARGUMENT;
    span->clip = device_.Recordings().ClipOf(span->channel);
    return span->clip ? 0 : NET_SDK_ERR_OPEN_CHANNEL;
}

int CRequestHandler::PlaybackOpen(CByteReader& in, Payload* out) {
    Span span;
    int status = OpenSpan(in, &span);
    if (status != 0) return status;
    auto source = std::make_shared<CPlaybackSource>(span.clip, span.id, connection_, span.start, span.end, span.byFile,
                                                     &device_.Faults());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        playbacks_[span.id] = source;
    }
    // The pump gets the source only after the answer, so the client has the total before the first
    // frame. The lambda's shared pointer keeps the source alive until then.
    afterAnswer_ = [this, source] { device_.Pump().Add(source); };
    wire::CByteWriter answer;
    answer.U32(source->Total());
    *out = answer.Take();
    return 0;
}

int CRequestHandler::PlaybackControl(CByteReader& in) {
    uint32_t id = 0;
    int32_t code = 0, value = 0;
    if (!in.U32(&id) || !in.I32(&code) || !in.I32(&value)) return kMalformed;
    std::shared_ptr<CPlaybackSource> source;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = playbacks_.find(id);
        if (found == playbacks_.end()) return NET_SDK_ERR_INVALID_HANDLE;
        // The copied pointer keeps the playback alive after the lock is released, even if it is
        // closed meanwhile.
        source = found->second;
    }
    int result = source->Control(code, value);
    // A paused or waiting source would otherwise notice the change only at its next due time.
    device_.Pump().Wake(source);
    // Control reports success as 1, while the wire uses 0; errors pass unchanged.
    return result > 0 ? 0 : result;
}

int CRequestHandler::PlaybackClose(CByteReader& in) {
    uint32_t id = 0;
    if (!in.U32(&id)) return kMalformed;
    std::shared_ptr<CPlaybackSource> source = TakeOpen(playbacks_, id);
    if (!source) return NET_SDK_ERR_INVALID_HANDLE;
    device_.Pump().Remove(source);
    return 0;
}

int CRequestHandler::DownloadOpen(CByteReader& in, Payload* out) {
    Span span;
    int status = OpenSpan(in, &span);
    if (status != 0) return status;
    const uint64_t spanBytes = device_.Recordings().SpanBytes(span.channel, span.start, span.end);
    // The answer carries the size in 32 bits, so longer spans are capped at 0xFFFFFFFE. The sender
    // gets the same number the client is told.
    const uint32_t bytes = static_cast<uint32_t>(spanBytes > 0xFFFFFFFEu ? 0xFFFFFFFEu : spanBytes);
    auto sender = std::make_unique<CDownloadSender>(span.clip, span.id, connection_, span.start, span.end, bytes,
                                                     &device_.Faults());
    // Taken before the move below empties `sender`. The pointer stays valid while downloads_ owns
    // the sender, that is until DownloadClose or Shutdown takes it out.
    CDownloadSender* started = sender.get();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        downloads_[span.id] = std::move(sender);
    }
    wire::CByteWriter answer;
    answer.U32(bytes);
    *out = answer.Take();
    // The data follows the answer.
    afterAnswer_ = [started] { started->Start(); };
    return 0;
}

int CRequestHandler::DownloadClose(CByteReader& in) {
    uint32_t id = 0;
    if (!in.U32(&id)) return kMalformed;
    std::unique_ptr<CDownloadSender> sender = TakeOpen(downloads_, id);
    if (!sender) return NET_SDK_ERR_INVALID_HANDLE;
    // `sender` is the only owner by now, so the download is destroyed when this method returns,
    // after the cancel and outside the lock.
    sender->Cancel();
    return 0;
}

int CRequestHandler::Ptz(CByteReader& in) {
    int32_t channel = 0, code = 0, a = 0, b = 0, third = 0;
    uint32_t switchOn = 0;
    if (!in.I32(&channel) || !in.I32(&code) || !in.I32(&a) || !in.I32(&b) || !in.I32(&third) || !in.U32(&switchOn))
        return kMalformed;
    CPtzState* ptz = device_.Ptz(channel);
    if (!ptz) return NET_SDK_ERR_BAD_ARGUMENT;
    int result = ptz->Apply(code, a, b, third, switchOn != 0);
    // Apply returns 1 when done, which becomes 0 on the wire.
    return result > 0 ? 0 : result;
}

int CRequestHandler::RecordControl(CByteReader& in) {
    uint32_t start = 0;
    int32_t channel = 0, type = 0;
    if (!in.U32(&start) || !in.I32(&channel) || !in.I32(&type)) return kMalformed;
    // Nothing is started or stopped; a request for an existing channel simply succeeds.
    return channel >= 0 && channel < device_.Spec().TotalChannels() ? 0 : NET_SDK_ERR_BAD_ARGUMENT;
}

int CRequestHandler::TalkOpen(CByteReader& in, Payload* /*out*/) {
    uint32_t id = 0, a = 0, b = 0;
    if (!in.U32(&id) || !in.U32(&a) || !in.U32(&b)) return kMalformed;
    if (IdInUse(id)) return NET_SDK_ERR_BAD_ARGUMENT;
    // Locked only after IdInUse, which takes the same mutex; holding it during that call would
    // deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    talks_.insert(id);
    return 0;
}

int CRequestHandler::TalkClose(CByteReader& in) {
    uint32_t id = 0;
    if (!in.U32(&id)) return kMalformed;
    std::lock_guard<std::mutex> lock(mutex_);
    return talks_.erase(id) ? 0 : NET_SDK_ERR_INVALID_HANDLE;
}

void CRequestHandler::TalkData(const CWireMessage& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The sequence field carries the talk's id here. Data for a talk that is not open, or
        // without a login, is dropped silently.
        if (!loggedIn_ || talks_.count(request.sequence) == 0) return;
    }
    // The device's speaker and microphone: what it hears comes straight back.
    if (auto connection = connection_.lock())
        connection->Push(CWireMessage::Build(wire::kTalkData, request.sequence, request.body), false);
}

int CRequestHandler::UpgradeOpen(CByteReader& in, Payload* /*out*/) {
    uint32_t id = 0, type = 0, length = 0;
    if (!in.U32(&id) || !in.U32(&type) || !in.U32(&length)) return kMalformed;
    if (IdInUse(id)) return NET_SDK_ERR_BAD_ARGUMENT;
    // The announced length is only passed to the device's count; no upgrade data is read here.
    device_.CountUpgrade(length);
    // The source goes into none of the session maps, so IdInUse does not see its id and Shutdown
    // does not remove it.
    auto source = std::make_shared<CUpgradeSource>(id, connection_, &device_.Faults());
    afterAnswer_ = [this, source] { device_.Pump().Add(source); };
    return 0;
}
