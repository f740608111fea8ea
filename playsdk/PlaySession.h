#pragma once
// One open stream or file on a port, with its own thread: takes frames (from the stream buffer or the
// file), decodes them with one decoder thread, paces them, and shows them in the port's windows.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AudioDecoder.h"
#include "FileSource.h"
#include "LastPicture.h"
#include "PlayClock.h"
#include "PortView.h"
#include "RecordingChain.h"
#include "StreamDecipher.h"
#include "StreamQueue.h"
#include "VideoDecoder.h"
#include "WindowPainter.h"

namespace playsdk {

class PlayPort;

class PlaySession : public std::enable_shared_from_this<PlaySession> {
public:
    // A stream session when `file` is null.
    PlaySession(PlayPort& port, std::unique_ptr<FileSource> file, uint32_t bufferSize);
    ~PlaySession();
    void launch();
    // Ends the thread: joined, or left to finish when called from the session's own thread (a callback).
    void terminate();

    bool input(const uint8_t* data, size_t length);
    void setStreamMode(uint32_t mode);
    // The password of an enciphered stream; kept as its key for this stream only.
    void setDecodePassword(const std::string& password);

    void play();
    void stopPlay();
    bool pause(bool paused);
    bool faster();
    bool slower();
    bool stepForward();
    bool stepBack();
    bool setPosition(float position);
    float position();
    void refresh();

    uint32_t bufferValue(uint32_t kind);
    bool resetBuffer(uint32_t kind);
    uint32_t sourceRemain();
    void resetSource();

    bool startRecord(const std::string& path, uint32_t type);
    bool stopRecord();
    bool catchPicture(const std::string& path, uint32_t type);
    void pictureSize(int32_t* width, int32_t* height) { last_.size(width, height); }
    // 0 for a file that carries no wall time: its picture times count from 1970 and would be wrong.
    uint64_t frameTimeMs() { return file_ && !file_->startMs() ? 0 : last_.timestampMs(); }
    bool isH265() const { return h265_; }

private:
    void run();
    bool nextFrame(MediaFrame* frame);
    void handleCommands();
    // Raises the port's decode-password callback when the stream's decipher asked for it.
    void reportPasswordNeed();
    void seekTo(uint64_t offsetMs);
    void stepBackNow();
    // Decodes from the key frame before up to `shownMs`; the last picture before it goes into `previous`
    // (left empty when there is none), its time is returned.
    uint64_t decodePictureBefore(uint64_t shownMs, AVFrame* previous);
    // Goes on from the key frame before `timestampMs`, showing only what comes after it.
    void resumeAfter(uint64_t timestampMs);
    void processVideo(const MediaFrame& frame);
    void processAudio(const MediaFrame& frame);
    void handlePicture(AVFrame* picture);
    // Pictures that wait for their time (not a live stream shown as it comes).
    bool paced();
    // Scales a paced picture for its windows as soon as it is decoded, while it is still in the caches;
    // at its time it is only sent.
    void prepareAhead(const AVFrame* picture);
    void discardPrepared();
    bool waitForDue(uint64_t timestampMs);
    void present(const AVFrame* picture, uint64_t timestampMs);
    void drawLast();
    // The display and draw callbacks for the picture kept last.
    void report(const PortView& view);
    void syncPainters(const PortView& view);
    void reachEnd();
    void record(const MediaFrame& frame);
    bool liveBehind();
    // Nothing waits to be decoded; under mutex_.
    bool queueEmpty() const { return queue_.videoFrames() + queue_.audioBytes() == 0; }

    PlayPort& port_;
    const uint32_t number_;
    std::unique_ptr<FileSource> file_;

    std::mutex mutex_;
    std::condition_variable wake_;
    StreamQueue queue_;
    StreamDecipher decipher_;
    bool realtime_ = true;
    bool waitingForInput_ = false;  // the thread sleeps until something comes to do
    bool stop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int stepsForward_ = 0;
    bool stepBackPending_ = false;
    bool seekPending_ = false;
    uint64_t seekOffsetMs_ = 0;
    bool refreshPending_ = false;
    bool resetVideoPending_ = false;
    bool showOnce_ = false;        // the picture at a new position shows even while paused
    bool reanchorPending_ = false;
    int speedLevel_ = 0;
    bool atEnd_ = false;
    bool endReported_ = false;

    // Worker thread only.
    VideoDecoder video_;
    AudioDecoder audio_;
    PlayClock clock_;
    uint64_t skipBelowMs_ = 0;
    uint64_t behindPictures_ = 0;
    std::unique_ptr<WindowPainter> painters_[PLAY_MAX_REGIONS];
    bool painted_ = false;

    LastPicture last_;
    std::atomic<bool> h265_{false};
    std::atomic<uint64_t> droppedPictures_{0};  // live pictures decoded but not shown
    RecordingChain recording_;
    std::thread thread_;
};

}  // namespace playsdk
