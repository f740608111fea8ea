/*
 * Runs the staged library against a device simulator on this machine. The simulator is started
 * once for a suite and its ports are kept in statics; each test then initialises the library, and
 * its teardown logs out what it logged in before releasing the library. NetSdkDirect opens the
 * network library beside it, so a test can reach the same device without going through the client
 * calls.
 */
#include "kxsdk/tests/DevsimFixture.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/CCloudWorld.h"

namespace {

// Without RURIVI_STAGE the path is taken from the current directory.
std::string StagedLibrary()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return std::string(stage ? stage : ".") + "/bin/SDK/libKXSDK.so";
}

}  // namespace

KxsdkLibrary& Kx()
{
    static KxsdkLibrary library;
    // Has to stand before `opened`, whose initialiser writes the reason into it.
    static std::string why;
    static const bool opened = library.Open(StagedLibrary(), &why);
    // The library is opened once, but this check runs on every call, so each test that needs a
    // library that failed to open reports why.
    EXPECT_TRUE(opened) << why;
    return library;
}

bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last try after the deadline, so a condition met during the final sleep still counts and
    // a wait of 0 seconds tests it once.
    return condition();
}

bool NetSdkDirect::Open()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    // The handle is not closed, so the function pointers taken from it stay valid until the
    // process ends.
    void* library = dlopen((std::string(stage ? stage : ".") + "/bin/SDK/libNetSdkModule.so").c_str(),
                           RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    login = reinterpret_cast<decltype(login)>(dlsym(library, "Ordinal_5"));
    logout = reinterpret_cast<decltype(logout)>(dlsym(library, "Ordinal_6"));
    getConfig = reinterpret_cast<decltype(getConfig)>(dlsym(library, "Ordinal_10"));
    setConfig = reinterpret_cast<decltype(setConfig)>(dlsym(library, "Ordinal_11"));
    return login && logout && getConfig && setConfig;
}

int64_t NetSdkDirect::Login(uint16_t port, const char* password)
{
    // Opens the library on the first login, which also sets the `logout` pointer that TearDown
    // calls.
    if (!login && !Open())
        return 0;
    int error = 0;
    return login("127.0.0.1", port, "admin", password, nullptr, 0, &error, 10000, 0, 0);
}

std::unique_ptr<CDevSimProcess> DevsimTest::s_devsim;
std::string DevsimTest::s_why;
uint16_t DevsimTest::s_dvrPort = 0;
uint16_t DevsimTest::s_ipcPort = 0;

void DevsimTest::SetUpTestSuite()
{
    // No ports are given here; they are known only once the simulator runs and are read back
    // below. The "away" device is listed but offline.
    const std::string file = CCloudWorld::Document(
        "  <Device name=\"dvr\" address=\"127.0.0.1\""
        " user=\"admin\" password=\"pass1\" type=\"0\" analog=\"4\" alarmIn=\"2\" alarmOut=\"1\""
        " build=\"2024-05-01 10:00:00\" main=\"320x180\" sub=\"160x96\" fps=\"10\" p2pId=\"P2P-DVR\">\n"
        "    <Channel index=\"0\" colour=\"#C03030\"/>\n"
        "    <Channel index=\"1\" colour=\"#30A040\"/>\n"
        "  </Device>\n"
        "  <Device name=\"ipc\" address=\"127.0.0.1\""
        " user=\"admin\" password=\"pass2\" type=\"2\" analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\""
        " p2pId=\"P2P-IPC\"/>\n"
        "  <Device name=\"away\" address=\"127.0.0.1\" user=\"admin\" password=\"pass3\" type=\"2\" analog=\"1\""
        " p2pId=\"P2P-AWAY\" online=\"0\"/>\n");
    s_devsim = std::make_unique<CDevSimProcess>();
    if (!s_devsim->Start(file, &s_why)) {
        // A null pointer marks the failed start; SetUp then fails each test with the kept reason.
        s_devsim.reset();
        return;
    }
    s_dvrPort = uint16_t(s_devsim->Find("dvr").port);
    s_ipcPort = uint16_t(s_devsim->Find("ipc").port);
    // The network library finds the LAN search and account services here.
    setenv("RURIVI_DEVSIM_SEARCH_PORT", std::to_string(s_devsim->SearchPort()).c_str(), 1);
    setenv("RURIVI_DEVSIM_CLOUD", ("127.0.0.1:" + std::to_string(s_devsim->AccountPort())).c_str(), 1);
}

void DevsimTest::TearDownTestSuite()
{
    s_devsim.reset();
}

void DevsimTest::SetUp()
{
    ASSERT_TRUE(s_devsim) << s_why;
    ASSERT_NE(Kx().Kvxn_InitSDK, nullptr);
    ASSERT_TRUE(Kx().Kvxn_InitSDK(1));
}

void DevsimTest::TearDown()
{
    // Handles are logged out before the release below, and 0 means that the test made no such
    // login.
    if (m_direct != 0)
        m_net.logout(m_direct);
    if (m_login != 0)
        Kx().Kvxn_Logout(m_login);
    Kx().Kvxn_UnInitSDK();
}

// Opens two sessions on the same recorder, one through the client library and one directly;
// TearDown closes whichever succeeded, even if the other failed.
bool DevsimTest::LoginDvrBothWays()
{
    int32_t error = 0;
    m_login = Login(s_dvrPort, "pass1", &error);
    m_direct = m_net.Login(s_dvrPort, "pass1");
    return m_login != 0 && m_direct != 0;
}

int64_t DevsimTest::Login(uint16_t port, const char* password, int32_t* error, int mode, kxsdk::LoginInfoRecord* info)
{
    // Receives the login information when the caller passes none, so the library still gets a
    // valid place to write.
    kxsdk::LoginInfoRecord local{};
    return Kx().Kvxn_LoginDevice("127.0.0.1", port, "admin", password, info ? info : &local, error, mode);
}
