// The channel-rights tree on a real organisation store: which channels each right lists, the ticks
// spreading through groups and devices, and the tree following device and group changes.
#include "UsersPageFixture.h"

#include "app/CInitLanguage.h"

namespace {

using Rights = QMap<QString, QString>;

// Drives a CUserDeviceTree directly on the fixture's store, without opening the users page.
class ChannelTree : public UsersPageFixture {
protected:
    QTreeWidgetItem* DeviceItem(int devId) const
    {
        // Kind and id are compared together because a channel item keeps its channel number under
        // the same kIdRole, so channel 1 would otherwise pass for device 1.
        QTreeWidgetItemIterator it(tree.Tree());
        for (; *it; ++it)
            if ((*it)->data(0, CUserDeviceTree::kKindRole).toInt() == CUserDeviceTree::kDevice &&
                (*it)->data(0, CUserDeviceTree::kIdRole).toInt() == devId)
                return *it;
        return nullptr;
    }
    QTreeWidgetItem* Hall() const
    {
        QTreeWidgetItemIterator it(tree.Tree());
        for (; *it; ++it)
            if ((*it)->text(0) == "Hall")
                return *it;
        return nullptr;
    }
    void ChangeDevice(int devId, const char* name, int channels)
    {
        // The record is copied before Release gives it back, so the edits below touch the copy
        // alone and `stored` is not used afterwards.
        DEVICE_INFO* stored = store->GetDeviceInfo(devId);
        DEVICE_INFO changed(*stored);
        stored->Release();
        store::CopyTextField(changed.DevName, name);
        changed.TotalChannel = channels;
        // The store changes before the slot runs: the slot gets only the id and has to find the
        // new name and channel count in the store.
        ASSERT_EQ(store->ModifyDevice(devId, &changed), 0);
        tree.slot_UpDateDevice(devId);
    }

    // Constructed before SetUp fills the store and destroyed after TearDown releases it, so a test
    // has to call BuildTree before it reads any item.
    CUserDeviceTree tree;
};

}  // namespace

TEST_F(ChannelTree, EachRightListsTheChannelsItsBitGrants)
{
    const QStringList every{Key(gateId, 0), Key(gateId, 1), Key(gateId, 2), Key(gateId, 3), Key(yardId, 0), Key(yardId, 1)};
    // A kind is the number of a bit in the right value: 3 has bits 0 and 1, so kinds 0 and 1 list
    // the channel and kind 2 does not, while 8 is bit 3. The pair admin/admin lists every channel,
    // but Admin/Admin lists none, so case counts. With the pair add/add nothing is listed, even
    // beside a channel holding 31.
    const struct {
        Rights shown;
        int kind;
        QStringList listed;
    } cases[] = {
        {{{"admin", "admin"}}, 4, every},
        {{{"add", "add"}, {Key(gateId, 0), "31"}}, 0, {}},
        {{{Key(gateId, 0), "3"}}, 0, {Key(gateId, 0)}},
        {{{Key(gateId, 0), "3"}}, 1, {Key(gateId, 0)}},
        {{{Key(gateId, 0), "3"}}, 2, {}},
        {{{Key(gateId, 0), "3"}, {Key(yardId, 1), "8"}}, 3, {Key(yardId, 1)}},
        {{{"Admin", "Admin"}}, 0, {}},
    };
    for (const auto& c : cases) {
        tree.BuildTree(c.kind, 0, c.shown, c.shown);
        EXPECT_EQ(Listed(&tree), c.listed) << c.kind << " " << c.shown.firstKey().toStdString();
        EXPECT_NE(Hall(), nullptr) << "groups show with or without devices";
        // A device shows only when one of its channels is listed; Yard has channels 0 and 1, so
        // either key is enough.
        EXPECT_EQ(DeviceItem(yardId) != nullptr, c.listed.contains(Key(yardId, 0)) || c.listed.contains(Key(yardId, 1)));
    }
    tree.BuildTree(0, 0, {{"admin", "admin"}}, {});
    EXPECT_EQ(DeviceItem(gateId)->text(0), "Gate");
    // Channels are numbered from 0 in the keys and from 1 on screen, so channel 2 reads as 3.
    EXPECT_EQ(ChannelItem(&tree, gateId, 2)->text(0), CInitLanguage::GetInstance()->GetString("Channel") + "3");
    EXPECT_FALSE(DeviceItem(gateId)->data(0, Qt::CheckStateRole).isValid()) << "a plain list has no check boxes";
}

TEST_F(ChannelTree, TicksSpreadDownAndPartlyUp)
{
    // Mode 1 adds check boxes, and the ticks are read through the bit of the kind: for kind 0 the
    // values 1 and 3 tick channels 0 and 1, the value 2 does not tick channel 2, and channel 3 has
    // no entry. Two of four leaves the device partly ticked, and so each level above it.
    tree.BuildTree(0, 1, {{"admin", "admin"}}, {{Key(gateId, 0), "1"}, {Key(gateId, 1), "3"}, {Key(gateId, 2), "2"}});
    EXPECT_EQ(ChannelItem(&tree, gateId, 0)->checkState(0), Qt::Checked);
    EXPECT_EQ(ChannelItem(&tree, gateId, 2)->checkState(0), Qt::Unchecked) << "the playback bit is not preview";
    EXPECT_EQ(DeviceItem(gateId)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Hall()->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(tree.Tree()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
    // The 16 already in the map comes back as 1, so the tree's own bit replaces an entry and is
    // not added to it. Results of several kinds therefore need a map each and a merge.
    Rights out{{Key(gateId, 0), "16"}};
    tree.GetCheckedChannels(out);
    EXPECT_EQ(out, (Rights{{Key(gateId, 0), "1"}, {Key(gateId, 1), "1"}}));

    // Ticking the group ticks everything below it; only channels come back.
    Click(&tree, Hall(), true);
    EXPECT_EQ(DeviceItem(yardId)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree.Tree()->topLevelItem(0)->checkState(0), Qt::Checked);
    out.clear();
    tree.GetCheckedChannels(out);
    // Four channels of Gate and two of Yard; the group and device items, ticked as well, add no
    // entries.
    EXPECT_EQ(out.size(), 6);
    EXPECT_EQ(out.value(Key(yardId, 1)), "1");

    // A device wholly granted beside an empty group leaves the root partly ticked.
    ORG_INFO empty;
    empty.OrgID = 0;
    store::CopyTextField(empty.OrgName, "Empty");
    store->AddOrg(empty);
    tree.BuildTree(1, 1, {{"admin", "admin"}}, {{Key(gateId, 0), "2"}, {Key(gateId, 1), "2"}, {Key(gateId, 2), "2"},
                                                {Key(gateId, 3), "2"}, {Key(yardId, 0), "2"}, {Key(yardId, 1), "2"}});
    EXPECT_EQ(Hall()->checkState(0), Qt::Checked);
    EXPECT_EQ(tree.Tree()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
}

TEST_F(ChannelTree, FollowsDeviceAndGroupChanges)
{
    tree.BuildTree(0, 1, {{"admin", "admin"}}, {{Key(gateId, 1), "1"}});
    // Raises the count from 4 to 8 and empties the name in one change.
    ChangeDevice(gateId, "", 8);
    EXPECT_EQ(DeviceItem(gateId)->text(0), "10.0.0.7") << "an empty name shows the address";
    EXPECT_EQ(DeviceItem(gateId)->childCount(), 8);
    EXPECT_EQ(ChannelItem(&tree, gateId, 1)->checkState(0), Qt::Checked) << "kept channels keep their ticks";
    ChangeDevice(gateId, "Gate", 2);
    EXPECT_EQ(DeviceItem(gateId)->childCount(), 2);
    EXPECT_EQ(ChannelItem(&tree, gateId, 3), nullptr);

    // Moved into a new group with its ticks; the group deleted with everything in it.
    ORG_INFO yard;
    yard.OrgID = hallId;
    store::CopyTextField(yard.OrgName, "Outside");
    const int outsideId = store->AddOrg(yard);
    // The group must be in the store before the slot is called, since the slot gets nothing but
    // its id.
    tree.slot_AddGroupOrg(outsideId);
    tree.slot_DropDevice(gateId, outsideId);
    EXPECT_EQ(DeviceItem(gateId)->parent()->text(0), "Outside");
    EXPECT_EQ(ChannelItem(&tree, gateId, 1)->checkState(0), Qt::Checked);
    tree.slot_DelGroup(outsideId);
    EXPECT_EQ(DeviceItem(gateId), nullptr);
    // Channel 1 of Gate held the only tick, so nothing is left to collect once its group is gone.
    Rights out;
    tree.GetCheckedChannels(out);
    EXPECT_TRUE(out.isEmpty());

    // A device added later shows under its group; one deleted goes.
    const int newId = AddDevice("Door", "10.0.0.9", 1, 3);
    tree.slot_AddDevice(newId);
    ASSERT_NE(DeviceItem(newId), nullptr);
    EXPECT_EQ(DeviceItem(newId)->parent(), Hall());
    // AddDevice files the device under Hall, hence hallId as the group it is deleted from.
    tree.slot_DelDevice(newId, hallId);
    EXPECT_EQ(DeviceItem(newId), nullptr);
}
