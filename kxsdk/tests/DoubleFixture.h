#pragma once
// A copy of libKXSDK.so with the scripted network double beside it as libNetSdkModule.so, loaded
// once per test program; each test starts from a reset double and a fresh connection object.

#include "kxsdk/ClientRecords.h"
#include "kxsdk/tests/KxsdkLibrary.h"
#include "kxsdk/tests/NetSdkDouble.h"

#include "devsim/netsdk/NetSdkRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct DoubleControl {
#define DOUBLE_FN(name) decltype(&::name) name = nullptr
    DOUBLE_FN(NetSdkDouble_Reset);
    DOUBLE_FN(NetSdkDouble_SetResult);
    DOUBLE_FN(NetSdkDouble_SetLogin);
    DOUBLE_FN(NetSdkDouble_SetRecord);
    DOUBLE_FN(NetSdkDouble_SetReadResult);
    DOUBLE_FN(NetSdkDouble_SetWriteResult);
    DOUBLE_FN(NetSdkDouble_LastWrite);
    DOUBLE_FN(NetSdkDouble_CallCount);
    DOUBLE_FN(NetSdkDouble_CallLog);
    DOUBLE_FN(NetSdkDouble_Deliver);
    DOUBLE_FN(NetSdkDouble_FireMessage);
#undef DOUBLE_FN
};

// The library and the double of this process.
KxsdkLibrary& Kx();
DoubleControl& Net();

class DoubleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines of the double's call log, optionally only those of one ordinal.
    std::vector<std::string> Calls(int ordinal = 0) const;
    // A device record with channels, for logins that succeed.
    static NET_SDK_DEVICEINFO DeviceInfo(int analog = 4, int digital = 0, int type = 0);
    // Logs in directly to a private address and returns the handle.
    int64_t LoginDirect(const char* address = "192.168.1.10");
    void SetRecord(int devCommand, int channel, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> LastWrite(int devCommand, int size = 1 << 20) const;
};
