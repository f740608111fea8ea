/*
 * Holds the global window lock per scope, counting each thread's nesting so Modal can fully
 * release it.
 */
#include "CLiveWndGuard.h"

#include "app/CGlobalContext.h"

namespace {

thread_local int t_depth = 0;

std::recursive_mutex& WndLock()
{
    return CGlobalContext::GetInstance()->WndLock;
}

}   // namespace

CLiveWndGuard::CLiveWndGuard()
{
    WndLock().lock();
    ++t_depth;
}

CLiveWndGuard::~CLiveWndGuard()
{
    --t_depth;
    WndLock().unlock();
}

CLiveWndGuard::Modal::Modal() : m_depth(t_depth)
{
    // Depth 2 needs two unlocks before another thread can enter.
    for (int i = 0; i < m_depth; ++i)
        WndLock().unlock();
    t_depth = 0;
}

CLiveWndGuard::Modal::~Modal()
{
    // The outer guards still unlock once each.
    for (int i = 0; i < m_depth; ++i)
        WndLock().lock();
    t_depth = m_depth;
}
