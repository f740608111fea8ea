// Alarm-link records, alarmlink.xml as printed, reading it back at login, and failed saves.

#include "store/COrgDataStore.h"
#include "store/XMLAlarmLink.h"
#include "StoreTestTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Sets the device and channel, the pair a policy is searched by, and `window`, which the tests use
// as a tag to tell apart policies sharing one pair. `channel` is 16 bits signed, so 65535 can only
// be given here as -1.
AlarmLinkPolicy Policy(uint32_t dev, int16_t channel, int16_t window = 0)
{
    AlarmLinkPolicy p;
    p.DevID = dev;
    p.Channel = channel;
    p.window = window;
    return p;
}

// Takes begin and then end, each as hour, minute, second: Section(12, 30, 15, 13, 45, 5) runs from
// 12:30:15 to 13:45:05. The braces fill the struct by position, so this depends on the order of
// its fields.
ALARM_TIME_SECTION Section(int bh, int bm, int bs, int eh, int em, int es)
{
    return ALARM_TIME_SECTION{bh, bm, bs, eh, em, es};
}

// A store with the cases the file format has to carry; `wholeChannel` is the channel of the
// record that stands for every channel of device 10.
void Fill(XMLAlarmLink& store, int wholeChannel = 65535)
{
    store.AddDevice(9, 0, 0);                                       // no configurations
    AlarmLinkDevice* ten = store.AddDevice(10, 0, 0);
    AlarmLinkConfig* motion = ten->AddConfig(1);
    // Leaves each day with a first section that ends at 23:59:59. The sections set below therefore
    // start at index 1, and day 1 ends up with two sections worth writing, index 0 and index 3.
    motion->ResetSchedule();
    motion->Open = 1;
    motion->Sound = 1;
    motion->Schedule[1][1] = Section(8, 0, 0, 8, 0, 0);            // empty: not written
    motion->Schedule[1][2] = Section(18, 0, 0, 8, 0, 0);           // reversed: not written
    motion->Schedule[1][3] = Section(12, 30, 15, 13, 45, 5);       // written after them
    AlarmLinkPolicy p = Policy(3, 1, 2);
    p.Prepoint = 5;
    p.stayTime = 30;
    // Above 2147483647, so it comes back intact only when written and read as unsigned. The -1 on
    // the next line needs the opposite, a signed value.
    p.Decoder = 4000000000u;
    p.DecoderChannel = -1;
    motion->AddPolicy(p);
    motion->AddPolicy(Policy(4, 0));
    ten->AddConfig(3);                                              // attributes only
    ten->AddConfig(9);                                              // a type without element
    // A second record for device 10: channel and channel type belong to the key along with the
    // device id, so this does not touch the record above.
    AlarmLinkDevice* whole = store.AddDevice(10, wholeChannel, 2);
    AlarmLinkConfig* disk = whole->AddConfig(4);
    // Both values differ from the defaults of 10 and 4, so a field that is lost on the way to the
    // file or back shows up as a difference.
    disk->TimeBefore = 5;
    disk->WndCount = 9;
}

}  // namespace

TEST(AlarmLinkRecords, DefaultsAndSchedule)
{
    AlarmLinkConfig c(1);
    EXPECT_EQ(c.TimeBefore, 10);
    EXPECT_EQ(c.TimeAfter, 60);
    EXPECT_EQ(c.WndCount, 4);
    // The flags are combined with OR, so the result is 0 only if all five are 0.
    EXPECT_EQ(c.Open | c.Emap | c.Capture | c.Sound | c.AlarmRecord, 0);
    for (const auto& day : c.Schedule)
        for (const auto& s : day)
            EXPECT_EQ(s.Begin(), s.End());
    c.ResetSchedule();
    for (const auto& day : c.Schedule) {
        // Begin() and End() count seconds from midnight, so the full day ends at 82800 + 3540 + 59
        // = 86399.
        EXPECT_EQ(day[0].End(), 23 * 3600 + 59 * 60 + 59);
        EXPECT_EQ(day[1].End(), 0);
    }
    AlarmLinkPolicy p;
    EXPECT_EQ(p.Stream, 2);
}

TEST(AlarmLinkRecords, PolicySearchAndWalk)
{
    AlarmLinkConfig c(1);
    AlarmLinkPolicy out;
    // Asking for the next policy without a first one, on an empty list, gives -1 and does not
    // start a walk.
    EXPECT_EQ(c.GetNextPolicy(out), -1);
    // The first and third policies have the same device and channel. Adding does not merge them,
    // and the walk below returns all three in the order they were added, with windows 1, 2 and 3.
    c.AddPolicy(Policy(1, 0, 1));
    c.AddPolicy(Policy(2, -1, 2));   // stored 65535 as a signed channel
    c.AddPolicy(Policy(1, 0, 3));
    ASSERT_EQ(c.GetFirstPolicy(out), 0);
    EXPECT_EQ(out.window, 1);
    ASSERT_EQ(c.GetNextPolicy(out), 0);
    EXPECT_EQ(out.window, 2);
    ASSERT_EQ(c.GetNextPolicy(out), 0);
    EXPECT_EQ(out.window, 3);
    EXPECT_EQ(c.GetNextPolicy(out), -1);
    EXPECT_EQ(c.GetNextPolicy(out), -1);
    EXPECT_TRUE(c.HasPolicy(2, -1));
    // The stored channel is -1 after narrowing to 16 bits, and the search compares it with the
    // number as given. Unlike the device keys of the store, 65535 and -1 are not the same here.
    EXPECT_FALSE(c.HasPolicy(2, 65535));
    EXPECT_EQ(c.ModifyPolicy(1, 0, Policy(7, 0, 9)), 0);   // the first match moves to device 7
    // The policy with window 1 now belongs to device 7, so the search passes it and reaches the
    // one with window 3.
    ASSERT_EQ(c.GetPolicy(1, 0, out), 0);
    EXPECT_EQ(out.window, 3);
    EXPECT_EQ(c.DeletePolicy(1, 0), 0);
    // The delete above took the last policy with this pair, so a second one finds nothing and
    // reports -1.
    EXPECT_EQ(c.DeletePolicy(1, 0), -1);
    EXPECT_EQ(c.DeletePolicy(7, 0), 0);
    EXPECT_EQ(c.DeletePolicy(2, -1), 0);
    EXPECT_FALSE(c.HasPolicies());
}

TEST(AlarmLinkRecords, CopiesAreDeep)
{
    AlarmLinkConfig a(3);
    a.AddPolicy(Policy(1, 1));
    std::unique_ptr<AlarmLinkConfig> clone(a.Clone());
    // The original is changed after cloning and the clone is changed on the next line, so sharing
    // would be noticed in either direction.
    a.AddPolicy(Policy(2, 2));
    clone->Open = 1;
    EXPECT_FALSE(clone->HasPolicy(2, 2));
    EXPECT_EQ(a.Open, 0);
    EXPECT_EQ(clone->AlarmType(), 3);
    EXPECT_EQ(a.CopyFrom(nullptr), -1);

    AlarmLinkDevice source(5, 2, 2);
    source.AddConfig(4)->Sound = 1;
    AlarmLinkDevice target(1, 1, 0);
    EXPECT_EQ(target.CopyFrom(nullptr), -1);
    // The copy takes over the identity too: the target was device 1, channel 1 and becomes device
    // 5, channel 2.
    ASSERT_EQ(target.CopyFrom(&source), 0);
    EXPECT_EQ(target.DevID(), 5u);
    EXPECT_EQ(target.Channel(), 2);
    EXPECT_EQ(target.ChannelType(), 0);   // the channel type is not copied
    ASSERT_NE(target.GetConfig(4), nullptr);
    EXPECT_NE(target.GetConfig(4), source.GetConfig(4));
    source.GetConfig(4)->Sound = 0;
    EXPECT_EQ(target.GetConfig(4)->Sound, 1);
}

TEST(AlarmLinkFile, EmptyAndFilledStoresMatchGolden)
{
    StoreTestTree tree;
    XMLAlarmLink store;
    EXPECT_EQ(store.Save(nullptr), -101);
    ASSERT_EQ(store.Save(tree.PathText("alarmlink.xml").c_str()), 0);
    EXPECT_EQ(tree.Read("alarmlink.xml"), StoreTestTree::Golden("alarmlink-empty.xml"));
    Fill(store);
    // The file keeps 16 bits: 65535 and -1 are one channel, under one key.
    EXPECT_EQ(store.GetDevice(10, -1, 2), store.GetDevice(10, 65535, 2));
    // The comparison above would also hold if both lookups returned null, so the record's presence
    // is checked separately.
    ASSERT_NE(store.GetDevice(10, 65535, 2), nullptr);
    ASSERT_EQ(store.Save(tree.PathText("alarmlink.xml").c_str()), 0);
    const QByteArray first = tree.Read("alarmlink.xml");
    EXPECT_EQ(first, StoreTestTree::Golden("alarmlink.xml"));
    ASSERT_EQ(store.Save(tree.PathText("alarmlink.xml").c_str()), 0);
    EXPECT_EQ(tree.Read("alarmlink.xml"), first);   // two saves without a change are identical
}

TEST(AlarmLinkFile, ReadBackGivesTheSameRecords)
{
    StoreTestTree tree;
    XMLAlarmLink store;
    // The other spelling of the whole channel: -1 goes in here, where the golden test uses 65535.
    Fill(store, -1);
    ASSERT_EQ(store.Save(tree.PathText("alarmlink.xml").c_str()), 0);
    XMLAlarmLink back;
    ASSERT_EQ(back.Load(tree.PathText("alarmlink.xml").c_str()), 0);
    ASSERT_EQ(back.Save(tree.PathText("again.xml").c_str()), 0);
    // Comparing the two files as text covers every attribute that is written, without naming each
    // one.
    EXPECT_EQ(tree.Read("again.xml"), tree.Read("alarmlink.xml"));
    AlarmLinkConfig* motion = back.GetDevice(10, 0, 0)->GetConfig(1);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->Schedule[1][1].Begin(), 12 * 3600 + 30 * 60 + 15);   // sections fill from the first
    AlarmLinkPolicy p;
    ASSERT_EQ(motion->GetPolicy(3, 1, p), 0);
    EXPECT_EQ(p.Decoder, 4000000000u);
    EXPECT_EQ(p.DecoderChannel, -1);
    EXPECT_EQ(p.Prepoint, 5);
    EXPECT_EQ(back.Load(tree.PathText("none.xml").c_str()), -102);
    EXPECT_NE(back.GetDevice(10, 0, 0), nullptr);   // a failed read keeps the store
}

TEST(AlarmLinkFile, ChannelsComeBackUnderTheKeyTheyWereWrittenWith)
{
    struct Case {
        int channel, channelType;
    } cases[] = {{-1, 0}, {65535, 0}, {3, 1}, {2, -1}, {65535, 65535}};
    for (const Case& c : cases) {
        // Names the failing case as channel and type, for example "3:1".
        SCOPED_TRACE(std::to_string(c.channel) + ":" + std::to_string(c.channelType));
        StoreTestTree tree;
        XMLAlarmLink store;
        store.AddDevice(7, c.channel, c.channelType)->AddConfig(4)->Sound = 1;
        ASSERT_EQ(store.Save(tree.PathText("alarmlink.xml").c_str()), 0);
        XMLAlarmLink back;
        ASSERT_EQ(back.Load(tree.PathText("alarmlink.xml").c_str()), 0);
        ASSERT_EQ(back.Devices().size(), 1u);
        // Looks up with the numbers of the case and not with what the file holds, so a channel
        // given as -1 must be found although it was written in 16 bits.
        AlarmLinkDevice* d = back.GetDevice(7, c.channel, c.channelType);
        ASSERT_NE(d, nullptr);
        // A change after the restart lands on the same record: the next save holds one, not two.
        back.AddDevice(7, c.channel, c.channelType)->AddConfig(1)->Sound = 1;
        EXPECT_EQ(back.Devices().size(), 1u);
        // Channel() gives the 16-bit form: -1 is expected as 65535, while 3 stays 3.
        EXPECT_EQ(d->Channel(), static_cast<uint16_t>(c.channel));
        // `d` was fetched before the second AddDevice. Adding under an existing key returns the
        // record already there, so configuration 4 is still present next to the new configuration
        // 1.
        ASSERT_NE(d->GetConfig(4), nullptr);
        EXPECT_EQ(d->GetConfig(4)->Sound, 1);
        ASSERT_NE(d->GetConfig(1), nullptr);
    }
}

// The store is a single instance shared by the process, so TearDown releases it after each test.
// That runs before the members are destroyed, so `tree` still exists while the store shuts down.
class AlarmLinkAtLogin : public ::testing::Test {
protected:
    void TearDown() override { COrgDataStore::ReleaseInstance(); }
    // Imitates a program restart: the old instance goes, and a new one reads its data from the
    // folder. Store and record pointers from before the call must not be used afterwards.
    COrgDataStore* Start()
    {
        COrgDataStore::ReleaseInstance();
        COrgDataStore* s = COrgDataStore::GetInstance();
        s->LoadAll();
        return s;
    }
    StoreTestTree tree;
};

TEST_F(AlarmLinkAtLogin, SavedLinksAreThereAfterARestart)
{
    COrgDataStore* s = Start();
    s->LockAlarmLink();
    s->GetAlarmLinkStore()->AddDevice(2, 1, 0)->AddConfig(1)->Open = 1;
    EXPECT_EQ(s->SaveAlarmLink(), 0);
    s->UnlockAlarmLink();
    s = Start();
    s->LockAlarmLink();
    AlarmLinkDevice* d = s->GetAlarmLinkStore()->GetDevice(2, 1, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetConfig(1)->Open, 1);
    s->UnlockAlarmLink();
}

TEST_F(AlarmLinkAtLogin, ALoginAfterTheFirstKeepsTheRecordsHandedOut)
{
    COrgDataStore* s = Start();
    s->LockAlarmLink();
    AlarmLinkDevice* d = s->GetAlarmLinkStore()->AddDevice(2, 1, 0);
    d->AddConfig(1)->Open = 1;
    EXPECT_EQ(s->SaveAlarmLink(), 0);
    // Added after the save, so it exists in memory alone. If the second login read the file again,
    // this record would be gone.
    AlarmLinkDevice* unsaved = s->GetAlarmLinkStore()->AddDevice(3, 0, 0);
    s->UnlockAlarmLink();

    s->LoadAll();   // a user switch logs in again over the same store
    s->LockAlarmLink();
    // Compares addresses and not contents: callers may still hold these pointers, so the records
    // must not be replaced by equal copies.
    EXPECT_EQ(s->GetAlarmLinkStore()->GetDevice(2, 1, 0), d);
    EXPECT_EQ(s->GetAlarmLinkStore()->GetDevice(3, 0, 0), unsaved);
    ASSERT_NE(d->GetConfig(1), nullptr);
    EXPECT_EQ(d->GetConfig(1)->Open, 1);
    d->GetConfig(1)->Sound = 1;
    EXPECT_EQ(s->SaveAlarmLink(), 0);
    s->UnlockAlarmLink();
}

TEST_F(AlarmLinkAtLogin, ADamagedFileIsKeptAndSavesFail)
{
    const QByteArray damaged = "<AlarmLink><AlarmDevice DevID=\"1\"";
    tree.Write("alarmlink.xml", damaged);
    COrgDataStore* s = Start();
    s->LockAlarmLink();
    EXPECT_TRUE(s->GetAlarmLinkStore()->Devices().empty());
    s->GetAlarmLinkStore()->AddDevice(1, 0, 0);
    EXPECT_EQ(s->SaveAlarmLink(), -102);
    s->UnlockAlarmLink();
    // Released before the file is compared, so that a write during shutdown would be noticed as
    // well.
    COrgDataStore::ReleaseInstance();
    EXPECT_EQ(tree.Read("alarmlink.xml"), damaged);
}

TEST_F(AlarmLinkAtLogin, AFailedWriteIsReported)
{
    // Set before Start(), so that loading and saving both work with this folder.
    StoreEnvironment::SetOrgFolder(tree.Path("missing"));   // a folder that cannot be written into
    COrgDataStore* s = Start();
    s->LockAlarmLink();
    s->GetAlarmLinkStore()->AddDevice(1, 0, 0);
    EXPECT_EQ(s->SaveAlarmLink(), -102);
    s->UnlockAlarmLink();
}
