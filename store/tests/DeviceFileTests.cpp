// data.xml: the default file as printed, the document operations, ids, and saving of changes.

#include "store/XMLDeviceInfo.h"
#include "store/TextField.h"
#include "StoreTestTree.h"
#include "CStoreReport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <list>

namespace {

// `id` is the organisation's own id and `parent` goes into OrgID. An id of 0 asks the document to
// assign one when the record is added.
ORG_INFO Org(int id, int parent, const char* name)
{
    ORG_INFO org;
    org.ID = id;
    org.OrgID = parent;
    store::CopyTextField(org.OrgName, name);
    return org;
}

// `org` is the organisation the device belongs to. As with Org, an id of 0 lets the document
// assign one.
DEVICE_INFO Device(int id, int org, const char* address)
{
    DEVICE_INFO d;
    d.ID = id;
    d.OrgID = org;
    d.Port = 8000;
    store::CopyTextField(d.Adress, address);
    return d;
}

// Keeps the order in which the document lists the organisations, so the expected lists below check
// order as well as membership. With `recursive`, each organisation is followed by everything below
// it before its next sibling.
std::list<int> ChildIds(XMLDeviceInfo& file, int id, bool recursive)
{
    std::list<ORG_INFO> orgs;
    file.ListXmlChildOrgs(static_cast<uint32_t>(id), orgs, recursive);
    std::list<int> ids;
    for (const ORG_INFO& o : orgs)
        ids.push_back(o.ID);
    return ids;
}

// Lists the devices of the whole document in its own order, whatever organisation they name.
std::list<int> DeviceIds(XMLDeviceInfo& file)
{
    std::list<DEVICE_INFO> devices;
    file.ListXmlDevices(devices);
    std::list<int> ids;
    for (const DEVICE_INFO& d : devices)
        ids.push_back(d.ID);
    return ids;
}

}  // namespace

TEST(DataXml, DefaultFileMatchesGolden)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    EXPECT_EQ(tree.Read("data.xml"), StoreTestTree::Golden("data.xml"));
    EXPECT_EQ(tree.Files(), QStringList({"data.xml"}));   // no temporary file left behind
}

TEST(DataXml, LoadResultsAndTheRoot)
{
    StoreTestTree tree;
    XMLDeviceInfo file;
    EXPECT_EQ(file.loadFile(""), -101);
    // The result is a failure, but the object is usable afterwards: the root can be read from it
    // at once. An empty path has its own code, -101.
    EXPECT_EQ(file.loadFile(tree.PathText("data.xml")), -102);   // missing: default tree in memory
    ORG_INFO root;
    ASSERT_EQ(file.GetFirstXmlOrg(root), 0);
    EXPECT_EQ(root.ID, 0);
    EXPECT_STREQ(root.OrgName, "DeviceGroud");
    XMLDeviceInfo::CreateDefaultFile();
    EXPECT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    EXPECT_FALSE(file.IsFileDamaged());
}

TEST(DataXml, IdsAreSharedAndStayAboveTheFile)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    ORG_INFO a = Org(0, 0, "A");
    // The assigned id is written back into the argument, which is why `a.ID` can serve as the
    // parent of the device below. Organisations and devices draw from one counter, so the three
    // records get 1, 2 and 3.
    file.AddXmlOrgNode(a);
    DEVICE_INFO d = Device(0, a.ID, "10.0.0.1");
    file.AddXmlDeviceNode(d);
    ORG_INFO b = Org(0, 0, "B");
    file.AddXmlOrgNode(b);
    EXPECT_EQ(a.ID, 1);
    EXPECT_EQ(d.ID, 2);
    EXPECT_EQ(b.ID, 3);
    // A given id is kept, and the counter moves past it so that no later record repeats it.
    DEVICE_INFO kept = Device(4, 0, "10.0.0.2");
    file.AddXmlDeviceNode(kept);
    EXPECT_EQ(kept.ID, 4);
    ORG_INFO after = Org(0, 0, "C");
    file.AddXmlOrgNode(after);
    EXPECT_EQ(after.ID, 5);
    ORG_INFO keptOrg = Org(6, 0, "D");
    file.AddXmlOrgNode(keptOrg);
    EXPECT_EQ(keptOrg.ID, 6);
    // The counter stood at 6 after "C" took 5. Keeping 6 for "D" moved it on, so this device gets
    // 7.
    DEVICE_INFO next0 = Device(0, 0, "10.0.0.3");
    file.AddXmlDeviceNode(next0);
    EXPECT_EQ(next0.ID, 7);
    file.KeepId(40);   // an id that lives in memory only
    file.KeepId(12);   // below the counter: no change
    // KeepId(40) moved the counter to 41, and KeepId(12) did not pull it back.
    EXPECT_EQ(file.AllocateId(), 41u);
    ASSERT_EQ(file.Commit(), 0);

    // A later process reads the saved records, so its new ids start above all of them.
    XMLDeviceInfo next;
    ASSERT_EQ(next.loadFile(tree.PathText("data.xml")), 0);
    // The highest id of a saved record is 7, so 42 cannot be derived from the records. It
    // continues after 41, which was allocated but never given to a record.
    EXPECT_EQ(next.AllocateId(), 42u);
}

TEST(DataXml, TreeOperations)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    // root 0 -> 1 (-> 4, 5), 2, 3 (-> 6 (-> 7), 8, 9)
    const int parents[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 3}, {7, 6}, {8, 3}, {9, 3}};
    for (const auto& p : parents) {
        ORG_INFO org = Org(p[0], p[1], ("org" + std::to_string(p[0])).c_str());
        file.AddXmlOrgNode(org);
    }
    ORG_INFO orphan = Org(10, 77, "orphan");   // unknown parent: directly in OrgInfo
    file.AddXmlOrgNode(orphan);
    // Organisation 10 is missing here and in the recursive list, since it lies beside the root and
    // not below it. The search by name still finds it.
    EXPECT_EQ(ChildIds(file, 0, false), std::list<int>({1, 2, 3}));
    EXPECT_EQ(ChildIds(file, 0, true), std::list<int>({1, 4, 5, 2, 3, 6, 7, 8, 9}));
    EXPECT_EQ(file.FindXmlOrgIdByName("org8"), 8);   // second child of the root's third child
    EXPECT_EQ(file.FindXmlOrgIdByName("orphan"), 10);
    EXPECT_EQ(file.FindXmlOrgIdByName("none"), -1);

    // A new parent is written into the attribute; the element stays where it was.
    ORG_INFO moved = Org(4, 2, "org4");
    ASSERT_NE(file.ModifyXmlOrgNode(moved), nullptr);
    // Listing follows the nesting of the elements and not the OrgID attribute, so 4 is still a
    // child of 1 although it now names 2 as its parent.
    EXPECT_EQ(ChildIds(file, 1, false), std::list<int>({4, 5}));
    // An unknown id gives null; modifying does not add the organisation.
    EXPECT_EQ(file.ModifyXmlOrgNode(Org(99, 0, "x")), nullptr);

    for (int org : {4, 6, 7, 2, 0}) {
        // The id is 100 plus the organisation, so the remaining ids show whose devices were
        // removed: 106 and 107 go with organisation 3, while 104, 102 and 100 stay.
        DEVICE_INFO d = Device(100 + org, org, "d");
        file.AddXmlDeviceNode(d);
    }
    // Removing organisation 3 takes 6 and 7 and their devices; an unknown id still removes the
    // devices that name it.
    file.DealXmlORGNode(3, true);
    // 4 is still listed under 1, where its element stayed after the change of parent.
    EXPECT_EQ(ChildIds(file, 0, true), std::list<int>({1, 4, 5, 2}));
    EXPECT_EQ(DeviceIds(file), std::list<int>({104, 102, 100}));
    // No device names 55 yet, so this call must change nothing. The same call is repeated once
    // device 200 names it; a device is accepted even if its organisation does not exist.
    file.DealXmlORGNode(55, true);
    DEVICE_INFO stray = Device(200, 55, "s");
    file.AddXmlDeviceNode(stray);
    file.DealXmlORGNode(55, true);
    EXPECT_EQ(DeviceIds(file), std::list<int>({104, 102, 100}));
    // Id 0 without the current element: the root stays, everything below and all devices go.
    file.DealXmlORGNode(0, false);
    ORG_INFO root;
    ASSERT_EQ(file.GetFirstXmlOrg(root), 0);
    EXPECT_EQ(root.ID, 0);
    EXPECT_TRUE(ChildIds(file, 0, true).empty());
    EXPECT_TRUE(DeviceIds(file).empty());
    // Device 104 went with the call above, and removing a device that is not there gives -1.
    EXPECT_EQ(file.RemoveXmlDeviceNode(104), -1);
}

TEST(DataXml, LoadDropsTheFirstCloudGroupOfEachName)
{
    StoreTestTree tree;
    // Organisations 2 and 4 have the same name. 2 comes first in document order although it is
    // nested deeper, so it is dropped together with its child 3, and 4 stays. 5 is the first of
    // its own name and is dropped too.
    tree.Write("data.xml",
               "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
               "<GlobalID ID=\"9\" />\n"
               "<OrgInfo><Org ID=\"0\" OrgName=\"root\" OrgID=\"0\" OrgType=\"0\">"
               "<Org ID=\"1\" OrgID=\"0\" OrgName=\"plain\"><Org ID=\"2\" OrgID=\"1\" OrgName=\"danale\">"
               "<Org ID=\"3\" OrgID=\"2\" OrgName=\"inner\" /></Org></Org>"
               "<Org ID=\"4\" OrgID=\"0\" OrgName=\"danale\" />"
               "<Org ID=\"5\" OrgID=\"0\" OrgName=\"AliCloud\" />"
               "</Org></OrgInfo>\n"
               "<DeviceInfo>"
               "<Device ID=\"6\" bIp=\"0\" Port=\"80\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" "
               "DevFac=\"1\" DevType=\"1\" OrgID=\"3\" Status=\"0\" FirstPlay=\"1\" NetMode=\"0\" />"
               "<Device ID=\"7\" bIp=\"0\" Port=\"80\" TotalChannel=\"4\" DigitChannel=\"0\" AlarmChannel=\"0\" "
               "DevFac=\"1\" DevType=\"1\" OrgID=\"1\" Status=\"0\" FirstPlay=\"1\" NetMode=\"0\" />"
               "</DeviceInfo>\n");
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    EXPECT_EQ(ChildIds(file, 0, true), std::list<int>({1, 4}));
    // Device 6 belongs to organisation 3, which disappeared inside 2, so it goes as well. Device 7
    // belongs to 1 and stays.
    EXPECT_EQ(DeviceIds(file), std::list<int>({7}));
}

TEST(DataXml, RecordsThatLackRequiredAttributesAreNeverHits)
{
    StoreTestTree tree;
    // Organisation 1 has no OrgID, while 2 and 3 have no OrgName.
    tree.Write("data.xml",
               "<OrgInfo><Org ID=\"0\" OrgID=\"0\"><Org ID=\"1\" OrgName=\"broken\"><Org ID=\"2\" OrgID=\"1\" />"
               "</Org><Org ID=\"3\" OrgID=\"0\" /></Org></OrgInfo>"
               "<DeviceInfo><Device ID=\"4\" bIp=\"0\" /></DeviceInfo>");
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    // A missing OrgName is accepted, as 3 shows. 2 has the same attributes but is not listed,
    // because its parent 1 is not a valid record and the listing does not go below it.
    EXPECT_EQ(ChildIds(file, 0, true), std::list<int>({3}));
    EXPECT_EQ(file.FindXmlOrgIdByName("broken"), -1);
    EXPECT_TRUE(DeviceIds(file).empty());
    EXPECT_EQ(file.RemoveXmlDeviceNode(4), -1);
    DEVICE_INFO d;
    TiXmlElement e("Device");
    e.SetAttribute("ID", "4");
    e.SetAttribute("bIp", "0");
    // Reading stops at the first required attribute that is missing. The caller must check the
    // result, because the record is then partly filled.
    EXPECT_EQ(XMLDeviceInfo::ReadDeviceNode(&e, d), -401);
    EXPECT_EQ(d.ID, 4);   // fields read before the missing one stay
}

TEST(DataXml, DevicesRoundTripWithTheirPasswordEnciphered)
{
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    DEVICE_INFO d = Device(0, 0, "camera.example");
    d.bIp = 1;
    // The name ends in one character of three UTF-8 bytes, so the round trip covers text beyond
    // ASCII.
    store::CopyTextField(d.DevName, "Hall \xE9\x97\xA8");
    store::CopyTextField(d.UserName, "admin");
    // Contains characters that have a meaning in XML, so the value has to survive whatever form it
    // is stored in.
    store::CopyTextField(d.PassWord, "s3cret&<\"");
    store::CopyTextField(d.MAC, "00:11:22:33:44:55");
    d.TotalChannel = 16;
    d.DigitChannel = 8;
    d.AlarmChannel = 4;
    d.DevFac = 3;
    d.DevType = 4;
    d.Status = 11;
    d.FirstPlay = 1;
    // Negative here and 65535 for the port below: the first must keep its sign, and the second
    // must not turn negative.
    d.NetMode = -2;
    d.Port = 65535;
    file.AddXmlDeviceNode(d);
    ASSERT_EQ(file.Commit(), 0);
    // Searches for the part before the special characters. Those would be escaped in XML, so a
    // search for the whole password could miss one stored in clear text.
    EXPECT_FALSE(tree.Read("data.xml").contains("s3cret"));

    // A second object reads the file, so the values compared below come from disk and not from the
    // first document's memory.
    XMLDeviceInfo again;
    ASSERT_EQ(again.loadFile(tree.PathText("data.xml")), 0);
    std::list<DEVICE_INFO> devices;
    again.ListXmlDevices(devices);
    ASSERT_EQ(devices.size(), 1u);
    const DEVICE_INFO& r = devices.front();
    EXPECT_EQ(r.ID, d.ID);
    EXPECT_STREQ(r.DevName, d.DevName);
    EXPECT_STREQ(r.Adress, d.Adress);
    EXPECT_STREQ(r.UserName, d.UserName);
    EXPECT_STREQ(r.PassWord, d.PassWord);
    EXPECT_STREQ(r.MAC, d.MAC);
    EXPECT_EQ(r.bIp, 1);
    EXPECT_EQ(r.Port, 65535);
    EXPECT_EQ(r.TotalChannel, 16);
    EXPECT_EQ(r.DigitChannel, 8);
    EXPECT_EQ(r.AlarmChannel, 4);
    EXPECT_EQ(r.DevFac, 3);
    EXPECT_EQ(r.DevType, 4);
    EXPECT_EQ(r.Status, 11);
    EXPECT_EQ(r.FirstPlay, 1);
    EXPECT_EQ(r.NetMode, -2);
}

TEST(DataXml, ADamagedFileIsKeptAndNeverWritten)
{
    StoreTestTree tree;
    // Org and OrgInfo are never closed, so the text ends in the middle of the tree.
    const QByteArray damaged = "<?xml version=\"1.0\" ?>\n<OrgInfo><Org ID=\"0\" OrgID=\"0\" OrgName=\"x\">";
    tree.Write("data.xml", damaged);
    XMLDeviceInfo file;
    EXPECT_EQ(file.loadFile(tree.PathText("data.xml")), -102);
    EXPECT_TRUE(file.IsFileDamaged());
    ORG_INFO root;
    ASSERT_EQ(file.GetFirstXmlOrg(root), 0);   // the session works from the default tree
    ORG_INFO org = Org(0, 0, "new");
    file.AddXmlOrgNode(org);
    // The result is 1, neither the 0 of a successful save nor a negative code. The new
    // organisation exists in memory alone, and the file keeps its bytes.
    EXPECT_EQ(file.Commit(), 1);
    EXPECT_EQ(tree.Read("data.xml"), damaged);
}

TEST(DataXml, TypedPasswordsAreNeverTakenForEncipheredOnes)
{
    // Hand-edited values in clear text, one of which looks like cipher text.
    struct Case {
        const char* stored;
        const char* read;
    } cases[] = {{"0123456789ABCDEF", "0123456789ABCDEF"}, {"plain", "plain"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreTestTree tree;
        XMLDeviceInfo::CreateDefaultFile();
        XMLDeviceInfo file;
        ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
        DEVICE_INFO d = Device(0, 0, "10.0.0.9");
        TiXmlElement* node = file.AddXmlDeviceNode(d);
        // Written straight into the element, past the enciphering that AddXmlDeviceNode applies,
        // as if someone had edited the file by hand. The value must then be read back unchanged.
        node->SetAttribute("PassWord", c.stored);
        ASSERT_EQ(file.Commit(), 0);
        XMLDeviceInfo again;
        ASSERT_EQ(again.loadFile(tree.PathText("data.xml")), 0);
        std::list<DEVICE_INFO> devices;
        again.ListXmlDevices(devices);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_STREQ(devices.front().PassWord, c.read);
    }
}

TEST(DataXml, PasswordsOfALostKeyAreKeptAndNeverHandedOutAsGarbage)
{
    QStringList reports;
    // A static variable can be used in the handler without a capture. It is initialised once, so
    // the list of this run is assigned separately.
    static QStringList* sink = nullptr;
    sink = &reports;
    CStoreReport::SetHandler([](const QString& text) { sink->push_back(text); });
    StoreTestTree tree;
    XMLDeviceInfo::CreateDefaultFile();
    {
        XMLDeviceInfo file;
        ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
        for (const char* address : {"10.0.0.1", "10.0.0.2"}) {
            DEVICE_INFO d = Device(0, 0, address);
            store::CopyTextField(d.PassWord, "0123456789ABCDEF");
            file.AddXmlDeviceNode(d);
        }
        ASSERT_EQ(file.Commit(), 0);
    }
    // The file as written under the first key, kept to compare the stored passwords at the end.
    const QByteArray enciphered = tree.Read("data.xml");
    EXPECT_FALSE(enciphered.contains("0123456789ABCDEF"));
    // Cipher.ini is lost: a new key is made.
    QFile::remove(tree.Root() + "/Cipher.ini");
    // The same path is set again after the file is gone, so what follows works with a key that
    // does not fit the two stored passwords.
    CCipherKey::Instance().SetKeyFile((tree.Root() + "/Cipher.ini").toStdString());
    XMLDeviceInfo file;
    ASSERT_EQ(file.loadFile(tree.PathText("data.xml")), 0);
    std::list<DEVICE_INFO> devices;
    file.ListXmlDevices(devices);
    ASSERT_EQ(devices.size(), 2u);
    // A password that cannot be deciphered is returned empty, and the device itself is still
    // listed.
    for (const DEVICE_INFO& d : devices)
        EXPECT_STREQ(d.PassWord, "");
    EXPECT_EQ(reports.size(), 1) << "said once";
    // Changes of other fields keep the stored value; a new password replaces it.
    DEVICE_INFO first = devices.front(), second = devices.back();
    // The password in `first` is the empty one just read. Saving the new port with it must not
    // erase the stored cipher text, which would still be readable if the old key came back.
    first.Port = 9000;
    store::CopyTextField(second.PassWord, "new one");
    file.ModifyXmlDeviceNode(static_cast<uint32_t>(first.ID), first);
    file.ModifyXmlDeviceNode(static_cast<uint32_t>(second.ID), second);
    ASSERT_EQ(file.Commit(), 0);
    XMLDeviceInfo again;
    ASSERT_EQ(again.loadFile(tree.PathText("data.xml")), 0);
    devices.clear();
    again.ListXmlDevices(devices);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices.front().Port, 9000);
    EXPECT_STREQ(devices.back().PassWord, "new one");
    // The search text is 10 characters long, so adding 10 starts the search for the closing quote
    // just behind the opening one. The piece cut out runs from the attribute name to the end of
    // its value and belongs to the first device in the file.
    const int firstPassword = enciphered.indexOf("PassWord=\"");
    const QByteArray stored = enciphered.mid(firstPassword, enciphered.indexOf('"', firstPassword + 10) - firstPassword);
    EXPECT_TRUE(tree.Read("data.xml").contains(stored)) << "the first device keeps its stored password";
    // Resets the handler before `reports` is destroyed, since the handler would otherwise write to
    // it through `sink`.
    CStoreReport::SetHandler(nullptr);
}
