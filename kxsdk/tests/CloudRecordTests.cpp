// Own-cloud service entries in the client's records, and the library's settings file.

#include "kxsdk/CLibrarySettings.h"
#include "kxsdk/CloudDeviceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kxsdk;

namespace {

// Builds a 700-byte entry over zeros, so each text copied here without its terminator still ends
// in a zero. The id begins at 480 and the alternate at 520, so an id of 40 bytes or more would run
// into the alternate.
std::vector<uint8_t> ServiceEntry(uint32_t kind, const char* id, const char* alternate)
{
    std::vector<uint8_t> entry(700, 0);
    std::memcpy(entry.data(), "SERIAL", 6);
    std::memcpy(entry.data() + 32, "0", 1);
    std::memcpy(entry.data() + 64, &kind, 4);
    std::memcpy(entry.data() + 79, "Porch", 5);
    std::memcpy(entry.data() + 480, id, std::strlen(id));
    std::memcpy(entry.data() + 520, alternate, std::strlen(alternate));
    std::memcpy(entry.data() + 562, "admin", 5);
    std::memcpy(entry.data() + 626, "secret", 6);
    return entry;
}

}  // namespace

TEST(CloudRecordTest, EntriesTakeTheirIdOrTheAlternate)
{
    struct Case {
        uint32_t kind;
        const char* id;
        const char* alternate;
        uint32_t clientKind;
        const char* cloudId;
    };
    const Case cases[] = {
        {1, "P2P-7", "10.0.0.7", 1, "P2P-7"},
        {1, "", "10.0.0.7", 100, "10.0.0.7"},   // listed by address
        {0, "", "10.0.0.7", 0, ""},             // a group keeps its empty id
        {2, "", "10.0.0.7", 2, ""},
    };
    // The fallback depends on the kind as well as on the empty id. With the same alternate
    // present, kind 1 takes it and turns into 100, while kinds 0 and 2 keep both their number and
    // their empty id.
    for (const Case& c : cases) {
        const std::vector<uint8_t> entry = ServiceEntry(c.kind, c.id, c.alternate);
        const CloudDeviceInfo device = CloudRecordOf(entry.data());
        EXPECT_EQ(device.kind, c.clientKind) << c.kind << " " << c.id;
        EXPECT_STREQ(device.cloudId, c.cloudId) << c.kind << " " << c.id;
        EXPECT_STREQ(device.text0, "SERIAL");
        EXPECT_STREQ(device.text32, "0");
        EXPECT_STREQ(device.name, "Porch");
        EXPECT_STREQ(device.userName, "admin");
        EXPECT_STREQ(device.password, "secret");
    }
}

// The key Host stands in two sections, so reading the one from [Other] would show as "elsewhere".
// The wanted line carries blanks around key and value and a carriage return, which must be gone
// from the result, and the unknown key must not disturb the rest.
TEST(LibrarySettingsTest, CloudSectionOnly)
{
    const CLibrarySettings settings = CLibrarySettings::Parse(
        "; comment\n[Other]\nHost=elsewhere\n[Cloud]\n  Host = cloud.example:9000 \r\nAppKey=00ff\n"
        "ClientToken=token-1\nUnknown=x\n");
    EXPECT_EQ(settings.cloudHost, "cloud.example:9000");
    EXPECT_EQ(settings.cloudAppKey, "00ff");
    EXPECT_EQ(settings.cloudClientToken, "token-1");
    EXPECT_TRUE(CLibrarySettings::Parse("Host=x\n").cloudHost.empty()) << "outside the section";
}
