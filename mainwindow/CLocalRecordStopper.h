#pragma once
// The exit's stop of the local recordings: request 158 for every channel whose local recording
// runs, one pass a second on a thread of its own, until no channel records. The live module's
// recording notification clears a channel's flag, so the loop ends one pass after the last one
// stopped; a channel that never reports does not hold the exit past the last pass.

#include <atomic>
#include <functional>

#include "app/CMyThread.h"
#include "app/Inner_Msg_t.h"

class CLocalRecordStopper {
public:
    // Passes, one a second, before the stop gives up on a channel.
    static constexpr int kMaxPasses = 10;
    static constexpr int kPassIntervalMs = 1000;
    using Send = std::function<int(Inner_Msg_t& msg)>;

    explicit CLocalRecordStopper(Send send, int passIntervalMs = kPassIntervalMs)
        : m_send(std::move(send)), m_passIntervalMs(passIntervalMs)
    {
    }

    // Sends one pass; the number of channels that were still recording.
    int Pass();
    // Runs the passes on the stop thread; the calling thread waits for it, without a time limit.
    void StopAll();

private:
    static void* LocalRecordStopThreadProc(void* self);
    void LocalRecordStopLoop();

    Send m_send;
    int m_passIntervalMs;
    CMyThread m_thread;
    std::atomic<bool> m_stop{false};
};
