// The vendor library manager: loading what the catalogue lists, the lookups, the working directory,
// unloading at the end; against doubles and against the staged libraries.

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "DoubleLibrary.h"
#include "logic/CSdkManager.h"
#include "testsupport/TempQtFolder.h"

namespace {

std::string WorkingDirectory()
{
    char folder[PATH_MAX] = {};
    return getcwd(folder, sizeof folder) ? folder : "";
}

// Dirpath is the part of the path before the first slash, so "v3/libNet3.so" gives "v3", and Info
// is the vendor number with a V before it.
QByteArray NetEntry(int fac, int decode, const std::string& path)
{
    return QByteArray::fromStdString("<NetSDKName path=\"" + path + "\" fac=\"" + std::to_string(fac) +
                                     "\" Dirpath=\"" + path.substr(0, path.find('/')) + "\" Info=\"V" +
                                     std::to_string(fac) + "\" decode=\"" + std::to_string(decode) + "\"/>\n");
}

// Gives each test its own folder tree with copies of the doubles, a catalogue that lists them and
// a P2P server whose values can be recognised in the log.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One double is copied under three names. The loader treats separate files as separate
        // libraries, so each copy has its own globals and its own call log.
        for (const char* library : {"v0/libNet0.so", "v3/libNet3.so", "v12/libNet12.so"})
            Install(NET_DOUBLE_LIB, library);
        for (const char* library : {"play/libPlay0.so", "play/libPlay1.so"})
            Install(PLAY_DOUBLE_LIB, library);
        // Vendor 3 stands before 0 and play library 1 before 0, so a walk in number order can be
        // told from one in catalogue order. The file v5/libGone.so is never installed, which
        // leaves three of the four network libraries to load.
        tree.Write("bin/SDK/SDKInfo.xml",
                   "<NetSDK><Total Number=\"4\">\n" + NetEntry(3, 0, "v3/libNet3.so") +
                       NetEntry(0, 0, "v0/libNet0.so") + NetEntry(12, 1, "v12/libNet12.so") +
                       NetEntry(5, 1, "v5/libGone.so") +
                       "</Total></NetSDK>\n<PlaySDK><Total Number=\"2\">\n"
                       "<PlaySDKName path=\"play/libPlay1.so\" fac=\"1\" Dirpath=\"play\"/>\n"
                       "<PlaySDKName path=\"play/libPlay0.so\" fac=\"0\" Dirpath=\"play\"/>\n"
                       "</Total></PlaySDK>\n");
        p2p.address = "192.0.2.1";
        p2p.port = 8000;
        p2p.loginName = "p2p";
        p2p.loginPassword = "word";
        p2p.kind = 1;
    }

    void Install(const char* source, const char* relative)
    {
        // The folder has to exist first, because copy_file creates no directories.
        tree.MakeFolder("bin/SDK/" + QString(relative).section('/', 0, 0));
        std::filesystem::copy_file(source, SdkFile(relative));
    }

    std::string SdkFile(const char* relative) const { return tree.Path(QString("bin/SDK/") + relative).toStdString(); }

    TempQtFolder tree;
    CNetSdkWrapper::P2PServer p2p;
};

}  // namespace

TEST_F(ManagerTest, LoadsTheCatalogueAndAnswersTheLookups)
{
    const std::string before = WorkingDirectory();
    CSdkManager manager(tree.Path("bin"), p2p);
    EXPECT_EQ(manager.NetSdkCount(), 0);
    // Standard error is captured around LoadAll alone, so the reports searched further down come
    // from loading and not from the lookups.
    testing::internal::CaptureStderr();
    manager.LoadAll();
    const std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(WorkingDirectory(), before);

    EXPECT_EQ(manager.NetSdkCount(), 3);
    for (int vendor : {0, 3, 12}) {
        ASSERT_NE(manager.GetNetSdk(vendor), nullptr) << vendor;
        EXPECT_TRUE(manager.GetNetSdk(vendor)->Initialised());
        EXPECT_TRUE(manager.HasNetSdk(vendor));
    }
    EXPECT_EQ(manager.GetNetSdk(1), nullptr);
    EXPECT_EQ(manager.GetNetSdk(5), nullptr);
    // The walk goes by ascending vendor number, and once past the last library it keeps answering
    // null instead of starting again.
    EXPECT_EQ(manager.FirstNetSdk()->VendorId(), 0);
    EXPECT_EQ(manager.NextNetSdk()->VendorId(), 3);
    EXPECT_EQ(manager.NextNetSdk()->VendorId(), 12);
    EXPECT_EQ(manager.NextNetSdk(), nullptr);
    EXPECT_EQ(manager.NextNetSdk(), nullptr);

    // The decode number comes from the catalogue and not from what was loaded: vendor 5 still
    // gives 1 although its library is missing. Vendor 12 is expected to give -1 in spite of the 1
    // in its entry, as do the vendors that are not listed.
    const std::pair<int, int> decodeTypes[] = {{0, 0}, {3, 0}, {5, 1}, {1, -1}, {12, -1}, {-1, -1}, {10, -1}};
    for (auto [vendor, playNumber] : decodeTypes)
        EXPECT_EQ(manager.GetDecodeType(vendor), playNumber) << vendor;

    ASSERT_NE(manager.GetPlaySdk(0), nullptr);
    ASSERT_NE(manager.GetPlaySdk(1), nullptr);
    EXPECT_FALSE(manager.HasPlaySdk(2));
    EXPECT_EQ(manager.FirstPlaySdk()->PlayNumber(), 0);
    // The lowest library is found for a decode channel without moving the cursor of a walk.
    EXPECT_EQ(manager.LowestPlaySdk()->PlayNumber(), 0);
    EXPECT_EQ(manager.NextPlaySdk()->PlayNumber(), 1);
    EXPECT_EQ(manager.LowestPlaySdk()->PlayNumber(), 0);
    EXPECT_EQ(manager.NextPlaySdk(), nullptr);

    // The missing library is reported once, with its path; the rest of the catalogue still loaded.
    const std::string gone = SdkFile("v5/libGone.so");
    size_t reported = 0;
    std::istringstream lines(reports);
    // Lines with the words "load network library" are left out of the count even if they name the
    // path, so just the other lines about the missing file have to come to one.
    for (std::string line; std::getline(lines, line);)
        reported += line.find(gone) != std::string::npos && line.find("load network library") == std::string::npos;
    EXPECT_EQ(reported, 1u) << reports;

    DoubleLibrary three(SdkFile("v3/libNet3.so"), "NetDouble_Log", "NetDouble_Reset");
    // Initialisation with the vendor number has to come before the P2P address, and nothing else
    // may be called during loading or the lookups.
    const std::vector<std::string> expected = {"Kvxn_InitSDK 3",
                                               "KVXN_InitP2PServerAddress '192.0.2.1' 8000 'p2p' 'word' 1"};
    EXPECT_EQ(three.Lines(), expected);
}

TEST_F(ManagerTest, AtTheEndNetworkLibrariesStayLoadedAndInitialisedAndPlayLibrariesAreFreed)
{
    {
        // The inner block ends the manager's life before the checks that follow it.
        CSdkManager manager(tree.Path("bin"), p2p);
        manager.LoadAll();
        ASSERT_EQ(manager.NetSdkCount(), 3);
        // Shows that the play library really was loaded, so that its absence after the block means
        // it was freed.
        ASSERT_TRUE(DoubleLibrary::IsLoaded(SdkFile("play/libPlay0.so")));
    }
    for (const char* library : {"v0/libNet0.so", "v3/libNet3.so", "v12/libNet12.so"}) {
        ASSERT_TRUE(DoubleLibrary::IsLoaded(SdkFile(library))) << library;
        DoubleLibrary net(SdkFile(library), "NetDouble_Log", "NetDouble_Reset");
        // The address call has to be the last line still; an uninitialise call would have been
        // logged after it. Searching backwards from position 0 matches only at the start of the
        // line.
        EXPECT_NE(net.Lines().back().rfind("KVXN_InitP2PServerAddress", 0), std::string::npos) << "no UnInitSDK";
    }
    for (const char* library : {"play/libPlay0.so", "play/libPlay1.so"})
        EXPECT_FALSE(DoubleLibrary::IsLoaded(SdkFile(library))) << library;
}

TEST_F(ManagerTest, LoadingTwiceLoadsNothingTwice)
{
    CSdkManager manager(tree.Path("bin"), p2p);
    manager.LoadAll();
    CNetSdkWrapper* first = manager.GetNetSdk(0);
    manager.LoadAll();
    EXPECT_EQ(manager.GetNetSdk(0), first);
    DoubleLibrary zero(SdkFile("v0/libNet0.so"), "NetDouble_Log", "NetDouble_Reset");
    // One initialisation and one address call make two lines; loading the library again would have
    // added to them.
    EXPECT_EQ(zero.Lines().size(), 2u);
}

TEST(StagedManager, LoadsTheStagedLibrariesFromBinSdk)
{
    const char* stage = std::getenv("RURIVI_STAGE");
    // Without the variable the test fails; it is not skipped.
    ASSERT_NE(stage, nullptr);
    const std::string before = WorkingDirectory();
    CSdkManager manager(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
    manager.LoadAll();
    EXPECT_EQ(WorkingDirectory(), before);
    ASSERT_NE(manager.GetNetSdk(0), nullptr);
    EXPECT_TRUE(manager.GetNetSdk(0)->Initialised()) << "libKXSDK found its network library beside it";
    // The decode type of a vendor is the number of its play library, so one lookup feeds the
    // other.
    ASSERT_NE(manager.GetPlaySdk(manager.GetDecodeType(0)), nullptr);
    CPlaySdkWrapper* play = manager.GetPlaySdk(0);
    EXPECT_FALSE(play->StartPlay(200, 0)) << "a port that was never opened";
    int32_t width = -1, height = -1;
    EXPECT_FALSE(play->GetPictureSize(3, &width, &height));
}
