#pragma once
// A worker thread that runs one plain function with one argument, with no event loop.
// Plain C++17 so that the device-access library can compile the same source; that build
// defines CMYTHREAD_WITHOUT_STOP and leaves the stop function out.

#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

class CMyThread {
public:
    using ThreadFunc = void* (*)(void* arg);

    // The parent is accepted for the owners' convenience; the owner deletes the thread itself.
    explicit CMyThread(void* parent = nullptr);
    // Waits for a function that still runs: an owner must clear its function's stop flag first.
    virtual ~CMyThread();

    CMyThread(const CMyThread&) = delete;
    CMyThread& operator=(const CMyThread&) = delete;

    // Set before start(); not locked.
    void SetFunc(ThreadFunc func, void* arg);

    // Starts the thread; nothing when it already runs. Without a function the thread ends at once.
    void start();
    // True once the thread has ended (or was never started); waits at most `ms` milliseconds.
    bool wait(unsigned long ms = ULONG_MAX);
    bool isRunning() const;
    bool isFinished() const;

#ifndef CMYTHREAD_WITHOUT_STOP
    // Asks the thread's event loop to end; these threads have none, so a running function goes on:
    // owners stop their function through their own flag and then wait().
    void Stop();
    bool StopRequested() const;
#endif

    // The calling thread sleeps that long.
    static void Sleep(unsigned long ms);

protected:
    virtual void run();

private:
    void ThreadMain();

    ThreadFunc m_func = nullptr;
    void* m_arg = nullptr;

    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    std::thread m_thread;
    bool m_running = false;
    bool m_everStarted = false;
#ifndef CMYTHREAD_WITHOUT_STOP
    bool m_stopRequested = false;
#endif
};
