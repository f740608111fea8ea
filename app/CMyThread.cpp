/*
 * Runs one function on a std::thread and tracks the run with m_running, which m_lock guards and
 * m_ended announces. The path is SetFunc, start, then ThreadMain on the new thread, which calls
 * run and clears the flag; wait blocks on that flag and then joins.
 */
#include "app/CMyThread.h"

#include "platform/Platform.h"

#include <chrono>

CMyThread::CMyThread(void* /*parent*/) {}

CMyThread::~CMyThread()
{
    std::thread worker;
    {
        // The handle leaves the object under the lock but is joined after release, since
        // ThreadMain needs the same lock to finish.
        std::lock_guard<std::mutex> guard(m_lock);
        worker = std::move(m_thread);
    }
    // Joining (instead of aborting or detaching) keeps the argument alive for a function
    // whose owner forgot to stop it.
    if (worker.joinable())
        worker.join();
    m_func = nullptr;
}

void CMyThread::SetFunc(ThreadFunc func, void* arg)
{
    m_func = func;
    m_arg = arg;
}

void CMyThread::start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running)
        return;
    // Joining under the lock cannot deadlock: m_running is false, so the old thread has already
    // passed its last locked section. Assigning over a joinable std::thread would terminate the
    // process.
    if (m_thread.joinable())
        m_thread.join();   // an earlier run that has ended
    // Set before the thread exists, so a wait() right after start() cannot take the new run for an
    // ended one.
    m_running = true;
    m_everStarted = true;
#ifndef CMYTHREAD_WITHOUT_STOP
    m_stopRequested = false;
#endif
    m_thread = std::thread(&CMyThread::ThreadMain, this);
}

void CMyThread::ThreadMain()
{
    platform::UseCrashStackOnThisThread();   // a stack overflow here still writes the crash dump
    run();
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = false;
    m_ended.notify_all();
}

void CMyThread::run()
{
    if (m_func)
        m_func(m_arg);
}

bool CMyThread::wait(unsigned long ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        return false;   // a thread cannot wait for itself
    auto ended = [this] { return !m_running; };
    // ULONG_MAX means no limit and takes the untimed wait, because so large a timeout could
    // overflow the deadline.
    if (ms == ULONG_MAX)
        m_ended.wait(guard, ended);
    else if (!m_ended.wait_for(guard, std::chrono::milliseconds(ms), ended))
        return false;
    // With several waiters, one gets the handle and joins; the others find it empty and just
    // return true.
    std::thread worker = std::move(m_thread);
    guard.unlock();
    if (worker.joinable())
        worker.join();
    return true;
}

bool CMyThread::isRunning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running;
}

bool CMyThread::isFinished() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // False before the first start(), where wait() already returns true.
    return m_everStarted && !m_running;
}

#ifndef CMYTHREAD_WITHOUT_STOP
void CMyThread::Stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopRequested = true;
}

bool CMyThread::StopRequested() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopRequested;
}
#endif

void CMyThread::Sleep(unsigned long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
