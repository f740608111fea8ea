#pragma once
// Microphone capture for talk (ALSA "default"): blocks of the asked number of samples, signed PCM of
// the asked depth and rate, mono, handed to a callback from the capture thread.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "PlaySdkModule.h"

namespace playsdk {

class AudioCapture {
public:
    static AudioCapture& instance();

    // False when a capture already runs, the format is not offered, or there is no device.
    bool open(PLAY_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
              uint32_t samplesPerBlock, uint64_t user);
    bool close();

private:
    AudioCapture() = default;
    ~AudioCapture();
    void run();

    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    void* pcm_ = nullptr;  // snd_pcm_t
    PLAY_AudioRecordCallBack callback_ = nullptr;
    uint64_t user_ = 0;
    uint32_t bytesPerSample_ = 2;
    uint32_t samplesPerBlock_ = 0;
};

}  // namespace playsdk
