#include "CLiveViewHost.h"

#include <atomic>

namespace {
std::atomic<CLiveViewHost*> g_host{nullptr};
}

void CLiveViewHost::Set(CLiveViewHost* host)
{
    g_host = host;
}

CLiveViewHost* CLiveViewHost::Get()
{
    return g_host.load();
}
