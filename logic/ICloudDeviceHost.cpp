/*
 * Keeps the one process-wide host pointer, atomic for use across threads and not owning its
 * object.
 */
#include "logic/ICloudDeviceHost.h"

#include <atomic>

namespace {
std::atomic<ICloudDeviceHost*> g_host{nullptr};
}

void ICloudDeviceHost::Set(ICloudDeviceHost* host)
{
    g_host = host;
}

ICloudDeviceHost* ICloudDeviceHost::Get()
{
    return g_host;
}
