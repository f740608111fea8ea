/*
 * Holds at most one ALSA capture device and feeds its samples to a callback in full blocks. open()
 * starts the device and a thread, run() gathers samples on that thread, and close() stops it and
 * releases the device. The mutex keeps open() and close() apart, a non-null pcm_ means the device
 * is held, and run() learns that it should end through the atomic stop_.
 */
#include "AudioCapture.h"

#include <alsa/asoundlib.h>

#include <vector>

#include "AlsaQuiet.h"

namespace playsdk {

namespace {
constexpr uint32_t kMaxSamplesPerBlock = 65536;
constexpr int kWaitMs = 200;
}  // namespace

AudioCapture& AudioCapture::instance() {
    static AudioCapture capture;
    return capture;
}

AudioCapture::~AudioCapture() { close(); }

bool AudioCapture::open(PLAY_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                        uint32_t samplesPerBlock, uint64_t user) {
    if (!callback || (bitsPerSample != 8 && bitsPerSample != 16) || samplesPerSecond < 4000 ||
        samplesPerSecond > 192000 || samplesPerBlock == 0 || samplesPerBlock > kMaxSamplesPerBlock)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (pcm_) return false;
    SilenceAlsaErrors();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, 0) < 0) return false;
    const snd_pcm_format_t format = bitsPerSample == 8 ? SND_PCM_FORMAT_S8 : SND_PCM_FORMAT_S16_LE;
    // Asks for a buffer of two blocks, in microseconds: 320 samples at 8000 Hz give 80000. The
    // product needs 64 bits, since 65536 * 2000000 overflows 32.
    const unsigned latencyUs = unsigned(uint64_t(samplesPerBlock) * 2000000 / samplesPerSecond);
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, 1, samplesPerSecond, 1, latencyUs) < 0 ||
        snd_pcm_start(pcm) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    pcm_ = pcm;
    callback_ = callback;
    user_ = user;
    bytesPerSample_ = bitsPerSample / 8;
    samplesPerBlock_ = samplesPerBlock;
    stop_ = false;
    // Started last, because run() reads the fields set above without taking the mutex.
    thread_ = std::thread(&AudioCapture::run, this);
    return true;
}

bool AudioCapture::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pcm_) return false;
    // Has to come before the join, or run() would go on looping and the join would not return.
    stop_ = true;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();  // closed from its own callback: it ends after the callback returns
    else if (thread_.joinable())
        thread_.join();
    snd_pcm_close(static_cast<snd_pcm_t*>(pcm_));
    pcm_ = nullptr;
    return true;
}

void AudioCapture::run() {
    snd_pcm_t* pcm = static_cast<snd_pcm_t*>(pcm_);
    std::vector<uint8_t> block(size_t(samplesPerBlock_) * bytesPerSample_);
    size_t filled = 0;  // samples
    while (!stop_) {
        // The timeout brings the loop back to look at stop_ even when no samples arrive.
        if (snd_pcm_wait(pcm, kWaitMs) <= 0) continue;
        // A read may return fewer samples than asked for, so each one continues where the last
        // ended. Counts are in samples and the offset in bytes; with one channel, an ALSA frame is
        // one sample.
        snd_pcm_sframes_t n = snd_pcm_readi(pcm, block.data() + filled * bytesPerSample_, samplesPerBlock_ - filled);
        if (n < 0) {
            if (snd_pcm_recover(pcm, int(n), 1) < 0) break;
            continue;
        }
        filled += size_t(n);
        if (filled == samplesPerBlock_ && !stop_) {
            callback_(block.data(), uint32_t(block.size()), user_);
            filled = 0;
        }
    }
}

}  // namespace playsdk
