#pragma once
// The sound device (ALSA "default"): plays 8 kHz mono blocks of the one port whose sound is on,
// from its own thread so that a slow device never holds up decoding.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace playsdk {

class SoundOutput {
public:
    static SoundOutput& instance();

    // Opens the device when it is not open yet; false when there is none.
    bool open();
    void close();
    bool isOpen();
    // Queues samples scaled by volume (0 .. 0xFFFF); drops the oldest beyond a second of sound.
    void play(const int16_t* samples, size_t count, uint16_t volume);

private:
    SoundOutput() = default;
    ~SoundOutput();
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<int16_t>> blocks_;
    size_t queuedSamples_ = 0;
    void* pcm_ = nullptr;  // snd_pcm_t
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace playsdk
