#include "PortTable.h"

#include "AudioCapture.h"
#include "SoundOutput.h"
#include "X11Connection.h"

namespace playsdk {

PortTable& PortTable::instance() {
    static PortTable table;
    return table;
}

PortTable::PortTable() {
    // Built before the table, so they are destroyed after it, when no session uses them any more.
    SoundOutput::instance();
    AudioCapture::instance();
}

PortTable::~PortTable() {
    for (auto& port : ports_) port.reset();  // ends the sessions' threads
    AudioCapture::instance().close();
    SoundOutput::instance().close();
    // Unloading the library must not leave our X error handler behind.
    X11Connection::shutdown();
}

PlayPort* PortTable::port(uint32_t number) {
    if (number >= PLAY_MAX_PORT) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ports_[number]) ports_[number] = std::make_unique<PlayPort>(number);
    return ports_[number].get();
}

bool PortTable::playSound(uint32_t number) {
    if (number >= PLAY_MAX_PORT || !SoundOutput::instance().open()) return false;
    soundPort_ = int(number);
    return true;
}

bool PortTable::stopSoundOf(uint32_t number) {
    int expected = int(number);
    soundPort_.compare_exchange_strong(expected, -1);
    return number < PLAY_MAX_PORT;
}

bool PortTable::stopAllSound() {
    soundPort_ = -1;
    SoundOutput::instance().close();
    return true;
}

}  // namespace playsdk
