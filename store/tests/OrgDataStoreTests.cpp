// The organisation data store: devices, organisations, duplicates, walks, and what survives a restart.

#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "OrgStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace {

// Device and AddOrg build records on the caller's stack and the store does the work. WalkIds and
// TreeIds turn its two ways of listing devices into plain id lists, which the tests compare with
// literal lists, so the order counts as well as the contents.
class OrgStore : public OrgStoreFixture {
protected:
    static DEVICE_INFO Device(const char* address, int port, int method = 0, int org = 0)
    {
        DEVICE_INFO d;
        store::CopyTextField(d.Adress, address);
        d.Port = port;
        // The method is a number and not a flag. In the duplicate tests 0 and 1 are told apart by
        // address and port, 2 by MAC, and 3 by the cloud id that is kept in Adress.
        d.bIp = method;
        d.OrgID = org;
        return d;
    }

    // AddDevice writes the new id into the record it is given. Here that is a copy, so the
    // caller's record keeps ID 0 and can be handed over twice, as the duplicate tests do.
    int Add(DEVICE_INFO d, bool keepInFile = true) { return store->AddDevice(&d, keepInFile); }

    int AddOrg(int parent, const char* name)
    {
        ORG_INFO org;
        org.OrgID = parent;
        store::CopyTextField(org.OrgName, name);
        return store->AddOrg(org);
    }

    std::list<int> WalkIds()
    {
        std::list<int> ids;
        // The position of the walk is kept in the store and not in d, so d can be released before
        // the next call. Each device comes with a reference that the caller has to give back.
        for (DEVICE_INFO* d = store->GetFirstDevice(); d; d = store->GetNextDevice()) {
            ids.push_back(d->ID);
            d->Release();
        }
        return ids;
    }

    std::list<int> TreeIds(int org)
    {
        std::list<ORG_DEVICE_ITEM> items;
        // A result other than 0 fails the test here, so a test that expects an unknown
        // organisation has to call GetOrgDeviceTree itself.
        EXPECT_EQ(store->GetOrgDeviceTree(org, items), 0);
        std::list<int> ids;
        for (const ORG_DEVICE_ITEM& i : items)
            ids.push_back(i.DevID);
        return ids;
    }
};

}  // namespace

TEST_F(OrgStore, AddDeviceGivesAscendingIdsAndRefusesUnknownOrgs)
{
    DEVICE_INFO lost = Device("10.0.0.9", 80, 0, 42);
    EXPECT_EQ(store->AddDevice(&lost), -1);
    // 0 means not found. It cannot be mistaken for a device here, because the ids given out start
    // at 1.
    EXPECT_EQ(store->GetDevIdByAddress("10.0.0.9"), 0);
    EXPECT_EQ(tree.Read("data.xml"), StoreTestTree::Golden("data.xml"));   // nothing stored

    DEVICE_INFO a = Device("10.0.0.1", 80);
    DEVICE_INFO b = Device("10.0.0.2", 80);
    EXPECT_EQ(store->AddDevice(&a), 1);   // the counter did not move for the refused device
    EXPECT_EQ(store->AddDevice(&b), 2);
    EXPECT_EQ(a.ID, 1);
    // Device leaves this field alone, so the 1 was written back by AddDevice along with the id.
    EXPECT_EQ(a.FirstPlay, 1);
    EXPECT_EQ(WalkIds(), std::list<int>({1, 2}));
    EXPECT_EQ(store->GetDevIdByAddress("10.0.0.2"), 2);
    DEVICE_INFO* found = store->GetDeviceByAddress("10.0.0.2:80");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, 2);
    found->Release();
    EXPECT_EQ(store->GetDeviceByAddress("10.0.0.2:8"), nullptr);
}

TEST_F(OrgStore, AKeptIdIsNeverHandedOutAgain)
{
    for (const bool keepInFile : {true, false}) {
        SCOPED_TRACE(keepInFile ? "kept in the file" : "memory only");
        Start();
        const int first = Add(Device("10.0.1.1", 80));
        DEVICE_INFO given = Device("10.0.1.2", 80);
        // In the first round first is 1 and this device asks for 2. Unless the store moves its
        // counter past ids that callers choose, the next device would be given 2 as well and two
        // devices would share it.
        given.ID = first + 1;   // the id the counter would give next
        ASSERT_EQ(store->AddDevice(&given, keepInFile), first + 1);
        for (const bool laterInFile : {true, false}) {
            // A device handed over again would get its own id back: each round hands over another.
            const char* address = laterInFile ? "10.0.1.3" : keepInFile ? "10.0.1.4" : "10.0.1.5";
            const int later = Add(Device(address, 80), laterInFile);
            EXPECT_GT(later, given.ID);
        }
        EXPECT_EQ(store->GetDevIdByAddress("10.0.1.2"), given.ID);
        DEVICE_INFO* stored = store->GetDeviceInfo(given.ID);
        ASSERT_NE(stored, nullptr);
        EXPECT_STREQ(stored->Adress, "10.0.1.2");
        stored->Release();
        // WalkIds has finished its walk and returned a list before the first delete, so no device
        // is removed while a walk stands on it.
        for (const int id : WalkIds())
            store->DeleteDevice(id);   // the next round starts from the same file
    }

    ORG_INFO org;
    // The same rule for organisations: B takes the id after A's by request, C must land above it,
    // and the last lookup shows that the id still belongs to B.
    org.ID = AddOrg(0, "A") + 1;
    store::CopyTextField(org.OrgName, "B");
    ASSERT_EQ(store->AddOrg(org), org.ID);
    EXPECT_GT(AddOrg(0, "C"), org.ID);
    ORG_INFO back;
    ASSERT_EQ(store->GetOrgInfo(org.ID, back), 0);
    EXPECT_STREQ(back.OrgName, "B");
}

TEST_F(OrgStore, DuplicatesAreRefused)
{
    ASSERT_EQ(Add(Device("10.0.0.5", 8000)), 1);
    EXPECT_EQ(Add(Device("10.0.0.5", 8000, 1)), -1);   // same address and port, domain method
    // Another port makes it another device. The id 2 also shows that the refused call used up no
    // id, and the same holds for 4 and 5 further down.
    EXPECT_EQ(Add(Device("10.0.0.5", 8001)), 2);
    // Method 2 devices are compared by MAC. The empty address and port 0 play no part in it.
    DEVICE_INFO serial = Device("", 0, 2);
    store::CopyTextField(serial.MAC, "SN-1");
    ASSERT_EQ(Add(serial), 3);
    EXPECT_EQ(Add(serial), -1);
    DEVICE_INFO cloud = Device("cloud-7", 0, 3);
    ASSERT_EQ(Add(cloud), 4);
    EXPECT_EQ(Add(cloud), -1);
    DEVICE_INFO p2p = Device("P2P-ID", 0, 5);   // other methods are not checked
    EXPECT_EQ(Add(p2p), 5);
    EXPECT_EQ(Add(p2p), 6);
}

TEST_F(OrgStore, ModifyDeviceChecksDuplicatesAndUnknownIds)
{
    ASSERT_EQ(Add(Device("10.0.0.5", 8000)), 1);
    ASSERT_EQ(Add(Device("10.0.0.7", 8000)), 2);
    // Device 3 carries a serial although its method is 0, and device 4 is a real method 2 device.
    // The serial checks further down depend on this difference.
    DEVICE_INFO m0 = Device("", 0, 0);
    store::CopyTextField(m0.MAC, "SN-9");
    ASSERT_EQ(Add(m0), 3);
    DEVICE_INFO m2 = Device("x", 0, 2);
    store::CopyTextField(m2.MAC, "SN-2");
    ASSERT_EQ(Add(m2), 4);

    // This is the address and port of device 1, so device 2 may not take it. With port 8001 the
    // pair is free and the same record is accepted.
    DEVICE_INFO clash = Device("10.0.0.5", 8000);
    clash.ID = 2;
    EXPECT_EQ(store->ModifyDevice(2, &clash), -1);
    // The reference is held across both ModifyDevice calls, to show that the refused one leaves
    // the record alone and the accepted one changes it in place.
    DEVICE_INFO* two = store->GetDeviceInfo(2);
    EXPECT_STREQ(two->Adress, "10.0.0.7");
    clash.Port = 8001;
    EXPECT_EQ(store->ModifyDevice(2, &clash), 0);
    EXPECT_STREQ(two->Adress, "10.0.0.5");   // the holder sees the new contents
    // One reference is the store's and one is held here. A modify that replaced the record by a
    // new one would have left this holder with a single reference to old contents.
    EXPECT_EQ(two->RefCountNow(), 2);
    two->Release();
    EXPECT_EQ(store->GetDevIdByAddress("10.0.0.7"), 0);

    DEVICE_INFO serial = Device("y", 0, 2);
    serial.ID = 4;
    store::CopyTextField(serial.MAC, "SN-9");   // the serial of a method 0 device: accepted
    EXPECT_EQ(store->ModifyDevice(4, &serial), 0);
    DEVICE_INFO other = Device("z", 0, 2);
    store::CopyTextField(other.MAC, "SN-9");
    // Device 4 now has SN-9 with method 2, so the serial that was free a moment ago counts as
    // taken.
    ASSERT_EQ(Add(other), -1);   // now a second method 2 device with SN-9

    DEVICE_INFO unknown = Device("10.9.9.9", 1);
    EXPECT_EQ(store->ModifyDevice(77, &unknown), -1);
    EXPECT_EQ(store->DeleteDevice(77), -1);
    ORG_INFO org;
    org.ID = 77;
    EXPECT_EQ(store->ModifyOrg(org), -1);
}

TEST_F(OrgStore, CompareDeviceInfo)
{
    // The result is more than equal or different. For method 0 a changed port gives 1, while a
    // changed DevFac and PassWord give 2.
    DEVICE_INFO a = Device("10.0.0.1", 80, 0);
    DEVICE_INFO b = a;
    EXPECT_EQ(COrgDataStore::CompareDeviceInfo(a, b), 0);
    b.DevFac = 2;
    store::CopyTextField(b.PassWord, "x");
    EXPECT_EQ(COrgDataStore::CompareDeviceInfo(a, b), 2);
    b = a;
    b.Port = 81;
    EXPECT_EQ(COrgDataStore::CompareDeviceInfo(a, b), 1);
    // For method 5 the two ids in Adress differ and the result is still 0, but a different
    // UserName gives 1. A caller cannot use 0 as proof that two P2P records name the same device.
    DEVICE_INFO p = Device("P2P-1", 0, 5);
    DEVICE_INFO q = Device("P2P-2", 0, 5);
    EXPECT_EQ(COrgDataStore::CompareDeviceInfo(p, q), 0);
    store::CopyTextField(q.UserName, "other");
    EXPECT_EQ(COrgDataStore::CompareDeviceInfo(p, q), 1);
}

TEST_F(OrgStore, DeleteKeepsHoldersValidAndClearsState)
{
    ASSERT_EQ(Add(Device("10.0.0.5", 80)), 1);
    DEVICE_INFO* held = store->GetDeviceInfo(1);
    store->SetDevLoginState(1, 2);
    // The keys start with the device id and a colon. Clearing device 1 has to match "1:" with the
    // colon, since a bare "1" would also take the entry of device 10.
    store->SetStreamEntry("1:0", LIVE_STREAM_ENTRY());
    store->SetStreamEntry("10:0", LIVE_STREAM_ENTRY());
    store->SetLocalRecordState("1:0", true);
    EXPECT_EQ(store->DeleteDevice(1), 0);
    EXPECT_EQ(store->GetDeviceInfo(1), nullptr);
    EXPECT_EQ(store->GetDevIdByAddress("10.0.0.5"), 0);
    EXPECT_STREQ(held->Adress, "10.0.0.5");   // still readable by its holder
    // The delete gave up the store's reference, so this one is the last and the record is freed
    // here. held must not be used after this line.
    EXPECT_EQ(held->Release(), 0);
    LIVE_STREAM_ENTRY e;
    EXPECT_FALSE(store->GetStreamEntry("1:0", e));
    EXPECT_TRUE(store->GetStreamEntry("10:0", e));
    EXPECT_EQ(store->GetDevLoginState(1), 0);
    EXPECT_TRUE(store->GetLocalRecordState("1:0"));   // local recording entries stay
}

TEST_F(OrgStore, OrganisationsAndTheirDeviceTree)
{
    const int a = AddOrg(0, "A");
    const int b = AddOrg(0, "B");
    const int a1 = AddOrg(a, "A1");
    EXPECT_EQ(store->GetOrgIdByName("A1"), a1);
    // 0 is also the id of the root, so this result alone does not tell an unknown name from the
    // root.
    EXPECT_EQ(store->GetOrgIdByName("none"), 0);
    EXPECT_EQ(store->GetOrgIdByName("DeviceGroud"), 0);
    const int d0 = Add(Device("10.0.0.1", 80, 0, 0));
    const int dA = Add(Device("10.0.0.2", 80, 0, a));
    const int dB = Add(Device("10.0.0.3", 80, 0, b));
    const int dA1 = Add(Device("10.0.0.4", 80, 0, a1));
    // The tree is walked depth first, with an organisation's own devices before those of its
    // children. So dA1 comes before dB although it was added later.
    EXPECT_EQ(TreeIds(0), std::list<int>({d0, dA, dA1, dB}));
    std::list<int> ids;
    EXPECT_EQ(store->GetOrgDeviceIds(a, ids), 0);
    // This call lists the organisation's own devices and does not go down: dA1 belongs to A1 and
    // is left out, unlike in the tree.
    EXPECT_EQ(ids, std::list<int>({dA}));
    std::list<ORG_DEVICE_ITEM> none;
    EXPECT_EQ(store->GetOrgDeviceTree(99, none), -1);

    ORG_INFO rename;
    // The stored record is read first and one field is changed, so the parent and the child list
    // go back to ModifyOrg as they were.
    ASSERT_EQ(store->GetOrgInfo(b, rename), 0);
    store::CopyTextField(rename.OrgName, "B renamed");
    EXPECT_EQ(store->ModifyOrg(rename), 0);
    EXPECT_EQ(store->GetOrgIdByName("B renamed"), b);

    // Removing the root's organisations takes every one below it with their devices; the root stays.
    EXPECT_EQ(store->RemoveOrgInfo(0, true), 0);
    ORG_INFO out;
    EXPECT_EQ(store->GetOrgInfo(0, out), 0);
    EXPECT_EQ(store->GetOrgInfo(a, out), -1);
    EXPECT_EQ(store->GetOrgInfo(a1, out), -1);
    EXPECT_TRUE(WalkIds().empty());
}

TEST_F(OrgStore, ChangesSurviveARestartButHostDevicesDoNot)
{
    const int group = AddOrg(0, "Yard-old");
    const int doomed = AddOrg(group, "Shed");
    // Nothing deletes this device by name. It has to vanish with its organisation, and the lookup
    // after the restart shows that it left the file too.
    const int inShed = Add(Device("10.0.0.20", 80, 0, doomed));
    EXPECT_EQ(store->RemoveOrgInfo(doomed, true), 0);
    ORG_INFO rename;
    ASSERT_EQ(store->GetOrgInfo(group, rename), 0);
    store::CopyTextField(rename.OrgName, "Yard");
    EXPECT_EQ(store->ModifyOrg(rename), 0);
    DEVICE_INFO kept = Device("10.0.0.8", 8000, 0, group);
    store::CopyTextField(kept.DevName, "Yard cam");
    store::CopyTextField(kept.UserName, "admin");
    store::CopyTextField(kept.PassWord, "pw-1");
    kept.TotalChannel = 4;
    const int keptId = store->AddDevice(&kept);
    const int gone = Add(Device("10.0.0.9", 8000, 0, group));
    const int host = Add(Device("HOST-P2P", 0, 5, group), false);
    // host has the highest id so far and is not written to the file, and gone is deleted. The last
    // check of this test wants a new id above host, which cannot be worked out from the one device
    // left in the file, so the counter itself has to survive.
    ASSERT_GT(host, gone);
    EXPECT_EQ(store->DeleteDevice(gone), 0);
    // AddDevice has already written the id into kept, so this copy carries keptId and differs from
    // the stored record in the port alone.
    DEVICE_INFO changed = kept;
    changed.Port = 9000;
    EXPECT_EQ(store->ModifyDevice(keptId, &changed), 0);
    EXPECT_FALSE(tree.Read("data.xml").contains("HOST-P2P"));

    Start();
    ORG_INFO yard;
    ASSERT_EQ(store->GetOrgInfo(group, yard), 0);
    EXPECT_STREQ(yard.OrgName, "Yard");
    ORG_INFO root;
    ASSERT_EQ(store->GetOrgInfo(0, root), 0);
    // doomed was a child of group and not of the root, so the root lists group once and nothing
    // else.
    EXPECT_EQ(root.ChildList, std::vector<int32_t>({group}));
    EXPECT_EQ(store->GetOrgInfo(doomed, yard), -1);
    EXPECT_EQ(store->GetDeviceInfo(inShed), nullptr);
    store->LoadAll();   // a second login reads the same tree, without doubling child lists
    ASSERT_EQ(store->GetOrgInfo(0, root), 0);
    EXPECT_EQ(root.ChildList, std::vector<int32_t>({group}));
    ASSERT_EQ(store->GetOrgInfo(group, yard), 0);
    EXPECT_EQ(WalkIds(), std::list<int>({keptId}));
    DEVICE_INFO* back = store->GetDeviceInfo(keptId);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->DevName, "Yard cam");
    EXPECT_STREQ(back->PassWord, "pw-1");
    EXPECT_EQ(back->Port, 9000);
    EXPECT_EQ(back->OrgID, group);
    EXPECT_EQ(back->TotalChannel, 4);
    back->Release();
    EXPECT_EQ(store->GetDevIdByAddress("10.0.0.8"), keptId);
    // New ids continue above what the file holds.
    EXPECT_GT(Add(Device("10.0.0.10", 1)), host);
}

TEST_F(OrgStore, ADamagedDataFileIsUntouchedAndTheStoreStillStarts)
{
    // The text breaks off inside the second Org element, after a complete opening tag with a name
    // of its own. Nothing of that first part may be taken as a reason to write the file again.
    const QByteArray damaged = "<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"mine\"><Org ID=\"3\"";
    // The store is released before the damaged text is written, so the old instance cannot write
    // over it afterwards.
    COrgDataStore::ReleaseInstance();
    tree.Write("data.xml", damaged);
    Start();
    ORG_INFO root;
    ASSERT_EQ(store->GetOrgInfo(0, root), 0);   // defaults in memory
    EXPECT_GT(Add(Device("10.0.0.1", 80)), 0);
    AddOrg(0, "new");
    // The store is released before the comparison, so a write made while it shuts down would be
    // noticed as well as one made by the two additions.
    COrgDataStore::ReleaseInstance();
    EXPECT_EQ(tree.Read("data.xml"), damaged);
}

TEST_F(OrgStore, DisplayChannelAndP2PTypeIndex)
{
    DEVICE_INFO d = Device("10.0.0.1", 80);
    // With 16 ordinary channels and 1 extra, the extra one has number 16, right after 0 to 15. An
    // unknown device has no display channel.
    d.TotalChannel = 16;
    d.ExtraChannel = 1;
    const int id = store->AddDevice(&d);
    EXPECT_TRUE(store->IsDisplayChannel(id, 16));
    EXPECT_FALSE(store->IsDisplayChannel(id, 15));
    EXPECT_FALSE(store->IsDisplayChannel(99, 16));
    // Each pair is a method and its index. The index is the method minus 2 for 3 to 5 and 7 to 9,
    // but 16 gives 8, so it cannot be computed by subtraction. 0 stands for methods without an
    // index, among them 6 in the middle of the range.
    const int methods[][2] = {{3, 1}, {4, 2}, {5, 3}, {7, 5}, {8, 6}, {9, 7}, {16, 8}, {0, 0}, {2, 0}, {6, 0}};
    for (const auto& m : methods)
        EXPECT_EQ(COrgDataStore::GetP2PTypeIndex(m[0]), m[1]) << m[0];
}

TEST_F(OrgStore, LookupsByHandleSerialAndCloudId)
{
    DEVICE_INFO a = Device("cloud-1", 0, 3);
    const int ida = store->AddDevice(&a);
    DEVICE_INFO b = Device("x", 0, 2);
    store::CopyTextField(b.MAC, "SN-5");
    const int idb = store->AddDevice(&b);
    // This is the stored record itself and not a copy. The handles set through it are seen by the
    // lookups below without a ModifyDevice call.
    DEVICE_INFO* rec = store->GetDeviceInfo(idb);
    rec->LoginHandle = 0x1234;
    rec->SecondHandle = 0x99;
    // All four lookups run while the array is built, and each one that succeeds holds a reference
    // until the loop releases it.
    struct Case { DEVICE_INFO* found; int id; } cases[] = {
        {store->GetDeviceByCloudId("cloud-1"), ida},
        {store->GetDeviceBySerial("SN-5"), idb},
        {store->GetDeviceByLoginHandle(0x1234), idb},
        {store->GetDeviceBySecondHandle(0x99), idb},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.found, nullptr);
        EXPECT_EQ(c.found->ID, c.id);
        c.found->Release();
    }
    // The text exists as the cloud id of a method 3 device, but a search by serial does not look
    // there.
    EXPECT_EQ(store->GetDeviceBySerial("cloud-1"), nullptr);
    rec->Release();
}

TEST_F(OrgStore, VendorsWalkInIdOrder)
{
    VENDOR_SDK_INFO out{};
    EXPECT_EQ(store->GetFirstVendorInfo(out), -1);
    // The ids go in as 7, 1, 3 and must come out as 1, 3, 7, so the walk follows the id and not
    // the order of insertion.
    for (int id : {7, 1, 3}) {
        VENDOR_SDK_INFO v{};
        v.Valid = 1;
        v.VendorID = id;
        store->SetVendorInfo(id, v);
    }
    std::list<int> ids;
    for (int r = store->GetFirstVendorInfo(out); r == 0; r = store->GetNextVendorInfo(out))
        ids.push_back(out.VendorID);
    EXPECT_EQ(ids, std::list<int>({1, 3, 7}));
    EXPECT_EQ(store->GetVendorInfo(3, out), 0);
    EXPECT_EQ(store->GetVendorInfo(4, out), -1);
}

TEST_F(OrgStore, ChildListsThatLoopEndTheWalks)
{
    ORG_INFO x;
    x.ID = 60;
    store::CopyTextField(x.OrgName, "X");
    store->AddOrg(x);
    ORG_INFO y;
    y.ID = 61;
    y.OrgID = 60;
    // AddOrg also puts 61 below its parent 60, which closes a circle: 60, 61, 60 and so on. A walk
    // that did not remember where it had been would never end.
    y.ChildList = {60};   // a caller's record that names its own parent as a child
    store::CopyTextField(y.OrgName, "Y");
    store->AddOrg(y);
    const int d = Add(Device("10.0.0.1", 80, 0, 61));
    // The device is listed once, although the circle leads past its organisation again and again.
    EXPECT_EQ(TreeIds(60), std::list<int>({d}));
    // Removal follows the same circle and has to end too. Passing false does not spare what lies
    // below: 61 and its device are gone afterwards.
    EXPECT_EQ(store->RemoveOrgInfo(60, false), 0);
    ORG_INFO out;
    EXPECT_EQ(store->GetOrgInfo(61, out), -1);
    EXPECT_EQ(store->GetDeviceInfo(d), nullptr);
}

TEST_F(OrgStore, SnapshotsOfOrganisationsAndLoggedInDevicesLeaveAWalkWhereItWas)
{
    const int hall = AddOrg(0, "Hall");
    const int yard = AddOrg(0, "Yard");
    const int first = Add(Device("10.0.3.1", 80, 0, hall));
    const int second = Add(Device("10.0.3.2", 80, 0, yard));
    const int third = Add(Device("10.0.3.3", 80, 0, yard));
    // The third device gets its handle before the first, so the expected list shows id order and
    // not login order. The second keeps a zero handle and is left out.
    for (int id : {third, first}) {
        DEVICE_INFO* device = store->GetDeviceInfo(id);
        device->LoginHandle = 100 + id;
        device->Release();
    }
    ORG_INFO org;
    // Both walks are placed on their first entry before the snapshots are taken. Their positions
    // belong to the store, so a snapshot built with the same first and next calls would move them.
    ASSERT_EQ(store->GetFirstOrg(org), 0);
    const int walkedOrg = org.ID;
    DEVICE_INFO* walked = store->GetFirstDevice();
    ASSERT_NE(walked, nullptr);
    walked->Release();

    std::list<int> orgIds;
    for (const ORG_INFO& each : store->CopyOrgs())
        orgIds.push_back(each.ID);
    EXPECT_EQ(orgIds.size(), 3u) << "the root and the two groups";
    EXPECT_TRUE(std::is_sorted(orgIds.begin(), orgIds.end()));
    EXPECT_EQ(orgIds.back(), yard);
    EXPECT_EQ(store->LoggedInDeviceIds(), (std::vector<int>{first, third}));

    ASSERT_EQ(store->GetNextOrg(org), 0);
    EXPECT_GT(org.ID, walkedOrg) << "the organisation walk goes on after its first entry";
    DEVICE_INFO* next = store->GetNextDevice();
    ASSERT_NE(next, nullptr);
    // Had LoggedInDeviceIds used the shared walk, it would stand at the end by now and this call
    // would not give the second device.
    EXPECT_EQ(next->ID, second);
    next->Release();
}
