// What the logic layer hands the application core: the router made and deleted by the global
// context, and the shown device name of a window record.

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "WaitFor.h"
#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "logic/CLogicLayer.h"
#include "logic/CLogicMdl.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "testsupport/TempQtFolder.h"

namespace {

// Two tests drive the logic layer through its public calls. The first posts requests to the router
// and waits for the answers that Collect gathers; the second looks up device names from a store
// filled by hand. The router's callback and the test body share Answers, so both take its lock.
// CLogicLayer::Install in the fixture has to run before a context is asked for its router.
struct Answers {
    std::mutex lock;
    std::vector<Inner_Msg_t> seen;
};

int Collect(Inner_Envelope_t* envelope, void* user)
{
    auto* answers = static_cast<Answers*>(user);
    std::lock_guard<std::mutex> guard(answers->lock);
    answers->seen.push_back(envelope->msg);
    return 0;
}

class LogicLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.MakeFolder("bin");
        tree.MakeFolder("Organization");
        tree.Write("Cipher.ini", "[Cipher]\nKey=0123456789ABCDEF\n");
        CCipherKey::Instance().SetKeyFile(tree.Path("Cipher.ini").toStdString());
        CLogicLayer::Install();
    }

    TempQtFolder tree;
};

}  // namespace

TEST_F(LogicLayerTest, TheContextMakesTheRouterOfTheClientModules)
{
    CGlobalContext context(tree.Path("bin"));
    CLogicMdl* router = context.GetLogicMdl();
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(context.GetLogicMdl(), router);
    Answers answers;
    router->SetCallback(&Collect, &answers);
    // The array length is also the number of answers awaited below, so an id can be added here
    // alone.
    const uint32_t ids[] = {155, 220, 300, 360, 420};   // no module has a handler for these yet
    for (uint32_t id : ids) {
        Inner_Msg_t msg{};
        msg.msgId = id;
        // Saving comes before posting: the answer's seq has to find a stored request. Nothing here
        // sets seq, and the message posted is the one SaveRequest was given.
        context.SaveRequest(msg);
        router->PostFromUI(msg);
    }
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(answers.lock);
        return answers.seen.size() == std::size(ids);
    }));
    for (const Inner_Msg_t& answer : answers.seen) {
        // A request without a handler is still answered, with -1, so its stored copy can be taken
        // back.
        EXPECT_EQ(answer.result, -1);
        Inner_Msg_t request{};
        EXPECT_EQ(context.TakeRequest(answer.seq, request), 0);
        EXPECT_EQ(request.msgId, answer.msgId);
    }
    context.DeleteLogicMdl();
    EXPECT_NE(context.GetLogicMdl(), nullptr);   // a later request makes a new one
}

TEST_F(LogicLayerTest, AWindowShowsItsDevicesNameOrAddress)
{
    // The folder is set before the default file is written and the store loaded, since both work
    // on it.
    StoreEnvironment::SetOrgFolder(tree.Path("Organization"));
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore::ReleaseInstance();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    DEVICE_INFO named;
    store::CopyTextField(named.Adress, "10.0.0.8");
    store::CopyTextField(named.DevName, "Gate");
    DEVICE_INFO unnamed;
    store::CopyTextField(unnamed.Adress, "10.0.0.9");
    const int namedId = store->AddDevice(&named, false);
    const int unnamedId = store->AddDevice(&unnamed, false);
    ASSERT_GT(namedId, 0);
    ASSERT_GT(unnamedId, 0);

    CPlayWndInfo window(3);
    const std::pair<int, const char*> cases[] = {{namedId, "Gate"}, {unnamedId, "10.0.0.9"}, {9999, "untouched"}};
    for (auto [id, expected] : cases) {
        window.devId = uint32_t(id);
        QString name = "untouched";
        EXPECT_EQ(window.GetDevName(name), id != 9999) << id;
        EXPECT_EQ(name, QString(expected)) << id;
    }
    COrgDataStore::ReleaseInstance();
    // The folder setting is static and would otherwise outlast this test's tree.
    StoreEnvironment::SetOrgFolder(QString());
}
