// The late binding of network and play libraries: arguments passed through, neutral answers for a
// library that is not loaded or lacks an export, and the reports of both, once each.

#include <gtest/gtest.h>

#include <sstream>

#include "DoubleLibrary.h"
#include "PlayApiDoubleControl.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CPlaySdkWrapper.h"

namespace {

// Lines of `text` that hold `part`.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    std::istringstream lines(text);
    // Counts lines and not occurrences: a line that holds `part` twice still adds one.
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos;
    return count;
}

// Every field has its own value, so a swapped or dropped argument would show in the logged
// KVXN_InitP2PServerAddress line.
CNetSdkWrapper::P2PServer SomeServer()
{
    CNetSdkWrapper::P2PServer p2p;
    p2p.address = "10.1.2.3";
    p2p.port = 6000;
    p2p.loginName = "name";
    p2p.loginPassword = "pwd";
    p2p.kind = 2;
    return p2p;
}

class NetBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // double that did not open.
        ASSERT_TRUE(net.IsOpen());
        net.Reset();
    }
    // The test's own access to the double that the wrappers load by the same path. Calls made
    // through a wrapper therefore appear in net.Lines().
    DoubleLibrary net{NET_DOUBLE_LIB, "NetDouble_Log", "NetDouble_Reset"};
};

}  // namespace

TEST_F(NetBindingTest, LoadingInitialisesForTheVendorAndHandsOverTheP2PServer)
{
    {
        // Lives in an inner scope so that its destructor has run before the last log line is
        // checked.
        CNetSdkWrapper wrapper(5, NET_DOUBLE_LIB, "/sdk/folder", SomeServer());
        EXPECT_TRUE(wrapper.IsLoaded());
        EXPECT_TRUE(wrapper.Initialised());
        EXPECT_EQ(wrapper.VendorId(), 5);
        EXPECT_EQ(wrapper.LibraryFolder(), "/sdk/folder");
        const std::vector<std::string> expected = {"Kvxn_InitSDK 5",
                                                   "KVXN_InitP2PServerAddress '10.1.2.3' 6000 'name' 'pwd' 2"};
        EXPECT_EQ(net.Lines(), expected);
    }
    EXPECT_EQ(net.Lines().back(), "Kvxn_UnInitSDK");   // an attached, initialised library is uninitialised
    net.Reset();
    // The double refuses vendor 99. The library then counts as loaded but not initialised, and the
    // P2P server, here empty, is handed over all the same.
    CNetSdkWrapper refused(99, NET_DOUBLE_LIB, "", CNetSdkWrapper::P2PServer{});
    EXPECT_TRUE(refused.IsLoaded());
    EXPECT_FALSE(refused.Initialised());
    EXPECT_EQ(net.Lines()[1], "KVXN_InitP2PServerAddress '' 0 '' '' 0");
}

TEST_F(NetBindingTest, ArgumentsAndResultsPassThroughUnchanged)
{
    CNetSdkWrapper wrapper(0, NET_DOUBLE_LIB, "", SomeServer());
    net.Reset();
    // A start value the double does not write, so the 0 found later proves that the library
    // received the caller's pointer.
    int32_t error = 256;
    // LoginDevice writes its result line to standard output. Capturing it spans Logout too, which
    // shows that Logout adds nothing.
    testing::internal::CaptureStdout();
    const int64_t login = wrapper.LoginDevice("127.0.0.5", 34567, "admin", "secret", nullptr, &error, 4);
    wrapper.Logout(login);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The handle needs more than 32 bits: 0x1234567890 is 78187493520, and the Logout line shows
    // it whole. Its low half 0x34567890 is 878082192, the number in the printed line.
    EXPECT_EQ(login, 0x1234567890LL);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(printed, "--------878082192\n");   // the low 32 bits of the login handle; Logout prints nothing
    // 0xFFFFFFFE must arrive unsigned, as 4294967294 and not as -2.
    EXPECT_TRUE(wrapper.GetDevConfig(login, 44, 0xFFFFFFFEu, nullptr, nullptr, 1000, 3, 1));
    EXPECT_EQ(wrapper.StopRealPlay(77, 0, 0), 1);
    const std::vector<std::string> expected = {
        "Kvxn_LoginDevice '127.0.0.5' 34567 'admin' 'secret' 4", "Kvxn_Logout 78187493520",
        "Kvxn_GetDevConfig 78187493520 44 4294967294 1000 3 1", "Kvxn_StopRealPlay 77"};
    EXPECT_EQ(net.Lines(), expected);
}

TEST_F(NetBindingTest, AMissingExportAnswersNeutrallyAndIsReportedOnce)
{
    CNetSdkWrapper wrapper(0, NET_DOUBLE_LIB, "", SomeServer());
    net.Reset();
    testing::internal::CaptureStderr();
    // Called twice on purpose: both calls answer false, but only the first may write a report.
    EXPECT_FALSE(wrapper.IoControl(1, 2, nullptr, 0));
    EXPECT_FALSE(wrapper.IoControl(1, 2, nullptr, 0));
    EXPECT_EQ(wrapper.SearchDevice(nullptr, nullptr, 10), false);
    // A missing export does not disable the wrapper: Logout is still bound and is the one call
    // that reaches the library.
    wrapper.Logout(3);
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(reports, "has no export Kvxn_IoControl"), 1) << reports;
    EXPECT_EQ(Count(reports, "has no export Kvxn_SearchDevice"), 1) << reports;
    // Two missing exports were called, which makes two report lines, one for each.
    EXPECT_EQ(Count(reports, NET_DOUBLE_LIB), 2) << "each report names the library";
    EXPECT_EQ(net.Lines(), std::vector<std::string>{"Kvxn_Logout 3"});
}

TEST_F(NetBindingTest, ALibraryThatDidNotLoadIsReportedOnceAndAnswersEverythingNeutrally)
{
    const std::string missing = "/nonexistent/libMissing.so";
    // Capturing starts before the wrapper is constructed, so a report written while loading is
    // counted as well.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    CNetSdkWrapper wrapper(0, QString::fromStdString(missing), "", SomeServer());
    int32_t error = 256;
    EXPECT_EQ(wrapper.LoginDevice("a", 1, "u", "p", nullptr, &error, 0), 0);
    EXPECT_FALSE(wrapper.IoControl(0, 0, nullptr, 0));
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(wrapper.IsLoaded());
    EXPECT_FALSE(wrapper.Initialised());
    // The library could not write a code, and the wrapper leaves the caller's value as it was.
    EXPECT_EQ(error, 256);
    EXPECT_EQ(printed, "--------0\n") << "the result line still shows the failure";
    EXPECT_EQ(Count(reports, missing), 1) << reports;
    // With no library at all, single exports are not reported in addition, although two different
    // ones were called.
    EXPECT_EQ(Count(reports, "has no export"), 0) << reports;
}

TEST_F(NetBindingTest, ADetachedLibraryIsNeitherCalledNorUninitialisedNorFreed)
{
    {
        CNetSdkWrapper wrapper(0, NET_DOUBLE_LIB, "", SomeServer());
        // From here the wrapper answers as if nothing were loaded. The log is cleared afterwards,
        // so it holds just what follows the detach.
        wrapper.Detach();
        net.Reset();
        EXPECT_FALSE(wrapper.IsLoaded());
        EXPECT_FALSE(wrapper.Initialised());
        wrapper.Logout(5);
        EXPECT_EQ(wrapper.StopRealPlay(1, 0, 0), 0);
    }
    // Also covers the destructor at the end of the scope, which would have logged Kvxn_UnInitSDK
    // for a library still attached.
    EXPECT_TRUE(net.Lines().empty());
}

TEST(PlayBinding, MissingExportsAndModulesAnswerNeutrally)
{
    DoubleLibrary play(PLAY_DOUBLE_NOH265_LIB, "PlayDouble_Log", "PlayDouble_Reset");
    ASSERT_TRUE(play.IsOpen());
    play.Reset();
    // Unlike the network wrapper, this one is given a module that is already open. The test opened
    // it and closes it again further down.
    CPlaySdkWrapper wrapper(0, dlopen(PLAY_DOUBLE_NOH265_LIB, RTLD_NOW), PLAY_DOUBLE_NOH265_LIB);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(wrapper.GetH265(3));
    // GetH265 is missing in this build of the double, yet the other exports still work. The window
    // handle 0x5a00001 is logged in decimal as 94371841.
    EXPECT_TRUE(wrapper.StartPlay(3, 0x5a00001));
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(reports, "has no export PlayApi_GetH265"), 1);
    EXPECT_EQ(play.Lines(), std::vector<std::string>{"PlayApi_StartPlay 3 94371841"});
    dlclose(wrapper.Module());

    // Without a module each call gives the zero of its return type: 0.0, false or 0.
    CPlaySdkWrapper empty(1, nullptr, "none");
    EXPECT_EQ(empty.GetPlayPos(0), 0.0f);
    EXPECT_FALSE(empty.StartPlay(0, 1));
    EXPECT_EQ(empty.GetVolume(0), 0u);
}

TEST(PlayBinding, ArgumentsAndResultsPassThroughUnchanged)
{
    DoubleLibrary play(PLAY_DOUBLE_LIB, "PlayDouble_Log", "PlayDouble_Reset");
    ASSERT_TRUE(play.IsOpen());
    play.Reset();
    void* module = dlopen(PLAY_DOUBLE_LIB, RTLD_NOW);
    CPlaySdkWrapper wrapper(0, module, PLAY_DOUBLE_LIB);
    // Sets what the named export returns from now on. 65535 shows that the volume is not cut or
    // turned negative on its way back.
    play.Function<PlayDoubleSetResult>("PlayDouble_SetResult")("PlayApi_GetVolume", 65535);
    // A result of 0 becomes false, but the call itself still reaches the library and is logged.
    play.Function<PlayDoubleSetResult>("PlayDouble_SetResult")("PlayApi_PlayPause", 0);
    EXPECT_EQ(wrapper.GetVolume(4), 65535u);
    EXPECT_FALSE(wrapper.PlayPause(4, 1));
    const PLAYAPI_RECT rect{1, 2, 3, 4};
    EXPECT_TRUE(wrapper.SetDisplayRegion(4, 2, &rect, 77, 1));
    EXPECT_TRUE(wrapper.SetPlayPos(4, 0.25f));
    // The double answers 0.5 whatever position was set, so the value must come from the library
    // and not from the 0.25 just passed in.
    EXPECT_FLOAT_EQ(wrapper.GetPlayPos(4), 0.5f);
    EXPECT_TRUE(wrapper.GetH265(4));
    const std::vector<std::string> expected = {
        "PlayApi_GetVolume 4", "PlayApi_PlayPause 4 1", "PlayApi_SetDisplayRegion 4 2 [1,2,3,4] 77 1",
        "PlayApi_SetPlayPos 4 0.250000", "PlayApi_GetPlayPos 4", "PlayApi_GetH265 4"};
    EXPECT_EQ(play.Lines(), expected);
    dlclose(module);
}
