/*
 * Runs queued jobs on threads that Run adds as needed: with one idle and two jobs queued it starts
 * another, below the limit, and otherwise wakes one.
 */
#include "logic/COpenWorkers.h"

#include <utility>

COpenWorkers::COpenWorkers(int threads) : m_threadLimit(threads > 0 ? threads : 1) {}

COpenWorkers::~COpenWorkers()
{
    Stop();
}

bool COpenWorkers::Run(Job job)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stop)
        return false;
    m_jobs.push_back(std::move(job));
    // A thread more only when every one is busy, up to the limit.
    if (m_idle < int(m_jobs.size()) && int(m_threads.size()) < m_threadLimit)
        m_threads.emplace_back(&COpenWorkers::Loop, this);
    else
        m_wake.notify_one();
    return true;
}

void COpenWorkers::Stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
        m_jobs.clear();
        // Taken out under the lock but joined without it, since a finishing thread must lock
        // m_lock before it can see m_stop.
        threads.swap(m_threads);
        m_wake.notify_all();
    }
    for (std::thread& thread : threads)
        thread.join();
}

void COpenWorkers::Loop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (true) {
        ++m_idle;
        m_wake.wait(guard, [this] { return m_stop || !m_jobs.empty(); });
        --m_idle;
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Jobs run unlocked, so others can be queued and run meanwhile.
        guard.unlock();
        job();
        guard.lock();
    }
}
