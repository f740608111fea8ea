// Device event codes as alarm states, and LAN search answers as the client's search records.

#include "kxsdk/DeviceEvents.h"
#include "kxsdk/LanSearch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace kxsdk;

TEST(DeviceEventsTest, CodesGiveTheirAlarmTypeArrayAndValue)
{
    struct Case {
        uint32_t code;
        uint32_t state;
        bool known;
        uint32_t type;
        size_t array;
        uint8_t value;
    };
    // The state decides the value for some codes: 2 gives 1 with state 0 and 0 with state 1. Code
    // 53 shares type 19 and array 16 with 52 but gives 2, or 0 with state 7.
    const Case cases[] = {
        {1, 0, true, 0, 1, 1},    {2, 0, true, 0, 1, 1},    {2, 1, true, 0, 1, 0},    {4, 0, true, 1, 0, 1},
        {6, 0, true, 2, 3, 1},    {5, 0, true, 3, 2, 1},    {12, 0, true, 4, 4, 1},   {11, 0, true, 5, 5, 1},
        {15, 0, true, 5, 5, 1},   {16, 0, true, 5, 5, 1},   {40, 0, true, 6, 10, 1},  {25, 0, true, 8, 6, 1},
        {29, 0, true, 11, 7, 1},  {30, 0, true, 12, 8, 1},  {39, 0, true, 13, 9, 1},  {41, 0, true, 14, 11, 1},
        {42, 0, true, 15, 12, 1}, {43, 0, true, 16, 13, 1}, {50, 0, true, 17, 14, 1}, {51, 0, true, 18, 15, 1},
        {52, 0, true, 19, 16, 1}, {53, 0, true, 19, 16, 2}, {53, 7, true, 19, 16, 0}, {45, 0, false, 0, 0, 0},
        {3, 0, false, 0, 0, 0},   {99, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // 99 is not an expected result of any known code, so a field that was left unset fails its
        // check.
        AlarmStateChange change{99, 99, 99};
        ASSERT_EQ(AlarmStateOfEvent(c.code, c.state, &change), c.known) << "code " << c.code;
        if (!c.known)
            continue;
        EXPECT_EQ(change.alarmType, c.type) << "code " << c.code;
        EXPECT_EQ(change.arrayIndex, c.array) << "code " << c.code;
        EXPECT_EQ(change.value, c.value) << "code " << c.code << " state " << c.state;
    }
    // 45 is no alarm in the table above, yet it has a line of its own here; a code without one
    // gives null.
    EXPECT_STREQ(PasserByLine(45), "---NET_SDK_EVENT_PSI_ENTER----\n");
    EXPECT_STREQ(PasserByLine(46), "---NET_SDK_EVENT_PSI_LEAVE----\n");
    EXPECT_STREQ(PasserByLine(47), "---NET_SDK_EVENT_PSI_RETENTION----\n");
    EXPECT_EQ(PasserByLine(44), nullptr);
}

TEST(LanSearchTest, AnswersFillTheirFieldsAndKeepTheRest)
{
    struct Case {
        uint32_t code;
        int32_t type;   // expected; 77 = left as the caller had it
    };
    // Codes 6 and 8 have no client type, so the 77 put into the entry beforehand must survive.
    const Case cases[] = {{0, 1}, {1, 4}, {2, 2}, {3, 5}, {4, 7}, {5, 8}, {6, 77}, {7, 9}, {8, 77}};
    for (const Case& c : cases) {
        SDK_SEARCH_ANSWER answer{};
        // Numbers the bytes so that the full comparison at the end notices any that were lost or
        // moved. It must come before the named fields are set, or it would overwrite them.
        for (size_t n = 0; n < NET_SDK_NET_RECORD_BYTES; ++n)
            reinterpret_cast<uint8_t*>(&answer)[n] = uint8_t(n);
        // Stores the address in network byte order, so the text in the entry must come back with
        // its parts in this order.
        inet_pton(AF_INET, "192.168.10.250", &answer.ipv4);
        answer.port = 6036;
        std::memset(answer.identification, 0, sizeof answer.identification);
        std::strcpy(answer.identification, "KX-SERIAL-1");
        answer.deviceTypeCode = c.code;
        SEARCH_DEVICE_INFO entry;
        // 0xEE marks the bytes that were not written; the checks at DevName[40] and MAC[39] rely
        // on it.
        std::memset(&entry, 0xEE, sizeof entry);
        entry.DevType = 77;
        FillSearchResult(answer, 5, &entry);
        EXPECT_EQ(entry.DevType, c.type) << "code " << c.code;
        EXPECT_STREQ(entry.DevName, "192.168.10.250");
        EXPECT_EQ(uint8_t(entry.DevName[40]), 0xEE) << "only the first 32 bytes hold the address";
        EXPECT_STREQ(entry.Adress, "192.168.10.250");
        EXPECT_STREQ(entry.UserName, "admin");
        // Compares all 64 bytes, since a string comparison would stop at the first zero and miss
        // leftover 0xEE.
        EXPECT_EQ(std::string(entry.PassWord, 64), std::string(64, '\0'));
        EXPECT_EQ(entry.Port, 6036);
        EXPECT_STREQ(entry.MAC, "KX-SERIAL-1");
        EXPECT_EQ(uint8_t(entry.MAC[39]), 0xEE);
        EXPECT_EQ(entry.DevFac, 5);
        // The whole network record is carried along, including the fields that have no place of
        // their own in the entry.
        EXPECT_EQ(std::memcmp(&entry.NetConfig, &answer, NET_SDK_NET_RECORD_BYTES), 0);
    }
}
