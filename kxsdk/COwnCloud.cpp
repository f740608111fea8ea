/*
 * Logs in to a cloud account service over a library bound at run time and turns its device list
 * into client records. The state is one atomic service handle: Login creates it through
 * CreateService when it is 0, DeviceList needs it, and Logout takes it away and releases it. Login
 * therefore has to come before DeviceList, which otherwise returns false.
 */
#include "kxsdk/COwnCloud.h"

#include "devsim/cloud/NpcMpiMonHttp.h"
#include "kxsdk/CLibrarySettings.h"
#include "kxsdk/CNetSdkApi.h"
#include "kxsdk/KxLog.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kxsdk {

namespace {

constexpr int kServicePort = 8888;
constexpr const char* kServiceId = "didid_http";
constexpr int kServiceMode = 2;
constexpr const char* kClientVersion = "c2.5.1.4";

// The account-service library, bound by name beside this library; null entries when it is missing.
struct HttpApi {
    decltype(&NPC_F_HTTP_GetBestNetIpFromDomain) bestIp = nullptr;
    decltype(&NPC_S_HTTP_SRV_INIT) init = nullptr;
    decltype(&NPC_S_HTTP_SRV_GET_BEST_SERVER) bestServer = nullptr;
    decltype(&NPC_S_HTTP_SRV_RESET) reset = nullptr;
    decltype(&NPC_S_HTTP_SRV_LOGIN) login = nullptr;
    decltype(&NPC_S_HTTP_SRV_DEV_LIST) deviceList = nullptr;
    decltype(&NPC_S_HTTP_SRV_LOGOUT) logout = nullptr;
    decltype(&NPC_S_HTTP_SRV_UNINIT) uninit = nullptr;

    bool Complete() const
    {
        // The functions are called without further null tests, so one absent export makes the
        // whole library unusable here.
        return bestIp && init && bestServer && reset && login && deviceList && logout && uninit;
    }
};

template <typename Fn>
void BindName(void* library, const char* name, Fn* slot)
{
    *slot = library ? reinterpret_cast<Fn>(platform::GetProcAddress(library, name)) : nullptr;
}

const HttpApi& Http()
{
    static const HttpApi api = [] {
        HttpApi bound;
        void* library = platform::LoadLibrary(CNetSdkApi::OwnFolder() + "libNpcMpiMonHttp.so");
        BindName(library, "NPC_F_HTTP_GetBestNetIpFromDomain", &bound.bestIp);
        BindName(library, "NPC_S_HTTP_SRV_INIT", &bound.init);
        BindName(library, "NPC_S_HTTP_SRV_GET_BEST_SERVER", &bound.bestServer);
        BindName(library, "NPC_S_HTTP_SRV_RESET", &bound.reset);
        BindName(library, "NPC_S_HTTP_SRV_LOGIN", &bound.login);
        BindName(library, "NPC_S_HTTP_SRV_DEV_LIST", &bound.deviceList);
        BindName(library, "NPC_S_HTTP_SRV_LOGOUT", &bound.logout);
        BindName(library, "NPC_S_HTTP_SRV_UNINIT", &bound.uninit);
        return bound;
    }();
    return api;
}

}  // namespace

bool COwnCloud::CreateService()
{
    const HttpApi& http = Http();
    if (!http.Complete())
        return false;
    const CLibrarySettings settings = CLibrarySettings::Load();
    char address[32] = {};
    if (http.bestIp(settings.cloudHost.c_str(), address) != 0) {
        KxLog("GetBestNetIp error");
        return false;
    }
    KxLog("sUstIpAddr:%s", address);
    const uint64_t handle = http.init(address, kServicePort, 0, kServiceId, settings.cloudAppKey.c_str(),
                                      kServiceMode, kClientVersion, settings.cloudClientToken.c_str(), 1);
    if (handle == 0) {
        KxLog("m_hshttpHandle error");
        return false;
    }
    // Stored only after Complete and init have succeeded, so a nonzero handle implies that the
    // function pointers are set.
    m_handle = handle;
    return true;
}

bool COwnCloud::Login(const char* user, const char* password)
{
    if (!user || !password)
        return false;
    // A handle is kept after a refused login and used by the next attempt; the settings file is
    // read again once Logout has reset it to 0.
    if (m_handle.load() == 0 && !CreateService())
        return false;
    const HttpApi& http = Http();
    const uint64_t handle = m_handle.load();
    char server[50] = {};
    char authServer[50] = {};
    int32_t serverPort = 0;
    int32_t authPort = 0;
    http.bestServer(handle, user, server, &serverPort, authServer, &authPort);
    // The service is moved to the authentication server reported for this user before the login;
    // authPort serves just the log, as the port passed is kServicePort.
    const int usedPort = http.reset(handle, authServer, kServicePort);
    KxLog("sAuthIp:%s iAuthPort:%d (%d)", authServer, authPort, usedPort);
    const int result = http.login(handle, user, password);
    if (result == 200 || result == 0)
        return true;
    KxLog("LOGIN False:%d", result);
    return false;
}

bool COwnCloud::DeviceList(const char* account, uint32_t pageIndex, uint32_t pageSize, CloudDeviceInfo* devices,
                           int32_t* count)
{
    // The bound on pageSize keeps the buffer's byte count within a 32-bit int, which the library
    // call takes.
    const uint64_t handle = m_handle.load();
    if (handle == 0 || !account || !devices || !count || pageSize == 0 || pageSize > 0x7FFFFFFFu / kCloudServiceEntryBytes)
        return false;
    std::vector<uint8_t> buffer(size_t(pageSize) * kCloudServiceEntryBytes, 0);
    // Goes in as the buffer size in bytes and is read back as the device total. With 45 devices
    // and pages of 20, page 2 holds 45 - 40 = 5, and page 3 gives -15, raised to 0.
    int total = int(buffer.size());
    if (Http().deviceList(handle, account, int(pageIndex), int(pageSize), reinterpret_cast<char*>(buffer.data()),
                          &total) != 0)
        return false;
    // What the page can hold, whatever total the service reports.
    const int64_t onPage = std::min<int64_t>(int64_t(total) - int64_t(pageSize) * pageIndex, pageSize);
    *count = int32_t(std::max<int64_t>(onPage, 0));
    for (int32_t n = 0; n < *count; ++n)
        devices[n] = CloudRecordOf(buffer.data() + size_t(n) * kCloudServiceEntryBytes);
    KxLog("cloud devices: total %d, page %d", total, *count);
    return true;
}

bool COwnCloud::Logout()
{
    // The exchange hands the handle to one caller alone, so concurrent logouts cannot release it
    // twice.
    const uint64_t handle = m_handle.exchange(0);
    if (handle == 0)
        return true;
    // logout still needs the handle that uninit releases, hence this order.
    Http().logout(handle);
    Http().uninit(handle);
    return true;
}

}  // namespace kxsdk
