// The raw configuration paths over a network library that, as the real one, copies the device's
// whole record when it is handed a length of 0.
#include "kxsdk/CConfigDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace kxsdk;

namespace {

constexpr int kDeviceRecordSize = 4096;

// What the fake device answers and what it last saw, shared by Read and Write and replaced as a
// whole before each test.
struct Device {
    int result = 1;         // what the next call answers
    int calls = 0;
    // -1 stands for no call so far, since 0 is a length the tests really pass.
    int lastSize = -1;
    std::vector<uint8_t> written;
};
Device g_device;

int Read(int64_t, int, int, void* buffer, int size, int* returned, int)
{
    ++g_device.calls;
    g_device.lastSize = size;
    // A size of 0 means the whole record: 0 copies 4096 bytes, 64 copies 64 and 5000 would copy
    // 4096. The caller's buffer has to match.
    const int copy = size == 0 ? kDeviceRecordSize : std::min(size, kDeviceRecordSize);
    std::memset(buffer, 0x42, size_t(copy));
    *returned = copy;
    return g_device.result;
}

int Write(int64_t, int, int, const void* buffer, int size, int)
{
    ++g_device.calls;
    g_device.lastSize = size;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Copies exactly the size passed, so a test can compare the contents and the length of what
    // was sent.
    g_device.written.assign(bytes, bytes + size);
    return g_device.result;
}

class RawConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the call count and the last size, both of which the tests compare with absolute
        // values.
        g_device = Device();
        m_api.getConfig = &Read;
        m_api.setConfig = &Write;
    }
    // Fixes all arguments but record and length, the two that these tests vary.
    bool RawRead(void* record, uint32_t length)
    {
        return CConfigDispatch::Read(m_api, 1, 300, 4, nullptr, record, length, 0, 0, true);
    }
    bool RawWrite(void* record, uint32_t length)
    {
        return CConfigDispatch::Write(m_api, 1, 301, 2, record, length, 0, true);
    }

    CNetSdkApi m_api;
};

}  // namespace

TEST_F(RawConfigTest, ReadIsBoundByTheCallersLength)
{
    // 0xEE differs from the 0x42 the device writes, so a copy running past byte 64 shows up in the
    // last 32 bytes.
    std::vector<uint8_t> buffer(64 + 32, 0xEE);   // 64 bytes of record, then bytes that are not the caller's
    EXPECT_TRUE(RawRead(buffer.data(), 64));
    EXPECT_EQ(g_device.lastSize, 64);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 64, [](uint8_t b) { return b == 0x42; }));
    EXPECT_TRUE(std::all_of(buffer.begin() + 64, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(RawConfigTest, ReportsTheDevicesResult)
{
    struct Case {
        int deviceResult;
        bool result;
    };
    // Any positive result counts as success, 64 as well as 1; zero and negative results are
    // failures, for reads and writes alike.
    const Case cases[] = {{64, true}, {1, true}, {0, false}, {-11500, false}, {-10005, false}};
    std::vector<uint8_t> buffer(64, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceResult);
        g_device.result = c.deviceResult;
        EXPECT_EQ(RawRead(buffer.data(), 64), c.result);
        EXPECT_EQ(RawWrite(buffer.data(), 64), c.result);
    }
}

TEST_F(RawConfigTest, NoRecordMakesNoDeviceCallAndALengthOfZeroAsksForTheWholeRecord)
{
    // Has to hold the full 4096 bytes, because the read with length 0 below fills all of them.
    std::vector<uint8_t> buffer(kDeviceRecordSize, 0xEE);
    // A null record must be turned away before the network call, since Read would fill the null
    // buffer. The call count of 0 confirms it.
    EXPECT_FALSE(RawRead(nullptr, 64));
    EXPECT_FALSE(RawWrite(nullptr, 64));
    EXPECT_EQ(g_device.calls, 0);

    EXPECT_TRUE(RawRead(buffer.data(), 0));
    EXPECT_EQ(g_device.lastSize, 0);   // the network library sizes the whole record
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x42; }));

    // The cast only drops const to fit the helper's signature; Write does no more than read the
    // bytes.
    const std::vector<uint8_t> record(48, 7);
    EXPECT_TRUE(RawWrite(const_cast<uint8_t*>(record.data()), 48));
    EXPECT_EQ(g_device.written, record);   // the caller's length when it gives one
}
