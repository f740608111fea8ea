// Shared device records: reference counts and copies. Run once under AddressSanitizer as well:
// a record freed too early or never freed shows up there.

#include "store/DeviceInfo.h"
#include "store/TextField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

// The loop reads the raw object, so padding between fields has to be zero as well.
TEST(DeviceInfoRecord, NewRecordIsZeroAndCountsFromZero)
{
    auto* d = new DEVICE_INFO();
    const auto* bytes = reinterpret_cast<const unsigned char*>(d);
    for (size_t i = 0; i < sizeof(DEVICE_INFO); ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // Both calls return the count after the change, and creating a record takes no reference by
    // itself.
    EXPECT_EQ(d->AddRef(), 1);
    EXPECT_EQ(d->AddRef(), 2);
    EXPECT_EQ(d->Release(), 1);
    EXPECT_EQ(d->Release(), 0);   // freed here; ASan reports any later use
}

TEST(DeviceInfoRecord, AssignKeepsTheOwnCount)
{
    auto* shared = new DEVICE_INFO();
    for (int i = 0; i < 5; ++i)
        shared->AddRef();
    // The source's count of 1 differs from the target's 5, so an Assign that copied it would show.
    // This record lives on the stack and must not be released down to 0, which would free it.
    DEVICE_INFO source;
    source.AddRef();
    source.ID = 7;
    store::CopyTextField(source.DevName, "Gate");
    source.Port = 8000;
    source.P2PConnectMode = 3;
    shared->Assign(source);
    EXPECT_EQ(shared->RefCountNow(), 5);
    EXPECT_EQ(shared->ID, 7);
    EXPECT_STREQ(shared->DevName, "Gate");
    EXPECT_EQ(shared->Port, 8000);
    EXPECT_EQ(shared->P2PConnectMode, 3);
    for (int i = 5; i > 0; --i)
        EXPECT_EQ(shared->Release(), i - 1);
}

TEST(DeviceInfoRecord, CopiesStartWithoutReferences)
{
    DEVICE_INFO a;
    a.AddRef();
    a.AddRef();
    a.ID = 3;
    DEVICE_INFO b(a);
    EXPECT_EQ(b.RefCountNow(), 0);
    EXPECT_EQ(b.ID, 3);
    DEVICE_INFO c;
    c = a;
    EXPECT_EQ(c.RefCountNow(), 0);
}

TEST(DeviceInfoRecord, CountsFromManyThreadsBalance)
{
    auto* shared = new DEVICE_INFO();
    shared->AddRef();   // the store's own reference
    std::vector<std::thread> threads;
    // That makes 80,000 pairs. The reference taken above keeps the count from reaching 0 in
    // between.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([shared] {
            for (int i = 0; i < 10000; ++i) {
                shared->AddRef();
                shared->Release();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared->RefCountNow(), 1);
    EXPECT_EQ(shared->Release(), 0);
}

TEST(TextFields, CutAtCharacterBoundaryAndZeroFill)
{
    char field[6];
    std::memset(field, 'x', sizeof(field));
    // The first four bytes fit, but the second é needs bytes 4 and 5, and the last byte of the
    // field belongs to the terminator.
    store::CopyTextField(field, "ab\xC3\xA9\xC3\xA9");   // "abéé": 6 bytes, room for 5
    EXPECT_STREQ(field, "ab\xC3\xA9");
    // The terminator is at index 4, so this byte would still be 'x' without the zero fill.
    EXPECT_EQ(field[5], 0);
    store::CopyTextField(field, nullptr);
    EXPECT_STREQ(field, "");
}
