#pragma once
// One play port: its settings (windows, regions, callbacks, volume, colour) and the stream or file open on it.
// Ports live as long as the library; sessions come and go with open and close.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "PlaySdkModule.h"
#include "PortView.h"

namespace playsdk {

class PlaySession;

class PlayPort {
public:
    explicit PlayPort(uint32_t number) : number_(number) {}
    ~PlayPort();
    PlayPort(const PlayPort&) = delete;
    PlayPort& operator=(const PlayPort&) = delete;

    uint32_t number() const { return number_; }
    PortView view();

    bool openStream(uint32_t bufferSize);
    bool openFile(const std::string& path);
    bool closeStream() { return close(false); }
    bool closeFile() { return close(true); }
    bool setStreamMode(uint32_t mode);
    bool input(const void* data, uint32_t length);

    bool start(uint64_t window);
    bool stop();
    bool changeWindow(uint64_t window);
    bool setDisplayRegion(uint32_t region, const PLAY_RECT* rect, uint64_t window, bool enable);
    bool setOutline(const PLAY_RECT* rect);

    bool setDisplayCallback(PLAY_DisplayCallBack callback, uint64_t user);
    bool setFileEndCallback(PLAY_FileEndCallBack callback, uint64_t user);
    bool setFileRefCallback(PLAY_FileRefCallBack callback, uint64_t user);
    bool setDrawCallback(PLAY_DrawCallBack callback, uint64_t user);
    bool setDecodePasswordCallback(PLAY_DecodePasswordCallBack callback, uint64_t user);
    // The password of the open stream; false when no stream is open.
    bool setDecodePassword(const std::string& password);

    bool setVolume(uint16_t volume);
    uint16_t volume();
    bool setColour(uint32_t region, const ColourAdjust& colour);
    bool colour(uint32_t region, ColourAdjust* colour);
    bool setDisplayFrames(uint32_t frames);

    // The session, or null when nothing is open.
    std::shared_ptr<PlaySession> session();

private:
    bool close(bool file);
    bool openSession(std::shared_ptr<PlaySession> session, bool file);
    // Forgets every display region and the outline; mutex_ held.
    void clearDisplayLocked();
    // Applies `change` to the settings under the lock; true.
    template <typename Change>
    bool changeView(Change change);
    // The same, then the open session (if any) shows the change at once.
    template <typename Change>
    bool changeViewAndRefresh(Change change);
    // Points region 0 at `window`; the session, or null (and nothing changed) when none is open.
    std::shared_ptr<PlaySession> showInMainWindow(uint64_t window);

    const uint32_t number_;
    std::mutex mutex_;
    PortView view_;
    uint32_t streamMode_ = PLAY_STREAM_REALTIME;
    uint32_t displayFrames_ = 1;  // checked and kept; pictures leave as soon as they are due, none wait
    bool sessionIsFile_ = false;
    std::shared_ptr<PlaySession> session_;
};

}  // namespace playsdk
