/*
 * Ties the playback services to the program's singletons: the lambdas look theirs up, or read the
 * clock, each time they are called, while the store pointer is fetched once, when Program runs.
 */
#include "logic/CPlaybackServices.h"

#include <ctime>

#include "app/CGlobalContext.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CPlaybackStore.h"
#include "logic/CSdkManager.h"
#include "platform/Platform.h"
#include "store/COrgDataStore.h"

CPlaybackServices CPlaybackServices::Program()
{
    CPlaybackServices services;
    services.netSdk = [](int vendorId) { return CSdkManager::GetInstance()->GetNetSdk(vendorId); };
    services.channel = [](int index) { return CDecodeChannelManager::GetInstance()->GetChannel(index); };
    services.store = CPlaybackStore::GetInstance();
    services.findDevice = [](uint32_t deviceId) { return COrgDataStore::GetInstance()->GetDeviceInfo(int(deviceId)); };
    services.now = [] { return uint32_t(time(nullptr)); };
    services.openFile = [](const std::string& path) { platform::OpenWithDefaultViewer(path); };
    services.recordFormat = [] {
        CGlobalContext* context = CGlobalContext::GetInstance();
        // Read at each call, so a changed setting reaches the next download by time; with no
        // context the format is 0.
        return context ? context->Record : 0;
    };
    return services;
}
