/*
 * Plays sound through one process-wide ALSA device. play() scales samples and queues them as a
 * block; the thread begun by open() takes the blocks out in order and writes them to the device.
 * The mutex guards the queue, its sample count, the stop flag and the device pointer, but is not
 * held during a device write, so a caller of play() does not wait for the hardware. close() ends
 * the thread before it closes the device, after which open() can start afresh.
 */
#include "SoundOutput.h"

#include <alsa/asoundlib.h>

#include "AlsaQuiet.h"

namespace playsdk {

namespace {
constexpr unsigned kRate = 8000;
constexpr size_t kMaxQueued = kRate;  // one second
constexpr unsigned kLatencyUs = 200000;
}  // namespace

SoundOutput& SoundOutput::instance() {
    static SoundOutput output;
    return output;
}

SoundOutput::~SoundOutput() { close(); }

bool SoundOutput::isOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pcm_ != nullptr;
}

bool SoundOutput::open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pcm_) return true;
    SilenceAlsaErrors();
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
    // One channel; the 1 after the rate lets ALSA resample for a device that does not run at 8000
    // Hz.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    pcm_ = pcm;
    stop_ = false;
    thread_ = std::thread(&SoundOutput::run, this);
    return true;
}

void SoundOutput::close() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pcm_) return;
        stop_ = true;
        // Moved out so that the join below runs without the mutex, which run() needs in order to
        // see stop_.
        thread = std::move(thread_);
    }
    wake_.notify_all();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    snd_pcm_drop(static_cast<snd_pcm_t*>(pcm_));
    snd_pcm_close(static_cast<snd_pcm_t*>(pcm_));
    pcm_ = nullptr;
    blocks_.clear();
    queuedSamples_ = 0;
}

void SoundOutput::play(const int16_t* samples, size_t count, uint16_t volume) {
    if (!count) return;
    std::vector<int16_t> block(samples, samples + count);
    // The product fits 32 bits even at the extreme: -32768 * 65535 = -2147450880. Volume 0x8000
    // turns a sample of 1000 into 500.
    for (int16_t& s : block) s = int16_t(int32_t(s) * int32_t(volume) / 0xFFFF);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pcm_) return;
        blocks_.push_back(std::move(block));
        queuedSamples_ += count;
        // Three blocks of 3000 make 9000, so the first goes and 6000 stay. The newest block is
        // kept even when it alone exceeds the limit.
        while (queuedSamples_ > kMaxQueued && blocks_.size() > 1) {
            queuedSamples_ -= blocks_.front().size();
            blocks_.pop_front();
        }
    }
    wake_.notify_one();
}

void SoundOutput::run() {
    for (;;) {
        std::vector<int16_t> block;
        snd_pcm_t* pcm;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !blocks_.empty(); });
            if (stop_) return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
            queuedSamples_ -= block.size();
            pcm = static_cast<snd_pcm_t*>(pcm_);
        }
        size_t done = 0;
        while (done < block.size()) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm, block.data() + done, block.size() - done);
            // A successful recovery gives 0, so done stays put and the same samples are written
            // again; a failed one abandons the rest of the block.
            if (n < 0) n = snd_pcm_recover(pcm, int(n), 1);
            if (n < 0) break;
            done += size_t(n);
        }
    }
}

}  // namespace playsdk
