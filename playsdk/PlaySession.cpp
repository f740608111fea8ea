/*
 * Plays one open file or incoming stream on a thread of its own, from waiting frames to painted
 * pictures and sound. Calls from other threads mostly change state under mutex_ and notify wake_;
 * run() then serves requests in handleCommands(), takes a frame with nextFrame() and hands it to
 * processVideo() or processAudio(). Decoded pictures pass handlePicture(), which waits for their
 * time, and present(), which stores, paints and reports them. The video decoder, clock, painters
 * and skipBelowMs_ belong to that thread alone and are used without the lock, so other calls must
 * leave a flag instead of touching them.
 */
#include "PlaySession.h"

#include <algorithm>
#include <chrono>

#include "PictureWriter.h"
#include "PlayPort.h"
#include "PortTable.h"
#include "SoundOutput.h"

namespace playsdk {

namespace {
// The longest single sleep of the session's thread. Changes made without a notify, such as a new
// speed or stream mode, are therefore seen after about 40 ms at the latest while it waits.
constexpr auto kIdleWait = std::chrono::milliseconds(40);
// Live streams that fall behind: with more than kLiveBacklogFrames waiting (a quarter second) only every
// kShownWhileBehind-th decoded picture is shown, so that the window catches up but never goes dark; with
// more than kLiveJumpFrames waiting the stream goes on from the newest key frame waiting. Under a load the
// machine cannot carry, every window thus loses pictures evenly and shows part of each key-frame interval.
constexpr size_t kLiveBacklogFrames = 6;
// Applied to a running count: counts 1, 2 and 3 are left out, 4 is shown, 5 to 7 are left out, 8
// is shown.
constexpr uint64_t kShownWhileBehind = 4;
constexpr size_t kLiveJumpFrames = 12;

// Takes the decoder's best estimate and falls back to pts. Missing, zero and negative times all
// become 0; a negative one cast straight to unsigned would turn into a huge time and upset the
// comparisons with skipBelowMs_.
uint64_t PictureTime(const AVFrame* picture) {
    const int64_t t = picture->best_effort_timestamp != AV_NOPTS_VALUE ? picture->best_effort_timestamp : picture->pts;
    return t > 0 ? uint64_t(t) : 0;
}
}  // namespace

PlaySession::PlaySession(PlayPort& port, std::unique_ptr<FileSource> file, uint32_t bufferSize)
    : port_(port), number_(port.number()), file_(std::move(file)), queue_(bufferSize) {
    if (file_) {
        h265_ = file_->isH265();
        // A file is paced by its frame times, and setStreamMode() leaves it so.
        realtime_ = false;
    }
}

PlaySession::~PlaySession() {
    // Destroying a std::thread that is still joinable ends the whole process, and a thread cannot
    // join itself, so detaching is what remains here.
    if (thread_.joinable()) thread_.detach();  // only when the thread itself dropped the last reference
}

// The thread holds a shared_ptr to the session, so the object lives at least until run() returns.
// The session must already be owned by a shared_ptr when this is called, which rules out calling
// it from the constructor.
void PlaySession::launch() {
    std::shared_ptr<PlaySession> self = shared_from_this();
    thread_ = std::thread([self] { self->run(); });
}

void PlaySession::terminate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A callback runs on the session's thread and may lead here; joining would then be a thread
    // waiting for itself. Detached, it leaves run() at the next look at stop_. A session that was
    // never launched takes neither branch.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else if (thread_.joinable())
        thread_.join();
    // Comes after the join so that, in the usual case, the thread can no longer write frames to
    // the recording.
    recording_.stop();
}

bool PlaySession::input(const uint8_t* data, size_t length) {
    // file_ is set in the constructor and not replaced afterwards, so it can be tested without the
    // lock.
    if (file_) return false;
    bool accepted;
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return false;
        const bool passwordDue = decipher_.due();
        accepted = queue_.input(data, length, realtime_, [this](MediaFrame& frame) {
            // A frame that is not admitted changes neither the codec flag nor the recording.
            // Admitted ones are recorded on arrival, so a stream's recording goes on while the
            // display is paused.
            if (!decipher_.admit(frame)) return false;
            if (frame.codec == MediaCodec::H265) h265_ = true;
            else if (frame.codec == MediaCodec::H264) h265_ = false;
            record(frame);
            return true;
        });
        // The password state is compared with the one before this input, so only the call that
        // makes a report due wakes the thread for it.
        wake = (waitingForInput_ && !queueEmpty()) || (!passwordDue && decipher_.due());
    }
    // Only a thread that waits for something to do is woken: one that waits for a picture's time is not
    // woken by the frames that arrive behind it (each wake costs it tens of µs).
    if (wake) wake_.notify_all();
    return accepted;
}

void PlaySession::setStreamMode(uint32_t mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Ignored for files: live mode would show their pictures as fast as they decode.
    if (!file_) realtime_ = mode == PLAY_STREAM_REALTIME;
}

void PlaySession::setDecodePassword(const std::string& password) {
    std::lock_guard<std::mutex> lock(mutex_);
    decipher_.setPassword(password);
}

void PlaySession::play() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        playing_ = true;
        // Play time starts afresh at the next picture. Without this the time spent stopped would
        // count as lateness and a run of pictures would be due at once.
        reanchorPending_ = true;
    }
    wake_.notify_all();
}

void PlaySession::stopPlay() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        playing_ = false;
        // Stopping also lifts a pause and forgets pending steps, so the next play() runs freely.
        paused_ = false;
        stepsForward_ = 0;
    }
    wake_.notify_all();
}

bool PlaySession::pause(bool paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only a real change from paused to running restarts the clock; resuming a session that
        // already runs does not disturb its pacing.
        if (paused_ && !paused) reanchorPending_ = true;
        paused_ = paused;
        if (!paused) stepsForward_ = 0;
    }
    wake_.notify_all();
    return true;
}

bool PlaySession::faster() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (speedLevel_ >= PlayClock::kMaxLevel) return false;
    ++speedLevel_;
    // No notify is needed: waitForDue() compares the level on each pass and sleeps for at most
    // kIdleWait between passes.
    reanchorPending_ = true;
    return true;
}

bool PlaySession::slower() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (speedLevel_ <= PlayClock::kMinLevel) return false;
    --speedLevel_;
    reanchorPending_ = true;
    return true;
}

bool PlaySession::stepForward() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!playing_) return false;
        paused_ = true;
        // Steps are counted, so three quick calls move three pictures. waitForDue() takes one off
        // for each picture it lets through.
        ++stepsForward_;
    }
    wake_.notify_all();
    return true;
}

bool PlaySession::stepBack() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!file_ || !playing_) return false;
        paused_ = true;
        // A flag, not a count: several calls made before the thread gets to it result in one step
        // back.
        stepBackPending_ = true;
    }
    wake_.notify_all();
    return true;
}

bool PlaySession::setPosition(float position) {
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!file_ || !(position >= 0.0f)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seekPending_ = true;
        // A later call overwrites an offset not yet served, so the last one wins. In a file of
        // 80,000 ms, position 0.25 gives an offset of 20,000 ms.
        seekOffsetMs_ = uint64_t(double(std::min(position, 1.0f)) * double(file_->durationMs()));
    }
    wake_.notify_all();
    return true;
}

float PlaySession::position() {
    if (!file_) return 0.0f;
    std::lock_guard<std::mutex> lock(mutex_);
    // Until the thread has taken up the seek, the target is reported, so that a slider does not
    // jump back to the old place for a moment.
    if (seekPending_ && file_->durationMs()) return float(double(seekOffsetMs_) / double(file_->durationMs()));
    if (atEnd_) return 1.0f;
    const uint64_t shown = last_.timestampMs();
    // Guards both the division by a zero duration and the unsigned subtraction below, which would
    // wrap for a time before the start.
    if (!file_->durationMs() || shown <= file_->startMs()) return 0.0f;
    return std::min(1.0f, float(double(shown - file_->startMs()) / double(file_->durationMs())));
}

void PlaySession::refresh() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        refreshPending_ = true;
    }
    wake_.notify_all();
}

uint32_t PlaySession::bufferValue(uint32_t kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    switch (kind) {
    case PLAY_BUF_VIDEO_SRC: return uint32_t(queue_.videoBytes());
    case PLAY_BUF_AUDIO_SRC: return uint32_t(queue_.audioBytes());
    // Adds the pictures decoded but not shown in handlePicture() and the frames the queue counts
    // as dropped.
    case PLAY_BUF_VIDEO_DROPPED: return uint32_t(droppedPictures_.load() + queue_.droppedFrames());
    case PLAY_BUF_RECORD_HELD: return uint32_t(recording_.heldPictures());
    default: return 0;  // pictures and sound leave as soon as they are decoded
    }
}

bool PlaySession::resetBuffer(uint32_t kind) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        switch (kind) {
        case PLAY_BUF_VIDEO_SRC:
            queue_.clearVideo();
            // The decoder still holds pictures from before the gap, so it is flushed too; this is
            // left to the session's thread, which alone uses it.
            resetVideoPending_ = true;
            break;
        case PLAY_BUF_AUDIO_SRC: queue_.clearAudio(); break;
        case PLAY_BUF_VIDEO_RENDER: resetVideoPending_ = true; break;
        // Accepted with nothing to do, since no decoded sound is held here.
        case PLAY_BUF_AUDIO_RENDER: break;
        default: return false;
        }
    }
    wake_.notify_all();
    return true;
}

uint32_t PlaySession::sourceRemain() {
    std::lock_guard<std::mutex> lock(mutex_);
    return uint32_t(queue_.bytes());
}

void PlaySession::resetSource() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.resetInput();
        resetVideoPending_ = true;
    }
    wake_.notify_all();
}

bool PlaySession::startRecord(const std::string& path, uint32_t type) {
    std::unique_ptr<Recorder> recorder = Recorder::create(path, type);
    // The new recorder is made first: when that fails, a recording already running is left as it
    // was.
    if (!recorder) return false;
    recording_.start(std::move(recorder));
    return true;
}

bool PlaySession::stopRecord() { return recording_.stop(); }

void PlaySession::record(const MediaFrame& frame) { recording_.write(frame); }

bool PlaySession::catchPicture(const std::string& path, uint32_t type) {
    bool written = false;
    // `had` is false before the first picture; the result is true only when there was a picture
    // and its file was written.
    const bool had = last_.with([&](const AVFrame& picture) {
        written = type == PLAY_PIC_JPEG ? PictureWriter::writeJpeg(&picture, path) : PictureWriter::writeBmp(&picture, path);
    });
    return had && written;
}

// ---- the session's thread ----

void PlaySession::run() {
    if (file_) {
        const PortView view = port_.view();
        // Called once, ahead of the first frame, and without holding mutex_, so the callback may
        // call back into this session.
        if (view.fileRef) view.fileRef(number_, view.fileRefUser);
    }
    MediaFrame frame;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stop_) break;
            const bool commands =
                seekPending_ || stepBackPending_ || refreshPending_ || resetVideoPending_ || decipher_.due();
            // While paused, frames are taken only for a pending step or for the one picture due
            // after a seek. A step stays pending until a picture is shown, so frames that yield
            // none do not use it up.
            const bool canTake = playing_ && (!paused_ || stepsForward_ > 0 || showOnce_) &&
                                 (file_ ? !atEnd_ : !queueEmpty());
            if (!commands && !canTake) {
                waitingForInput_ = true;
                wake_.wait_for(lock, kIdleWait);
                // The flag is true only during this wait; input() reads it under the same lock to
                // decide whether a notify is worth its cost.
                waitingForInput_ = false;
                continue;
            }
        }
        // Requests come before the next frame, so a seek takes effect before more is read from the
        // old place.
        handleCommands();
        if (!nextFrame(&frame)) continue;
        if (frame.isVideo())
            processVideo(frame);
        else
            processAudio(frame);
    }
    // The painters were made on this thread by syncPainters() and are released on it as well.
    for (auto& painter : painters_) painter.reset();
}

bool PlaySession::nextFrame(MediaFrame* frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Checked again because the lock was let go since run() looked, and a command or another
    // thread may have changed the state.
    if (stop_ || !playing_ || (paused_ && stepsForward_ == 0 && !showOnce_)) return false;
    if (!file_) {
        // With 12 frames waiting nothing is skipped; 13 is the first count that jumps. A paused
        // stream keeps its backlog.
        const size_t skipped = realtime_ && !paused_ && queue_.videoFrames() > kLiveJumpFrames ? queue_.skipToNewestKey() : 0;
        const bool taken = queue_.pop(frame);
        lock.unlock();
        if (skipped) video_.flush();  // what it referred to is gone: it starts again at the key frame
        return taken;
    }
    if (atEnd_) return false;
    // Reading the file can take time, and reachEnd() takes the lock itself; holding it here would
    // block callers and then deadlock.
    lock.unlock();
    if (file_->next(frame)) {
        if (frame->codec == MediaCodec::H265) h265_ = true;
        // Files are recorded as they are read for playing, so a recording follows playback, unlike
        // that of a stream, which is fed in input().
        record(*frame);
        return true;
    }
    reachEnd();
    return false;
}

void PlaySession::reachEnd() {
    // The decoder may hold back its last pictures; they go through the normal wait and display
    // before the end is marked.
    video_.drain([this](AVFrame* picture) { handlePicture(picture); });
    bool report;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        atEnd_ = true;
        // The end is reported once; only a successful seek or step back arms it again.
        report = !endReported_;
        endReported_ = true;
        showOnce_ = false;
    }
    if (report) {
        const PortView view = port_.view();
        if (view.fileEnd) view.fileEnd(number_, view.fileEndUser);
    }
}

void PlaySession::handleCommands() {
    bool seek, back, refresh, reset;
    uint64_t offset;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seek = seekPending_;
        back = stepBackPending_;
        refresh = refreshPending_;
        reset = resetVideoPending_;
        offset = seekOffsetMs_;
        // All requests are copied and cleared in one locked step and then served without the lock,
        // so one that arrives during the work is kept for the next round.
        seekPending_ = stepBackPending_ = refreshPending_ = resetVideoPending_ = false;
    }
    if (reset) {
        video_.flush();
        clock_.reanchor();
    }
    if (seek && file_) seekTo(offset);
    if (back && file_) stepBackNow();
    if (refresh) drawLast();
    reportPasswordNeed();
}

void PlaySession::reportPasswordNeed() {
    int32_t value;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The need arises in input(), on the caller's thread; it is picked up here so that the
        // callback comes from the session's thread and without the lock held.
        value = decipher_.takeDue();
    }
    if (!value) return;
    const PortView view = port_.view();
    if (view.decodePassword) view.decodePassword(int32_t(number_), value, view.decodePasswordUser);
}

void PlaySession::seekTo(uint64_t offsetMs) {
    // When the file finds no key frame, nothing has been changed yet and playing goes on where it
    // was.
    if (!file_->seekToKeyBefore(offsetMs)) return;
    video_.flush();
    clock_.reanchor();
    // Decoding has to start at a key frame, mostly before the target. With a start of 10,000 ms
    // and an offset of 20,000, pictures below 30,000 are decoded but not shown.
    skipBelowMs_ = file_->startMs() + offsetMs;
    std::lock_guard<std::mutex> lock(mutex_);
    atEnd_ = false;
    endReported_ = false;
    // Lets one picture from the new place through even while paused.
    showOnce_ = true;
}

// Goes back to a key frame before the picture shown, decodes forward to find its predecessor,
// shows that and sets the file up to go on after it. With a start of 10,000 ms, 10,080 shown and
// pictures 40 ms apart, it seeks to offset 79, shows 10,040 and continues with 10,080.
void PlaySession::stepBackNow() {
    const uint64_t shown = last_.timestampMs();
    const uint64_t start = file_->startMs();
    if (shown <= start || !file_->seekToKeyBefore(shown - start - 1)) return;
    video_.flush();
    AVFrame* previous = av_frame_alloc();
    const uint64_t previousMs = decodePictureBefore(shown, previous);
    if (previous->width > 0) {
        present(previous, previousMs);
        resumeAfter(previousMs);
        clock_.reanchor();
        std::lock_guard<std::mutex> lock(mutex_);
        atEnd_ = false;
        endReported_ = false;
    } else {
        // No earlier picture was found, so the display stays and reading is set to go on after the
        // picture still shown.
        resumeAfter(shown);
    }
    av_frame_free(&previous);
}

uint64_t PlaySession::decodePictureBefore(uint64_t shownMs, AVFrame* previous) {
    // Decode up to the picture shown; the one before it is the step back.
    uint64_t previousMs = 0;
    bool reached = false;
    MediaFrame frame;
    auto keep = [&](AVFrame* picture) {
        const uint64_t t = PictureTime(picture);
        if (t >= shownMs) {
            reached = true;
            return;
        }
        // Each earlier picture replaces the one kept before, so the last one below shownMs
        // remains. Only a reference is taken, and the old one must be released first or its
        // buffers would leak.
        av_frame_unref(previous);
        av_frame_ref(previous, picture);
        previousMs = t;
    };
    while (!reached && file_->next(&frame))
        if (frame.isVideo()) video_.decode(frame, keep);
    // The file ended before the shown picture came out of the decoder, which may still hold it and
    // the ones before it.
    if (!reached) video_.drain(keep);
    return previousMs;
}

void PlaySession::resumeAfter(uint64_t timestampMs) {
    file_->seekToKeyBefore(timestampMs - file_->startMs());
    video_.flush();
    // The picture at timestampMs is decoded again on the way but not shown twice; the next one is
    // the first to pass.
    skipBelowMs_ = timestampMs + 1;
}

void PlaySession::processVideo(const MediaFrame& frame) {
    video_.decode(frame, [this](AVFrame* picture) { handlePicture(picture); });
}

void PlaySession::handlePicture(AVFrame* picture) {
    const uint64_t t = PictureTime(picture);
    if (t < skipBelowMs_) return;  // decoding up to a new position
    // The limit serves only to reach the new position; once one picture has passed, later ones are
    // not measured against it.
    skipBelowMs_ = 0;
    // Drawing work is done before the wait, so that little is left when the picture is due. Live
    // pictures have no such wait to use.
    if (paced()) prepareAhead(picture);
    if (!waitForDue(t)) {
        // The picture was given up for a command or a stop, so what was prepared for it must not
        // stay behind for the next one.
        discardPrepared();
        return;
    }
    // A window with nothing on show yet takes its first picture at once, behind or not.
    if (painted_ && liveBehind() && ++behindPictures_ % kShownWhileBehind != 0) {
        ++droppedPictures_;  // decoded to stay in step, not shown
        return;
    }
    present(picture, t);
}

bool PlaySession::paced() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !realtime_;
}

void PlaySession::prepareAhead(const AVFrame* picture) {
    const PortView view = port_.view();
    syncPainters(view);
    for (int i = 0; i < PLAY_MAX_REGIONS; ++i)
        if (painters_[i]) painters_[i]->prepare(picture, view.regions[size_t(i)].rect, view.colour);
}

void PlaySession::discardPrepared() {
    for (auto& painter : painters_)
        if (painter) painter->discardPrepared();
}

bool PlaySession::liveBehind() {
    std::lock_guard<std::mutex> lock(mutex_);
    return realtime_ && !paused_ && queue_.videoFrames() > kLiveBacklogFrames;
}

// Returns true when the picture may be shown now, false when it should be given up because a stop,
// seek, step back or reset makes it stale. The lock is released during the waits, so each pass
// looks at all the state again.
bool PlaySession::waitForDue(uint64_t timestampMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stop_ || seekPending_ || stepBackPending_ || resetVideoPending_ || !playing_) return false;
        // Comes before the pause test, so that a seek shows its picture while paused. The clock is
        // restarted because that picture appears outside the normal pacing.
        if (showOnce_) {
            showOnce_ = false;
            reanchorPending_ = true;
            return true;
        }
        if (paused_) {
            if (stepsForward_ > 0) {
                --stepsForward_;
                reanchorPending_ = true;
                return true;
            }
            // A picture caught here by a pause is kept, and is shown on resume or by the next
            // step.
            wake_.wait_for(lock, kIdleWait);
            continue;
        }
        if (realtime_) return true;
        if (reanchorPending_ || clock_.level() != speedLevel_) {
            clock_.setLevel(speedLevel_);
            clock_.reanchor();
            reanchorPending_ = false;
        }
        const auto due = clock_.due(timestampMs);
        const auto now = PlayClock::Clock::now();
        if (now >= due) return true;
        // Sleeps to the due time but for no more than kIdleWait at once; a speed change then takes
        // effect even when the picture is far off.
        wake_.wait_until(lock, std::min(due, now + kIdleWait));
    }
}

void PlaySession::processAudio(const MediaFrame& frame) {
    // Sound before a seek target is skipped like the pictures; a block without a time cannot be
    // compared and passes.
    if (frame.timestampMs && frame.timestampMs < skipBelowMs_) return;
    int level;
    bool paused;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        level = speedLevel_;
        paused = paused_;
    }
    // Sound is played at normal speed only (level 0) and only for the port chosen in the table;
    // testing this first saves decoding blocks nobody hears.
    if (paused || level != 0 || PortTable::instance().soundPort() != int(number_)) return;
    std::vector<int16_t> samples;
    if (!audio_.decode(frame, &samples)) return;
    SoundOutput::instance().play(samples.data(), samples.size(), port_.view().volume);
}

void PlaySession::present(const AVFrame* picture, uint64_t timestampMs) {
    const PortView view = port_.view();
    syncPainters(view);
    // Stored before drawing: painters and callbacks use the kept picture, so the caller's frame
    // may be released afterwards, as stepBackNow() does.
    last_.store(picture, timestampMs);
    painted_ = true;
    const AVFrame* kept = last_.ownerView();
    for (int i = 0; i < PLAY_MAX_REGIONS; ++i) {
        if (!painters_[i]) continue;
        painters_[i]->draw(kept, view.regions[size_t(i)].rect, view.colour, i == 0 ? &view.outline : nullptr);
    }
    report(view);
}

// Brings the painters in line with the port's regions just before they are used, so window changes
// need no message to this thread. A region that is off or has window 0 loses its painter, and a
// changed window gets a new one.
void PlaySession::syncPainters(const PortView& view) {
    for (int i = 0; i < PLAY_MAX_REGIONS; ++i) {
        const DisplayRegion& region = view.regions[size_t(i)];
        const bool wanted = region.enabled && region.window != 0;
        if (!wanted) {
            painters_[i].reset();
            continue;
        }
        if (!painters_[i] || painters_[i]->window() != region.window)
            painters_[i] = std::make_unique<WindowPainter>(region.window);
    }
}

void PlaySession::drawLast() {
    // Before the first picture there is nothing to repeat, and the request is dropped.
    if (!painted_) return;
    const PortView view = port_.view();
    syncPainters(view);
    // Only this thread writes the picture, so it may read it without the lock.
    const AVFrame* picture = last_.ownerView();
    for (int i = 0; i < PLAY_MAX_REGIONS; ++i) {
        if (!painters_[i]) continue;
        painters_[i]->draw(picture, view.regions[size_t(i)].rect, view.colour, i == 0 ? &view.outline : nullptr);
    }
    report(view);
}

// Runs the display callback, then the draw callback, for new pictures and for redraws alike, with
// or without a window. `planes` is a local that points into the kept picture, so the callback may
// use it only until it returns.
void PlaySession::report(const PortView& view) {
    PLAY_PICTURE planes{};
    if (view.display && last_.ownerPlanes(planes.planes, planes.strides)) {
        const AVFrame* picture = last_.ownerView();
        view.display(int32_t(number_), reinterpret_cast<const uint8_t*>(&planes), int32_t(sizeof planes),
                     picture->width, picture->height, int32_t(uint32_t(last_.timestampMs())), PLAY_FRAME_PLANES,
                     view.displayUser);
    }
    if (view.draw) view.draw(int32_t(number_), view.regions[0].window, view.drawUser);
}

}  // namespace playsdk
