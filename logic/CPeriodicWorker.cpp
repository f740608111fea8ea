#include "logic/CPeriodicWorker.h"

#include <chrono>
#include <utility>

CPeriodicWorker::CPeriodicWorker(unsigned periodMs, Turn turn) : m_periodMs(periodMs), m_turn(std::move(turn))
{
    m_thread.SetFunc(&CPeriodicWorker::Main, this);
}

CPeriodicWorker::~CPeriodicWorker()
{
    Stop();
}

void CPeriodicWorker::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = false;
    if (m_live) {
        m_restart = true;   // a turn that is ending the thread right now goes on instead
        return;
    }
    // An earlier run has decided to end (it cleared m_live under this lock); join it before the next.
    m_thread.wait();
    m_live = true;
    m_thread.start();
}

void CPeriodicWorker::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.wait();
}

bool CPeriodicWorker::Running() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_live;
}

void* CPeriodicWorker::Main(void* arg)
{
    static_cast<CPeriodicWorker*>(arg)->Loop();
    return nullptr;
}

void CPeriodicWorker::Loop()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stop) {
        m_restart = false;
        guard.unlock();
        const bool goOn = m_turn();
        guard.lock();
        if (!goOn && !m_restart)
            break;
        m_wake.wait_for(guard, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; });
    }
    m_live = false;
}
