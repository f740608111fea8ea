#pragma once
// Logging in to a device over one of the connection modes, and logging out again.

#include "kxsdk/ClientRecords.h"
#include "kxsdk/CNetSdkApi.h"

#include <cstdint>
#include <string>

namespace kxsdk {

class CSDKKXConnect;

class CDeviceLogin {
public:
    CDeviceLogin(CSDKKXConnect& connect, const CNetSdkApi& api) : m_connect(connect), m_api(api) {}

    int64_t Login(const char* address, uint32_t port, const char* user, const char* password, void* loginInfo,
                  int32_t* error, int32_t loginType);
    bool Logout(int64_t loginHandle);

    // Public unless the address lies in 10/8, 172.16/12 or 192.168/16; a text that is not IPv4 is public.
    static bool IsPublicAddress(const char* address);
    static int32_t ClientDeviceType(int32_t deviceType, const char* modelText);

private:
    struct Attempt {
        int mode = 0;
        std::string address;       // what the network login is given
        uint16_t port = 0;
        uint32_t waitMs = 0;
        int waitFlag = 0;
        bool publicAddress = false;
        P2PInfoRecord entry;
    };

    bool Prepare(Attempt& attempt, int32_t* error);
    bool PreparePreLinked(Attempt& attempt);
    bool PreparePortServer(Attempt& attempt, int32_t* error);
    void ForgetFailedEntry(Attempt& attempt, const std::string& key);
    void FillLoginInfo(const NET_SDK_DEVICEINFO& info, int loginCode, LoginInfoRecord* out);
    void WriteDerivedPassword(int64_t handle, const Attempt& attempt, const NET_SDK_DEVICEINFO& info,
                              const char* password);
    void SetDeviceClock(int64_t handle);

    CSDKKXConnect& m_connect;
    const CNetSdkApi& m_api;
};

}  // namespace kxsdk
