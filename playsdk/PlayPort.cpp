/*
 * Keeps one port's settings under a mutex and passes playback work to the single session that may
 * be open on it. The usual path is to change or read the state under the lock, copy the session's
 * shared pointer, release the lock and then call the session, which the copy keeps alive even if
 * another thread closes the port meanwhile. Settings can be made before anything is open and
 * outlast a session, except the display regions and the outline, which close and stop clear.
 */
#include "PlayPort.h"

#include <algorithm>

#include "FileSource.h"
#include "PlaySession.h"

namespace playsdk {

namespace {
constexpr uint32_t kMinBuffer = 64 * 1024;
constexpr uint32_t kMaxBuffer = 64u * 1024 * 1024;
constexpr uint32_t kMaxDisplayFrames = 50;
}  // namespace

// Terminated explicitly: a caller may still hold a shared pointer, so dropping this one need not
// end the session, which was given a reference to this port.
PlayPort::~PlayPort() {
    if (session_) session_->terminate();
}

PortView PlayPort::view() {
    std::lock_guard<std::mutex> lock(mutex_);
    return view_;
}

std::shared_ptr<PlaySession> PlayPort::session() {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_;
}

bool PlayPort::openSession(std::shared_ptr<PlaySession> session, bool file) {
    {
        // openStream and openFile looked for a session earlier but let go of the lock; this second
        // look decides when two opens race, and the loser's session is never launched.
        std::lock_guard<std::mutex> lock(mutex_);
        if (session_) return false;
        session_ = session;
        sessionIsFile_ = file;
        if (!file) session->setStreamMode(streamMode_);
    }
    // Launched after the lock is released: the mutex is not recursive, so a call back into view()
    // on this thread would otherwise deadlock.
    session->launch();
    return true;
}

bool PlayPort::openStream(uint32_t bufferSize) {
    // Requests outside 64 KiB to 64 MiB are moved to the nearer limit, so 0 gives 65536 bytes.
    const uint32_t size = std::min(std::max(bufferSize, kMinBuffer), kMaxBuffer);
    if (session()) return false;
    return openSession(std::make_shared<PlaySession>(*this, nullptr, size), false);
}

bool PlayPort::openFile(const std::string& path) {
    if (path.empty() || session()) return false;
    std::unique_ptr<FileSource> source = FileSource::open(path);
    if (!source) return false;
    return openSession(std::make_shared<PlaySession>(*this, std::move(source), 0), true);
}

bool PlayPort::close(bool file) {
    std::shared_ptr<PlaySession> session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!session_ || sessionIsFile_ != file) return false;
        // Moved out under the lock, so of two closes at once only one terminates the session and
        // the other returns false. sessionIsFile_ keeps its old value and has meaning only while
        // session_ is set.
        session = std::move(session_);
        clearDisplayLocked();
    }
    session->terminate();
    return true;
}

void PlayPort::clearDisplayLocked() {
    for (DisplayRegion& region : view_.regions) region = DisplayRegion{};
    view_.outline = PLAY_RECT{};
}

template <typename Change>
bool PlayPort::changeView(Change change) {
    // `change` runs with the mutex held, so it must not call the port's own locking methods.
    std::lock_guard<std::mutex> lock(mutex_);
    change(view_);
    return true;
}

template <typename Change>
bool PlayPort::changeViewAndRefresh(Change change) {
    std::shared_ptr<PlaySession> current;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        change(view_);
        current = session_;
    }
    if (current) current->refresh();
    return true;
}

std::shared_ptr<PlaySession> PlayPort::showInMainWindow(uint64_t window) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!session_) return nullptr;
    view_.regions[0].window = window;
    // Window 0 switches the region off but still returns the session, so start(0) plays without a
    // main window.
    view_.regions[0].enabled = window != 0;
    return session_;
}

bool PlayPort::setStreamMode(uint32_t mode) {
    if (mode != PLAY_STREAM_REALTIME && mode != PLAY_STREAM_FILE) return false;
    std::shared_ptr<PlaySession> current;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stored even with nothing open: openSession hands it to the next stream, though not to a
        // file.
        streamMode_ = mode;
        current = session_;
    }
    if (current) current->setStreamMode(mode);
    return true;
}

bool PlayPort::input(const void* data, uint32_t length) {
    if (!data || !length) return false;
    std::shared_ptr<PlaySession> current = session();
    return current && current->input(static_cast<const uint8_t*>(data), length);
}

bool PlayPort::start(uint64_t window) {
    const std::shared_ptr<PlaySession> current = showInMainWindow(window);
    if (!current) return false;
    current->play();
    return true;
}

bool PlayPort::stop() {
    std::shared_ptr<PlaySession> current;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current = session_;
        // The display is cleared even when no session is open and the call returns false.
        clearDisplayLocked();
    }
    if (!current) return false;
    current->stopPlay();
    return true;
}

bool PlayPort::changeWindow(uint64_t window) {
    const std::shared_ptr<PlaySession> current = showInMainWindow(window);
    if (!current) return false;
    current->refresh();
    return true;
}

bool PlayPort::setDisplayRegion(uint32_t region, const PLAY_RECT* rect, uint64_t window, bool enable) {
    if (region >= PLAY_MAX_REGIONS) return false;
    const PLAY_RECT area = rect ? *rect : PLAY_RECT{};
    return changeViewAndRefresh([&](PortView& view) {
        DisplayRegion& target = view.regions[region];
        // For region 0 `window` is ignored, and disabling only resets the zoom; the window itself
        // changes through start or changeWindow.
        if (region == 0) {
            // The main window stays; the rectangle is the part of the picture it shows (zoom).
            target.rect = enable ? area : PLAY_RECT{};
        } else if (enable) {
            target.window = window;
            target.rect = area;
            target.enabled = window != 0;
        } else {
            target = DisplayRegion{};
        }
    });
}

bool PlayPort::setOutline(const PLAY_RECT* rect) {
    // Unlike a region change, this does not refresh the session.
    return changeView([&](PortView& view) { view.outline = rect ? *rect : PLAY_RECT{}; });
}

// Callback and user value change under one lock, so a copy from view() never pairs one with
// another's value. The setters below work alike.
bool PlayPort::setDisplayCallback(PLAY_DisplayCallBack callback, uint64_t user) {
    return changeView([&](PortView& view) { view.display = callback; view.displayUser = user; });
}

bool PlayPort::setFileEndCallback(PLAY_FileEndCallBack callback, uint64_t user) {
    return changeView([&](PortView& view) { view.fileEnd = callback; view.fileEndUser = user; });
}

bool PlayPort::setFileRefCallback(PLAY_FileRefCallBack callback, uint64_t user) {
    return changeView([&](PortView& view) { view.fileRef = callback; view.fileRefUser = user; });
}

bool PlayPort::setDrawCallback(PLAY_DrawCallBack callback, uint64_t user) {
    return changeView([&](PortView& view) { view.draw = callback; view.drawUser = user; });
}

bool PlayPort::setDecodePasswordCallback(PLAY_DecodePasswordCallBack callback, uint64_t user) {
    return changeView([&](PortView& view) { view.decodePassword = callback; view.decodePasswordUser = user; });
}

bool PlayPort::setDecodePassword(const std::string& password) {
    std::shared_ptr<PlaySession> current;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A file session is refused here; the password goes to an open stream only and is not kept
        // for a later one.
        if (sessionIsFile_) return false;
        current = session_;
    }
    if (!current) return false;
    current->setDecodePassword(password);
    return true;
}

bool PlayPort::setVolume(uint16_t volume) {
    return changeView([&](PortView& view) { view.volume = volume; });
}

uint16_t PlayPort::volume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return view_.volume;
}

bool PlayPort::setColour(uint32_t region, const ColourAdjust& colour) {
    // Both ends are allowed, and one value out of range rejects the whole set, leaving the old
    // colours in place.
    auto valid = [](int32_t v) { return v >= 0 && v <= 128; };
    if (region >= PLAY_MAX_REGIONS || !valid(colour.brightness) || !valid(colour.contrast) ||
        !valid(colour.saturation) || !valid(colour.hue))
        return false;
    // The region is only range-checked: one colour setting serves the whole port.
    return changeViewAndRefresh([&](PortView& view) { view.colour = colour; });
}

bool PlayPort::colour(uint32_t region, ColourAdjust* colour) {
    // A bad region leaves `*colour` untouched; otherwise the pointer must not be null.
    if (region >= PLAY_MAX_REGIONS) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    *colour = view_.colour;
    return true;
}

bool PlayPort::setDisplayFrames(uint32_t frames) {
    if (frames == 0 || frames > kMaxDisplayFrames) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    displayFrames_ = frames;
    return true;
}

}  // namespace playsdk
