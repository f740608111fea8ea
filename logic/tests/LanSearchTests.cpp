// The LAN search of the configuration module over copies of the search double, one a vendor: which
// searches run side by side, which wait for others, and what the page and the data store get.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DoubleLibrary.h"
#include "PageSide.h"
#include "WaitFor.h"
#include "logic/CConfigureMdl.h"
#include "logic/CLiveServices.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "testsupport/TempQtFolder.h"

namespace {

using StartedFn = int (*)();
using ReleaseFn = void (*)(int);
using InterfaceFn = void (*)(char*, int);

// Runs the configuration module with five vendors, each with its own search library, and decides
// through the doubles when a search ends and whether it fails. A request is posted to the module's
// thread, so each test waits for a visible effect: a search that has begun, or a state that
// reached the page. The first state of a request announces the start, and one more follows for
// each search that ends. Members go in reverse order, which leaves the temporary folder until the
// libraries in it are closed.
class LanSearchTest : public ::testing::Test {
protected:
    // 3 waits for 11, 5 for 0, and 1 for 5.
    static constexpr int kVendors[] = {0, 1, 3, 5, 11};

    void SetUp() override
    {
        QByteArray catalogue = "<NetSDK><Total Number=\"5\">\n";
        for (int vendor : kVendors) {
            const std::string folder = "v" + std::to_string(vendor);
            const std::string file = folder + "/libSearch" + std::to_string(vendor) + ".so";
            tree.MakeFolder(QString::fromStdString("bin/SDK/" + folder));
            // Every vendor gets a separate file because the loader shares one instance per file.
            // Separate copies keep their own start counts and can be released one by one.
            std::filesystem::copy_file(SEARCH_DOUBLE_LIB, SdkFile(file));
            catalogue += QByteArray("<NetSDKName path=\"") + file.c_str() + "\" Dirpath=\"" + folder.c_str() +
                         "\" Info=\"V\" fac=\"" + QByteArray::number(vendor) + "\" decode=\"0\"/>\n";
            doubles[vendor] = std::make_unique<DoubleLibrary>(SdkFile(file), "", "SearchDouble_Reset");
            doubles[vendor]->Reset();
        }
        tree.Write("bin/SDK/SDKInfo.xml", catalogue + "</Total></NetSDK>\n<PlaySDK><Total Number=\"0\"/></PlaySDK>\n");
        sdk = std::make_unique<CSdkManager>(tree.Path("bin"), CNetSdkWrapper::P2PServer{});
        // Reads the catalogue, which must be complete by now along with the library files it
        // names.
        sdk->LoadAll();
        ASSERT_EQ(sdk->NetSdkCount(), 5);
        // Drops the store left by an earlier test, whose search results would otherwise look like
        // results of this one.
        COrgDataStore::ReleaseInstance();
        COrgDataStore::GetInstance()->SetSearchInterfaceAddress("127.0.0.1");
        module = std::make_unique<CConfigureMdl>(&page, CLiveServices{sdk.get(), nullptr, nullptr});
        // The page runs before the module does, so it is ready for whatever the module posts.
        page.Start(QThread::InheritPriority);
        module->Start(QThread::InheritPriority);
    }

    void TearDown() override
    {
        // Waiting searches end, so that the module can go.
        for (auto& [vendor, library] : doubles)
            library->Function<ReleaseFn>("SearchDouble_Release")(0);
        // The module holds a plain pointer to the SDK manager and has to go before it.
        module.reset();
        sdk.reset();
        COrgDataStore::ReleaseInstance();
    }

    std::string SdkFile(const std::string& relative) const
    {
        return tree.Path(QString::fromStdString("bin/SDK/" + relative)).toStdString();
    }

    // Only posts the request and returns; param2 names the vendor, or kAllVendors for all of them.
    void Search(int32_t vendor)
    {
        Inner_Envelope_t envelope{};
        envelope.msg.msgId = MSG_LAN_SEARCH;
        envelope.msg.msgKind = MsgKind_Notify;
        envelope.msg.param2 = vendor;
        envelope.senderId = ModuleId_Page;
        envelope.receiverId = ModuleId_Configure;
        module->PostMsg(envelope);
    }

    int Started(int vendor) const { return doubles.at(vendor)->Function<StartedFn>("SearchDouble_Started")(); }
    // Lets the vendor's search end, as a failure if asked. A release may also come before the
    // search starts, as in the one-vendor test.
    void Release(int vendor, bool fail = false) { doubles.at(vendor)->Function<ReleaseFn>("SearchDouble_Release")(fail); }
    // The vendors whose search has begun.
    std::vector<int> Begun() const
    {
        // Follows the order of kVendors, which is ascending, and not the order in which the
        // searches began.
        std::vector<int> begun;
        for (int vendor : kVendors)
            if (Started(vendor) > 0)
                begun.push_back(vendor);
        return begun;
    }
    std::vector<Inner_Msg_t> SearchStates()
    {
        std::vector<Inner_Msg_t> states;
        for (const Inner_Msg_t& msg : page.Received(MsgKind_Notify))
            if (msg.msgId == NOTIFY_LAN_SEARCH)
                states.push_back(msg);
        return states;
    }

    TempQtFolder tree;
    std::map<int, std::unique_ptr<DoubleLibrary>> doubles;
    std::unique_ptr<CSdkManager> sdk;
    PageSide page;
    std::unique_ptr<CConfigureMdl> module;
};

TEST_F(LanSearchTest, SearchesOfEveryLibraryRunSideBySideExceptThoseThatWaitForAnother)
{
    Search(CConfigureMdl::kAllVendors);
    // Only 0 and 11 wait for no other vendor; 3, 5 and 1 are held back.
    ASSERT_TRUE(WaitFor([&] { return Begun().size() == 2; }));
    EXPECT_EQ(Begun(), (std::vector<int>{0, 11}));
    // The start is reported once for the whole request: param1 is the number of searches, 5, and
    // param2 is -1 as no single vendor is meant.
    ASSERT_EQ(SearchStates().size(), 1u);
    EXPECT_EQ(SearchStates()[0].result, 0);
    EXPECT_EQ(SearchStates()[0].param1, 5);
    EXPECT_EQ(SearchStates()[0].param2, -1);

    // 3 follows 11; 5 follows 0; 1 follows 5. A failing search holds up nobody.
    Release(11);
    // Vendor 0 is still searching here, which shows that 3 depends on 11 alone.
    ASSERT_TRUE(WaitFor([&] { return Started(3) == 1; }));
    EXPECT_EQ(Begun(), (std::vector<int>{0, 3, 11}));
    Release(3, true);
    Release(0);
    ASSERT_TRUE(WaitFor([&] { return Started(5) == 1; }));
    // Vendor 1 waits for 5 and not for 0, so it has to stay idle while 5 runs.
    EXPECT_EQ(Started(1), 0);
    Release(5);
    ASSERT_TRUE(WaitFor([&] { return Started(1) == 1; }));
    Release(1);

    // One start state and five results.
    ASSERT_TRUE(WaitFor([&] { return SearchStates().size() == 6; }));
    // Keyed by vendor, because independent searches may report in either order.
    std::map<int32_t, int32_t> results;
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(SearchStates()[i].param1, 0);
        results[SearchStates()[i].param2] = SearchStates()[i].result;
    }
    EXPECT_EQ(results, (std::map<int32_t, int32_t>{{0, 0}, {1, 0}, {3, -1}, {5, 0}, {11, 0}}));
    for (int vendor : kVendors) {
        EXPECT_EQ(Started(vendor), 1) << vendor;
        char searchInterface[32] = {};
        doubles.at(vendor)->Function<InterfaceFn>("SearchDouble_Interface")(searchInterface, sizeof searchInterface);
        EXPECT_STREQ(searchInterface, "127.0.0.1") << vendor;
        SEARCH_DEVICE_INFO found{};
        const bool stored = COrgDataStore::GetInstance()->GetFirstSearchResult(found, vendor) == 0;
        // The failed search of vendor 3 leaves nothing in the store, while each of the others
        // leaves its own device.
        EXPECT_EQ(stored, vendor != 3) << vendor;
        if (stored) {
            EXPECT_EQ(std::string(found.Adress), "192.0.2." + std::to_string(vendor));
            EXPECT_EQ(found.Port, 30000 + vendor);
        }
    }
}

TEST_F(LanSearchTest, ASearchForOneVendorRunsOnlyItsLibrary)
{
    // Released in advance, so no search in this test blocks.
    for (int vendor : kVendors)
        Release(vendor);
    // The begun lists add up, as the doubles keep their counts between rows: 3 alone, then 3 and
    // 11, and still those two after vendor 9.
    const struct {
        int32_t vendor;
        int32_t result;        // of the one state after the start
        int32_t resultVendor;
        std::vector<int> begun;
    } cases[] = {
        {3, 0, 3, {3}},     // without a search of 11 to wait for
        {11, 0, 11, {3, 11}},
        {9, -1, 0, {3, 11}},   // no library: nothing starts
    };
    size_t seen = 0;
    for (const auto& c : cases) {
        Search(c.vendor);
        // Each request yields exactly two states, the start and one result, even when no library
        // exists for the vendor.
        ASSERT_TRUE(WaitFor([&] { return SearchStates().size() == seen + 2; })) << c.vendor;
        const std::vector<Inner_Msg_t> states = SearchStates();
        EXPECT_EQ(states[seen].param1, 1) << c.vendor;
        EXPECT_EQ(states[seen].param2, -1) << c.vendor;
        // For vendor 9 the result is -1 and the vendor field is 0, not 9.
        EXPECT_EQ(states[seen + 1].result, c.result) << c.vendor;
        EXPECT_EQ(states[seen + 1].param2, c.resultVendor) << c.vendor;
        EXPECT_EQ(Begun(), c.begun) << c.vendor;
        seen = states.size();
    }
}

}  // namespace
