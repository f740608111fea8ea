// LAN search, network settings over the LAN, time sync, device events and the switches, through the
// staged library against the simulator.

#include "kxsdk/tests/DevsimFixture.h"
#include "kxsdk/SdkTimeRoutines.h"
#include "store/SearchDeviceInfo.h"
#include "testsupport/TempFolder.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// Keeps each callback with its own copy of the states, in order of arrival. The lock covers calls,
// which the test reads while the callback may be adding to it.
struct EventLog {
    std::mutex lock;
    struct Call {
        int64_t login;
        uint32_t type;
        std::array<uint8_t, 32> states;
        uint32_t length;
        uint64_t user;
    };
    std::vector<Call> calls;
};

// The states are one byte per channel. 32 bytes are copied whatever the length says, so the
// pointer has to reach that far; the test checks that the length is 32.
int OnEvent(int64_t login, uint32_t type, const void* states, uint32_t length, uint64_t user)
{
    auto* log = reinterpret_cast<EventLog*>(user);
    EventLog::Call call{login, type, {}, length, user};
    std::memcpy(call.states.data(), states, 32);
    std::lock_guard<std::mutex> guard(log->lock);
    log->calls.push_back(call);
    return 0;
}

// The port tells the simulated devices apart, as they share one address. Only the first count
// entries were filled by the search. The result points into the vector and holds as long as that
// is neither resized nor destroyed.
const SEARCH_DEVICE_INFO* FindByPort(const std::vector<SEARCH_DEVICE_INFO>& entries, uint32_t count, uint16_t port)
{
    for (uint32_t n = 0; n < count; ++n)
        if (entries[n].Port == port)
            return &entries[n];
    return nullptr;
}

}  // namespace

using DevsimServiceTest = DevsimTest;

TEST_F(DevsimServiceTest, EventReportsBecomePerChannelStates)
{
    EventLog log;
    // The callback is set before the login and gets the address of a local log, so it is taken
    // back at the end of the test, before the log goes away.
    Kx().Kvxn_SetMessageCallback(0, reinterpret_cast<void*>(&OnEvent), reinterpret_cast<uint64_t>(&log));
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    // One alarm to raise and the callback it should cause. Channels missing from bytes are
    // expected to be 0.
    struct Report {
        int channel;
        int code;
        int state;
        uint32_t type;
        std::vector<std::pair<int, uint8_t>> bytes;   // channel -> byte, after the report
    };
    // The states add up per type, so each row lists what is left from the rows before it. The
    // third report clears channel 3 and still shows channel 5 from the second. Type 19 has states
    // of its own: code 53 sets channel 2 to 2, then code 52 sets channel 1 to 1 and channel 2
    // stays.
    const Report reports[] = {
        {3, 1, 0, 0, {{3, 1}}},
        {5, 1, 0, 0, {{3, 1}, {5, 1}}},
        {3, 2, 1, 0, {{3, 0}, {5, 1}}},   // event 2 is the same type as event 1
        {2, 53, 0, 19, {{2, 2}}},
        {1, 52, 0, 19, {{1, 1}, {2, 2}}},
        {0, 4, 0, 1, {{0, 1}}},
    };
    size_t expected = 0;
    for (const Report& r : reports) {
        const std::string command =
            "alarm dvr " + std::to_string(r.channel) + " " + std::to_string(r.code) + " " + std::to_string(r.state);
        ASSERT_EQ(s_devsim->Control(command).at(0).rfind("OK", 0), 0u) << command;
        ++expected;
        // Waiting after each report makes the last entry of the log the answer to this one.
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> guard(log.lock);
            return log.calls.size() >= expected;
        })) << command;
        std::lock_guard<std::mutex> guard(log.lock);
        const EventLog::Call& call = log.calls.back();
        EXPECT_EQ(call.login, login);
        EXPECT_EQ(call.type, r.type) << command;
        EXPECT_EQ(call.length, 32u);
        std::array<uint8_t, 32> want{};
        for (const auto& b : r.bytes)
            want[size_t(b.first)] = b.second;
        EXPECT_EQ(call.states, want) << command;
    }
    // Passer-by notices and unknown codes call nothing.
    for (const char* command : {"alarm dvr 0 45 0", "alarm dvr 0 99 0"})
        s_devsim->Control(command);
    // A call that must not come cannot be waited for, so a known alarm follows the two ignored
    // ones. If exactly one more call is there once it has arrived, the others raised none ahead of
    // it.
    ASSERT_EQ(s_devsim->Control("alarm dvr 1 4 0").at(0).rfind("OK", 0), 0u);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(log.lock);
        return log.calls.size() > expected;
    }));
    {
        std::lock_guard<std::mutex> guard(log.lock);
        EXPECT_EQ(log.calls.size(), expected + 1);
        EXPECT_EQ(log.calls.back().type, 1u);
    }
    Kx().Kvxn_SetMessageCallback(0, nullptr, 0);
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimServiceTest, LanSearchAnswersAndNetworkSettingsOverTheLan)
{
    // The library is started again with 7, the number that the search results then show as DevFac.
    Kx().Kvxn_UnInitSDK();
    ASSERT_TRUE(Kx().Kvxn_InitSDK(7));
    std::vector<SEARCH_DEVICE_INFO> entries(100);
    uint32_t count = 0;
    ASSERT_TRUE(Kx().Kvxn_SearchDevice(entries.data(), &count, 2000));
    ASSERT_GE(count, 2u);
    const SEARCH_DEVICE_INFO* dvr = FindByPort(entries, count, s_dvrPort);
    const SEARCH_DEVICE_INFO* ipc = FindByPort(entries, count, s_ipcPort);
    ASSERT_NE(dvr, nullptr);
    ASSERT_NE(ipc, nullptr);
    EXPECT_STREQ(dvr->Adress, "127.0.0.1");
    EXPECT_STREQ(dvr->DevName, "127.0.0.1");
    EXPECT_STREQ(dvr->UserName, "admin");
    EXPECT_STREQ(dvr->MAC, "SN-dvr");
    EXPECT_EQ(dvr->DevType, 1);   // DVR
    EXPECT_EQ(ipc->DevType, 2);   // IPC
    EXPECT_EQ(dvr->DevFac, 7);

    // New settings for the recorder, found by its identification text; the next search shows them.
    VG_CONFIG_NET_COMMON settings;
    // The block is copied whole, so everything but the changed byte goes back as the device
    // reported it, including the text that identifies it.
    std::memcpy(&settings, &dvr->NetConfig, sizeof settings);
    auto* bytes = reinterpret_cast<uint8_t*>(&settings);
    // The exclusive or gives a different byte whatever was there: 0x00 becomes 0x5A and 0x5A
    // becomes 0x00. The next search can therefore not match by chance.
    bytes[4] ^= 0x5A;
    EXPECT_GT(Kx().KVXN_SetConfigOverNet(5, uint32_t(-1), &settings, sizeof settings, 10000), 0);
    // A second vector, because dvr and ipc still point into the first.
    std::vector<SEARCH_DEVICE_INFO> again(100);
    ASSERT_TRUE(Kx().Kvxn_SearchDevice(again.data(), &count, 2000));
    const SEARCH_DEVICE_INFO* changed = FindByPort(again, count, s_dvrPort);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&changed->NetConfig)[4], bytes[4]);
}

TEST_F(DevsimServiceTest, TimeSyncIsReadBack)
{
    int32_t error = 0;
    const int64_t login = Login(s_ipcPort, "pass2", &error);
    ASSERT_NE(login, 0);
    NetSdkDirect net;
    // A connection past the staged library sets the old time and reads the new one, so the result
    // does not rest on the code under test.
    const int64_t direct = net.Login(s_ipcPort, "pass2");
    ASSERT_NE(direct, 0);
    // A time in 2020 is put on the device first; a sync that did nothing would leave it years off
    // and fail the check below.
    SDK_FILE_TIME old{2020, 1, 2, 0, 3, 4, 5, 0};
    ASSERT_GT(net.setConfig(direct, 45, -1, &old, sizeof old, 3000), 0);

    ASSERT_TRUE(Kx().Kvxn_SynDeviceTime(login));
    SDK_FILE_TIME read{};
    int returned = 0;
    ASSERT_GT(net.getConfig(direct, 45, -1, &read, sizeof read, &returned, 3000), 0);
    // Ten seconds allow for the way between setting and reading. Both times are turned into double
    // first, so a device clock that is ahead or behind gives a proper difference.
    EXPECT_LE(std::abs(double(kxsdk::SdkFileTimeToTime(read)) - double(std::time(nullptr))), 10.0);
    net.logout(direct);
    Kx().Kvxn_Logout(login);
    EXPECT_FALSE(Kx().Kvxn_SynDeviceTime(login)) << "a closed login";
}

TEST_F(DevsimServiceTest, RecordingAndAudioSwitches)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    EXPECT_TRUE(Kx().KVXN_StartDVRRecord(login, 1, 1));
    EXPECT_TRUE(Kx().KVXN_StopDVRRecord(login, 1));
    EXPECT_FALSE(Kx().KVXN_StartDVRRecord(0x5555, 1, 1));
    const int64_t stream = Kx().Kvxn_StartRealPlay(login, 0, 1, 0, 0, nullptr, 0, &error);
    ASSERT_NE(stream, 0);
    // The 1 stands for success and not for the state, as switching off returns it too. For a
    // stopped stream the answer is 0.
    EXPECT_EQ(Kx().KVXN_AudioEnableSend(stream, 1), 1);
    EXPECT_EQ(Kx().KVXN_AudioEnableSend(stream, 0), 1);
    Kx().Kvxn_StopRealPlay(stream, 0, 0);
    EXPECT_EQ(Kx().KVXN_AudioEnableSend(stream, 1), 0);
    Kx().Kvxn_Logout(login);
}

namespace {

// The last progress reported. Position and total start at -1 so that a wait can tell that no
// report has come yet.
struct UpgradeProgress {
    std::mutex lock;
    int position = -1;
    int total = -1;
    int64_t upgrade = 0;
};

// Keeps the newest report and overwrites the one before. The user pointer has to stay valid as
// long as the upgrade can report.
void OnUpgradeProgress(int64_t, int64_t upgrade, int position, int total, void* user)
{
    auto* progress = static_cast<UpgradeProgress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    progress->position = position;
    progress->total = total;
    progress->upgrade = upgrade;
}

}  // namespace

TEST_F(DevsimServiceTest, FirmwareUpgradeReportsProgressToTheEnd)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    char pattern[] = "/tmp/kxsdk-firmware-XXXXXX";
    // mkstemp creates the file and writes its final name into pattern, which serves as the path
    // from here on.
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    const std::vector<uint8_t> image(300 * 1024, 0x5A);
    ASSERT_EQ(write(fd, image.data(), image.size()), ssize_t(image.size()));
    close(fd);

    UpgradeProgress progress;
    const int64_t upgrade = Kx().KVXN_Upgrade(login, pattern, 0, reinterpret_cast<void*>(&OnUpgradeProgress),
                                              reinterpret_cast<uint64_t>(&progress));
    ASSERT_NE(upgrade, 0);
    // The total has to be positive first: before any report both values are -1, and -1 >= -1 alone
    // would end the wait at once.
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> guard(progress.lock);
        return progress.total > 0 && progress.position >= progress.total;
    }));
    {
        std::lock_guard<std::mutex> guard(progress.lock);
        // The callback names the upgrade by the same handle that KVXN_Upgrade returned.
        EXPECT_EQ(progress.upgrade, upgrade);
    }
    // Removed before the next step, whose path starts with this name. However that path is cut,
    // there is no file for it to find.
    std::remove(pattern);

    // A path longer than the buffer is cut safely and fails as a missing file.
    const std::string longPath = std::string(pattern) + "/" + std::string(300, 'x');
    EXPECT_EQ(Kx().KVXN_Upgrade(login, longPath.c_str(), 0, nullptr, 0), 0);

    // The vendor server has nothing newer; a server upgrade still starts with the information.
    std::vector<uint8_t> info(NET_SDK_UPGRADE_INFO_BYTES, 0);
    // False means that no newer firmware is offered. The same info buffer then goes on to the
    // server upgrade.
    EXPECT_FALSE(Kx().KVXN_CheckUpgradeFromServer(login, info.data(), 5000));
    EXPECT_TRUE(Kx().KVXN_StartUpgradeFromServer(login, info.data(), reinterpret_cast<void*>(&OnUpgradeProgress),
                                                 reinterpret_cast<uint64_t>(&progress)));

    NET_SDK_MOUSE mouse{1, 0, 100, 50, 0};
    EXPECT_EQ(Kx().KVXN_MouseClick(login, &mouse), 1);
    Kx().Kvxn_Logout(login);
    EXPECT_EQ(Kx().KVXN_MouseClick(login, &mouse), 0);
}

TEST_F(DevsimServiceTest, FirmwareFilesUpgradeByTheirOwnNames)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    TempFolder folder;
    // A plain ASCII name and two with UTF-8 bytes beyond ASCII. Each has to reach the file system
    // unchanged, or the upgrade does not find its file.
    for (const char* name : {"firmware-v2.bin", "\xE5\x9B\xBA\xE4\xBB\xB6-v2.bin", "Firmware-caf\xC3\xA9.bin"}) {
        const std::string path = folder.File(name);
        TempFolder::Write(path, std::string(64 * 1024, '\x5A'));
        UpgradeProgress progress;
        const int64_t upgrade = Kx().KVXN_Upgrade(login, path.c_str(), 0, reinterpret_cast<void*>(&OnUpgradeProgress),
                                                  reinterpret_cast<uint64_t>(&progress));
        ASSERT_NE(upgrade, 0) << name << ": the file was not found";
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard<std::mutex> guard(progress.lock);
            // Comparing the handle as well keeps a report from another upgrade from ending this
            // wait.
            return progress.upgrade == upgrade && progress.total > 0 && progress.position >= progress.total;
        })) << name;
    }
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimServiceTest, UserAccountWritesAreReadBackInTheDeviceCodePage)
{
    int32_t error = 0;
    const int64_t login = Login(s_dvrPort, "pass1", &error);
    ASSERT_NE(login, 0);
    // The whole record is zero before the two texts go in at their offsets, so each text is
    // terminated by the zeros after it.
    std::vector<uint8_t> account(8336, 0);
    std::memcpy(account.data() + 8196, "\xE4\xB8\xAD-op", 6);   // UTF-8 from the client
    std::memcpy(account.data() + 8228, "operator", 8);
    // Command 135 of the staged library ends up in the record that the network library reads with
    // command 2, which is where the test looks for it.
    ASSERT_TRUE(Kx().Kvxn_SetDevConfig(login, 135, -1, account.data(), 0, 0));

    NetSdkDirect net;
    const int64_t direct = net.Login(s_dvrPort, "pass1");
    ASSERT_NE(direct, 0);
    // Filled with 0xEE, so bytes that the device did not write cannot pass for text or for its
    // end.
    std::vector<uint8_t> stored(8336, 0xEE);
    int returned = 0;
    ASSERT_GT(net.getConfig(direct, 2, -1, stored.data(), int(stored.size()), &returned, 3000), 0);
    // The first character takes three bytes in UTF-8 and two in the device's code page. The text
    // shrinks from 6 bytes to 5, and "-op" has to follow directly.
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + 8196), "\xD6\xD0-op");
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + 8228), "operator");
    net.logout(direct);
    Kx().Kvxn_Logout(login);
}

TEST_F(DevsimServiceTest, UserAccountTextsTheDevicePageCannotHoldAreRefusedUnwritten)
{
    ASSERT_TRUE(LoginDvrBothWays());
    // Reads a record straight from the device through m_direct. The check inside is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    const auto stored = [&](int deviceCommand, size_t size) {
        std::vector<uint8_t> record(size, 0);
        int returned = 0;
        EXPECT_GT(m_net.getConfig(m_direct, deviceCommand, -1, record.data(), int(size), &returned, 3000), 0);
        return record;
    };
    // The same record under its two command numbers, its size, and the offset of the text put into
    // it. The three emoji and Thai texts are valid UTF-8 without a place in the device's code
    // page; the last one breaks off inside a character.
    const struct {
        uint32_t command;
        int deviceCommand;
        size_t size;
        size_t field;
        const char* text;
    } cases[] = {
        {135, 2, 8336, 8196, "op-\xF0\x9F\x98\x80"},   // an emoji
        {137, 4, 8336, 8260, "\xE0\xB8\x81\xE0\xB8\x82"},   // Thai letters
        {138, 5, 8260, 4, "group-\xF0\x9F\x98\x80"},
        {136, 3, 8368, 0, "old-\xC3("},   // not UTF-8
    };
    for (const auto& c : cases) {
        // The record as it was before the attempt. It is compared as a whole afterwards, so a
        // single changed byte in any field would show.
        const std::vector<uint8_t> before = stored(c.deviceCommand, c.size);
        // Everything but the text is zero, which leaves the text as the reason for the refusal.
        std::vector<uint8_t> record(c.size, 0);
        std::memcpy(record.data() + c.field, c.text, std::strlen(c.text));
        EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, c.command, -1, record.data(), 0, 0)) << "command " << c.command;
        EXPECT_EQ(stored(c.deviceCommand, c.size), before) << "command " << c.command << ": something was written";
    }
}
