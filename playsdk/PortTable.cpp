#include "PortTable.h"

#include "SoundOutput.h"

namespace playsdk {

PortTable& PortTable::instance() {
    static PortTable table;
    return table;
}

PortTable::~PortTable() {
    for (auto& port : ports_) port.reset();  // ends the sessions' threads before the process goes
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
