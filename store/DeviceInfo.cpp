#include "store/DeviceInfo.h"

#include <cstring>

namespace {
// The count sits between two byte ranges that Assign copies; it is never copied itself.
constexpr size_t kCountBegin = offsetof(DEVICE_INFO, RefCount);
constexpr size_t kCountEnd = kCountBegin + sizeof(int32_t);
constexpr size_t kAfterId = offsetof(DEVICE_INFO, DevName);
// The login handle is copied atomically, apart from the plain bytes around it.
constexpr size_t kHandleBegin = offsetof(DEVICE_INFO, LoginHandle);
constexpr size_t kHandleEnd = kHandleBegin + sizeof(int64_t);
}  // namespace

DEVICE_INFO::DEVICE_INFO()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

DEVICE_INFO::DEVICE_INFO(const DEVICE_INFO& other)
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    Assign(other);
}

DEVICE_INFO& DEVICE_INFO::operator=(const DEVICE_INFO& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

int DEVICE_INFO::AddRef()
{
    return __atomic_add_fetch(&RefCount, 1, __ATOMIC_ACQ_REL);
}

int DEVICE_INFO::Release()
{
    const int left = __atomic_sub_fetch(&RefCount, 1, __ATOMIC_ACQ_REL);
    if (left < 1)
        delete this;
    return left;
}

int DEVICE_INFO::RefCountNow() const
{
    return __atomic_load_n(&RefCount, __ATOMIC_ACQUIRE);
}

int64_t DEVICE_INFO::LoginHandleNow() const
{
    return __atomic_load_n(&LoginHandle, __ATOMIC_ACQUIRE);
}

void DEVICE_INFO::SetLoginHandle(int64_t handle)
{
    __atomic_store_n(&LoginHandle, handle, __ATOMIC_RELEASE);
}

void DEVICE_INFO::Assign(const DEVICE_INFO& other)
{
    if (this == &other)
        return;
    // The id names a shared record in the store's table; it is rewritten only when it really
    // changes, so holders that read it while the contents are replaced never see a torn store.
    if (ID != other.ID)
        ID = other.ID;
    const char* src = reinterpret_cast<const char*>(&other);
    char* dst = reinterpret_cast<char*>(this);
    std::memcpy(dst + kAfterId, src + kAfterId, kHandleBegin - kAfterId);
    SetLoginHandle(other.LoginHandleNow());
    std::memcpy(dst + kHandleEnd, src + kHandleEnd, kCountBegin - kHandleEnd);
    std::memcpy(dst + kCountEnd, src + kCountEnd, sizeof(DEVICE_INFO) - kCountEnd);
}
