#include "CDeviceConfigHost.h"

#include <atomic>

namespace {

// Read from the configuration library's callbacks too, which may come on its own threads.
std::atomic<CDeviceConfigHost*> g_host{nullptr};

}  // namespace

void CDeviceConfigHost::Set(CDeviceConfigHost* host)
{
    g_host = host;
}

CDeviceConfigHost* CDeviceConfigHost::Get()
{
    return g_host.load();
}
