// The named cloud-account calls of the network library.

#include <string>

#include "CAccountClient.h"
#include "NetSdkModule.h"
#include "wire/WireProtocol.h"

namespace {
// Null becomes an empty string, since building a std::string from a null pointer is undefined
// behaviour.
std::string Text(const char* text) { return text ? text : ""; }

// The common path of the account actions below: arguments that an action lacks default to null and
// arrive as empty strings, and value stays 0 except for NET_SDK_DeviceShare.
int Act(uint32_t action, const char* a, const char* b = nullptr, const char* c = nullptr, uint32_t value = 0) {
    try {
        return CAccountClient::Instance().Action(action, Text(a), Text(b), Text(c), value);
    } catch (...) {
        // An exception must not leave an extern "C" function for a caller that may not be C++, so
        // it ends here as an error code.
        return NET_SDK_ERR_BAD_ARGUMENT;
    }
}

int LoginKind(uint32_t kind, const char* account, const char* password, int* code) {
    try {
        // Unlike in Act, a null string is refused with 0 here, not passed on as an empty one.
        if (!account || !password) return 0;
        return CAccountClient::Instance().Login(kind, account, password, code);
    } catch (...) {
        return 0;
    }
}
}  // namespace

extern "C" {

int NET_SDK_DanaLoginUser(const char* account, const char* password, int* code) {
    return LoginKind(wire::kCloudDana, account, password, code);
}

int NET_SDK_DanaGetDeviceList(void* buffer, uint32_t start, uint32_t count) {
    try {
        // The buffer has no type, so the record size goes along with it; the caller must provide
        // room for count records of NET_SDK_DANA_DEVICE.
        return CAccountClient::Instance().List(wire::kCloudDana, start, count, static_cast<uint8_t*>(buffer),
                                             sizeof(NET_SDK_DANA_DEVICE));
    } catch (...) {
        return 0;
    }
}

int NET_SDK_AliLoginUser(const char* account, const char* password, int* code) {
    return LoginKind(wire::kCloudAli, account, password, code);
}

int NET_SDK_AliGetDeviceList(void* buffer) {
    try {
        // The caller gives no count, so the limit is fixed: the buffer must have room for
        // NET_SDK_ALI_MAX_DEVICES records, however few devices the account has.
        return CAccountClient::Instance().List(wire::kCloudAli, 0, NET_SDK_ALI_MAX_DEVICES,
                                             static_cast<uint8_t*>(buffer), sizeof(NET_SDK_ALI_DEVICE));
    } catch (...) {
        return 0;
    }
}

int NET_SDK_Registered(const char* account) { return Act(wire::kActionRegister, account); }
int NET_SDK_UserRegCheck(const char* account, const char* code, const char* password) {
    return Act(wire::kActionRegisterCheck, account, code, password);
}
int NET_SDK_ForgetPwd(const char* account) { return Act(wire::kActionForgetPassword, account); }
int NET_SDK_ForgetPwdCheck(const char* account, const char* code, const char* newPassword) {
    return Act(wire::kActionForgetPasswordCheck, account, code, newPassword);
}
int NET_SDK_AddDevice(const char* text1, const char* text2) { return Act(wire::kActionAddDevice, text1, text2); }
int NET_SDK_DecDevice(const char* text1) { return Act(wire::kActionRemoveDevice, text1); }
int NET_SDK_DeviceEdit(const char* text1, const char* text2) { return Act(wire::kActionEditDevice, text1, text2); }
int NET_SDK_DeviceShare(const char* text1, const char* text2, const char* text3, uint32_t value) {
    return Act(wire::kActionShareDevice, text1, text2, text3, value);
}

}  // extern "C"
