// Danale, Ali and own-cloud accounts through the staged library, against the simulator's account
// services.

#include "kxsdk/COwnCloud.h"
#include "kxsdk/tests/DevsimFixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>


// Gives each test its own settings file that points the library at the simulator's own-cloud
// service. The simulator itself is shared by the whole suite, so accounts and devices changed by
// one test stay changed for the next.
class DevsimCloudTest : public DevsimTest {
protected:
    void SetUp() override
    {
        DevsimTest::SetUp();
        const int port = s_devsim->CloudPort();
        ASSERT_GT(port, 0);
        char pattern[] = "/tmp/kxsdk-ini-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        m_ini = pattern;
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before the library can read it.
        std::ofstream(m_ini) << "[Cloud]\nHost=127.0.0.1:" << port << "\nAppKey=0123456789abcdef\n"
                             << "ClientToken=test-token-000000000001\n";
        setenv("RURIVI_KXSDK_INI", m_ini.c_str(), 1);
    }
    void TearDown() override
    {
        // The own-cloud session is ended while the library is still initialised; the base class
        // releases it last.
        Kx().KVXN_Importend();
        unsetenv("RURIVI_KXSDK_INI");
        std::remove(m_ini.c_str());
        DevsimTest::TearDown();
    }

    // Fetches one page of the list under `key`. A failed call and a page past the end both come
    // back empty, so callers have to look at `ok` to tell them apart.
    std::vector<kxsdk::CloudDeviceInfo> Page(const char* key, uint32_t index, uint32_t size, bool* ok)
    {
        std::vector<kxsdk::CloudDeviceInfo> devices(size);
        // Starts at a value no list can have, and is used as a size only after the call has
        // reported success.
        int32_t count = -7;
        *ok = Kx().KVXN_GetKXDevList(key, index, size, devices.data(), &count);
        devices.resize(*ok ? size_t(count) : 0);
        return devices;
    }

    // The code the account service sent the account, as the simulator shows it.
    std::string IssuedCode(const std::string& account) const
    {
        const std::vector<std::string> answer = s_devsim->Control("code " + account);
        // Cuts off the three characters of "OK ", so "OK 4711" gives "4711"; any other answer
        // gives an empty string, which the account calls then receive as the code.
        return !answer.empty() && answer[0].rfind("OK ", 0) == 0 ? answer[0].substr(3) : std::string();
    }

    std::string m_ini;
};

// The steps build on each other: a successful login comes before the device lists, and a device is
// added before it is renamed and removed. Logins return 1 on success and put the reason for a
// failure in `code`; the other account calls return 0 on success and the reason otherwise.
TEST_F(DevsimCloudTest, DanaleAndAliAccountsWithTheirErrors)
{
    struct Login {
        // Both login calls have the same signature, so one table can hold them as function
        // pointers.
        decltype(Kx().KVXN_LoginUser) call;
        const char* account;
        const char* password;
        int64_t result;
        int code;
    };
    const Login logins[] = {
        {Kx().KVXN_LoginUser, "dana", "wrong", 0, 2},   {Kx().KVXN_LoginUser, "nobody", "x", 0, 1},
        {Kx().KVXN_LoginAliUser, "ali", "nope", 0, 2},  {Kx().KVXN_LoginUser, "dana", "dana-pw", 1, 0},
        {Kx().KVXN_LoginAliUser, "ali", "ali-pw", 1, 0},
    };
    for (const Login& l : logins) {
        // The start value shows that the code is written on success too, where 0 is expected.
        int code = -99;
        EXPECT_EQ(l.call(l.account, l.password, &code), l.result) << l.account << "/" << l.password;
        EXPECT_EQ(code, l.code) << l.account << "/" << l.password;
    }
    std::vector<NET_SDK_DANA_DEVICE> dana(40);
    ASSERT_EQ(Kx().KVXN_GetDeviceList(dana.data(), 0, 40), 1);
    EXPECT_STREQ(dana[0].cloudId, "P2P-1");
    EXPECT_STREQ(dana[0].name, "Front");
    std::vector<NET_SDK_ALI_DEVICE> ali(NET_SDK_ALI_MAX_DEVICES);
    ASSERT_EQ(Kx().KVXN_GetAliDeviceList(ali.data()), 1);
    EXPECT_STREQ(ali[0].cloudId, "P2P-2");

    EXPECT_EQ(Kx().KVXN_AddDevice(const_cast<char*>("P2P-9"), const_cast<char*>("Side")), 0);
    EXPECT_EQ(Kx().KVXN_AddDevice(const_cast<char*>("P2P-9"), const_cast<char*>("Side")), 3) << "listed already";
    ASSERT_EQ(Kx().KVXN_GetDeviceList(dana.data(), 0, 40), 2);
    EXPECT_EQ(Kx().KVXN_DeviceEdit(const_cast<char*>("P2P-9"), const_cast<char*>("Garden")), 0);
    EXPECT_EQ(Kx().KVXN_DecDevice(const_cast<char*>("P2P-9")), 0);
    EXPECT_NE(Kx().KVXN_DecDevice(const_cast<char*>("P2P-9")), 0) << "removed already";
    // Registration and password reset of a new account, with the codes the service sent.
    EXPECT_EQ(Kx().KVXN_Registered("dana"), 3) << "the account exists";
    EXPECT_EQ(Kx().KVXN_Registered("fresh@example.com"), 0);
    // A wrong code gives 5 and leaves the registration pending, since the right one still works in
    // the next call.
    EXPECT_EQ(Kx().KVXN_UserRegCheck("fresh@example.com", "not-the-code", "first-pw"), 5);
    EXPECT_EQ(Kx().KVXN_UserRegCheck("fresh@example.com", IssuedCode("fresh@example.com").c_str(), "first-pw"), 0);
    // The account exists by now, so the answer is 3 as for "dana" above, not the 5 of a wrong
    // code.
    EXPECT_EQ(Kx().KVXN_UserRegCheck("fresh@example.com", "123456", "first-pw"), 3);
    EXPECT_EQ(Kx().KVXN_ForgetPwd("nobody"), 1);
    EXPECT_EQ(Kx().KVXN_ForgetPwd("fresh@example.com"), 0);
    EXPECT_EQ(Kx().KVXN_ForgetPwdCheck("fresh@example.com", IssuedCode("fresh@example.com").c_str(), "second-pw"), 0);
    int code = -99;
    // After the reset the old password has to be refused, or the new one would only have been
    // added to it.
    EXPECT_EQ(Kx().KVXN_LoginUser("fresh@example.com", "first-pw", &code), 0);
    EXPECT_EQ(Kx().KVXN_LoginUser("fresh@example.com", "second-pw", &code), 1);
}

// Key "0" lists the top level and the name of a group lists what is inside it, so "Site" leads to
// the device that the top level does not show.
TEST_F(DevsimCloudTest, OwnCloudLoginPagesAndLogout)
{
    bool ok = false;
    EXPECT_TRUE(Page("0", 0, 40, &ok).empty());
    EXPECT_FALSE(ok) << "no login yet";
    EXPECT_FALSE(Kx().KVXN_LoginKXUser("owner@example.com", "wrong"));
    ASSERT_TRUE(Kx().KVXN_LoginKXUser("owner@example.com", "cloud-pw")) << "a failed login keeps the service";

    const std::vector<kxsdk::CloudDeviceInfo> top = Page("0", 0, 40, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(top.size(), 2u);   // the group first, then the device
    EXPECT_STREQ(top[0].name, "Site");
    EXPECT_EQ(top[0].kind, 0u);
    EXPECT_STREQ(top[1].name, "Camera");
    EXPECT_EQ(top[1].kind, 1u);
    EXPECT_STREQ(top[1].cloudId, "P2P-IPC");
    EXPECT_STREQ(top[1].userName, "admin");
    EXPECT_STREQ(top[1].password, "pass2");

    // One entry a page: the last page is short, a page past the end is empty.
    EXPECT_EQ(Page("0", 0, 1, &ok).size(), 1u);
    const std::vector<kxsdk::CloudDeviceInfo> second = Page("0", 1, 1, &ok);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_STREQ(second[0].name, "Camera");
    EXPECT_TRUE(Page("0", 2, 1, &ok).empty());
    // Reading past the end is an empty page and not an error, so a client can page on until
    // nothing comes back.
    EXPECT_TRUE(ok);

    const std::vector<kxsdk::CloudDeviceInfo> group = Page("Site", 0, 40, &ok);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_STREQ(group[0].cloudId, "P2P-DVR");

    EXPECT_TRUE(Kx().KVXN_Importend());
    EXPECT_TRUE(Page("0", 0, 40, &ok).empty());
    EXPECT_FALSE(ok) << "logged out";
}

TEST_F(DevsimCloudTest, UnreachableOwnCloudFailsTheLogin)
{
    // Overwrites the file written in SetUp with a port where nothing listens. The credentials are
    // good, so the login can fail only if the library reads the host from the file as it stands
    // now.
    std::ofstream(m_ini) << "[Cloud]\nHost=127.0.0.1:" << CDevSimProcess::FreePort() << "\n";
    EXPECT_FALSE(Kx().KVXN_LoginKXUser("owner@example.com", "cloud-pw"));
}
