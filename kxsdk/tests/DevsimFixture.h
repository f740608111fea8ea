#pragma once
// The staged libKXSDK.so over the real network library, against one rurivi-devsim per test program:
// a recorder, a camera, the P2P port server and the account services.

#include "kxsdk/ClientRecords.h"
#include "kxsdk/tests/KxsdkLibrary.h"
#include "devsim/netsdk/NetSdkModule.h"
#include "support/CDevSimProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

KxsdkLibrary& Kx();

// Generous: the machine is loaded and the simulator encodes while it streams.
bool WaitFor(const std::function<bool()>& condition, int seconds = 60);

// The network library that the staged library loads, opened again to put records on a device.
struct NetSdkDirect {
    decltype(&Ordinal_5) login = nullptr;
    decltype(&Ordinal_6) logout = nullptr;
    decltype(&Ordinal_10) getConfig = nullptr;
    decltype(&Ordinal_11) setConfig = nullptr;

    bool Open();
    // Opens the library when needed and logs in as the tests' user on 127.0.0.1; the handle, 0 on failure.
    int64_t Login(uint16_t port, const char* password);
};

class DevsimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    int64_t Login(uint16_t port, const char* password, int32_t* error, int mode = 0,
                  kxsdk::LoginInfoRecord* info = nullptr);
    // The recorder logged in through the staged library (m_login) and straight through the network
    // library (m_direct, to put records on it or read them back); both end with the test.
    bool LoginDvrBothWays();

    int64_t m_login = 0;
    int64_t m_direct = 0;
    NetSdkDirect m_net;

    // Channel colours of the recorder: channel 0 and 1.
    static constexpr uint32_t kDvrColour0 = 0xC03030;
    static constexpr uint32_t kDvrColour1 = 0x30A040;

    static std::unique_ptr<CDevSimProcess> s_devsim;
    static std::string s_why;
    static uint16_t s_dvrPort, s_ipcPort;
};
