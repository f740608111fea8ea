#pragma once
// All play ports of the library, and which one's sound is playing.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "PlayPort.h"
#include "PlaySdkModule.h"

namespace playsdk {

class PortTable {
public:
    static PortTable& instance();
    // Null for a number out of range.
    PlayPort* port(uint32_t number);

    int soundPort() const { return soundPort_; }
    bool playSound(uint32_t number);
    bool stopSoundOf(uint32_t number);
    bool stopAllSound();

private:
    PortTable();
    ~PortTable();

    std::mutex mutex_;
    std::array<std::unique_ptr<PlayPort>, PLAY_MAX_PORT> ports_;
    std::atomic<int> soundPort_{-1};
};

}  // namespace playsdk
