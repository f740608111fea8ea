#include "app/CLiveWndGuard.h"

#include <algorithm>

#include "app/CGlobalContext.h"

namespace {

// The locks this thread's guards hold, one entry per nesting level, innermost last.
thread_local std::vector<std::recursive_mutex*> t_held;

}   // namespace

CLiveWndGuard::CLiveWndGuard() : CLiveWndGuard(*CGlobalContext::GetInstance()) {}

CLiveWndGuard::CLiveWndGuard(CGlobalContext& context) : m_lock(context.WndLock)
{
    m_lock.lock();
    t_held.push_back(&m_lock);
}

CLiveWndGuard::~CLiveWndGuard()
{
    // Guards are scoped: this lock's innermost level is this guard's.
    t_held.erase(std::find(t_held.rbegin(), t_held.rend(), &m_lock).base() - 1);
    m_lock.unlock();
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
