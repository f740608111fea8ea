// The account operations of the cloud service beyond the own-cloud import (registration, password
// reset, device edits), through the client the device network library uses.
#include <gtest/gtest.h>

#include "CSimCloudServer.h"
#include "client/CCloudClient.h"

namespace {
// Each test gets its own running service with two devices and two accounts, alice with DANA-1 and
// bob with an empty list, so what one test changes does not reach the next.
class CloudServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service.SetIdentities({{"DANA-1", "127.0.0.31", 34567, "admin", "pw1", true},
                                 {"DANA-2", "127.0.0.32", 34567, "admin", "pw2", true}});
        SimCloudAccount alice{"alice", "alice-pw", {{"DANA-1", "Hall", false}}, {}};
        SimCloudAccount bob{"bob", "bob-pw", {}, {}};
        m_service.SetAccounts({alice, bob});
        // Port 0 lets the system pick a free port, so the client can only be created after Start,
        // when Port() is known.
        ASSERT_TRUE(m_service.Start("127.0.0.1", 0));
        m_client = std::make_unique<CCloudClient>("127.0.0.1", m_service.Port());
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void; a failed login is
    // reported with the user's name and the test goes on.
    std::string Token(const std::string& user, const std::string& password)
    {
        std::string token;
        EXPECT_EQ(m_client->Login(user, password, &token), 0) << user;
        return token;
    }

    // Reads the top level (key "0") as one page of 100, so the total matches the entries only for
    // accounts with no more than that.
    std::vector<CloudListEntry> Devices(const std::string& token)
    {
        // No entry count is -1, so a total that was never filled in fails the comparison.
        int total = -1;
        std::vector<CloudListEntry> entries;
        EXPECT_EQ(m_client->List(token, "0", 0, 100, &total, &entries), 0);
        EXPECT_EQ(total, static_cast<int>(entries.size()));
        return entries;
    }

    CSimCloudServer m_service;
    std::unique_ptr<CCloudClient> m_client;
};

// A wrong code leaves the pending one valid, as the right code still works after two refusals;
// success then clears it.
TEST_F(CloudServiceTest, RegistrationNeedsTheCodeSentToTheAccount)
{
    EXPECT_EQ(m_client->RequestRegisterCode("alice"), 409);   // exists already
    ASSERT_EQ(m_client->RequestRegisterCode("carol"), 0);
    const std::string code = m_service.PendingCode("carol");
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(m_client->Register("carol", "", "carol-pw"), 403);
    // The code drawn could be 000000 itself, and then 111111 is tried, so this attempt is wrong in
    // every run.
    EXPECT_EQ(m_client->Register("carol", code == "000000" ? "111111" : "000000", "carol-pw"), 403);
    EXPECT_EQ(m_client->Register("carol", code, "carol-pw"), 0);
    EXPECT_EQ(m_service.PendingCode("carol"), "");
    // 409 and not 403: that the account exists now is reported ahead of the used-up code.
    EXPECT_EQ(m_client->Register("carol", code, "again"), 409);
    // The login also shows that the refused second registration did not change the password to
    // "again".
    EXPECT_TRUE(Devices(Token("carol", "carol-pw")).empty());
}

TEST_F(CloudServiceTest, PasswordResetReplacesThePasswordAndEndsSessions)
{
    // Kept from before the reset, to show at the end that the old session is over.
    const std::string before = Token("alice", "alice-pw");
    EXPECT_EQ(m_client->RequestResetCode("nobody"), 404);
    ASSERT_EQ(m_client->RequestResetCode("alice"), 0);
    const std::string code = m_service.PendingCode("alice");
    EXPECT_EQ(m_client->ResetPassword("alice", "wrong", "new-pw"), 403);
    ASSERT_EQ(m_client->ResetPassword("alice", code, "new-pw"), 0);

    std::string token;
    EXPECT_EQ(m_client->Login("alice", "alice-pw", &token), 401);
    EXPECT_EQ(m_client->Login("alice", "new-pw", &token), 0);
    int total = 0;
    std::vector<CloudListEntry> entries;
    EXPECT_EQ(m_client->List(before, "0", 0, 10, &total, &entries), 401);
}

// The steps share one session and build on each other, so their order matters: "add twice" needs
// the first add, and DANA-1 must be shared before it is deleted.
TEST_F(CloudServiceTest, DevicesAreAddedEditedSharedAndDeleted)
{
    const std::string alice = Token("alice", "alice-pw");
    struct Step {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; client and token
        // come in as arguments.
        int (*run)(CCloudClient&, const std::string&);
        int expected;
    } steps[] = {
        {"add", [](CCloudClient& c, const std::string& t) { return c.AddDevice(t, "DANA-2", "Porch"); }, 0},
        {"add twice", [](CCloudClient& c, const std::string& t) { return c.AddDevice(t, "DANA-2", "Porch"); }, 409},
        {"edit", [](CCloudClient& c, const std::string& t) { return c.EditDevice(t, "DANA-2", "Back porch"); }, 0},
        {"edit unknown", [](CCloudClient& c, const std::string& t) { return c.EditDevice(t, "NOPE", "x"); }, 404},
        {"share", [](CCloudClient& c, const std::string& t) { return c.ShareDevice(t, "DANA-1", "bob", "", 1); }, 0},
        {"share to nobody", [](CCloudClient& c, const std::string& t) { return c.ShareDevice(t, "DANA-1", "zed", "", 1); }, 404},
        {"delete", [](CCloudClient& c, const std::string& t) { return c.DeleteDevice(t, "DANA-1"); }, 0},
        {"delete again", [](CCloudClient& c, const std::string& t) { return c.DeleteDevice(t, "DANA-1"); }, 404},
        {"no session", [](CCloudClient& c, const std::string&) { return c.AddDevice("bad-token", "DANA-2", "x"); }, 401},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.run(*m_client, alice), step.expected) << step.what;

    const std::vector<CloudListEntry> mine = Devices(alice);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].id, "DANA-2");
    EXPECT_EQ(mine[0].name, "Back porch");
    // AddDevice was given only an id and a name; the password comes from the identity set in
    // SetUp.
    EXPECT_EQ(mine[0].password, "pw2");
    const std::vector<CloudListEntry> shared = Devices(Token("bob", "bob-pw"));
    ASSERT_EQ(shared.size(), 1u);
    // Bob keeps the shared device although alice has deleted hers since.
    EXPECT_EQ(shared[0].id, "DANA-1");

    EXPECT_EQ(m_client->Logout(alice), 0);
    EXPECT_EQ(m_client->AddDevice(alice, "DANA-1", "x"), 401);
}

TEST_F(CloudServiceTest, RequestsWithWrongFieldsAreRefused)
{
    const std::string alice = Token("alice", "alice-pw");
    int total = 0;
    std::vector<CloudListEntry> entries;
    // Page -1, page size 0 and page size 5000 lie outside what AnswerList accepts, while token and
    // key are good, so the numbers alone cause the 400.
    EXPECT_EQ(m_client->List(alice, "0", -1, 10, &total, &entries), 400);
    EXPECT_EQ(m_client->List(alice, "0", 0, 0, &total, &entries), 400);
    EXPECT_EQ(m_client->List(alice, "0", 0, 5000, &total, &entries), 400);
    m_service.SetAccounts({});   // the account is gone, and its session with it
    EXPECT_EQ(m_client->List(alice, "0", 0, 10, &total, &entries), 401);
}
}  // namespace
