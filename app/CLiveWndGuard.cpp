#include "app/CLiveWndGuard.h"

#include "app/CGlobalContext.h"

namespace {

// The locks this thread's guards hold, one entry per nesting level, innermost last.
thread_local std::vector<std::recursive_mutex*> t_held;

void Take(std::recursive_mutex& lock)
{
    lock.lock();
    t_held.push_back(&lock);
}

}   // namespace

CLiveWndGuard::CLiveWndGuard() : CLiveWndGuard(*CGlobalContext::GetInstance()) {}

CLiveWndGuard::CLiveWndGuard(CGlobalContext& context)
{
    Take(context.WndLock);
}

CLiveWndGuard::~CLiveWndGuard()
{
    // Guards are scoped, so the innermost level is this one.
    std::recursive_mutex* lock = t_held.back();
    t_held.pop_back();
    lock->unlock();
}

CLiveWndGuard::Modal::Modal()
{
    m_held.swap(t_held);
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
        (*it)->unlock();
}

CLiveWndGuard::Modal::~Modal()
{
    for (std::recursive_mutex* lock : m_held)
        lock->lock();
    t_held.swap(m_held);
}
