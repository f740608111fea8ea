// Result texts and the DDNS lookup, translated through the staged English language file.
#include <gtest/gtest.h>

#include "app/CCloudResultTexts.h"
#include "app/CInitLanguage.h"
#include "app/DDNSLookup.h"
#include "app/ResultTexts.h"

namespace {

// The text lookups go through the CInitLanguage singleton, so the language is loaded once, before
// the first test, and stays in place for all of them.
class StagedEnglish : public ::testing::Environment {
public:
    void SetUp() override
    {
        CInitLanguage* language = CInitLanguage::GetInstance();
        // When RURIVI_STAGE is not set, qEnvironmentVariable yields an empty string and the root
        // becomes plain "/bin".
        language->SetRootPath(qEnvironmentVariable("RURIVI_STAGE") + "/bin");
        // A fatal failure in an environment's SetUp makes GoogleTest skip the tests, so a missing
        // language is reported once instead of as a mismatch for each text.
        ASSERT_TRUE(language->SetLanguage("en"));
    }
};

// Registration runs during static initialization, before RUN_ALL_TESTS. GoogleTest owns the object
// from here on, so nothing may delete it.
const auto* const g_english = ::testing::AddGlobalTestEnvironment(new StagedEnglish);

Inner_Msg_t Message(uint32_t id, int32_t result, int32_t code)
{
    Inner_Msg_t msg{};
    msg.msgId = id;
    msg.result = result;
    msg.param2 = code;
    return msg;
}

}  // namespace

TEST(CloudResultTexts, TableAndComposedText)
{
    EXPECT_EQ(CCloudResultTexts::Text(0), "Success");
    // A composed text carries the number it was asked for, also below zero, while 8003 gives a
    // fixed text without a number.
    EXPECT_EQ(CCloudResultTexts::Text(1007), "Unknow error(1007)");
    EXPECT_EQ(CCloudResultTexts::Text(-1), "Unknow error(-1)");
    EXPECT_EQ(CCloudResultTexts::Text(8003), "Unknown error");
    EXPECT_EQ(CCloudResultTexts::Text(100032), "Safe guard plan not exist");
    // Each pair is two codes that must share one text; the check holds whatever that text says.
    for (auto pair : {std::make_pair(1002, 2200), std::make_pair(2851, 2890), std::make_pair(5001, 7006)})
        EXPECT_EQ(CCloudResultTexts::Text(pair.first), CCloudResultTexts::Text(pair.second));
    // The std::string on the expected side makes this a comparison of characters, not of pointers.
    EXPECT_EQ(CCloudResultTexts::Key(1003),
              std::string("Your computer time gravely deviates from the standard time, please retry after adjustment"));
}

TEST(MessageResultTexts, ByMessageAndCode)
{
    struct Case {
        uint32_t msgId;
        int32_t result;
        int32_t param2;
        const char* text;
    };
    // Messages 3 and 6 are varied through param2, 16 and 403 through result. Message 9 gives the
    // same text for -9/-9 and 0/0, and message 4 gives an empty one.
    const Case cases[] = {
        {3, 0, 0, "Success!"},
        {3, 0, -4, "Unknown error!"},
        {3, 0, -13, "The digi channel has not connected!"},
        {3, -3, 0, "Success!"},   // message 3 reads only its second value
        {6, 0, -1, "Rtsp error!"},
        {6, 0, -2, "Unknown error!"},
        {9, -9, -9, "Playback or download error!"},
        {9, 0, 0, "Playback or download error!"},
        {16, -2, 0, "Capture error:Disk full!"},
        {16, -5, 0, "Capture error:Unknown error!"},
        {403, -2, 0, "Unknown error!"},
        {403, -10, 0, "The channel is opened!"},
        {4, -2, -2, ""},
    };
    for (const Case& c : cases) {
        // The rows share one EXPECT line, so the trace is what tells which inputs failed.
        SCOPED_TRACE(::testing::Message() << c.msgId << " " << c.result << " " << c.param2);
        EXPECT_EQ(toolFuction::GetMsgResultText(Message(c.msgId, c.result, c.param2)), c.text);
    }
    EXPECT_EQ(toolFuction::GetOpenVideoErrorText(Message(161, 0, -14)), "Camera Is Opened");
}

TEST(DDNSLookup, AlwaysFailsWithoutTouchingItsOutputs)
{
    DDNSConfig& config = GetDDNSConfig();
    // Both calls must hand out the same object, so a change made through one reference is seen
    // through the other.
    EXPECT_EQ(&config, &GetDDNSConfig());
    EXPECT_EQ(config.ServerPort, 0);
    EXPECT_EQ(config.ServerIP[0], 0);
    unsigned char result[kDDNSQueryResultSize];
    // 0xAB is a marker: if it is still in the first and last byte after the three lookups, neither
    // end of the buffer was written.
    std::fill(std::begin(result), std::end(result), 0xAB);
    for (const char* serial : {"", "ABCDEF123456", "12345678"}) {
        int error = 0;
        EXPECT_FALSE(DDNSQueryByID(config, serial, result, &error));
        EXPECT_EQ(error, 0);
    }
    EXPECT_EQ(result[0], 0xAB);
    EXPECT_EQ(result[kDDNSQueryResultSize - 1], 0xAB);
}

TEST(DDNSLookup, ErrorTexts)
{
    QString text;
    GetDDNSErrorText(0, text);
    EXPECT_EQ(text, "DDNS Interal Error");
    GetDDNSErrorText(9, text);
    EXPECT_EQ(text, "DDNS Query By ID Timeout");
    // 9 still has a text of its own, while 10 just above it and -1 below zero share the fallback.
    GetDDNSErrorText(10, text);
    EXPECT_EQ(text, "DDNS UnKnown Error");
    GetDDNSErrorText(-1, text);
    EXPECT_EQ(text, "DDNS UnKnown Error");
}
