#pragma once
// A worker thread that runs one turn at once and then one every period, until it is stopped or a
// turn answers false. The wait between turns is a bounded condition-variable wait, so a stop wakes
// it at once. A worker that ended by itself starts again with Start().

#include <condition_variable>
#include <functional>
#include <mutex>

#include "app/CMyThread.h"

class CPeriodicWorker {
public:
    // Answers false to end the worker after this turn.
    using Turn = std::function<bool()>;

    CPeriodicWorker(unsigned periodMs, Turn turn);
    // Stops and waits.
    ~CPeriodicWorker();
    CPeriodicWorker(const CPeriodicWorker&) = delete;
    CPeriodicWorker& operator=(const CPeriodicWorker&) = delete;

    // Clears the stop flag and starts the thread when it does not run.
    void Start();
    // Sets the stop flag and waits for the thread without a limit.
    void Stop();
    bool Running() const;

private:
    static void* Main(void* arg);
    void Loop();

    const unsigned m_periodMs;
    const Turn m_turn;
    CMyThread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_live = false;      // set by Start, cleared by the thread as it ends
    bool m_restart = false;   // Start came while the thread ran
};
