/*
 * Checks the configuration read and write exports against a double of the network library,
 * comparing both the caller's bytes and the exact device calls. A test stores device records with
 * SetRecord or forces results through Net(), calls Get, Set or the export itself, then looks at
 * the buffer, the Calls log and LastWrite. Forced results and logged calls stay in force until
 * NetSdkDouble_Reset, so a test resets between cases that must not affect each other. Buffers
 * start with a marker such as 0xEE, which tells bytes left alone from bytes written as zero.
 */
#include "kxsdk/tests/DoubleFixture.h"

#include <algorithm>
#include <cstring>
#include <numeric>

using namespace kxsdk;

namespace {

// The content depends on the index and seed, not on the size, so a shorter pattern is the
// beginning of a longer one with the same seed. The i >> 8 term makes each run of 256 bytes differ
// from the one before: with seed 3, byte 0 is 3 and byte 256 is 4. A copy that is off by 256 bytes
// therefore still fails the comparison.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7 + (i >> 8));
    return bytes;
}

// 64 names of 64 bytes in the device code page.
std::vector<uint8_t> NameList(const std::vector<std::string>& names)
{
    // A name of 64 bytes fills its slot and has no terminator, while a shorter one is followed by
    // zeros. Slot n starts at n * 64, so the 4096 bytes take at most 64 names.
    std::vector<uint8_t> list(4096, 0);
    for (size_t n = 0; n < names.size(); ++n)
        std::memcpy(list.data() + n * 64, names[n].data(), std::min<size_t>(names[n].size(), 64));
    return list;
}

}  // namespace

// Fixture that logs in to the double before each test and wraps the two exports with the arguments
// most tests share. Tests that need another login, selector or variant call the exports directly.
class ConfigTest : public DoubleTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first because the login below already uses the double it
        // prepares. If the login fails, the fatal assertion keeps the test body from running with
        // a handle of 0.
        DoubleTest::SetUp();
        m_login = LoginDirect();
        ASSERT_NE(m_login, 0);
        // Many tests compare the whole call log or expect it to be empty, so the calls made by the
        // login are cleared here. The login handle itself stays usable after a reset.
        Net().NetSdkDouble_Reset();
    }

    // The export takes the channel unsigned, so -1 travels as 4294967295 and is expected to reach
    // the device as -1 again. The argument after the time-out is fixed at 0 here; the event and
    // alarm tests pass it themselves to choose a variant.
    bool Get(uint32_t command, int channel, void* record, uint32_t timeout = 1000, void* condition = nullptr,
             bool raw = false)
    {
        return Kx().Kvxn_GetDevConfig(m_login, command, uint32_t(channel), condition, record, timeout, 0, raw);
    }
    // The selector is fixed at 0, which command 41 takes as "write everything". The network
    // settings test calls the export directly to pass 1.
    bool Set(uint32_t command, int channel, void* record, bool raw = false)
    {
        return Kx().Kvxn_SetDevConfig(m_login, command, channel, record, 0, raw);
    }

    // Zero stands for "not logged in"; SetUp checks against it.
    int64_t m_login = 0;
};

// ---- Dispatch ----

TEST_F(ConfigTest, UnknownCommandsMakeNoDeviceCall)
{
    // 65536 bytes leave room for a large record should a number be taken for a command by mistake,
    // and the 0xAB at both ends would then show the damage.
    std::vector<uint8_t> buffer(1 << 16, 0xAB);
    for (uint32_t command : {0u, 3u, 30u, 60u, 187u, 500u}) {
        EXPECT_FALSE(Get(command, 0, buffer.data())) << "read " << command;
        EXPECT_FALSE(Set(command, 0, buffer.data())) << "write " << command;
    }
    // These commands can be read, as other tests here show, but have no write. The log is not
    // reset between the two loops, so the single check below covers both.
    for (uint32_t command : {1u, 2u, 7u, 31u, 45u, 48u, 54u, 55u, 59u})
        EXPECT_FALSE(Set(command, 0, buffer.data())) << "write " << command;
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(buffer[0], 0xAB);
    EXPECT_EQ(buffer.back(), 0xAB);
}

TEST_F(ConfigTest, RawPathsThroughTheExportsPassTheCommandWithALengthOfZero)
{
    // The exports carry no length: the network library takes 0 as the command's whole record. A raw
    // read succeeds on a positive result only, a raw write too; without a record nothing is sent.
    struct Case {
        int deviceResult;
        bool result;
    };
    // Two different negative codes are tried because a caller testing for "not zero" would take
    // them for success.
    const Case cases[] = {{1, true}, {-5, false}, {-11500, false}};
    uint8_t buffer[64];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceResult);
        Net().NetSdkDouble_SetReadResult(300, c.deviceResult);
        Net().NetSdkDouble_SetWriteResult(301, c.deviceResult);
        EXPECT_EQ(Get(300, 4, buffer, 0, nullptr, true), c.result);
        EXPECT_EQ(Set(301, 2, buffer, true), c.result);
    }
    // A log line gives the library function, the device command, the channel, the byte length and
    // the time-out. Function 10 reads and 11 writes, so the first line is a read of 300 on channel
    // 4 with length 0. The caller's time-out of 0 has become 2000.
    const std::vector<std::string> pair{"10 300 4 0 2000", "11 301 2 0 2000"};
    // Each case adds one read and one write to the log, failed or not, so three cases give six
    // lines. A retry after a failure would make the list longer.
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected.insert(expected.end(), pair.begin(), pair.end());
    EXPECT_EQ(Calls(), expected);
    Net().NetSdkDouble_Reset();
    EXPECT_FALSE(Get(300, 4, nullptr, 0, nullptr, true));
    EXPECT_FALSE(Set(301, 2, nullptr, true));
    EXPECT_TRUE(Calls().empty());
}

// ---- Pass-through records ----

TEST_F(ConfigTest, PassThroughReadsCopyTheirRecord)
{
    struct Case {
        uint32_t command;
        int deviceCommand;
        int callerChannel;
        std::string call;        // expected read
        size_t clientSize;
        size_t deviceOffset;
    };
    // The device channel is a property of the command: caller channel 3 is passed on by some rows
    // and replaced by 0 or -1 in others. Command 48 shows the offset at work: 252 bytes are read,
    // but the client receives the 128 bytes from 60 to 187. Commands 56 and 57 share device
    // command 78 and differ in length.
    const Case cases[] = {
        {7, 92, 3, "10 92 3 520 3000", 520, 0},
        {45, 11, 3, "10 11 0 3204 2000", 3204, 0},
        {46, 84, 3, "10 84 0 3204 2000", 3204, 0},
        {47, 18, 3, "10 18 0 192 1000", 192, 0},
        {48, 9, 3, "10 9 -1 252 1000", 128, 60},
        {54, 9, 3, "10 9 3 252 3000", 252, 0},
        {55, 88, 3, "10 88 3 60 3000", 60, 0},
        {56, 78, 3, "10 78 3 80 1000", 80, 0},
        {57, 78, 3, "10 78 3 24 1000", 24, 0},
        {58, 134, 3, "10 134 3 212 1000", 212, 0},
        {59, 135, 3, "10 135 -1 36 1000", 36, 0},
        {62, 28, 3, "10 28 -1 256 1000", 256, 0},
    };
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        const auto device = Pattern(4096, uint8_t(c.command));
        // A record stored under channel -1000 is answered whichever channel is asked, here 0, 3 or
        // -1. The 4096 bytes are more than any row reads, so bytes copied past the record would be
        // pattern bytes and not zeros.
        SetRecord(c.deviceCommand, -1000, device);
        // The 16 extra bytes catch a copy that runs past the client's record.
        std::vector<uint8_t> client(c.clientSize + 16, 0xEE);
        // The caller asks for 500, a figure none of the expected calls contains: these commands
        // bring their own time-outs.
        ASSERT_TRUE(Get(c.command, c.callerChannel, client.data(), 500)) << "command " << c.command;
        EXPECT_EQ(Calls(10), std::vector<std::string>{c.call}) << "command " << c.command;
        EXPECT_TRUE(std::equal(client.begin(), client.begin() + long(c.clientSize), device.begin() + long(c.deviceOffset)))
            << "command " << c.command;
        EXPECT_EQ(client[c.clientSize], 0xEE) << "command " << c.command << " wrote past its record";

        // No answer, a refused channel, any other failure: false, and the record stays as it was.
        for (int failure : {-10005, -11501, -1, 0}) {
            Net().NetSdkDouble_SetReadResult(c.deviceCommand, failure);
            // The buffer still holds the data of the successful read, so it is refilled; otherwise
            // a failed read that copied the same bytes again would go unnoticed.
            std::fill(client.begin(), client.end(), 0x55);
            EXPECT_FALSE(Get(c.command, c.callerChannel, client.data())) << "command " << c.command << " " << failure;
            EXPECT_TRUE(std::all_of(client.begin(), client.end(), [](uint8_t b) { return b == 0x55; }))
                << "command " << c.command << " " << failure << ": a failed read touched the record";
        }
    }
}

// Commands 43 and 44 keep 64 slots of 60 bytes, 3840 in all. One channel moves one slot, channel
// -1 moves the whole table, and a channel outside the table is refused without a device call.
TEST_F(ConfigTest, SlotRecordsByChannel)
{
    for (const auto& [command, deviceCommand] : {std::pair<uint32_t, int>{43, 21}, {44, 83}}) {
        Net().NetSdkDouble_Reset();
        SetRecord(deviceCommand, -1000, Pattern(3840, 9));
        std::vector<uint8_t> record(3840, 0xEE);
        ASSERT_TRUE(Get(command, 5, record.data()));
        for (size_t i = 0; i < record.size(); ++i) {
            const bool inSixthSlot = i >= 300 && i < 360;
            // Channel 5 owns bytes 300 to 359. The device is asked for 60 bytes and answers with
            // the start of its record, hence the index i - 300. All other bytes must have changed
            // from 0xEE to 0, so a single-channel read clears the rest of the caller's table.
            ASSERT_EQ(record[i] != 0, inSixthSlot && Pattern(3840, 9)[i - 300] != 0) << "byte " << i;
        }
        ASSERT_TRUE(Get(command, -1, record.data()));
        EXPECT_EQ(record, Pattern(3840, 9));
        // There is no slot 64. The log below holds just the two earlier reads, so the refusal
        // happened before the device was asked.
        EXPECT_FALSE(Get(command, 64, record.data()));
        EXPECT_EQ(Calls(10), (std::vector<std::string>{"10 " + std::to_string(deviceCommand) + " 5 60 2000",
                                                        "10 " + std::to_string(deviceCommand) + " -1 3840 2000"}));

        auto client = Pattern(3840, 40);
        EXPECT_TRUE(Set(command, 2, client.data()));
        // Slot 2 starts at 2 * 60 = 120. The write takes the 60 bytes from there, not from the
        // start of the caller's table.
        EXPECT_EQ(LastWrite(deviceCommand), std::vector<uint8_t>(client.begin() + 120, client.begin() + 180));
        EXPECT_TRUE(Set(command, -1, client.data()));
        EXPECT_EQ(LastWrite(deviceCommand), client);
        EXPECT_EQ(Calls(11), (std::vector<std::string>{"11 " + std::to_string(deviceCommand) + " 2 60 2000",
                                                        "11 " + std::to_string(deviceCommand) + " -1 3840 4000"}));
    }
}

// One client record feeds two device commands in a fixed order: the first 32 bytes go to 45 on
// channel -1, then all 192 go to 18 on channel 0.
TEST_F(ConfigTest, ClockWriteSetsBothRecordsAndMayRestart)
{
    auto clock = Pattern(192, 3);
    EXPECT_TRUE(Set(47, 0, clock.data()));
    EXPECT_EQ(Calls(11), (std::vector<std::string>{"11 45 -1 32 2000", "11 18 0 192 2000"}));
    EXPECT_EQ(LastWrite(45), std::vector<uint8_t>(clock.begin(), clock.begin() + 32));
    EXPECT_EQ(LastWrite(18), clock);

    struct Case {
        int writeResult;
        int64_t restartResult;
        bool result;
        int restarts;
    };
    // The results are forced on command 18, the second write. Of these failures only -11401 leads
    // to a restart request through call 36, and the answer to that request becomes the result. The
    // last two rows would get a successful restart, yet return false because it is not asked for.
    const Case cases[] = {{-11401, 1, true, 1}, {-11401, 0, false, 1}, {-11500, 1, false, 0}, {0, 1, false, 0}};
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        Net().NetSdkDouble_SetWriteResult(18, c.writeResult);
        Net().NetSdkDouble_SetResult(36, c.restartResult);
        EXPECT_EQ(Set(47, 0, clock.data()), c.result) << "write result " << c.writeResult;
        EXPECT_EQ(Net().NetSdkDouble_CallCount(36), c.restarts) << "write result " << c.writeResult;
        if (c.restarts)
            EXPECT_EQ(Calls(36), std::vector<std::string>{"36 0 5000"});
    }
}

// The caller's buffer is 256 bytes in every case, while the expected call carries the command's
// own length. Comparing over the length of what was sent shows that the bytes come from the start
// of the caller's record.
TEST_F(ConfigTest, PlainWritesSendNoMoreThanTheirRecord)
{
    struct Case {
        uint32_t command;
        int deviceCommand;
        int channel;
        std::string call;
    };
    const Case cases[] = {
        {56, 78, 4, "11 78 4 80 2000"},   // the 80 bytes that were read, not 5120
        {57, 78, 4, "11 78 4 24 2000"},
        {58, 134, 4, "11 134 4 212 2000"},
        {62, 28, 4, "11 28 -1 256 2000"},
    };
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        auto record = Pattern(256, uint8_t(c.command));
        EXPECT_TRUE(Set(c.command, c.channel, record.data())) << "command " << c.command;
        EXPECT_EQ(Calls(11), std::vector<std::string>{c.call});
        const auto written = LastWrite(c.deviceCommand);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), record.begin())) << "command " << c.command;
        // The code that makes the clock write ask for a restart is an ordinary failure here.
        Net().NetSdkDouble_SetWriteResult(c.deviceCommand, -11401);
        EXPECT_FALSE(Set(c.command, c.channel, record.data())) << "command " << c.command;
        EXPECT_EQ(Net().NetSdkDouble_CallCount(36), 0);   // no restart rule for these
    }
}

// Command 66 keeps one entry per channel in the caller's table and uses the end of the entry to
// report the device's result code. Reads and writes both store a failure there, so a failed write
// changes the caller's record too.
TEST_F(ConfigTest, ChannelEntriesCarryTheStatus)
{
    // An entry is the 4664-byte device record followed by a 4-byte status, so channel 7 starts at
    // 7 * 4668 and its status lies 4664 bytes further on.
    constexpr size_t kEntry = 4668;
    std::vector<uint8_t> entries(kEntry * 64, 0xEE);
    const auto device = Pattern(4664, 21);
    SetRecord(89, 7, device);
    ASSERT_TRUE(Get(66, 7, entries.data()));
    EXPECT_EQ(Calls(10), std::vector<std::string>{"10 89 7 4664 1000"});
    uint8_t* entry = entries.data() + 7 * kEntry;
    EXPECT_EQ(entry[0], device[0]);
    EXPECT_EQ(entry[1], 0xEE);   // padding untouched
    EXPECT_TRUE(std::equal(entry + 4, entry + 4664, device.begin() + 4));
    EXPECT_EQ(entries[6 * kEntry], 0xEE);   // other channels untouched

    // A failed read (the device's buffer stays zero) keeps the entry and only sets its status.
    for (int failure : {-11500, -10005}) {
        // The entry holds the data of the successful read above. Each failure has to leave that
        // data in place while the status takes the code itself, -11500 and then -10005.
        Net().NetSdkDouble_Reset();
        Net().NetSdkDouble_SetReadResult(89, failure);
        EXPECT_FALSE(Get(66, 7, entries.data()));
        EXPECT_TRUE(std::equal(entry + 4, entry + 4664, device.begin() + 4)) << failure;
        EXPECT_EQ(entry[0], device[0]) << failure;
        int32_t status = 0;
        std::memcpy(&status, entry + 4664, 4);
        EXPECT_EQ(status, failure);
    }
    int32_t status = 0;

    // The entry still carries the device's bytes, because the failed reads kept them. The write
    // sends 4664 bytes, so the status word stays behind, and byte 1 goes out as 0 although the
    // entry holds 0xEE there.
    ASSERT_TRUE(Set(66, 7, entries.data()));
    const auto written = LastWrite(89);
    ASSERT_EQ(written.size(), 4664u);
    EXPECT_TRUE(std::equal(written.begin() + 4, written.end(), device.begin() + 4));
    EXPECT_EQ(written[1], 0);   // padding is not sent
    Net().NetSdkDouble_SetWriteResult(89, -3);
    EXPECT_FALSE(Set(66, 7, entries.data()));
    std::memcpy(&status, entry + 4664, 4);
    EXPECT_EQ(status, -3);
    // Unlike commands 43 and 44, this one has no form for the whole table: -1 is refused just like
    // 64.
    EXPECT_FALSE(Get(66, -1, entries.data()));
    EXPECT_FALSE(Set(66, 64, entries.data()));
}

// ---- Device information and status ----

TEST_F(ConfigTest, TalkCapabilitiesNeedNoDevice)
{
    // The record has 273 words, and the marker fill makes sure that the four checked words were
    // really set. Login 0 and the empty log show that the answer comes from the library itself.
    uint32_t caps[273];
    std::memset(caps, 0xEE, sizeof caps);
    EXPECT_TRUE(Kx().Kvxn_GetDevConfig(0, 2, 0, nullptr, caps, 1000, 0, 0));   // even without a login
    EXPECT_EQ(caps[0], 1u);
    EXPECT_EQ(caps[1], 2u);
    EXPECT_EQ(caps[2], 16u);
    EXPECT_EQ(caps[3], 8000u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ConfigTest, DeviceInformationInClientForm)
{
    struct Case {
        int deviceType;
        const char* model;
        int32_t kind;
        int kindResult;
        const char* typeText;
    };
    // How the type text is chosen: type 2 shows its model for kind 20, but "IPC" for kind 5 or
    // when the kind read gives 0. Type 1 without a model shows "NVR". Types 5 and 7 show the model
    // as it stands, even when it is empty.
    const Case cases[] = {
        {2, "X1", 20, 1, "X1"}, {2, "X1", 5, 1, "IPC"},  {2, "X1", 17, 0, "IPC"},
        {1, "", 22, 1, "NVR"},  {5, "M9", 22, 1, "M9"},  {7, "", 5, 1, ""},
    };
    for (const auto& c : cases) {
        Net().NetSdkDouble_Reset();
        NET_SDK_DEVICEINFO info = DeviceInfo(8, 2, c.deviceType);
        std::strcpy(info.modelText, c.model);
        std::strcpy(info.deviceText224, "\xD6\xD0");   // one character of the device page
        SetRecord(17, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&info),
                                              reinterpret_cast<uint8_t*>(&info) + sizeof info));
        // The kind is answered by a library call other than function 10. That is why the check of
        // Calls(10) below expects the information read alone, although two questions were asked.
        SetRecord(-57, -1000, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&c.kind),
                                                   reinterpret_cast<const uint8_t*>(&c.kind) + 4));
        Net().NetSdkDouble_SetReadResult(-57, c.kindResult);
        DeviceInfoClientRecord out;
        std::memset(&out, 0x33, sizeof out);   // what the caller's buffer held before must not show
        ASSERT_TRUE(Get(31, 0, &out, 900));
        EXPECT_STREQ(out.typeText, c.typeText) << "type " << c.deviceType << " kind " << c.kind;
        EXPECT_EQ(Calls(10), std::vector<std::string>{"10 17 0 408 900"});
        // The two bytes of the device page come out as the three UTF-8 bytes of the same
        // character.
        EXPECT_STREQ(out.deviceText224, "\xE4\xB8\xAD");
        EXPECT_STREQ(out.versionText, "V5.2.1");
        EXPECT_STREQ(out.deviceText128, "KX-DVR");
        EXPECT_STREQ(out.buildTime, "2023-07-09 08:05:03");
        EXPECT_EQ(out.alarmInputs, 4);
        EXPECT_EQ(out.alarmOutputs, 2);
        EXPECT_EQ(out.analogChannels, 8);
        EXPECT_EQ(out.digitalChannels, 2);
        EXPECT_EQ(out.value404, 404);
    }
    // Without the information record the whole read fails, and the caller's buffer must keep its
    // fill.
    Net().NetSdkDouble_SetReadResult(17, 0);
    DeviceInfoClientRecord untouched;
    std::memset(&untouched, 0x33, sizeof untouched);
    EXPECT_FALSE(Get(31, 0, &untouched));
    EXPECT_EQ(uint8_t(untouched.typeText[0]), 0x33);
}

// The record is a 4-byte head and 128 items of 160 bytes, 20484 in all. An item holds three texts,
// at 0, 24 and 56, which are converted from the device page; the bytes from 124 on are carried
// over raw.
TEST_F(ConfigTest, QueryListConvertsItsTexts)
{
    std::vector<uint8_t> answer(20484, 0);
    answer[0] = 9;
    std::strcpy(reinterpret_cast<char*>(answer.data()) + 4, "\xD6\xD0");           // item 0, first text
    std::strcpy(reinterpret_cast<char*>(answer.data()) + 4 + 160 + 24, "abc");     // item 1, second text
    answer[4 + 160 * 127 + 124] = 0x77;                                            // raw bytes stay
    // A negative record number feeds the library function of that number: -13 is the answer to the
    // call logged as 13, just as -59 further down answers the one logged as 59.
    SetRecord(-13, -1000, answer);
    std::vector<uint8_t> out(20484, 0xEE);
    uint8_t condition[16] = {};
    EXPECT_FALSE(Get(32, 0, out.data(), 1000, nullptr));   // no condition: no device call
    EXPECT_TRUE(Calls().empty());
    ASSERT_TRUE(Get(32, 0, out.data(), 800, condition));
    EXPECT_EQ(Calls(13), std::vector<std::string>{"13 20484 800"});
    EXPECT_EQ(out[0], 9);
    EXPECT_STREQ(reinterpret_cast<char*>(out.data()) + 4, "\xE4\xB8\xAD");
    EXPECT_STREQ(reinterpret_cast<char*>(out.data()) + 4 + 160 + 24, "abc");
    EXPECT_EQ(out[4 + 160 * 127 + 124], 0x77);

    // The write side of 32 goes through call 36 with 1 and 2000, not with the 0 and 5000 of the
    // restart request in the clock test.
    EXPECT_TRUE(Set(32, 0, out.data()));
    EXPECT_EQ(Calls(36), std::vector<std::string>{"36 1 2000"});
}

// A character of two bytes on the device page takes three in UTF-8, so a text that fits the
// device's field can be too long for the same field at the client. The cut must fall between
// characters and leave room for a terminator.
TEST_F(ConfigTest, QueryListCutsLongTextsAfterWholeCharacters)
{
    const std::string zhong = "\xD6\xD0";             // one character of the device page
    const std::string zhongUtf8 = "\xE4\xB8\xAD";    // the same in UTF-8
    struct Case {
        size_t offset;      // of the text in the item
        size_t fieldSize;
        std::string device;
        std::string expected;
    };
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int n = 0; n < times; ++n)
            out += text;
        return out;
    };
    // The 24-byte field has 23 bytes for text. Twelve characters would need 36; seven take 21 and
    // an eighth would end at 24, so seven remain. With "ab" in front, the 68-byte field keeps 2 +
    // 21 * 3 = 65 bytes, since one more character would need 68 and 67 are available.
    const Case cases[] = {
        {0, 24, repeat(zhong, 12), repeat(zhongUtf8, 7)},           // 36 bytes of UTF-8 for 23
        {24, 32, repeat(zhong, 16), repeat(zhongUtf8, 10)},         // 48 for 31
        {56, 68, repeat(zhong, 34), repeat(zhongUtf8, 22)},         // 102 for 67
        {56, 68, "ab" + repeat(zhong, 33), "ab" + repeat(zhongUtf8, 21)},   // 101 for 67
        {0, 24, repeat(zhong, 7) + "ab", repeat(zhongUtf8, 7) + "ab"},   // exactly fills the field
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> answer(20484, 0);
        // In the first four rows the text fills the device's field completely and leaves no
        // terminator, so the conversion has to stop at the field's size rather than look for a
        // zero.
        std::memcpy(answer.data() + 4 + 160 * 3 + c.offset, c.device.data(), c.device.size());
        SetRecord(-13, -1000, answer);
        std::vector<uint8_t> out(20484, 0xEE);
        uint8_t condition[16] = {};
        ASSERT_TRUE(Get(32, 0, out.data(), 800, condition));
        const char* field = reinterpret_cast<const char*>(out.data()) + 4 + 160 * 3 + c.offset;
        // The length is bounded by the field, so a missing terminator shows as a wrong text
        // instead of a read into the next field.
        EXPECT_EQ(std::string(field, strnlen(field, c.fieldSize)), c.expected) << c.offset << " " << c.device.size();
        EXPECT_TRUE(std::all_of(field + c.expected.size(), field + c.fieldSize, [](char b) { return b == 0; }))
            << "field " << c.offset << " not cleared after the text";
    }
}

// Four status reads with different shapes: one recalculates its values, the others hand over the
// device's bytes. None of them is logged in the same way, so the expected calls differ too.
TEST_F(ConfigTest, StatusRecords)
{
    std::vector<int32_t> rates(82, 0);
    rates[0] = 1000;
    rates[63] = -1000;
    rates[64] = 555;   // beyond the channels
    SetRecord(-45, -1000, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(rates.data()),
                                               reinterpret_cast<uint8_t*>(rates.data()) + 328));
    int32_t pairs[130];
    std::memset(pairs, 0x5A, sizeof pairs);
    // Each of the 64 channels becomes two words, the device's value and a scaled one, so channel
    // 63 lands at 126 and 127. The 65th device value, 555, has no pair, and word 128 keeps its
    // fill.
    ASSERT_TRUE(Get(34, 0, pairs));
    EXPECT_EQ(pairs[0], 1000);
    EXPECT_EQ(pairs[1], 3515);
    EXPECT_EQ(pairs[126], -1000);
    EXPECT_EQ(pairs[127], -3515);   // toward zero
    EXPECT_EQ(pairs[128], 0x5A5A5A5A);

    const auto status = Pattern(9220, 4);
    SetRecord(-59, 6, status);
    std::vector<uint8_t> out(9220, 0);
    ASSERT_TRUE(Get(52, 6, out.data()));
    EXPECT_EQ(out, status);
    // The status call runs with 15000, although the caller's time-out was the helper's default of
    // 1000.
    EXPECT_EQ(Calls(59), std::vector<std::string>{"59 6 15000"});

    const auto kind = Pattern(100, 8);
    SetRecord(-57, -1000, kind);
    std::vector<uint8_t> kindOut(100, 0);
    ASSERT_TRUE(Get(33, 0, kindOut.data()));
    EXPECT_EQ(kindOut, kind);

    const auto record93 = Pattern(1028, 2);
    SetRecord(93, 0, record93);
    std::vector<uint8_t> out93(1028, 0);
    // The device is asked on channel 0 although the caller names 3, and the time-out of 0 is
    // replaced by 2000.
    ASSERT_TRUE(Get(53, 3, out93.data(), 0));
    EXPECT_EQ(out93, record93);
    EXPECT_EQ(Calls(10).back(), "10 93 0 1028 2000");
}

// ---- Channel names and channel records ----

TEST_F(ConfigTest, ChannelNamesInUtf8)
{
    // The third name fills its 64 bytes without a terminator. The client's text holds 63
    // characters and a zero, so its last character is dropped.
    SetRecord(31, -1, NameList({"Gate", "\xD6\xD0\xCE\xC4", std::string(64, 'x')}));
    VG_CHANNELNAME_CFG names;
    std::memset(&names, 0xEE, sizeof names);
    ASSERT_TRUE(Get(1, -1, &names));
    EXPECT_EQ(Calls(10), std::vector<std::string>{"10 31 -1 4096 1000"});
    // Every entry is numbered, including those whose name is empty.
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ(names.entries[n].index, n);
    EXPECT_STREQ(names.entries[0].name, "Gate");
    EXPECT_STREQ(names.entries[1].name, "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(std::string(names.entries[2].name), std::string(63, 'x'));   // read up to 63 characters
    EXPECT_STREQ(names.entries[3].name, "");

    Net().NetSdkDouble_SetReadResult(31, 0);
    EXPECT_FALSE(Get(1, -1, &names));
}

// One client record is put together from five device reads. The two tables of 64 names and
// settings are reduced to the entry of the channel asked, while the records of 92 and 75 and the
// flag belong to the whole device.
TEST_F(ConfigTest, ChannelRecordRead)
{
    auto channelRecord = Pattern(348, 1);
    SetRecord(30, 2, channelRecord);
    SetRecord(31, -1, NameList({"a", "b", "\xD6\xD0"}));
    SetRecord(92, -1, Pattern(520, 5));
    SetRecord(75, -1, Pattern(48, 6));
    // The device's 3 must come out as 1: the client's flag tells zero from non-zero and does not
    // carry the number.
    SetRecord(139, -1, {3, 0, 0, 0});
    ChannelRecordConfig config;
    std::memset(&config, 0, sizeof config);
    ASSERT_TRUE(Get(42, 2, &config, 1000));
    // Of the caller's 1000, the first four reads get 250 each and the flag read gets the full
    // time. The name list is read for all channels, even though one name is wanted.
    EXPECT_EQ(Calls(10), (std::vector<std::string>{"10 30 2 348 250", "10 31 -1 4096 250", "10 92 -1 520 250",
                                                    "10 75 -1 48 250", "10 139 -1 4 1000"}));
    EXPECT_EQ(config.lastChannel, 2);
    const ChannelRecordEntry& entry = config.entries[2];
    EXPECT_EQ(entry.channel, 2);
    EXPECT_STREQ(entry.name, "\xE4\xB8\xAD");
    // The two groups are taken from separate places in the channel record: four words at 232 with
    // a byte at 249, and four words at 260 with a byte at 277.
    EXPECT_EQ(std::memcmp(entry.valuesA, channelRecord.data() + 232, 16), 0);
    EXPECT_EQ(std::memcmp(entry.valuesB, channelRecord.data() + 260, 16), 0);
    EXPECT_EQ(entry.byteA, channelRecord[249]);
    EXPECT_EQ(entry.byteB, channelRecord[277]);
    EXPECT_EQ(std::vector<uint8_t>(config.record92, config.record92 + 520), Pattern(520, 5));
    EXPECT_EQ(std::vector<uint8_t>(config.record75, config.record75 + 48), Pattern(48, 6));
    EXPECT_EQ(config.flag139, 1);

    ChannelRecordConfig outside;
    std::memset(&outside, 0, sizeof outside);
    // Channel 70 has no entry, so the channel's own reads are left out and the result rests on the
    // flag. The zeroed record92 shows that the device-wide records are skipped as well.
    ASSERT_TRUE(Get(42, 70, &outside));   // only the flag
    EXPECT_EQ(outside.flag139, 1);
    EXPECT_EQ(outside.record92[0], 0);
    // The channel record is essential: when its read fails the command fails, though the other
    // reads would still be answered.
    Net().NetSdkDouble_SetReadResult(30, 0);
    EXPECT_FALSE(Get(42, 2, &outside));
}

// The channel record and the name list are read, changed and sent back, because the client knows
// only part of the first and one name of the second. The name ends up in both, in different
// encodings and lengths.
TEST_F(ConfigTest, ChannelRecordWrite)
{
    SetRecord(30, -1000, Pattern(348, 1));
    SetRecord(31, -1, NameList({"a", "b", "c"}));
    // The device type is 0 here, so command 92 is among the writes; the next test uses type 2, for
    // which it is left out.
    const NET_SDK_DEVICEINFO dvr = DeviceInfo(4, 0, 0);
    SetRecord(17, 0, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&dvr),
                                          reinterpret_cast<const uint8_t*>(&dvr) + sizeof dvr));
    ChannelRecordConfig config;
    std::memset(&config, 0, sizeof config);
    config.flag139 = 1;
    ChannelRecordEntry& entry = config.entries[1];
    const std::string longName = "\xE4\xB8\xAD" + std::string(57, 'n');   // 60 bytes of UTF-8
    std::memcpy(entry.name, longName.data(), longName.size());
    entry.valuesA[0] = 11;
    entry.valuesB[3] = 44;
    entry.byteA = 5;
    entry.byteB = 6;
    std::memset(config.record92, 0x92, sizeof config.record92);
    std::memset(config.record75, 0x75, sizeof config.record75);

    ASSERT_TRUE(Set(42, 1, &config));
    // The write also fills in a field of the caller's record, which was zero before.
    EXPECT_EQ(config.channelCount, 64);
    // The order matters when a step fails: the channel record goes first, the name list comes
    // after 75 and 92, and the flag is last.
    EXPECT_EQ(Calls(11), (std::vector<std::string>{"11 30 1 348 2000", "11 75 -1 48 1000", "11 92 -1 520 1000",
                                                    "11 31 -1 4096 1000", "11 139 -1 4 1000"}));
    const auto record30 = LastWrite(30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record30.data()) + 280), longName);   // whole, UTF-8
    int32_t value = 0;
    std::memcpy(&value, record30.data() + 232, 4);
    EXPECT_EQ(value, 11);
    std::memcpy(&value, record30.data() + 272, 4);
    EXPECT_EQ(value, 44);
    EXPECT_EQ(record30[249], 5);
    EXPECT_EQ(record30[277], 6);
    const auto list = LastWrite(31);
    // Channel 1's slot starts at 64. On the device page the name is 2 + 57 = 59 bytes; cut to 45
    // it keeps the double-byte character and 43 letters. The neighbouring slot must still read
    // "a", since the whole list is rewritten.
    const std::string stored(reinterpret_cast<const char*>(list.data()) + 64);
    EXPECT_EQ(stored, "\xD6\xD0" + std::string(43, 'n'));   // device page, cut to 45 bytes
    EXPECT_STREQ(reinterpret_cast<const char*>(list.data()), "a");
    EXPECT_EQ(LastWrite(139), (std::vector<uint8_t>{1, 0, 0, 0}));
}

// Covers which parts of the command are left out, which result decides, and what has to be checked
// before the first write. The last point matters because the command is several writes in a row,
// and one already sent is not taken back by a later refusal.
TEST_F(ConfigTest, ChannelRecordWriteRules)
{
    SetRecord(30, -1000, Pattern(348, 1));
    ChannelRecordConfig config;
    std::memset(&config, 0, sizeof config);
    std::strcpy(config.entries[0].name, "cam");

    // An IPC never gets device command 92.
    const NET_SDK_DEVICEINFO ipc = DeviceInfo(1, 0, 2);
    SetRecord(17, 0, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&ipc),
                                          reinterpret_cast<const uint8_t*>(&ipc) + sizeof ipc));
    EXPECT_TRUE(Set(42, 0, &config));
    EXPECT_TRUE(LastWrite(92).empty());

    // Outside 0..63 only the name list and the flag are written; the list's result counts.
    Net().NetSdkDouble_Reset();
    SetRecord(30, -1000, Pattern(348, 1));
    // The list write fails and the flag is written all the same, as the log shows; the result is
    // still the list's.
    Net().NetSdkDouble_SetWriteResult(31, 0);
    EXPECT_FALSE(Set(42, 70, &config));
    EXPECT_EQ(Calls(11), (std::vector<std::string>{"11 31 -1 4096 1000", "11 139 -1 4 1000"}));

    // 92 answered with -11401: one restart request, whose success carries the write.
    Net().NetSdkDouble_Reset();
    SetRecord(30, -1000, Pattern(348, 1));
    Net().NetSdkDouble_SetWriteResult(92, -11401);
    // The list write is made to fail as well, so the true result can come only from the restart.
    // The reset has also dropped the IPC information stored above, without which 92 would not be
    // sent at all.
    Net().NetSdkDouble_SetWriteResult(31, 0);
    EXPECT_TRUE(Set(42, 0, &config));
    EXPECT_EQ(Calls(36), std::vector<std::string>{"36 0 5000"});

    // A name that is not UTF-8 is refused before anything is written.
    Net().NetSdkDouble_Reset();
    SetRecord(30, -1000, Pattern(348, 1));
    std::strcpy(config.entries[0].name, "bad\xFF");
    EXPECT_FALSE(Set(42, 0, &config));
    EXPECT_TRUE(Calls(11).empty());

    // Nor is a name the device page cannot hold: it would be stored as an empty name.
    for (const char* name : {"Cam \xF0\x9F\x98\x80", "\xC3\x85sa"}) {
        Net().NetSdkDouble_Reset();
        SetRecord(30, -1000, Pattern(348, 1));
        // Both names are valid UTF-8, so they pass the encoding check of the previous case and are
        // refused at the conversion to the device page. The first has an emoji, the second a
        // letter the page lacks.
        std::strcpy(config.entries[0].name, name);
        EXPECT_FALSE(Set(42, 0, &config)) << name;
        EXPECT_TRUE(Calls(11).empty()) << name;
    }

    // The channel record must be readable.
    Net().NetSdkDouble_Reset();
    // The client does not hold the whole channel record, so without the device's copy there is
    // nothing complete to send.
    Net().NetSdkDouble_SetReadResult(30, 0);
    std::strcpy(config.entries[0].name, "cam");
    EXPECT_FALSE(Set(42, 0, &config));
    EXPECT_TRUE(Calls(11).empty());
}

// The name list is shared by all channels and is written as a whole, so changing one name depends
// on having read the others.
TEST_F(ConfigTest, ChannelRecordWriteNeedsTheNameListItRewrites)
{
    ChannelRecordConfig config;
    std::memset(&config, 0, sizeof config);
    std::strcpy(config.entries[1].name, "cam");
    // A list read that times out (or fails otherwise) leaves nothing to write back: writing the
    // zeroed list would erase every other channel's name on the device.
    for (int failure : {-10005, 0}) {
        Net().NetSdkDouble_Reset();
        SetRecord(30, -1000, Pattern(348, 1));
        Net().NetSdkDouble_SetReadResult(31, failure);
        // The channel record itself is readable here, yet it is not written either: the list must
        // be in hand before the first write goes out.
        EXPECT_FALSE(Set(42, 1, &config)) << failure;
        EXPECT_TRUE(Calls(11).empty()) << failure;
        EXPECT_FALSE(Set(42, 70, &config)) << failure;   // also where only the list would go back
        EXPECT_TRUE(Calls(11).empty()) << failure;
    }
}

// ---- Command 49: digital channels ----

namespace {

// The client record is a 4-byte size word and 64 channels of 42328 bytes: 4 + 64 * 42328 =
// 2708996. A channel is a 56-byte head, 64 sources of 660 bytes and 32 bytes that begin with the
// converted date, so the date lies at 56 + 64 * 660 = 42296.
constexpr size_t kDigitalRecord = 2708996;
constexpr size_t kDigitalChannel = 42328;

// Fills just the fields that choose the layout and the number of blocks: the build date as three
// words from 192 and the channel count at 324. All other bytes of the 408 are zero.
std::vector<uint8_t> DeviceInfoDated(int year, int month, int day, int channels)
{
    std::vector<uint8_t> info(408, 0);
    const int32_t fields[3] = {year, month, day};
    std::memcpy(info.data() + 192, fields, sizeof fields);
    std::memcpy(info.data() + 324, &channels, 4);
    return info;
}

// One device channel of the new (4 sources of 732 bytes) or old (8 of 284) layout.
std::vector<uint8_t> DeviceChannel(bool newLayout, uint32_t tag, int32_t sources)
{
    // Both layouts share a 24-byte head and differ in the sources: 24 + 4 * 732 = 2952 and 24 + 8
    // * 284 = 2296.
    const size_t size = newLayout ? 2952 : 2296;
    const size_t sourceBytes = newLayout ? 732 : 284;
    std::vector<uint8_t> channel(size, 0);
    for (uint32_t word = 0; word < 4; ++word) {
        // The values make the origin of each word visible: tag 5 gives 50, 51, 52 and 53. They are
        // placed at 0, 4, 12 and 16, so the word at 8 stays zero.
        const uint32_t value = tag * 10 + word;
        std::memcpy(channel.data() + (word < 2 ? word * 4 : word * 4 + 4), &value, 4);
    }
    // The claimed number of sources is stored as given and may be larger than the room in the
    // layout.
    std::memcpy(channel.data() + 20, &sources, 4);
    const int room = newLayout ? 4 : 8;
    // All sources are filled, whatever number is claimed, so that a reader which copies too many
    // leaves visible traces in the client's record.
    for (int s = 0; s < room; ++s) {
        uint8_t* source = channel.data() + 24 + size_t(s) * sourceBytes;
        source[0] = 1;
        std::snprintf(reinterpret_cast<char*>(source + 1), 32, "user%u.%d", tag, s);
        std::snprintf(reinterpret_cast<char*>(source + 129), 64, "10.0.%u.%d", tag, s);
        const uint32_t port = 8000 + uint32_t(s);
        // The port and the word before it lie at different places in the two layouts, while the
        // byte at 0 and the texts at 1 and 129 are common to both.
        std::memcpy(source + (newLayout ? 648 : 200), &port, 4);
        const uint32_t valueD = 77;
        std::memcpy(source + (newLayout ? 644 : 196), &valueD, 4);
    }
    return channel;
}

// A block is 32 channel records in a row. New channels claim 2 of their 4 sources; old ones claim
// 9 although 8 fit, which tests the limit on the number copied.
std::vector<uint8_t> Block(bool newLayout, uint32_t firstTag)
{
    std::vector<uint8_t> block;
    for (uint32_t n = 0; n < 32; ++n) {
        const std::vector<uint8_t> channel = DeviceChannel(newLayout, firstTag + n, newLayout ? 2 : 9);
        block.insert(block.end(), channel.begin(), channel.end());
    }
    return block;
}

// Copies the bytes out because an offset into a byte vector need not be aligned for a 32-bit read.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

}  // namespace

// The build date decides between device command 106 and 79, and the channel count decides how many
// blocks of 32 the new command reads. Whatever the layout, the client's record must come out in
// one form.
TEST_F(ConfigTest, DigitalChannelsByDeviceGeneration)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> info;
        int deviceCommand;   // the channel command read
        int blocks;          // channel blocks asked
        int sources;         // sources taken per channel
    };
    // The first and last rows are one day apart: 21 December 2016 is new, 20 December is old. The
    // Solar Hijri row would look older than both if its year 1402 were compared directly;
    // converted, 30 Azar 1402 is 21 December 2023.
    const Case cases[] = {
        {"new device, 16 channels", DeviceInfoDated(2016, 12, 21, 16), 106, 1, 2},
        {"new device, 64 channels", DeviceInfoDated(2020, 1, 1, 64), 106, 2, 2},
        {"dated in the Solar Hijri calendar", DeviceInfoDated(1402, 9, 30, 8), 106, 1, 2},
        {"old device", DeviceInfoDated(2016, 12, 20, 16), 79, 1, 8},
    };
    for (const Case& c : cases) {
        Net().NetSdkDouble_Reset();
        SetRecord(17, 0, c.info);
        // Channel -1 answers the first 32 channels and -2 the next 32, whose tags therefore start
        // at 32.
        SetRecord(106, -1, Block(true, 0));
        SetRecord(106, -2, Block(true, 32));
        SetRecord(79, -1, Block(false, 0));
        std::vector<uint8_t> record(kDigitalRecord, 0xEE);
        ASSERT_TRUE(Get(49, -1, record.data(), 3000)) << c.what;
        EXPECT_EQ(U32(record, 0), kDigitalRecord) << c.what;
        // One call is the information read that settles the layout, the others are the blocks.
        EXPECT_EQ(int(Calls(10).size()), 1 + c.blocks) << c.what;
        EXPECT_NE(Calls(10)[1].find("10 " + std::to_string(c.deviceCommand) + " -1"), std::string::npos)
            << c.what << ": " << Calls(10)[1];
        const size_t channel5 = 4 + 5 * kDigitalChannel;
        // The four head words at 0, 4, 12 and 16 of the device move to 0, 8, 16 and 20 of the
        // client. The client's word at 4 has no source and keeps the caller's bytes.
        EXPECT_EQ(U32(record, channel5), 50u) << c.what;
        EXPECT_EQ(U32(record, channel5 + 4), 0xEEEEEEEEu) << c.what << ": not written";
        EXPECT_EQ(U32(record, channel5 + 8), 51u) << c.what;
        EXPECT_EQ(U32(record, channel5 + 16), 52u) << c.what;
        EXPECT_EQ(U32(record, channel5 + 20), 53u) << c.what;
        // The claimed number is handed on unchanged, even the 9 of the old layout, while the
        // sources copied stop at 8. It therefore cannot be used as the number of filled sources.
        EXPECT_EQ(U32(record, channel5 + 52), uint32_t(c.deviceCommand == 106 ? 2 : 9)) << c.what;
        const size_t source1 = channel5 + 56 + 660;
        EXPECT_EQ(U32(record, source1), 1u) << c.what;
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + source1 + 36), "10.0.5.1") << c.what;
        EXPECT_EQ(U32(record, source1 + 548), 8001u) << c.what;
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + source1 + 552), "user5.1") << c.what;
        EXPECT_EQ(U32(record, source1 + 640), 77u) << c.what;
        EXPECT_EQ(record[source1 + 100], 0xEE) << c.what << ": not written";
        // This is the first source after those copied: number 2 for a new device, number 8 for an
        // old one.
        const size_t past = channel5 + 56 + size_t(c.sources) * 660;
        EXPECT_EQ(record[past], 0xEE) << c.what << ": sources past the count stay";
        const int32_t year = int32_t(U32(record, channel5 + 42296));
        EXPECT_GE(year, 2016) << c.what << ": the converted date";
        // Channel 40 is the ninth of the second block and has tag 40, so its first word is 400.
        // With a single block it must keep the caller's fill.
        const size_t channel40 = 4 + 40 * kDigitalChannel;
        EXPECT_EQ(U32(record, channel40), c.blocks == 2 ? 400u : 0xEEEEEEEEu) << c.what;
    }
}

// A single channel is read with its own request on new devices and fills that channel's part of
// the record alone. An old device, a channel past 63 and a failed information read all give false
// with the record unchanged.
TEST_F(ConfigTest, DigitalChannelSingleAndFailures)
{
    SetRecord(17, 0, DeviceInfoDated(1402, 9, 30, 8));   // a Solar Hijri date after the threshold
    SetRecord(106, 3, DeviceChannel(true, 3, 1));
    std::vector<uint8_t> record(kDigitalRecord, 0xEE);
    ASSERT_TRUE(Get(49, 3, record.data()));
    EXPECT_EQ(U32(record, 0), 0xEEEEEEEEu) << "a single channel leaves the size word";
    EXPECT_EQ(U32(record, 4 + 3 * kDigitalChannel), 30u);
    EXPECT_EQ(int32_t(U32(record, 4 + 3 * kDigitalChannel + 42296)), 2023);

    Net().NetSdkDouble_Reset();
    SetRecord(17, 0, DeviceInfoDated(2016, 12, 20, 8));
    std::vector<uint8_t> untouched(kDigitalRecord, 0xEE);
    EXPECT_FALSE(Get(49, 3, untouched.data())) << "an old device has no single-channel read";
    EXPECT_FALSE(Get(49, 64, untouched.data()));
    Net().NetSdkDouble_SetReadResult(17, 0);
    EXPECT_FALSE(Get(49, -1, untouched.data()));
    // One check after all three refusals, over the whole record, because none of them may leave a
    // partial result.
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xEE; }));
}

// ---- Command 41: network settings ----

namespace {

// The three addresses are stored as four bytes each, in written order, from 64 on. The 32 bytes at
// 109 are cleared before the name is set, or pattern bytes would follow it as part of the text.
std::vector<uint8_t> NetworkRecord()
{
    std::vector<uint8_t> network = Pattern(144, 3);
    const uint8_t ip[4] = {192, 168, 1, 64}, mask[4] = {255, 255, 255, 0}, gateway[4] = {192, 168, 1, 1};
    std::memcpy(network.data() + 64, ip, 4);
    std::memcpy(network.data() + 68, mask, 4);
    std::memcpy(network.data() + 72, gateway, 4);
    std::memset(network.data() + 109, 0, 32);
    std::memcpy(network.data() + 109, "NVR-HALL", 8);
    return network;
}

// Four entries of 36 bytes, each beginning with its in-use word, so at most four values may be
// given. The rest of an entry keeps its pattern.
std::vector<uint8_t> EntriesInUse(std::initializer_list<uint32_t> inUse)
{
    std::vector<uint8_t> entries = Pattern(144, 9);
    size_t n = 0;
    for (uint32_t value : inUse)
        std::memcpy(entries.data() + 36 * n++, &value, 4);
    return entries;
}

// The word at 64 decides whether the entries of command 37 are consulted at all.
std::vector<uint8_t> SwitchRecord(uint32_t consult)
{
    std::vector<uint8_t> switches(252, 0);
    std::memcpy(switches.data() + 64, &consult, 4);
    return switches;
}

}  // namespace

// The client's record is collected from command 20, the switch in 9 and, if that is set, the
// entries of 37. With the switch at 0 the third read is left out and all four flags are 0.
TEST_F(ConfigTest, NetworkSettingsRead)
{
    for (uint32_t consult : {1u, 0u}) {
        Net().NetSdkDouble_Reset();
        SetRecord(20, -1, NetworkRecord());
        SetRecord(9, -1, SwitchRecord(consult));
        SetRecord(37, -1, EntriesInUse({1, 0, 7, 0}));
        std::vector<uint8_t> record(112, 0xEE);
        ASSERT_TRUE(Get(41, -1, record.data()));
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "192.168.1.64");
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 20), "255.255.255.0");
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 40), "192.168.1.1");
        EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 60), "NVR-HALL");
        const std::vector<uint8_t> network = NetworkRecord();
        // The three words change their order on the way: 80 goes to 92, 76 to 96 and 88 to 100. A
        // block copy would mix them up.
        EXPECT_EQ(std::memcmp(record.data() + 92, network.data() + 80, 4), 0);
        EXPECT_EQ(std::memcmp(record.data() + 96, network.data() + 76, 4), 0);
        EXPECT_EQ(std::memcmp(record.data() + 100, network.data() + 88, 4), 0);
        EXPECT_EQ(record[104], 1);
        const std::vector<uint8_t> flags(record.begin() + 108, record.end());
        // The device's in-use words are 1, 0, 7 and 0; the 7 must come out as 1.
        EXPECT_EQ(flags, consult ? std::vector<uint8_t>({1, 0, 1, 0}) : std::vector<uint8_t>({0, 0, 0, 0}));
        EXPECT_EQ(Calls(10).size(), consult ? 3u : 2u);
    }
    Net().NetSdkDouble_SetReadResult(20, 0);
    std::vector<uint8_t> record(112, 0xEE);
    EXPECT_FALSE(Get(41, -1, record.data()));
}

// Selector 1 writes the addresses and the word from 92, while selector 0 adds the name, the other
// two words and the in-use entries. Both start from the device's own record, so what the client
// does not hold goes back as it was.
TEST_F(ConfigTest, NetworkSettingsWrite)
{
    std::vector<uint8_t> client(112, 0);
    std::strcpy(reinterpret_cast<char*>(client.data()), "10.1.2.3");
    std::strcpy(reinterpret_cast<char*>(client.data() + 20), "255.0.0.0");
    std::strcpy(reinterpret_cast<char*>(client.data() + 40), "10.1.2");   // two dots only
    std::strcpy(reinterpret_cast<char*>(client.data() + 60), "RENAMED");
    const uint32_t v92 = 92, v96 = 96, v100 = 100;
    std::memcpy(client.data() + 92, &v92, 4);
    std::memcpy(client.data() + 96, &v96, 4);
    std::memcpy(client.data() + 100, &v100, 4);
    // The flags turn the device's entries around: 1, 0, 1, 0 must become 0, 1, 0, 0, which shows
    // both setting and clearing.
    client[108] = 0;
    client[109] = 1;

    struct Case {
        int32_t selector;
        bool everything;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        Net().NetSdkDouble_Reset();
        SetRecord(20, -1, NetworkRecord());
        SetRecord(37, -1, EntriesInUse({1, 0, 1, 0}));
        ASSERT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 41, -1, client.data(), c.selector, 0)) << c.selector;
        const std::vector<uint8_t> network = LastWrite(20);
        ASSERT_EQ(network.size(), 144u);
        const uint8_t ip[4] = {10, 1, 2, 3}, zero[4] = {};
        EXPECT_EQ(std::memcmp(network.data() + 64, ip, 4), 0);
        // An address that cannot be parsed does not stop the write; it is sent as four zero bytes.
        EXPECT_EQ(std::memcmp(network.data() + 72, zero, 4), 0) << "a gateway of two dots";
        EXPECT_EQ(std::memcmp(network.data() + 80, &v92, 4), 0);
        const std::vector<uint8_t> before = NetworkRecord();
        if (c.everything) {
            EXPECT_STREQ(reinterpret_cast<const char*>(network.data() + 109), "RENAMED");
            EXPECT_EQ(std::memcmp(network.data() + 88, &v100, 4), 0);
            EXPECT_EQ(std::memcmp(network.data() + 76, &v96, 4), 0);
            const std::vector<uint8_t> entries = LastWrite(37);
            ASSERT_EQ(entries.size(), 144u);
            EXPECT_EQ(entries[0], 0);
            EXPECT_EQ(entries[36], 1);
            EXPECT_EQ(entries[72], 0);
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(network.data() + 109), "NVR-HALL");
            EXPECT_EQ(std::memcmp(network.data() + 76, before.data() + 76, 4), 0);
            EXPECT_EQ(std::memcmp(network.data() + 88, before.data() + 88, 4), 0);
            // With selector 1, command 37 must not be written at all, not even with unchanged
            // entries.
            EXPECT_TRUE(LastWrite(37).empty());
        }
        EXPECT_EQ(std::memcmp(network.data(), before.data(), 64), 0) << "the device's own bytes go back";
    }
    // A failed write is reported, though the read before it succeeded.
    Net().NetSdkDouble_Reset();
    SetRecord(20, -1, NetworkRecord());
    Net().NetSdkDouble_SetWriteResult(20, 0);
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, 41, -1, client.data(), 1, 0));
}

// ---- Command 50: channel encoding ----

TEST_F(ConfigTest, ChannelEncodingReadsAndWrites)
{
    // Command 50 holds 64 entries of 396 bytes, 25344 in all. Channel 3 therefore covers bytes
    // 1188 to 1583, and the bytes on both sides are checked to stay as the caller left them.
    NET_SDK_DEVICEINFO info = DeviceInfo();
    std::strcpy(info.versionText, "V2.61.R99");   // older than the layout change
    SetRecord(17, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + 408));
    SetRecord(19, 3, Pattern(396, 5));
    SetRecord(19, -1, Pattern(25344, 8));
    std::vector<uint8_t> record(25344, 0xEE);
    ASSERT_TRUE(Get(50, 3, record.data()));
    const std::vector<uint8_t> entry = Pattern(396, 5);
    EXPECT_TRUE(std::equal(entry.begin(), entry.end(), record.begin() + 1188));
    EXPECT_EQ(record[1187], 0xEE);
    EXPECT_EQ(record[1584], 0xEE);
    ASSERT_TRUE(Get(50, -1, record.data()));
    EXPECT_EQ(record, Pattern(25344, 8));

    // A failed single-channel write stays failed, though the read after it succeeds.
    Net().NetSdkDouble_SetWriteResult(19, 0);
    EXPECT_FALSE(Set(50, 3, record.data()));
    Net().NetSdkDouble_SetWriteResult(19, 1);
    EXPECT_TRUE(Set(50, 3, record.data()));
    // The write takes channel 3's slot out of the caller's full table; the table came from the
    // whole-device read above.
    EXPECT_EQ(LastWrite(19), std::vector<uint8_t>(record.begin() + 1188, record.begin() + 1584));

    const size_t writesBefore = Calls(11).size();
    EXPECT_TRUE(Set(50, -1, record.data()));
    EXPECT_EQ(Calls(11).size(), writesBefore + 1) << "the whole device in one write";
    EXPECT_EQ(LastWrite(19).size(), 25344u);
}

// ---- Command 49 written ----

namespace {

// All 64 channels and all their sources are filled, whatever number is claimed. The head words c,
// c + 100, c + 200 and c + 300 and the texts "cam-c-s" show which channel and source a sent byte
// came from.
std::vector<uint8_t> ClientDigitalRecord(int32_t sources)
{
    std::vector<uint8_t> record(kDigitalRecord, 0);
    for (int c = 0; c < 64; ++c) {
        uint8_t* channel = record.data() + 4 + size_t(c) * kDigitalChannel;
        const uint32_t header[6] = {1, 0, uint32_t(c), uint32_t(c + 100), uint32_t(c + 200), uint32_t(c + 300)};
        std::memcpy(channel, header, sizeof header);
        std::memcpy(channel + 52, &sources, 4);
        for (int s = 0; s < 64; ++s) {
            uint8_t* source = channel + 56 + size_t(s) * 660;
            const uint32_t on = 1, port = 9000 + uint32_t(s), valueB = 5, valueD = 6;
            std::memcpy(source, &on, 4);
            std::snprintf(reinterpret_cast<char*>(source + 36), 64, "cam-%d-%d", c, s);
            std::memcpy(source + 548, &port, 4);
            std::memcpy(source + 620, &valueB, 4);
            std::memcpy(source + 640, &valueD, 4);
        }
    }
    return record;
}

}  // namespace

// The reverse of the digital channel read: the device's date and channel count choose the command,
// the record size and the number of writes, and the client's one form is repacked into the
// device's layout.
TEST_F(ConfigTest, DigitalChannelWritesByLayout)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> info;
        int channel;
        int command;
        size_t bytes;      // of the first write
        int writes;
        int sources;       // written into the device's first channel record
    };
    // The client claims 9 sources; a new channel takes 4 and an old one 8. A block is 32 * 2952 =
    // 94464 bytes or 32 * 2296 = 73472. A second block is written for a new device with 64
    // channels, while an old device gets one block even when it reports 64.
    const Case cases[] = {
        {"new device, channel 40", DeviceInfoDated(2016, 12, 21, 64), 40, 106, 2952, 1, 4},
        {"old device, channel 5", DeviceInfoDated(2016, 12, 20, 16), 5, 79, 2296, 1, 8},
        {"new device with 32 channels, all", DeviceInfoDated(2018, 1, 1, 32), -1, 106, 94464, 1, 4},
        {"new device with 64 channels, all", DeviceInfoDated(2018, 1, 1, 64), -1, 106, 94464, 2, 4},
        {"old device, all", DeviceInfoDated(2010, 1, 1, 64), -1, 79, 73472, 1, 8},
    };
    const std::vector<uint8_t> client = ClientDigitalRecord(9);
    for (const Case& c : cases) {
        Net().NetSdkDouble_Reset();
        SetRecord(17, 0, c.info);
        SetRecord(106, -1, std::vector<uint8_t>(94464, 0));
        SetRecord(106, -2, std::vector<uint8_t>(94464, 0));
        SetRecord(79, -1000, std::vector<uint8_t>(73472, 0));
        ASSERT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 49, c.channel, const_cast<uint8_t*>(client.data()), 0, 0))
            << c.what;
        const std::vector<std::string> writes = Calls(11);
        ASSERT_EQ(int(writes.size()), c.writes) << c.what;
        const std::string expected = "11 " + std::to_string(c.command) + " " + std::to_string(c.channel) + " " +
                                     std::to_string(c.bytes);
        EXPECT_EQ(writes[0].rfind(expected, 0), 0u) << c.what << ": " << writes[0];
        if (c.writes == 2)
            EXPECT_EQ(writes[1].rfind("11 106 -2 94464", 0), 0u) << writes[1];
        const std::vector<uint8_t> sent = LastWrite(c.command);
        // With two writes, LastWrite returns the second block, whose first record is channel 32.
        const int firstChannel = c.channel < 0 ? (c.writes == 2 ? 32 : 0) : c.channel;
        int32_t count = 0;
        std::memcpy(&count, sent.data() + 20, 4);
        EXPECT_EQ(count, c.sources) << c.what;
        // The client's second head word, 0, is not sent: the channel number moves up into its
        // place and the other words follow.
        const uint32_t header[5] = {1, uint32_t(firstChannel), uint32_t(firstChannel + 100),
                                    uint32_t(firstChannel + 200), uint32_t(firstChannel + 300)};
        EXPECT_EQ(std::memcmp(sent.data(), header, sizeof header), 0) << c.what;
        const bool newLayout = c.command == 106;
        // Looks at the second source, so a wrong source size would show as a shifted address.
        const uint8_t* source = sent.data() + 24 + 732 * (newLayout ? 1 : 0) + 284 * (newLayout ? 0 : 1);
        EXPECT_EQ(source[0], 1) << c.what;
        const std::string address = "cam-" + std::to_string(firstChannel) + "-1";
        EXPECT_STREQ(reinterpret_cast<const char*>(source + 129), address.c_str()) << c.what;
        uint32_t port = 0, valueD = 0;
        std::memcpy(&port, source + (newLayout ? 648 : 200), 4);
        std::memcpy(&valueD, source + (newLayout ? 644 : 196), 4);
        EXPECT_EQ(port, 9001u) << c.what;
        // The client's 6 is sent only in the single-channel write of the new layout. Block writes
        // and the old layout send 1 instead.
        EXPECT_EQ(valueD, newLayout && c.channel >= 0 ? 6u : 1u) << c.what;
    }
    Net().NetSdkDouble_Reset();
    SetRecord(17, 0, DeviceInfoDated(2010, 1, 1, 64));
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, 49, 40, const_cast<uint8_t*>(client.data()), 0, 0))
        << "an old device has 32 channels a block";
}

// ---- Commands 134 to 141: user accounts ----

TEST_F(ConfigTest, UserTableTextsInUtf8)
{
    // The table has a group count at 8196 with 50 places of 8260 bytes after it, and an account
    // count at 421200 followed by the accounts. Here 3 groups and no account are in use, and the
    // counts limit which texts are converted.
    std::vector<uint8_t> table = Pattern(921364, 1);
    const uint32_t groups = 3, accounts = 0;
    std::memcpy(table.data() + 8196, &groups, 4);
    std::memcpy(table.data() + 421200, &accounts, 4);
    uint8_t* group0 = table.data() + 8200;
    std::memset(group0 + 4, 0, 32);
    for (int n = 0; n < 16; ++n)
        std::memcpy(group0 + 4 + 2 * n, "\xD6\xD0", 2);   // 16 characters of the double-byte page
    std::memset(group0 + 36, 0, 32);
    std::memcpy(group0 + 36, "Admins", 6);
    SetRecord(1, -1, table);

    std::vector<uint8_t> record(921364, 0xEE);
    ASSERT_TRUE(Get(134, 0, record.data()));
    std::string utf8;
    for (int n = 0; n < 16; ++n)
        utf8 += "\xE4\xB8\xAD";
    // Sixteen characters need 48 bytes in UTF-8, and the client's field has 32. It is filled to
    // the end without a terminator, so the comparison goes by length and not by the end of a
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8200 + 4), 32), utf8.substr(0, 32));
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 8200 + 36), "Admins");
    // Group 3 and every account are beyond the counts: copied as they stand.
    const size_t group3 = 8200 + 3 * 8260;
    EXPECT_TRUE(std::equal(record.begin() + long(group3), record.begin() + long(group3 + 8260),
                           table.begin() + long(group3)));
    EXPECT_TRUE(std::equal(record.begin() + 421204, record.end(), table.begin() + 421204));

    Net().NetSdkDouble_SetReadResult(1, 0);
    std::vector<uint8_t> untouched(921364, 0xEE);
    EXPECT_FALSE(Get(134, 0, untouched.data()));
    // The table is handed over only after a successful read; a failed one must not leave half of
    // it behind.
    EXPECT_EQ(untouched[8200], 0xEE);
}

// The names go from UTF-8 to the device page and every other byte of the record passes unchanged.
// Each command has its own text offsets, and 141 has none.
TEST_F(ConfigTest, UserRecordsWrittenInTheDeviceCodePage)
{
    struct Case {
        uint32_t command;
        int deviceCommand;
        size_t size;
        std::vector<size_t> texts;
    };
    const Case cases[] = {
        {135, 2, 8336, {8196, 8228, 8260}}, {136, 3, 8368, {0, 8228, 8260, 8292}}, {137, 4, 8336, {8196, 8228, 8260}},
        {138, 5, 8260, {4, 36}},            {139, 6, 8292, {0, 36, 68}},            {140, 7, 8260, {4, 36}},
        {141, 8, 100, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> record = Pattern(c.size, uint8_t(c.command));
        for (size_t text : c.texts) {
            std::memset(record.data() + text, 0, 32);
            // Five bytes of UTF-8 become four on the device page. The rest of the 32-byte field
            // must be zero, or the last letter would appear twice.
            std::memcpy(record.data() + text, "\xE4\xB8\xAD-x", 5);
        }
        ASSERT_TRUE(Set(c.command, 7, record.data())) << c.command;
        const std::vector<uint8_t> sent = LastWrite(c.deviceCommand);
        ASSERT_EQ(sent.size(), c.size) << c.command;
        // The caller's channel 7 does not reach the device; these records are sent on -1.
        EXPECT_NE(Calls(11).back().find(" -1 " + std::to_string(c.size)), std::string::npos) << Calls(11).back();
        std::vector<uint8_t> expected = record;
        for (size_t text : c.texts) {
            std::memset(expected.data() + text, 0, 32);
            std::memcpy(expected.data() + text, "\xD6\xD0-x", 4);
        }
        EXPECT_EQ(sent, expected) << c.command;
    }
    Net().NetSdkDouble_SetWriteResult(2, 0);
    std::vector<uint8_t> record(8336, 0);
    EXPECT_FALSE(Set(135, -1, record.data()));
}

// ---- Plain and per-channel records, 70 to 186 ----

TEST_F(ConfigTest, PlainRecordsCarryTheDeviceRecord)
{
    struct Case {
        uint32_t command;
        int deviceCommand;
        size_t size;
        int readChannel;    // asked of the device for caller channel 3
        int writeChannel;   // -99: not writable
    };
    // Reading and writing need not use the same channel: command 70 is read on the caller's
    // channel 3 and written on -1. Commands 112 and 142 are read-only.
    const Case cases[] = {
        {70, 143, 96, 3, -1},     {71, 43, 8, -1, -1},      {73, 203, 4, 3, -1},     {111, 36, 516, -1, -1},
        {112, 15, 324, -1, -99},  {115, 39, 540, -1, -1},   {142, 34, 2504, 3, -99}, {150, 111, 1640, 3, -1},
        {168, 172, 260, 3, 3},    {177, 209, 104, 3, 3},    {184, 218, 4096, 3, -1}, {186, 220, 32, 3, 3},
    };
    for (const Case& c : cases) {
        Net().NetSdkDouble_Reset();
        const std::vector<uint8_t> device = Pattern(c.size, uint8_t(c.command));
        SetRecord(c.deviceCommand, c.readChannel, device);
        std::vector<uint8_t> record(c.size + 16, 0xEE);
        ASSERT_TRUE(Get(c.command, 3, record.data())) << c.command;
        EXPECT_TRUE(std::equal(device.begin(), device.end(), record.begin())) << c.command;
        EXPECT_EQ(record[c.size], 0xEE) << c.command << ": past the record";
        EXPECT_EQ(Calls(10).back().rfind("10 " + std::to_string(c.deviceCommand) + " " +
                                             std::to_string(c.readChannel) + " " + std::to_string(c.size),
                                         0),
                  0u)
            << Calls(10).back();
        // A negative answer is an error, never a success.
        Net().NetSdkDouble_SetReadResult(c.deviceCommand, -1);
        std::vector<uint8_t> untouched(c.size, 0xEE);
        EXPECT_FALSE(Get(c.command, 3, untouched.data())) << c.command;
        EXPECT_EQ(untouched[0], 0xEE) << c.command;

        // The read of this command is still forced to fail, so a successful write shows that the
        // record is sent without reading the device first.
        const bool written = Set(c.command, 3, record.data());
        EXPECT_EQ(written, c.writeChannel != -99) << c.command;
        if (!written)
            continue;
        EXPECT_EQ(LastWrite(c.deviceCommand), device) << c.command;
        EXPECT_EQ(Calls(11).back().rfind("11 " + std::to_string(c.deviceCommand) + " " +
                                             std::to_string(c.writeChannel) + " " + std::to_string(c.size),
                                         0),
                  0u)
            << Calls(11).back();
    }
}

// Exceptions among the plain records: which writes may turn a failure into success, and which need
// no record. The log and the restart count run through the whole test without a reset, so the
// figures add up from step to step.
TEST_F(ConfigTest, PlainWriteRules)
{
    std::vector<uint8_t> record(2184, 0);
    // Restart rule: -11401 asks for a restart, whose answer decides.
    Net().NetSdkDouble_SetWriteResult(85, -11401);
    EXPECT_TRUE(Set(72, 0, record.data()));
    EXPECT_EQ(Net().NetSdkDouble_CallCount(36), 1);
    Net().NetSdkDouble_SetWriteResult(43, -11401);
    EXPECT_FALSE(Set(71, 0, record.data())) << "a plain write takes no restart";
    EXPECT_EQ(Net().NetSdkDouble_CallCount(36), 1);
    // 84: a time-out counts when the record's flag at 16 is set.
    for (uint32_t flag : {1u, 0u}) {
        // The same time-out result is given for both flags, so the caller's own record decides
        // whether it counts as success.
        Net().NetSdkDouble_SetWriteResult(33, -10005);
        std::memcpy(record.data() + 16, &flag, 4);
        EXPECT_EQ(Set(84, 0, record.data()), flag != 0);
    }
    EXPECT_FALSE(Get(84, 0, record.data())) << "write only";
    // 178 sends four zero bytes on the caller's channel, with no record.
    EXPECT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 178, 2, nullptr, 0, 0));
    EXPECT_EQ(LastWrite(210), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(Calls(11).back().rfind("11 210 2 4", 0), 0u);
    // Numbers without a command make no device call.
    const size_t before = Calls().size();
    for (uint32_t command : {69u, 77u, 90u, 108u, 151u, 160u, 172u}) {
        EXPECT_FALSE(Get(command, 0, record.data())) << command;
        EXPECT_FALSE(Set(command, 0, record.data())) << command;
    }
    EXPECT_EQ(Calls().size(), before);
}

// Three further shapes of record: tables with a slot per channel, a record joined from two device
// reads, and addresses that are binary at the device and text at the client.
TEST_F(ConfigTest, SlotTablesTwoPartAndAddressRecords)
{
    SetRecord(23, 7, Pattern(1552, 70));
    std::vector<uint8_t> table(99328, 0xEE);
    ASSERT_TRUE(Get(101, 7, table.data()));
    // Slot 7 begins at 7 * 1552 = 10864. This table keeps the caller's bytes around the slot,
    // unlike command 174 below, which clears the other slots.
    EXPECT_EQ(table[10863], 0xEE);
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 10864, table.begin() + 12416), Pattern(1552, 70));
    EXPECT_EQ(table[12416], 0xEE);
    EXPECT_TRUE(Set(101, 7, table.data()));
    EXPECT_EQ(LastWrite(23), Pattern(1552, 70));

    SetRecord(123, 7, Pattern(352, 9));
    std::vector<uint8_t> other(22528, 0xEE);
    ASSERT_TRUE(Get(174, 7, other.data()));
    EXPECT_EQ(other[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(other.begin() + 7 * 352, other.begin() + 8 * 352), Pattern(352, 9));
    EXPECT_FALSE(Get(174, 64, other.data())) << "no slot 64";

    SetRecord(32, -1000, Pattern(12, 1));
    Net().NetSdkDouble_SetReadResult(86, 0);
    std::vector<uint8_t> two(124, 0xEE);
    // The second of the two reads fails and the command still succeeds. Byte 12 shows a zero in
    // place of the missing part, while the bytes from 16 on stay as they were.
    ASSERT_TRUE(Get(85, 0, two.data()));
    EXPECT_EQ(std::vector<uint8_t>(two.begin(), two.begin() + 12), Pattern(12, 1));
    EXPECT_EQ(two[12], 0);
    EXPECT_EQ(two[16], 0xEE);

    std::vector<uint8_t> device(112, 0);
    const uint8_t a[4] = {10, 0, 0, 1}, b[4] = {255, 255, 0, 0}, g[4] = {10, 0, 0, 254};
    // The device keeps three addresses of four bytes in a row from 68; the client gets each as
    // text in a 20-byte field starting at 1, 21 and 41. The client's byte 0 belongs to none of
    // them and is left alone.
    std::memcpy(device.data() + 68, a, 4);
    std::memcpy(device.data() + 72, b, 4);
    std::memcpy(device.data() + 76, g, 4);
    std::memcpy(device.data() + 80, "dns.example", 11);
    SetRecord(168, -1, device);
    std::vector<uint8_t> addresses(93, 0xEE);
    ASSERT_TRUE(Get(158, 0, addresses.data()));
    EXPECT_EQ(addresses[0], 0xEE);
    EXPECT_STREQ(reinterpret_cast<const char*>(addresses.data() + 1), "10.0.0.1");
    EXPECT_STREQ(reinterpret_cast<const char*>(addresses.data() + 21), "255.255.0.0");
    EXPECT_STREQ(reinterpret_cast<const char*>(addresses.data() + 41), "10.0.0.254");
    EXPECT_STREQ(reinterpret_cast<const char*>(addresses.data() + 61), "dns.example");

    // Written back into the device record just read, on the caller's channel.
    std::memcpy(addresses.data() + 21, "255.255.255.0", 14);
    device[74] = 255;
    ASSERT_TRUE(Set(158, 3, addresses.data()));
    EXPECT_EQ(Calls(11).back(), "11 168 3 112 1000");
    EXPECT_EQ(LastWrite(168), device);
}

// ---- Bulk blocks and device actions ----

TEST_F(ConfigTest, BulkBlocksAndDeviceActions)
{
    // Both commands move a block of 65536 bytes from different device commands and have no write.
    for (uint32_t command : {81u, 82u}) {
        const int deviceCommand = command == 81 ? 53 : 51;
        Net().NetSdkDouble_Reset();
        SetRecord(deviceCommand, 4, Pattern(65536, uint8_t(command)));
        std::vector<uint8_t> block(65536, 0);
        ASSERT_TRUE(Get(command, 4, block.data(), 1500)) << command;
        EXPECT_EQ(block, Pattern(65536, uint8_t(command)));
        Net().NetSdkDouble_SetReadResult(deviceCommand, -5);
        EXPECT_FALSE(Get(command, 4, block.data())) << command << ": a negative result is an error";
        EXPECT_FALSE(Set(command, 4, block.data()));
    }
    // 83 writes the caller's block and reports the write, whatever the restart after it answers.
    Net().NetSdkDouble_Reset();
    // Command 83 is called through the read export although it sends data, so the caller's buffer
    // is the input here.
    std::vector<uint8_t> block = Pattern(65536, 83);
    Net().NetSdkDouble_SetResult(36, 0);
    EXPECT_TRUE(Get(83, 2, block.data()));
    EXPECT_EQ(LastWrite(52), Pattern(65536, 83));
    EXPECT_EQ(Net().NetSdkDouble_CallCount(36), 1);
    Net().NetSdkDouble_SetWriteResult(52, -3);
    EXPECT_FALSE(Get(83, 2, block.data()));
    EXPECT_EQ(Net().NetSdkDouble_CallCount(36), 1) << "no restart after a failed write";

    // 143: channel -1 only, the restart rule.
    Net().NetSdkDouble_Reset();
    std::vector<uint8_t> operation = Pattern(24, 143);
    EXPECT_FALSE(Set(143, 0, operation.data()));
    // The refusal for channel 0 comes before any device call.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Set(143, -1, operation.data()));
    EXPECT_NE(Calls(11).back().find("11 29 -1 24 300000"), std::string::npos) << Calls(11).back();
    Net().NetSdkDouble_SetWriteResult(29, -11401);
    EXPECT_TRUE(Set(143, -1, operation.data()));
    // Write result -11401 is still in force, so the answer to the restart decides. The value 0x100
    // is not zero, but only its low byte counts and that is 0, which makes it a refusal.
    Net().NetSdkDouble_SetResult(36, 0x100);   // a low byte of 0
    EXPECT_FALSE(Set(143, -1, operation.data()));
    EXPECT_FALSE(Get(143, -1, operation.data()));

    // 144: the restart itself.
    Net().NetSdkDouble_SetResult(36, 1);
    // No record is passed, and the answer of call 36 is the command's whole result.
    EXPECT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 144, -1, nullptr, 0, 0));
    Net().NetSdkDouble_SetResult(36, 0);
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, 144, -1, nullptr, 0, 0));
}

// ---- Capability summary and build-date variants ----

TEST_F(ConfigTest, CapabilitySummary)
{
    NET_SDK_DEVICEINFO info = DeviceInfo(4, 2, 1);   // an NVR with digital channels
    // One non-zero and one zero count, so that the summary has to show both outcomes.
    info.alarmInputs = 2;
    info.alarmOutputs = 0;
    SetRecord(17, 0, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + 408));
    std::vector<uint8_t> capability(252, 0);
    // The four bytes at 236 are a set of bits, here 0x11460, while the words at 8, 20, 56 and 64
    // are switches of their own. Everything else in the capability record is off.
    const uint32_t one = 1, bits = 0x1000 | 0x10000 | 0x40 | 0x400 | 0x20;
    for (size_t offset : {8u, 20u, 56u, 64u})
        std::memcpy(capability.data() + offset, &one, 4);
    std::memcpy(capability.data() + 236, &bits, 4);
    SetRecord(9, 0, capability);
    std::vector<uint8_t> summary(32, 0xEE);
    ASSERT_TRUE(Get(110, 0, summary.data()));
    const std::vector<uint8_t> expected = {1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1,
                                           0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0};
    // All 32 bytes are compared, so a flag that is set without reason fails as well as one that is
    // missing.
    EXPECT_EQ(summary, expected);

    // No device answers at all: still a summary, of zeros.
    Net().NetSdkDouble_Reset();
    for (int command : {17, 9, 135})
        Net().NetSdkDouble_SetReadResult(command, -10005);
    // A record is stored for 135 although its read is forced to fail: its content must not reach
    // the summary. The buffer still holds the earlier result, so the zeros below were really
    // written.
    SetRecord(135, 0, {0, 0, 0, 1});
    ASSERT_TRUE(Get(110, 0, summary.data()));
    EXPECT_EQ(summary, std::vector<uint8_t>(32, 0));
    EXPECT_FALSE(Get(110, 1, summary.data()));
    EXPECT_EQ(Calls(10).size(), 3u) << "form 1 asks nothing";
}

// The build date decides how long the device's record is. Command 121 hands the client the full
// length in both forms; command 129 hands over 472 bytes even when the device holds 1816.
TEST_F(ConfigTest, BuildDateVariants)
{
    struct Case {
        uint32_t command;
        std::vector<uint8_t> info;
        int readSize;
        int writeSize;
    };
    // The rows for 129 lie one day apart, 2 and 3 September 2018, and mark the change from 472 to
    // 1816 bytes. Those for 121 show 268 bytes on 5 October 2017 and 332 on 11 October.
    const Case cases[] = {
        {121, DeviceInfoDated(2017, 10, 5, 0), 268, 268},   {121, DeviceInfoDated(2017, 10, 11, 0), 332, 332},
        {129, DeviceInfoDated(2018, 9, 2, 0), 472, 472},    {129, DeviceInfoDated(2018, 9, 3, 0), 1816, 1816},
        {129, DeviceInfoDated(2020, 1, 1, 0), 1816, 1816},
    };
    for (const Case& c : cases) {
        Net().NetSdkDouble_Reset();
        SetRecord(17, -1000, c.info);
        const int deviceCommand = c.command == 121 ? 59 : 44;
        // The stored record is as long as the largest form; the length asked for decides how much
        // of it is used.
        SetRecord(deviceCommand, -1, Pattern(1816, 4));
        std::vector<uint8_t> record(2000, 0xEE);
        ASSERT_TRUE(Get(c.command, 0, record.data())) << c.command;
        const std::string read = "10 " + std::to_string(deviceCommand) + " -1 " + std::to_string(c.readSize);
        EXPECT_EQ(Calls(10).back().rfind(read, 0), 0u) << Calls(10).back();
        // This is the first byte after the client's part. For the long form of 129 it lies at 472,
        // though the device was asked for 1816.
        const size_t given = c.command == 121 ? size_t(c.readSize) : 472;
        EXPECT_EQ(record[given], 0xEE) << c.command << " " << c.readSize;
        std::vector<uint8_t> changed = Pattern(472, 99);
        changed.resize(2000, 0);
        ASSERT_TRUE(Set(c.command, 0, changed.data())) << c.command;
        const std::vector<uint8_t> sent = LastWrite(deviceCommand);
        ASSERT_EQ(int(sent.size()), c.writeSize) << c.command;
        EXPECT_TRUE(std::equal(sent.begin(), sent.begin() + 268, changed.begin()));
        const std::vector<uint8_t> device = Pattern(1816, 4);
        // The client never sees the last 1344 bytes of the long form, so the write has to take
        // them from the device. Sending the caller's bytes would put zeros there.
        if (c.writeSize == 1816)
            EXPECT_TRUE(std::equal(sent.begin() + 472, sent.end(), device.begin() + 472)) << "the device's tail";
    }
}

// ---- Channel event records 68, 75, 76 ----

namespace {

// A device entry of command 68 (2128 bytes): fields A, B, C, a segment enabled with 7, and the
// carried bytes 12 to 95.
std::vector<uint8_t> EventEntry68(uint32_t tag)
{
    std::vector<uint8_t> entry(2128, 0);
    const uint32_t a = tag, b = tag + 1, c = tag + 2, enabled = 7, first = 1234;
    std::memcpy(entry.data() + 0, &a, 4);
    std::memcpy(entry.data() + 4, &b, 4);
    std::memcpy(entry.data() + 96, &c, 4);
    // A row has six segments of 28 bytes, so row 1, segment 1 is number 1 * 6 + 1 = 7, counted
    // from 692.
    std::memcpy(entry.data() + 692 + 28 * 7, &enabled, 4);   // row 1, segment 1
    std::memcpy(entry.data() + 692 + 28 * 7 + 4, &first, 4);
    // Bit 3 stands for channel 3; the client receives it as a byte of its own.
    const uint32_t maskB = 1u << 3;
    std::memcpy(entry.data() + 132, &maskB, 4);
    for (size_t n = 12; n < 96; ++n)
        entry[n] = uint8_t(n);
    return entry;
}

}  // namespace

// The client record has a 16-byte head, three blocks of 64 entries of 3816 bytes, one for each
// variant, and 8 bytes at the end. A read fills the block of the variant asked and leaves the
// other two.
TEST_F(ConfigTest, ChannelEventRecordsRead)
{
    SetRecord(164, 5, EventEntry68(40));
    std::vector<uint8_t> record(732696, 0xEE);
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(m_login, 68, 5, nullptr, record.data(), 1000, 1, 0));
    EXPECT_NE(Calls(10).back().find("10 164 5 2128"), std::string::npos) << Calls(10).back();
    EXPECT_EQ(U32(record, 0), 5u);
    EXPECT_EQ(U32(record, 8), 1u);
    // Variant 1 starts after the head and one block: 16 + 64 * 3816 = 244240.
    const size_t block = 244240;
    const size_t entry5 = block + 5 * 3816;
    EXPECT_EQ(U32(record, entry5), 5u);
    EXPECT_EQ(record[entry5 + 4], 40);
    EXPECT_EQ(record[entry5 + 5], 41);
    EXPECT_EQ(U32(record, entry5 + 16), 42u);
    // The client's segments have the same arrangement as the device's: a row is 6 * 28 = 168
    // bytes, so this is row 1, segment 1 counted from 1624.
    const size_t segment = entry5 + 1624 + 168 + 28;
    EXPECT_EQ(record[segment], 1) << "any non-zero enabled word reads as 1";
    EXPECT_EQ(U32(record, segment + 4), 1234u);
    EXPECT_EQ(record[entry5 + 2968 + 41 + 3], 1) << "linkage switch of channel 3";
    EXPECT_EQ(record[entry5 + 3732], 12);
    const size_t entry4 = block + 4 * 3816;
    EXPECT_EQ(U32(record, entry4), 4u);
    EXPECT_EQ(record[entry4 + 4], 0) << "other channels come from zeroed slots";
    EXPECT_EQ(record[16], 0xEE) << "the block of variant 0 stays";
    EXPECT_EQ(record[488464], 0xEE) << "the block of variant 2 stays";

    // Commands 75 and 76 have no variant 1, so both are refused without a device call.
    const size_t before = Calls().size();
    std::vector<uint8_t> small(249368, 0xEE);
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(m_login, 75, -1, nullptr, small.data(), 1000, 1, 0));
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(m_login, 76, -1, nullptr, small.data(), 1000, 1, 0));
    EXPECT_EQ(Calls().size(), before);

    Net().NetSdkDouble_SetReadResult(204, -3);
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(m_login, 75, -1, nullptr, small.data(), 1000, 0, 0));
    // The device's result code is stored behind the entries. For command 75 that is at 249360,
    // since its block is larger than that of 76.
    EXPECT_EQ(int32_t(U32(small, 249360)), -3);
}

// The client holds only part of a device entry, so a write starts from a record read from the
// device. For channel -1 the entry of channel 0 serves as the start for all 64; a single channel
// starts from its own.
TEST_F(ConfigTest, ChannelEventRecordsWrite)
{
    std::vector<uint8_t> device76(2040, 0);
    for (size_t n = 12; n < 44; ++n)
        device76[n] = 0x77;   // bytes the client does not carry
    SetRecord(205, 0, device76);
    SetRecord(205, 12, device76);
    std::vector<uint8_t> record(244248, 0);
    for (int i = 0; i < 64; ++i) {
        uint8_t* entry = record.data() + 16 + size_t(i) * 3816;
        entry[4] = uint8_t(i);
        entry[5] = 1;
        entry[1624] = 1;
        entry[2968 + 41 + 2] = 2;   // not exactly 1: the bit stays clear
    }
    ASSERT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 76, -1, record.data(), 0, 0));
    EXPECT_NE(Calls(10).back().find("10 205 0 2040"), std::string::npos) << "channel 0 is the template";
    EXPECT_NE(Calls(11).back().find("11 205 -1 130560"), std::string::npos) << Calls(11).back();
    const std::vector<uint8_t> sent = LastWrite(205);
    // 64 entries of 2040 bytes go out in one write.
    ASSERT_EQ(sent.size(), 130560u);
    const uint8_t* entry9 = sent.data() + 9 * 2040;
    // The entries start as copies of channel 0, so each must get its own number; entry 9 carrying
    // 0 would show that this step was left out.
    EXPECT_EQ(U32(std::vector<uint8_t>(entry9, entry9 + 2040), 0), 9u);
    EXPECT_EQ(entry9[8], 1);
    EXPECT_EQ(entry9[20], 0x77) << "the device's own bytes stay";
    EXPECT_EQ(entry9[604], 1);
    EXPECT_EQ(entry9[44 + 0], 0) << "mask bit of a byte of 2";

    ASSERT_TRUE(Kx().Kvxn_SetDevConfig(m_login, 76, 12, record.data(), 0, 0));
    EXPECT_NE(Calls(11).back().find("11 205 12 2040"), std::string::npos) << Calls(11).back();

    Net().NetSdkDouble_SetWriteResult(205, -3);
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, 76, 12, record.data(), 0, 0));
    // A failed write puts its code into the caller's record, at 16 + 64 * 3816 = 244240.
    EXPECT_EQ(int32_t(U32(record, 244240)), -3);
    EXPECT_FALSE(Kx().Kvxn_SetDevConfig(m_login, 68, 64, record.data(), 0, 0)) << "outside the tables";
}

// ---- Alarm and detection schedules 61 to 67 ----

TEST_F(ConfigTest, AlarmSourcesRead)
{
    std::vector<uint8_t> record(732696, 0xEE);
    // Variants 0 to 2 have a block in the record. Variant 3 has none and is refused before the
    // device is asked.
    EXPECT_FALSE(Kx().Kvxn_GetDevConfig(m_login, 63, 2, nullptr, record.data(), 1000, 3, 0));
    EXPECT_TRUE(Calls().empty());

    // The motion grid: row 1's mask 0x5 over 4 columns.
    std::vector<uint8_t> motion(2132, 0);
    motion[0] = 9;
    const uint32_t mask = 0x5, value = 321, enabled = 3;
    std::memcpy(motion.data() + 8 + 4, &mask, 4);
    std::memcpy(motion.data() + 4, &value, 4);
    std::memcpy(motion.data() + 696, &enabled, 4);
    SetRecord(24, 2, motion);
    // The grid size comes from a second device command, 13, and is stored in the entry at 8 and
    // 12.
    const uint32_t size[2] = {4, 4};
    SetRecord(13, 2, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(size), reinterpret_cast<const uint8_t*>(size) + 8));
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(m_login, 63, 2, nullptr, record.data(), 1000, 0, 0));
    const size_t entry = 16 + 2 * 3816;
    EXPECT_EQ(U32(record, entry), 2u);
    EXPECT_EQ(record[entry + 4], 1);
    EXPECT_EQ(U32(record, entry + 8), 4u);
    EXPECT_EQ(U32(record, entry + 16), 321u);
    // The device keeps one mask per row, the client one byte per cell with 32 cells to a column,
    // so a cell lies at 24 + column * 32 + row. Mask 0x5 in row 1 has bits 0 and 2, which sets
    // columns 0 and 2 and clears column 1.
    EXPECT_EQ(record[entry + 24 + 0 * 32 + 1], 1);
    EXPECT_EQ(record[entry + 24 + 1 * 32 + 1], 0);
    EXPECT_EQ(record[entry + 24 + 2 * 32 + 1], 1);
    EXPECT_EQ(record[entry + 24 + 3 * 32 + 1], 0xEE) << "past the mask's last bit";
    // The device's 3 is reduced to 1, as is the 9 in its first byte, checked above at entry + 4.
    EXPECT_EQ(record[entry + 1624], 1);
    EXPECT_EQ(record[16 + 3 * 3816], 0xEE) << "other channels untouched";

    // A failed grid-size read gives 32 x 32.
    Net().NetSdkDouble_SetReadResult(13, 0);
    // The missing grid size does not fail the command, because the motion record itself was read.
    ASSERT_TRUE(Kx().Kvxn_GetDevConfig(m_login, 63, 2, nullptr, record.data(), 1000, 0, 0));
    EXPECT_EQ(U32(record, entry + 8), 32u);
    EXPECT_EQ(U32(record, entry + 12), 32u);

    Net().NetSdkDouble_SetReadResult(161, -3);
    std::vector<uint8_t> other(244248, 0xEE);
    EXPECT_FALSE(Get(64, 2, other.data()));
    EXPECT_EQ(int32_t(U32(other, 244240)), -3);
}

// The fills tell which device record a write started from: 0x55 is channel 5's own, 0x11 that of
// channel 0. A single-channel write must use the first, a write for all channels the second.
TEST_F(ConfigTest, AlarmSourcesWrite)
{
    std::vector<uint8_t> device0(2040, 0x11), device5(2040, 0x55);
    SetRecord(160, 0, device0);
    SetRecord(160, 5, device5);
    std::vector<uint8_t> record(244248, 0);
    for (int i = 0; i < 64; ++i) {
        uint8_t* entry = record.data() + 16 + size_t(i) * 3816;
        entry[4] = 1;
        const uint32_t value = 1000 + uint32_t(i);
        std::memcpy(entry + 16, &value, 4);
    }
    ASSERT_TRUE(Set(65, 5, record.data()));
    std::vector<uint8_t> sent = LastWrite(160);
    ASSERT_EQ(sent.size(), 2040u);
    EXPECT_EQ(sent[0], 1);
    // The client's word at 16 moves to 4 in the device entry. Channel 5 has 1000 + 5, so taking
    // the wrong entry from the table would show here.
    EXPECT_EQ(U32(sent, 4), 1005u);
    EXPECT_EQ(sent[30], 0x55) << "the device's own bytes stay";

    ASSERT_TRUE(Set(65, -1, record.data()));
    sent = LastWrite(160);
    ASSERT_EQ(sent.size(), 64u * 2040);
    EXPECT_EQ(U32(sent, 9 * 2040 + 4), 1009u);
    EXPECT_EQ(sent[9 * 2040 + 30], 0x11) << "every channel starts from channel 0";

    Net().NetSdkDouble_SetWriteResult(160, -7);
    EXPECT_FALSE(Set(65, 5, record.data()));
    // The code of the failed write is left in the caller's record behind the 64 entries, in the
    // place the failed read uses too.
    EXPECT_EQ(int32_t(U32(record, 244240)), -7);
}
