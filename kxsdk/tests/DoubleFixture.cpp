/*
 * Builds a private folder in which the library under test finds the scripted double under the
 * network library's name, and opens both from there. This happens once, at the first use of
 * Instance(), and Kx() and Net() hand out parts of that one result, so the tests share the library
 * and the double's state. SetUp therefore resets the double and initialises the library before
 * each test, and TearDown uninitialises it. A failed load is kept as text and reported by SetUp.
 */
#include "kxsdk/tests/DoubleFixture.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Loaded {
    KxsdkLibrary library;
    DoubleControl control;
    std::string error;
};

// A name that is not exported leaves a null slot and no error; SetUp checks this for
// NetSdkDouble_Reset.
template <typename Fn>
void ResolveControl(void* handle, const char* name, Fn* slot)
{
    *slot = reinterpret_cast<Fn>(dlsym(handle, name));
}

Loaded LoadOnce()
{
    Loaded loaded;
    // A writable array, because mkdtemp replaces the X's in place and returns a pointer to it.
    char pattern[] = "/tmp/kxsdk-double-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        loaded.error = "mkdtemp failed";
        return loaded;
    }
    const fs::path dir(folder);
    fs::copy_file(KXSDK_LIB, dir / "libKXSDK.so", fs::copy_options::overwrite_existing);
    fs::copy_file(NETSDK_DOUBLE_LIB, dir / "libNetSdkModule.so", fs::copy_options::overwrite_existing);
    if (!loaded.library.Open((dir / "libKXSDK.so").string(), &loaded.error))
        return loaded;
    // dlopen does not load the same file twice, so if the library already has this copy open, the
    // controls act on the very state it uses. The handle is not closed, which keeps the resolved
    // pointers valid.
    void* net = dlopen((dir / "libNetSdkModule.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!net) {
        loaded.error = dlerror();
        return loaded;
    }
#define CONTROL(name) ResolveControl(net, #name, &loaded.control.name)
    CONTROL(NetSdkDouble_Reset);
    CONTROL(NetSdkDouble_SetResult);
    CONTROL(NetSdkDouble_SetLogin);
    CONTROL(NetSdkDouble_SetRecord);
    CONTROL(NetSdkDouble_SetReadResult);
    CONTROL(NetSdkDouble_SetWriteResult);
    CONTROL(NetSdkDouble_LastWrite);
    CONTROL(NetSdkDouble_CallCount);
    CONTROL(NetSdkDouble_CallLog);
    CONTROL(NetSdkDouble_Deliver);
    CONTROL(NetSdkDouble_FireMessage);
#undef CONTROL
    return loaded;
}

Loaded& Instance()
{
    static Loaded loaded = LoadOnce();
    return loaded;
}

}  // namespace

KxsdkLibrary& Kx()
{
    return Instance().library;
}

DoubleControl& Net()
{
    return Instance().control;
}

void DoubleTest::SetUp()
{
    ASSERT_TRUE(Instance().error.empty()) << Instance().error;
    ASSERT_NE(Net().NetSdkDouble_Reset, nullptr);
    // Comes before the init, so the log holds the calls the init itself makes.
    Net().NetSdkDouble_Reset();
    ASSERT_TRUE(Kx().Kvxn_InitSDK(7));
    const NET_SDK_DEVICEINFO info = DeviceInfo();
    Net().NetSdkDouble_SetLogin(&info, 0);
}

void DoubleTest::TearDown()
{
    // TearDown also runs after a failed SetUp, when the library may not have been opened and the
    // pointer is null.
    if (Kx().Kvxn_UnInitSDK)
        Kx().Kvxn_UnInitSDK();
}

std::vector<std::string> DoubleTest::Calls(int ordinal) const
{
    // The first call, without a buffer, only asks for the length; the extra byte is for the ending
    // zero.
    const int length = Net().NetSdkDouble_CallLog(nullptr, 0);
    std::string text(size_t(length) + 1, '\0');
    Net().NetSdkDouble_CallLog(&text[0], length + 1);
    std::vector<std::string> lines;
    std::istringstream stream(text.c_str());
    std::string line;
    const std::string prefix = std::to_string(ordinal);
    while (std::getline(stream, line)) {
        // 0 takes every line. Otherwise the number must be the whole line or be followed by a
        // space, so 4 finds "4" and "4 1" but not "41 0".
        if (ordinal == 0 || line == prefix || line.rfind(prefix + " ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

NET_SDK_DEVICEINFO DoubleTest::DeviceInfo(int analog, int digital, int type)
{
    NET_SDK_DEVICEINFO info;
    std::memset(&info, 0, sizeof info);
    std::strcpy(info.versionText, "V5.2.1");
    std::strcpy(info.deviceText128, "KX-DVR");
    std::strcpy(info.deviceText224, "SN0123456789");
    info.buildYear = 2023;
    info.buildMonth = 7;
    info.buildDay = 9;
    info.buildHour = 8;
    info.buildMinute = 5;
    info.buildSecond = 3;
    info.analogChannels = analog;
    info.digitalChannels = digital;
    info.alarmInputs = 4;
    info.alarmOutputs = 2;
    info.deviceType = type;
    info.value304 = 304;
    info.value316 = 316;
    info.vendorId = 400;
    info.value404 = 404;
    return info;
}

int64_t DoubleTest::LoginDirect(const char* address)
{
    uint8_t loginInfo[80] = {};
    int32_t error = 256;
    return Kx().Kvxn_LoginDevice(address, 6036, "admin", "secret", loginInfo, &error, 0);
}

void DoubleTest::SetRecord(int devCommand, int channel, const std::vector<uint8_t>& bytes)
{
    Net().NetSdkDouble_SetRecord(devCommand, channel, bytes.data(), int(bytes.size()));
}

std::vector<uint8_t> DoubleTest::LastWrite(int devCommand, int size) const
{
    std::vector<uint8_t> bytes(size_t(size), 0);
    const int written = Net().NetSdkDouble_LastWrite(devCommand, bytes.data(), size);
    // Cuts the buffer to what was written: a 520-byte write gives 520 bytes, not the 1 << 20 asked
    // for by default.
    bytes.resize(size_t(std::min(written, size)));
    return bytes;
}
