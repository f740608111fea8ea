// Run-time state of devices and channels: keys of a device, talk formats, channel names, PTZ
// caches, LAN search results and the per-channel flags.

#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "OrgStoreFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>

namespace {

// Each test puts one kind of run-time state into the store and reads it back through the matching
// getters. Much of that state is filed under text keys made of a device number, a colon and a
// channel. The helpers build zero-filled records with just the fields a test needs, and turn what
// the store returns into plain lists, so that one assertion checks both content and order. Steps
// within a test build on each other: later expectations depend on the calls made before them.
class RuntimeState : public OrgStoreFixture {
protected:
    static PTZ_PRESET_ENTRY Preset(int number, uint8_t tag = 0)
    {
        // The tag lands in the first byte of Rest, so two entries of the same number can be told
        // apart after one has replaced the other.
        PTZ_PRESET_ENTRY e{};
        e.PresetNo = static_cast<uint8_t>(number);
        e.Rest[0] = tag;
        return e;
    }

    // The tour number is narrowed to 16 bits and the preset to 8, so presets must stay within 0 to
    // 255: 256 would wrap to 0.
    static PTZ_TOUR_POINT_REQ Point(int tour, int preset)
    {
        PTZ_TOUR_POINT_REQ r{};
        r.TourNo = static_cast<uint16_t>(tour);
        r.Point = Preset(preset);
        return r;
    }

    // The result of GetTourPoints is not looked at, so an empty list can mean a missing tour as
    // well as a tour without points.
    std::list<int> TourPresets(const std::string& key, int tour)
    {
        std::list<PTZ_PRESET_ENTRY> points;
        store->GetTourPoints(key, tour, points);
        std::list<int> numbers;
        for (const auto& p : points)
            numbers.push_back(p.PresetNo);
        return numbers;
    }

    // With an empty name the record serves as a probe for lookups by address.
    static SEARCH_DEVICE_INFO Found(int vendor, const char* address, const char* name)
    {
        SEARCH_DEVICE_INFO r{};
        r.DevFac = vendor;
        store::CopyTextField(r.Adress, address);
        store::CopyTextField(r.DevName, name);
        return r;
    }

    std::list<std::string> Names(int vendor)
    {
        std::list<std::string> names;
        SEARCH_DEVICE_INFO r{};
        // Both calls return 0 as long as they deliver a record. They refill the same record, so
        // its name is copied out before the next step overwrites it.
        for (int x = store->GetFirstSearchResult(r, vendor); x == 0; x = store->GetNextSearchResult(r, vendor))
            names.push_back(r.DevName);
        return names;
    }
};

}  // namespace

// Entries are stored under text keys but reset and cleared by device number. Device 1 must match
// "1:0" and "1:3" and leave "10:0" and "12:1" alone, although these begin with the same digit.
TEST_F(RuntimeState, StreamEntriesBelongToTheirDeviceOnly)
{
    // A new entry is not all zeros: the two members checked here start at 1, while Stream starts
    // at 0, which the check for devices 10 and 12 relies on.
    LIVE_STREAM_ENTRY fresh;
    EXPECT_EQ(fresh.LiveFlag, 1);
    EXPECT_EQ(fresh.SixthValue, 1);
    for (const char* key : {"1:0", "10:0", "1:3", "12:1"})
        store->SetStreamEntry(key, fresh);
    LIVE_STREAM_ENTRY closed;
    closed.OpenFlag = 0;
    closed.Stream = 7;
    store->ResetDeviceStreamEntries(1, closed);
    LIVE_STREAM_ENTRY out;
    for (const char* key : {"1:0", "1:3"}) {
        ASSERT_TRUE(store->GetStreamEntry(key, out));
        EXPECT_EQ(out.Stream, 7) << key;
    }
    for (const char* key : {"10:0", "12:1"}) {
        ASSERT_TRUE(store->GetStreamEntry(key, out));
        EXPECT_EQ(out.Stream, 0) << key;
    }
    // The reset overwrote the entries; clearing removes them, so the lookup now fails instead of
    // returning stream 7.
    store->ClearDeviceState(1);
    EXPECT_FALSE(store->GetStreamEntry("1:0", out));
    EXPECT_FALSE(store->GetStreamEntry("1:3", out));
    EXPECT_TRUE(store->GetStreamEntry("10:0", out));
}

// A listed encode type is returned as asked; for an unlisted one the first entry stands in. With
// types 2 and 5 stored, asking for 5 gives 5 and asking for 9 gives 2.
TEST_F(RuntimeState, TalkFormatFallsBackToTheFirstEntry)
{
    TALK_AUDIO_CAPS caps{};
    caps.Count = 2;
    caps.Formats[0].EncodeType = 2;
    caps.Formats[1].EncodeType = 5;
    store->SetTalkAudioCaps(3, caps);
    TALK_AUDIO_FORMAT out{};
    ASSERT_EQ(store->GetTalkAudioFormat(3, 5, out), 0);
    EXPECT_EQ(out.EncodeType, 5);
    ASSERT_EQ(store->GetTalkAudioFormat(3, 9, out), 0);
    EXPECT_EQ(out.EncodeType, 2);
    // With a count of 0 there is no first entry to fall back on, so device 4 fails in the same way
    // as device 5, for which nothing was stored.
    TALK_AUDIO_CAPS empty{};
    store->SetTalkAudioCaps(4, empty);
    EXPECT_EQ(store->GetTalkAudioFormat(4, 2, out), -1);
    EXPECT_EQ(store->GetTalkAudioFormat(5, 2, out), -1);
}

// Channel indexes start at 0 but generated names count from 1, so index 2, which has no name of
// its own, reads "Channel3".
TEST_F(RuntimeState, ChannelNamesAndTitles)
{
    DEVICE_INFO d;
    store::CopyTextField(d.Adress, "192.168.1.9");
    const int id = store->AddDevice(&d);
    VG_CHANNELNAME_CFG names{};
    store::CopyTextField(names.Channels[0].Name, "Door");
    store->SetChannelNames(id, names);
    // The device was given an address and no name, so the address forms the first half of the
    // title.
    EXPECT_EQ(store->GetChannelTitle(id, 0), QString("192.168.1.9:Door"));
    EXPECT_EQ(store->GetChannelName(id, 2), QString("Channel3"));
    // Device 77 was not added. Its channel name still falls back to a generated one, whereas its
    // title is empty and its name table gives -1.
    EXPECT_EQ(store->GetChannelName(77, 0), QString("Channel1"));
    EXPECT_EQ(store->GetChannelName(id, 64), QString("Channel65"));
    EXPECT_TRUE(store->GetChannelTitle(77, 0).isEmpty());
    VG_CHANNELNAME_CFG out{};
    EXPECT_EQ(store->GetChannelNames(id, out), 0);
    EXPECT_EQ(store->GetChannelNames(77, out), -1);
}

TEST_F(RuntimeState, PresetsAreKeptByNumber)
{
    const std::string key = "2:0";
    EXPECT_FALSE(store->HasPtzPresets(key));
    PTZ_PRESET_LIST list{};
    list.Count = 2;
    list.Entries[0] = Preset(5);
    list.Entries[1] = Preset(9);
    store->SetPtzPresets(key, list);
    store->SetPtzPreset(key, Preset(5, 0x42));   // replaces the entry of the same number
    PTZ_PRESET_ENTRY got{};
    ASSERT_TRUE(store->GetPtzPreset(key, 5, got));
    EXPECT_EQ(got.Rest[0], 0x42);
    PTZ_PRESET_LIST out{};
    // The count is still 2 and number 9 is still second, so writing preset 5 again neither added
    // an entry nor moved one.
    ASSERT_TRUE(store->GetPtzPresets(key, out));
    EXPECT_EQ(out.Count, 2);
    EXPECT_EQ(out.Entries[1].PresetNo, 9);
    // Deletion compares the number only: this entry has tag 0, the stored one 0x42, and it is
    // removed all the same.
    store->DeletePtzPreset(key, Preset(5));
    EXPECT_FALSE(store->GetPtzPreset(key, 5, got));
    PTZ_PRESET_LIST none{};
    store->SetPtzPresets(key, none);   // count 0 empties the key
    // A key set to an empty list stays known and returns a list of 0 entries; a key that was not
    // set returns false.
    ASSERT_TRUE(store->GetPtzPresets(key, out));
    EXPECT_EQ(out.Count, 0);
    EXPECT_FALSE(store->GetPtzPresets("3:0", out));
}

// A tour is an ordered list that may name a preset more than once. Tour 1 holds 5, 6, 5, so
// removing preset 5 has to take out both to leave 6.
TEST_F(RuntimeState, ToursLoseRemovedPresetsAndKeepOrder)
{
    const std::string key = "2:1";
    PTZ_TOUR_LIST list{};
    list.Count = 2;
    list.Tours[0].TourNo = 1;
    list.Tours[0].PointCount = 3;
    list.Tours[0].Points[0] = Preset(5);
    list.Tours[0].Points[1] = Preset(6);
    list.Tours[0].Points[2] = Preset(5);
    list.Tours[1].TourNo = 2;
    list.Tours[1].PointCount = 2;
    list.Tours[1].Points[0] = Preset(7);
    list.Tours[1].Points[1] = Preset(5);
    store->SetPtzTours(key, list);
    EXPECT_EQ(TourPresets(key, 1), std::list<int>({5, 6, 5}));
    store->DeletePtzPreset(key, Preset(5));
    store->RemovePresetFromTours(key, Preset(5));
    EXPECT_EQ(TourPresets(key, 1), std::list<int>({6}));
    EXPECT_EQ(TourPresets(key, 2), std::list<int>({7}));
    store->AddTourPoint(key, Point(2, 8));
    store->AddTourPoint(key, Point(2, 7));
    // The two adds turn 7 into 7, 8, 7. Removing the first 7 leaves 8, 7; removing the last would
    // leave 7, 8, and removing both just 8.
    store->RemoveTourPoint(key, Point(2, 7));   // the first point of that preset only
    EXPECT_EQ(TourPresets(key, 2), std::list<int>({8, 7}));
    store->DeletePtzTour(key, 2);
    EXPECT_TRUE(TourPresets(key, 2).empty());

    PTZ_TOUR_LIST none{};
    // An empty list drops the old tours but keeps the key, so HasPtzTours is true while tour 1 has
    // no points left.
    store->SetPtzTours(key, none);
    EXPECT_TRUE(store->HasPtzTours(key));
    EXPECT_TRUE(TourPresets(key, 1).empty());
    PTZ_RUN_STATE run{}, back{};
    run.Data[3] = 9;
    // Tours were stored under this key, but the run state is separate and gives -1 until it is
    // set.
    EXPECT_EQ(store->GetPtzRunState(key, back), -1);
    store->SetPtzRunState(key, run);
    ASSERT_EQ(store->GetPtzRunState(key, back), 0);
    EXPECT_EQ(back.Data[3], 9);
}

// An address belongs to the vendor it was first found under. The drops are checked in both
// directions, from 3 to the lower 1 and from 11 to the lower-numbered 3 filed earlier in order.
TEST_F(RuntimeState, SearchResultsAreFiledByVendor)
{
    store->AddSearchResult(Found(3, "10.0.0.1", "three"));
    store->AddSearchResult(Found(1, "10.0.0.1", "one"));      // known under vendor 3: dropped
    EXPECT_TRUE(Names(1).empty());
    store->AddSearchResult(Found(0, "10.0.0.2", "zero-a"));
    store->AddSearchResult(Found(0, "10.0.0.2", "zero-b"));   // vendor 0 keeps the old one
    EXPECT_EQ(Names(0), std::list<std::string>({"zero-a"}));
    store->AddSearchResult(Found(2, "10.0.0.3", "two-a"));
    store->AddSearchResult(Found(2, "10.0.0.3", "two-b"));    // other vendors replace it
    store->AddSearchResult(Found(2, "10.0.0.4", "two-c"));
    EXPECT_EQ(Names(2), std::list<std::string>({"two-b", "two-c"}));
    store->AddSearchResult(Found(11, "10.0.0.5", "eleven"));
    store->AddSearchResult(Found(3, "10.0.0.5", "three-b"));  // known under vendor 11: dropped
    EXPECT_EQ(Names(3), std::list<std::string>({"three"}));

    // The lookup goes by address alone: the probe says vendor 0, yet it finds the record filed
    // under vendor 2.
    SEARCH_DEVICE_INFO wanted = Found(0, "10.0.0.4", "");
    ASSERT_EQ(store->GetSearchResult(wanted), 0);
    EXPECT_STREQ(wanted.DevName, "two-c");
    DEVICE_INFO device;
    store::CopyTextField(device.Adress, "10.0.0.4");
    EXPECT_EQ(store->FillDeviceFromSearch(device), 0);
    EXPECT_STREQ(device.DevName, "two-c");
    EXPECT_EQ(device.DevFac, 2);

    VG_NET_CONFIGURE net{};
    store::CopyTextField(net.IPAddress, "192.168.7.20");
    net.Port = 6000;
    // The first argument is the old address. The record then answers to the new one, and the port
    // is updated in both places that hold it.
    ASSERT_EQ(store->UpdateSearchResultAddress("10.0.0.4", net), 0);
    SEARCH_DEVICE_INFO moved = Found(0, "192.168.7.20", "");
    ASSERT_EQ(store->GetSearchResult(moved), 0);
    EXPECT_EQ(moved.Port, 6000);
    EXPECT_EQ(moved.NetConfig.Port, 6000);
    // The numeric address keeps its first octet in the first byte. Comparing single bytes gives
    // the same result whatever the byte order of the machine.
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&moved.NetConfig.IPAddress);
    EXPECT_EQ(ip[0], 192);
    EXPECT_EQ(ip[3], 20);
    VG_CONFIG_NET_COMMON common{};
    const uint8_t address[4] = {10, 1, 2, 3};
    std::memcpy(&common.IPAddress, address, 4);
    ASSERT_EQ(store->UpdateSearchResultNetConfig("192.168.7.20", common), 0);
    SEARCH_DEVICE_INFO again = Found(0, "10.1.2.3", "");
    EXPECT_EQ(store->GetSearchResult(again), 0);
    EXPECT_EQ(store->UpdateSearchResultNetConfig("1.1.1.1", common), -1);
    // Vendor 2 still holds "two-b" here, so the empty list below comes from the clearing.
    store->ClearSearchResults();
    EXPECT_TRUE(Names(2).empty());
}

TEST_F(RuntimeState, ReplayFreezeAndLocalRecordFlags)
{
    store->SetReplayState("1:0", true, 0);
    EXPECT_TRUE(store->GetReplayState("1:0"));
    EXPECT_EQ(store->GetReplayWindow("1:0"), 0);
    // The flag and the window are separate values: switching replay off still records window 2005.
    store->SetReplayState("1:0", false, 2005);
    EXPECT_FALSE(store->GetReplayState("1:0"));
    EXPECT_EQ(store->GetReplayWindow("1:0"), 2005);
    store->SetFreezeState("1:1", true, 3001);
    store->SetFreezeState("1:1", true, 0);   // 0 keeps the window
    EXPECT_EQ(store->GetFreezeWindow("1:1"), 3001);
    EXPECT_FALSE(store->GetFreezeState("9:9"));

    // "10:1" is stored as off. It must still turn up in the walk, since an entry that is off is
    // kept and not removed.
    for (const char* key : {"2:0", "10:1", "1:5"})
        store->SetLocalRecordState(key, std::string(key) != "10:1");
    std::list<std::string> keys;
    bool on = false;
    std::string key;
    for (int r = store->GetFirstLocalRecord(on, key); r == 0; r = store->GetNextLocalRecord(on, key))
        keys.push_back(key + (on ? "+" : "-"));
    EXPECT_EQ(keys, std::list<std::string>({"10:1-", "1:5+", "2:0+"}));   // byte order: "0" sorts before ":"
}
