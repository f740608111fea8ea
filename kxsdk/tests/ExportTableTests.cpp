/*
 * Compares the dynamic symbols nm reports for the built library with a fixed set of names, then
 * calls exports through the shared fixture over the scripted network library. The fixture tests
 * log in first and pass the handle on, either as an argument or packed into a raw query buffer.
 * The search test shares two atomics with its callback and polls them, because the callback may
 * arrive after the call that started the search has returned.
 */
#include "kxsdk/tests/DoubleFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <cstdio>
#include <set>
#include <string>

namespace {

// A set, so the order in which nm prints the symbols does not matter and a missing name fails the
// comparison just as an extra one does.
const std::set<std::string> kExports = {
    "Kvxn_InitSDK", "Kvxn_UnInitSDK", "Kvxn_LoginDevice", "Kvxn_Logout", "Kvxn_StartRealPlay",
    "Kvxn_StopRealPlay", "Kvxn_StartTalk", "Kvxn_StopTalk", "Kvxn_SendTalkData", "Kvxn_GetDevConfig",
    "Kvxn_SetDevConfig", "Kvxn_MakeKeyFrame", "Kvxn_SendPtzCtrl", "Kvxn_QueryRecrodFile",
    "Kvxn_PlaybackByRecordFile", "Kvxn_DownLoadByRecordFile", "Kvxn_PlaybackByTime", "Kvxn_PlaybackControl",
    "Kvxn_PausePlayback", "Kvxn_StopPlayback", "Kvxn_StopDownLoad", "Kvxn_SeekPlayBack", "Kvxn_SearchDevice",
    "Kvxn_SetMessageCallback", "Kvxn_SynDeviceTime", "Kvxn_IoControl", "KVXN_InitP2PServerAddress",
    "KVXN_MouseClick", "KVXN_Upgrade", "KVXN_SetDevStatusChangeCallback", "KVXN_AddPreLink",
    "KVXN_HS_GerDevState", "KVXN_HS_GetConnectMode", "KVXN_AddDevice", "KVXN_AudioEnableSend",
    "KVXN_CheckUpgradeFromServer", "KVXN_DecDevice", "KVXN_DeviceEdit", "KVXN_DeviceShare",
    "KVXN_DownLoadByTime", "KVXN_ForgetPwd", "KVXN_ForgetPwdCheck", "KVXN_GetAliDeviceList",
    "KVXN_GetDeviceList", "KVXN_GetKXDevList", "KVXN_Importend", "KVXN_LoginAliUser", "KVXN_LoginKXUser",
    "KVXN_LoginUser", "KVXN_Registered", "KVXN_SetConfigOverNet", "KVXN_StartDVRRecord",
    "KVXN_StartUpgradeFromServer", "KVXN_StopDVRRecord", "KVXN_UserRegCheck",
};

std::set<std::string> DefinedDynamicSymbols(const std::string& library)
{
    std::set<std::string> names;
    // popen hands the command to a shell; the quotes keep a path with spaces one argument.
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    // If nm cannot be started the set stays empty, which fails the comparison instead of passing
    // it unnoticed.
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        // For a line holding nothing but line ends the search gives npos, and npos + 1 wraps to 0,
        // so the whole text is erased.
        text.erase(text.find_last_not_of("\r\n") + 1);
        const auto space = text.find_last_of(' ');
        // nm prints address, type and name, so "0000000000001139 T Kvxn_Logout" yields
        // "Kvxn_Logout"; a line without a space is taken whole.
        names.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    pclose(pipe);
    return names;
}

}  // namespace

TEST(ExportTableTest, LibraryExportsExactlyTheInterface)
{
    // A name listed twice would vanish silently in the set; the fixed count catches that, and
    // accidental deletions too.
    ASSERT_EQ(kExports.size(), 55u);
    EXPECT_EQ(DefinedDynamicSymbols(KXSDK_LIB), kExports);
}

using NoOperationTest = DoubleTest;

TEST_F(NoOperationTest, IoControlAndCloudLogoutNeedNoDevice)
{
    const int64_t login = LoginDirect();
    ASSERT_NE(login, 0);
    // Taken after the login, so a difference at the end can come only from the two exports below.
    const size_t before = Calls().size();
    uint8_t buffer[64] = {};
    EXPECT_FALSE(Kx().Kvxn_IoControl(login, 1, buffer, sizeof buffer));
    EXPECT_TRUE(Kx().KVXN_Importend());   // true even without an own-cloud login
    EXPECT_EQ(Calls().size(), before);
}

namespace {

// Atomic because the callback may run on another thread while the test polls.
std::atomic<int> g_searchCalls{0};
std::atomic<int32_t> g_searchCount{0};

int OnSearch(void*, int32_t count, uint64_t user)
{
    // The count is stored before the counter goes up, so a test that sees the new counter value
    // also sees the count belonging to it.
    g_searchCount = count;
    g_searchCalls += int(user);
    return 0;
}

}  // namespace

using SearchThreadTest = DoubleTest;

TEST_F(SearchThreadTest, EachStartedSearchCallsBackOnce)
{
    const int64_t login = LoginDirect();
    uint8_t query[304] = {};
    // The query is filled by byte offset: the login handle in bytes 8 to 15, the row limit in
    // bytes 36 to 39, all else zero.
    std::memcpy(query + 8, &login, 8);
    const int32_t rows = 320;
    std::memcpy(query + 36, &rows, 4);
    g_searchCalls = 0;
    for (int round = 1; round <= 3; ++round) {
        // This network library has no record search: the first request fails.
        int32_t started = -1;
        // A refused start is repeated up to 500 times with 2 ms between tries, so a round gives up
        // after roughly one second instead of hanging.
        for (int tries = 0; tries < 500 && started != 0; ++tries) {
            started = Kx().Kvxn_QueryRecrodFile(query, &OnSearch, 1);
            if (started != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(started, 0) << "round " << round;
        // The counter is not reset between rounds: round 2 waits for a total of 2, and a callback
        // fired twice would show as a higher total.
        for (int wait = 0; wait < 500 && g_searchCalls < round; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(g_searchCalls, round);
        EXPECT_EQ(g_searchCount, -1);
    }
}
