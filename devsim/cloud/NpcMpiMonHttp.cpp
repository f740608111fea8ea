// The exported calls: each checks its arguments, finds the service handle and hands over. No
// exception leaves the library.

#include "NpcMpiMonHttp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "CHttpService.h"
#include "platform/Platform.h"
#include "wire/CHandleRegistry.h"
#include "wire/CHostAddress.h"

#define NPC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
CHandleRegistry<CHttpService>& Services()
{
    return CHandleRegistry<CHttpService>::Instance();
}

constexpr int kBadArgument = -1;
constexpr size_t kIpField = 32;
constexpr size_t kAddressField = 50;

std::string Text(const char* text)
{
    // Constructing a std::string from a null pointer is undefined, so null becomes empty text
    // here.
    return text ? std::string(text) : std::string();
}

// The size must be at least 1, since size - 1 would wrap at 0. Longer text is cut and still ends
// in a NUL.
void CopyOut(char* field, size_t size, const std::string& text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

template <typename Body>
int Guarded(Body body)
{
    // Callers may be plain C, which cannot handle a C++ exception, so whatever is thrown becomes a
    // log line and -1.
    try {
        return body();
    } catch (...) {
        platform::OutputDebugString("NpcMpiMonHttp: internal error");
        return kBadArgument;
    }
}

// Runs `body` on the service of `handle`, or gives kBadArgument when there is none.
template <typename Body>
int WithService(uint64_t handle, Body body)
{
    // The lookup runs inside Guarded too, so a throw there or in the body ends as the same -1. The
    // argument checks sit in the bodies and therefore run after the handle is found.
    return Guarded([&] {
        const auto service = Services().Find(handle);
        return service ? body(*service) : kBadArgument;
    });
}
}  // namespace

NPC_EXPORT int NPC_F_HTTP_GetBestNetIpFromDomain(const char* domain, char* ip)
{
    if (!domain || !ip)
        return kBadArgument;
    return Guarded([&] {
        std::string resolved;
        uint16_t port = 0;
        if (!CHostAddress::Resolve(domain, CHttpService::kServicePort, &resolved, &port)) {
            platform::OutputDebugString("NpcMpiMonHttp: cannot resolve \"" + std::string(domain) + "\"");
            // A failed lookup gives 1, which callers can tell from the -1 for a null pointer.
            return 1;
        }
        CopyOut(ip, kIpField, CHostAddress::Format(resolved, port, CHttpService::kServicePort));
        return 0;
    });
}

NPC_EXPORT uint64_t NPC_S_HTTP_SRV_INIT(const char* addr, int port, int /*reserved*/, const char* serviceId,
                                        const char* /*appKey*/, int /*mode*/, const char* /*clientVersion*/,
                                        const char* /*clientToken*/, int /*flag*/)
{
    // Guarded does not serve here: its -1, widened to 64 bits, would look like a valid handle,
    // while failure has to be 0.
    try {
        std::string ip;
        uint16_t resolvedPort = 0;
        // The service id must be present but is not kept or sent on. The port is checked before
        // the cast, which would otherwise wrap 65537 to 1.
        if (!serviceId || !*serviceId || port <= 0 || port > 65535 ||
            !CHostAddress::Resolve(Text(addr), static_cast<uint16_t>(port), &ip, &resolvedPort))
            return 0;
        return Services().Add(std::make_shared<CHttpService>(ip, resolvedPort));
    } catch (...) {
        return 0;
    }
}

NPC_EXPORT int NPC_S_HTTP_SRV_GET_BEST_SERVER(uint64_t handle, const char* user, char* srvAddr, int32_t* srvPort,
                                              char* authAddr, int32_t* authPort)
{
    return WithService(handle, [&](CHttpService& service) {
        if (!srvAddr || !srvPort || !authAddr || !authPort)
            return kBadArgument;
        std::string server, authentication;
        // The ports are written straight to the caller, but the service sets them on success
        // alone, so a failure leaves all four outputs untouched.
        const int result = service.BestServer(Text(user), &server, srvPort, &authentication, authPort);
        if (result == 0) {
            // BestServer has already refused texts of 50 characters or more, so nothing is cut
            // here.
            CopyOut(srvAddr, kAddressField, server);
            CopyOut(authAddr, kAddressField, authentication);
        }
        return result;
    });
}

NPC_EXPORT int NPC_S_HTTP_SRV_RESET(uint64_t handle, const char* addr, int port)
{
    return WithService(handle, [&](CHttpService& service) { return service.Reset(Text(addr), port); });
}

NPC_EXPORT int NPC_S_HTTP_SRV_LOGIN(uint64_t handle, const char* user, const char* password)
{
    return WithService(handle, [&](CHttpService& service) {
        // An empty password is passed on for the service to judge; an empty user is not.
        if (!user || !*user || !password)
            return kBadArgument;
        return service.Login(user, password);
    });
}

NPC_EXPORT int NPC_S_HTTP_SRV_DEV_LIST(uint64_t handle, const char* account, int page, int pageSize, char* buffer,
                                       int* bytes)
{
    return WithService(handle, [&](CHttpService& service) {
        if (!account || !buffer || !bytes || *bytes < 0 || page < 0 || pageSize <= 0)
            return kBadArgument;
        // Rounds down to whole entries: 1500 bytes take 2 entries of 700, and the last 100 bytes
        // stay unused.
        const size_t capacity = static_cast<size_t>(*bytes) / sizeof(NPC_S_HTTP_DEV_ENTRY);
        int total = 0;
        const int result = service.DeviceList(account, page, pageSize,
                                              reinterpret_cast<NPC_S_HTTP_DEV_ENTRY*>(buffer), capacity, &total);
        // The unit changes from bytes to entries here, so the caller must set the buffer size
        // again before asking for the next page. On failure the size stays as it was.
        if (result == 0)
            *bytes = total;
        return result;
    });
}

NPC_EXPORT int NPC_S_HTTP_SRV_LOGOUT(uint64_t handle)
{
    return WithService(handle, [&](CHttpService& service) { return service.Logout(); });
}

NPC_EXPORT int NPC_S_HTTP_SRV_UNINIT(uint64_t handle)
{
    // A second call on the same handle gives -1. Removal sends no logout, so a caller that wants
    // the session ended calls NPC_S_HTTP_SRV_LOGOUT first.
    return Guarded([&] { return Services().Remove(handle) ? 0 : kBadArgument; });
}
