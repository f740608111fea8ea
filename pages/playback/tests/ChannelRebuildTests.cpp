// The device pane rebuilds a recorder's channels when its record changes: every channel it may play
// once, in order, and a ticked channel that stays keeps its tick. A group dropped into its own subgroup
// stays where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <QTreeWidget>

#include "CPlaybackMenuwnd.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"

namespace {

// Reads the channel ids in tree order, without sorting or removing repeats, so comparing the
// result with a list also catches a wrong order or a channel listed twice.
std::vector<int> ChannelsUnder(const QTreeWidgetItem* device)
{
    std::vector<int> channels;
    for (int i = 0; i < device->childCount(); ++i)
        channels.push_back(device->child(i)->data(0, CPlaybackMenuwnd::kIdRole).toInt());
    return channels;
}

// Takes one pane through a chain of rebuilds, each starting from the tree the one before left, so
// a tick or item lost in one step shows up in the later ones as well.
TEST(PlaybackChannelRebuild, ListsEveryChannelItMayPlayOnceInOrder)
{
    StoreTestTree files;
    COrgDataStore* store = files.LoadDefaultStore();
    const int id = StoreTestTree::AddDevice("Yard recorder", "127.0.0.31", 4);
    ASSERT_GT(id, 0);
    QMap<QString, QString>& rights = CGlobalContext::GetInstance()->ChannelRights;
    // The rights belong to a shared singleton; this copy is put back at the end so that later
    // tests find them unchanged.
    const QMap<QString, QString> keptRights = rights;
    rights.clear();
    rights.insert(QStringLiteral("admin"), QStringLiteral("admin"));

    CPlaybackMenuwnd pane(nullptr, CPlaybackMenuwnd::kDevicePane);
    pane.slot_InsertDevice(id);
    QTreeWidgetItem* recorder =
        pane.Tree()->findItems(QStringLiteral("Yard recorder"), Qt::MatchContains | Qt::MatchRecursive).value(0);
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(ChannelsUnder(recorder), (std::vector<int>{0, 1, 2, 3}));
    // Index 1 is channel id 1 here, as the list was just checked to be 0 to 3.
    recorder->child(1)->setCheckState(0, Qt::Checked);

    // Rights of an operator: playback is bit 2 of "device:channel".
    auto operatorRights = [&](std::vector<int> playable) {
        // Clearing also removes the admin entry, so only the per-channel rights below count.
        rights.clear();
        // Covers the largest total in the table, 8. The value 3 contains the playback bit 2 and
        // the value 1 does not, so with {0, 1, 3, 4, 5} channel id 2 gets "1" and must vanish from
        // the tree.
        for (int channel = 0; channel < 8; ++channel)
            rights.insert(QStringLiteral("%1:%2").arg(id).arg(channel),
                          QString::number(std::find(playable.begin(), playable.end(), channel) != playable.end() ? 3 : 1));
    };
    // An empty playable list stands for admin rights. Otherwise the expected list is the playable
    // ids below the total, in ascending order: {5, 6, 7, 1} of 8 gives {1, 5, 6, 7}. The texts
    // count from 1, so "channel 3" is id 2.
    const struct { const char* what; int total; std::vector<int> playable; std::vector<int> listed; } rebuilds[] = {
        {"more channels", 6, {}, {0, 1, 2, 3, 4, 5}},
        {"channel 3 taken from the operator", 6, {0, 1, 3, 4, 5}, {0, 1, 3, 4, 5}},
        {"channel 3 given back", 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"the same again", 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"fewer channels", 3, {0, 1, 2, 3, 4, 5}, {0, 1, 2}},
        {"only the last ones", 8, {5, 6, 7, 1}, {1, 5, 6, 7}},
    };
    for (const auto& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.what);
        if (rebuild.playable.empty()) {
            rights.clear();
            rights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
        } else {
            operatorRights(rebuild.playable);
        }
        DEVICE_INFO changed;
        std::strncpy(changed.DevName, "Yard recorder", sizeof(changed.DevName) - 1);
        std::strncpy(changed.Adress, "127.0.0.31", sizeof(changed.Adress) - 1);
        changed.TotalChannel = rebuild.total;
        // The store must hold the change before the pane is told, because the slot receives only
        // the id.
        ASSERT_EQ(store->ModifyDevice(id, &changed), 0);
        pane.slot_UpDateDevice(id);
        // The recorder pointer was fetched before the loop, so this also relies on the pane
        // keeping the device item and changing only its children.
        EXPECT_EQ(ChannelsUnder(recorder), rebuild.listed);
        // Channel 2 (index 1) was ticked and is never taken away.
        QTreeWidgetItem* second = recorder->child(0)->data(0, CPlaybackMenuwnd::kIdRole).toInt() == 1
                                      ? recorder->child(0)
                                      : recorder->child(1);
        // The channel stands at index 0 in the last case, where id 0 is not playable, and at index
        // 1 in the others.
        EXPECT_EQ(second->checkState(0), Qt::Checked);
        // Compared as item pointers: exactly this one item is ticked, so channels added by a
        // rebuild must arrive unticked.
        EXPECT_EQ(pane.TickedChannels(), QList<QTreeWidgetItem*>{second});
    }
    rights = keptRights;
}


// North holds Yard, and South stands beside North. The first drop would make North a child of its
// own child; the second is a valid move and shows that the refusal leaves the tree usable.
TEST(PlaybackDeviceTree, AGroupDroppedIntoItsOwnSubgroupStaysWhereItIs)
{
    StoreTestTree files;
    COrgDataStore* store = files.LoadDefaultStore();
    auto addOrg = [&](const char* name, int parent) {
        ORG_INFO org;
        // When adding, OrgID carries the parent's id; the new group's own id comes back from
        // AddOrg.
        org.OrgID = parent;
        std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
        return store->AddOrg(org);
    };
    const int north = addOrg("North", 0);
    const int yard = addOrg("Yard", north);
    const int south = addOrg("South", 0);
    CPlaybackMenuwnd pane(nullptr, CPlaybackMenuwnd::kDevicePane);
    // Searches afresh by name on each call, so an item is found wherever it has moved; a missing
    // one gives null.
    auto item = [&](const char* name) {
        return pane.Tree()->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    ASSERT_TRUE(item("North") && item("Yard") && item("South"));
    QTreeWidgetItem* northParent = item("North")->parent();
    pane.slot_DropGroup(north, yard);
    EXPECT_EQ(item("North")->parent(), northParent) << "no loop of items";
    EXPECT_EQ(item("Yard")->parent(), item("North"));
    // The whole branch moves: Yard must still hang under North afterwards.
    pane.slot_DropGroup(north, south);
    EXPECT_EQ(item("North")->parent(), item("South"));
    EXPECT_EQ(item("Yard")->parent(), item("North"));
}

}  // namespace
