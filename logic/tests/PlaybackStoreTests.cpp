// The playback store: ids that are absent, the lookup of a channel's search result, deep copies.

#include <gtest/gtest.h>

#include "logic/CPlaybackStore.h"

namespace {

// The tests call the store directly, without threads or a library, and check its return codes and
// what it keeps. Search results and file playbacks differ in ownership: a result is found again
// with the very record pointer it was stored with, so its array must come from new[] as here,
// while a file playback gets its own copy of the record list. The helper builds one record per
// device and channel pair, with start times from 100 upwards; an empty list gives a null pointer
// and count 0.
VG_Record_Result_Info ResultOf(std::initializer_list<std::pair<int, int>> deviceChannels)
{
    VG_Record_Result_Info result{};
    result.count = int32_t(deviceChannels.size());
    if (result.count > 0)
        result.records = new RECORD_FILE_INFO[deviceChannels.size()]();
    int i = 0;
    for (auto [device, channel] : deviceChannels) {
        result.records[i].devID = device;
        result.records[i].channelNo = uint8_t(channel);
        result.records[i].startTime = uint32_t(100 + i);
        ++i;
    }
    return result;
}

}  // namespace

TEST(PlaybackStore, OperationsOnAnAbsentIdFailAndChangeNothing)
{
    CPlaybackStore store;
    RECORD_QUERY_COND condition{};
    condition.devID = 3;
    // Id 1 is filled so that the calls on id 2 fail for the absent id and not because the store is
    // empty.
    store.SetQueryCondition(1, &condition);
    RECORD_QUERY_COND out{};
    VG_Record_Result_Info result{};
    EXPECT_EQ(store.GetQueryCondition(2, &out), -1);
    EXPECT_EQ(out.devID, 0);
    EXPECT_EQ(store.SetQueryStartTime(2, 55), -1);
    EXPECT_EQ(store.GetRecordResult(2, &result), -1);
    EXPECT_EQ(store.DelRecordResult(2), -1);
    EXPECT_EQ(store.DelFilePlayInfo(2), -1);
    EXPECT_EQ(store.DelTimePlayInfo(2), -1);
    EXPECT_EQ(store.SetFilePlaySdk(2, 4), -1);
    // Deleting a query condition that is not there counts as success, unlike the other deletions.
    EXPECT_EQ(store.DelQueryCondition(2), 0);
    EXPECT_EQ(store.FindFilePlayInfo(2), nullptr);
    EXPECT_EQ(store.FindTimePlayInfo(2), nullptr);

    // Changing the start time edits the stored condition in place; the device set before must
    // survive.
    ASSERT_EQ(store.SetQueryStartTime(1, 55), 0);
    ASSERT_EQ(store.GetQueryCondition(1, &out), 0);
    EXPECT_EQ(out.devID, 3);
    EXPECT_EQ(out.startTime, 55u);
}

TEST(PlaybackStore, AChannelsResultIsTheLowestQueryWhoseFirstRecordIsOfIt)
{
    CPlaybackStore store;
    VG_Record_Result_Info empty{};
    // The lowest id has no records at all, so the lookup must pass over it without reading a first
    // record.
    store.SetRecordResult(1, &empty);
    // Channel 1 is only the second record here, so this result answers for channel 0 and not for
    // channel 1.
    VG_Record_Result_Info laterChannel = ResultOf({{5, 0}, {5, 1}});
    store.SetRecordResult(2, &laterChannel);
    VG_Record_Result_Info second = ResultOf({{5, 1}});
    store.SetRecordResult(9, &second);
    VG_Record_Result_Info first = ResultOf({{5, 1}, {5, 1}});
    // Stored after id 9 but with a lower id: the order of ids decides, not the order of storing.
    store.SetRecordResult(4, &first);

    struct Case {
        uint32_t device, channel;
        bool found;
        RECORD_FILE_INFO* records;
    };
    for (const Case& c : {Case{5, 1, true, first.records}, Case{5, 0, true, laterChannel.records},
                          Case{5, 2, false, nullptr}, Case{6, 1, false, nullptr}}) {
        // Zeroed for each case, so a failed lookup must leave the record pointer null.
        VG_Record_Result_Info out{};
        EXPECT_EQ(store.HasRecordResult(c.device, c.channel), c.found) << c.device << ":" << c.channel;
        EXPECT_EQ(store.FindRecordResult(c.device, c.channel, &out), c.found);
        EXPECT_EQ(out.records, c.records);
    }
    EXPECT_EQ(store.DelRecordResult(1), 0) << "an entry without records goes without freeing";
    EXPECT_EQ(store.DelRecordResult(4), 0);
    // With id 4 gone, the next higher match takes over, which is id 9; id 2 is still passed over.
    VG_Record_Result_Info out{};
    ASSERT_TRUE(store.FindRecordResult(5, 1, &out));
    EXPECT_EQ(out.records, second.records);
}

TEST(PlaybackStore, AStoredFilePlaybackKeepsItsOwnRecordList)
{
    CPlaybackStore store;
    Series_Play_Info_t info;
    info.devId = 3;
    info.records.resize(2);
    info.records[0].startTime = 10;
    store.SetFilePlayInfo(8, &info);
    // Changing and then emptying the source shows that the store shares neither the elements nor
    // the vector.
    info.records[0].startTime = 99;
    info.records.clear();

    Series_Play_Info_t* stored = store.FindFilePlayInfo(8);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->records.size(), 2u);
    EXPECT_EQ(stored->records[0].startTime, 10u);
    EXPECT_EQ(store.SetFilePlaySdk(8, 4), 0);
    // Read through the pointer fetched earlier, so the setter must change the stored entry itself
    // rather than replace it.
    EXPECT_EQ(stored->playSdk, 4);

    Time_Play_Info_t time{};
    time.begin = 77;
    store.SetTimePlayInfo(8, &time);
    ASSERT_NE(store.FindTimePlayInfo(8), nullptr);
    EXPECT_EQ(store.FindTimePlayInfo(8)->begin, 77u);
    // Both kinds of playback use id 8 here; deleting one must leave the other to be deleted in
    // turn.
    EXPECT_EQ(store.DelTimePlayInfo(8), 0);
    EXPECT_EQ(store.DelFilePlayInfo(8), 0);
    EXPECT_EQ(store.FindFilePlayInfo(8), nullptr);
}
