#pragma once
// A small fixed set of threads that run jobs side by side: the live module's stream opens, each a
// few blocking round trips to its device and a decoder to set up, so that many windows opened at
// once do not wait for one another. Threads start with the first job.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class COpenWorkers {
public:
    using Job = std::function<void()>;

    explicit COpenWorkers(int threads);
    // Stops and waits.
    ~COpenWorkers();
    COpenWorkers(const COpenWorkers&) = delete;
    COpenWorkers& operator=(const COpenWorkers&) = delete;

    // Queues a job; false once stopped (the job is not run).
    bool Run(Job job);
    // Lets the running jobs finish, drops the queued ones and joins the threads.
    void Stop();

private:
    void Loop();

    const int m_threadLimit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    bool m_stop = false;
};
