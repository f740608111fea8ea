// Every stored file of the organisation folder, damaged in each way a kill, a full disk or a hand
// edit leaves it: after a run with one saving change nothing that was in the file is lost.

#include "store/COrgDataStore.h"
#include "store/XMLViewInfo.h"
#include "store/XmlFile.h"
#include "StoreTestTree.h"

#include "CStoreReport.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "XMLMonitorScheme.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The tests damage stored files, let the store do one run with a saving change, and compare what
// is left on disk. A table gives for each file a sample, two texts that must survive and the
// change to make; the main test combines it with six kinds of damage, each in a fresh folder. An
// unreadable file must stay as it was and be reported, while a readable one with a faulty record
// takes the change and keeps its records. The other tests fix the nesting depth at which loading
// is refused, and show that an empty file accepts the change.
QStringList g_reports;
void Collect(const QString& text) { g_reports << text; }

// One row of the table. The same sample serves as the base for the kinds of damage and, unchanged,
// as the case of the missing attribute.
struct StoredFile {
    const char* name;
    // A readable file whose first record lacks a required attribute; both markers must survive.
    const char* sample;
    // Text from the faulty record itself. It would vanish if loading skipped the record and the
    // next save wrote only what had been loaded.
    const char* brokenMarker;
    // Text from the record after the faulty one, which would vanish if loading stopped at the
    // fault. It must occur in the sample, because the case that is not UTF-8 puts its byte inside
    // it.
    const char* laterMarker;
    // The change has to reach the disk. Some calls save on their own, while the alarm links, the
    // plans and both backup managers need a separate call to save.
    std::function<void(COrgDataStore*)> change;   // one change that saves the file
};

// Device 5 has no Port, while device 6 is complete. The file has no common root element: the id
// counter, the groups and the devices follow each other at the top level.
const char kDataXml[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<GlobalID ID=\"9\" />\n<OrgInfo>\n"
    "    <Org ID=\"0\" OrgName=\"Root\" OrgID=\"0\" OrgType=\"0\" />\n</OrgInfo>\n<DeviceInfo>\n"
    "    <Device ID=\"5\" bIp=\"0\" MAC=\"\" DevName=\"broken-one\" Adress=\"10.1.1.5\" UserName=\"u\" PassWord=\"\" "
    "TotalChannel=\"1\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"0\" DevType=\"0\" OrgID=\"0\" Status=\"0\" "
    "FirstPlay=\"0\" NetMode=\"0\" />\n"
    "    <Device ID=\"6\" bIp=\"0\" MAC=\"\" DevName=\"after-the-gap\" Adress=\"10.1.1.6\" Port=\"80\" UserName=\"u\" "
    "PassWord=\"\" TotalChannel=\"1\" DigitChannel=\"0\" AlarmChannel=\"0\" DevFac=\"0\" DevType=\"0\" OrgID=\"0\" "
    "Status=\"0\" FirstPlay=\"0\" NetMode=\"0\" />\n</DeviceInfo>\n";

// The table is built on the first call and then shared. In the other samples the faulty records
// lack the group id, the alarm channel, the password, right and description of a user, the right
// and description of a role, the plan name, the backup channel name and the week number.
const std::vector<StoredFile>& Files()
{
    static const std::vector<StoredFile> files = {
        {"data.xml", kDataXml, "broken-one", "after-the-gap",
         [](COrgDataStore* s) {
             // The new group goes under id 0, the root group that the sample defines.
             ORG_INFO org;
             org.OrgID = 0;
             std::strcpy(org.OrgName, "new group");
             s->AddOrg(org);
         }},
        {"viewinfo.xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<ViewInfo>\n    <MaxID value=\"3\" />\n    <ViewGroud>\n"
         "        <Groud Name=\"broken-one\" />\n        <Groud id=\"1\" Name=\"after-the-gap\" />\n    </ViewGroud>\n"
         "    <View />\n</ViewInfo>\n",
         "broken-one", "after-the-gap", [](COrgDataStore*) { XMLViewInfo::AddGroup("new group"); }},
        {"alarmlink.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<AlarmLink>\n    <AlarmDevice DevID=\"41\" ChannelType=\"0\">\n"
         "        <AlarmSensor Sound=\"1\" />\n    </AlarmDevice>\n"
         "    <AlarmDevice DevID=\"42\" Channel=\"3\" ChannelType=\"0\" />\n</AlarmLink>\n",
         "DevID=\"41\"", "DevID=\"42\"",
         [](COrgDataStore* s) {
             // The add and the save sit inside one lock. Device 1 is not in the sample, and its
             // DevID is the text by which the test of empty files recognises this change.
             s->LockAlarmLink();
             s->GetAlarmLinkStore()->AddDevice(1, 0, 0)->AddConfig(1);
             s->SaveAlarmLink();
             s->UnlockAlarmLink();
         }},
        {"userinfo.xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<UserInfo>\n    <MaxID value=\"2\" />\n    <Users>\n"
         "        <User id=\"1\" name=\"broken-one\" roleID=\"1\" />\n"
         "        <User id=\"2\" name=\"after-the-gap\" pwd=\"\" roleID=\"1\" right=\"\" desc=\"\" />\n"
         "    </Users>\n</UserInfo>\n",
         "broken-one", "after-the-gap",
         [](COrgDataStore*) {
             // The name begins with "new ", which the test of empty files searches for; the
             // groups, role, plan and backup channel follow the same pattern.
             USER_INFO user;
             user.name = "new user";
             XMLUserInfo::AddUser(user);
         }},
        {"roleinfo.xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<RoleInfo>\n    <MaxID value=\"2\" />\n    <Roles>\n"
         "        <Role id=\"1\" name=\"broken-one\" />\n"
         "        <Role id=\"2\" name=\"after-the-gap\" right=\"\" desc=\"\" />\n    </Roles>\n</RoleInfo>\n",
         "broken-one", "after-the-gap",
         [](COrgDataStore*) {
             ROLE_INFO role;
             role.name = "new role";
             XMLRoleInfo::AddRole(role);
         }},
        {"tourplan.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<MonitorScheme>\n    <Plans idCreator=\"2\">\n"
         "        <Plan idPlan=\"1\" />\n        <Plan idPlan=\"2\" name=\"after-the-gap\" />\n    </Plans>\n"
         "</MonitorScheme>\n",
         "idPlan=\"1\"", "after-the-gap",
         [](COrgDataStore* s) {
             // Adding the plan alters the scheme in memory, and the Save call that follows writes
             // it to the file.
             s->GetMonitorScheme()->AddPlan("new plan");
             s->GetMonitorScheme()->Save();
         }},
        {"backup.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager>\n"
         "    <Maininfo Name=\"main\" PacketTime=\"15\" Cover=\"0\" Reservetime=\"5\" Linkpackettime=\"1\" />\n"
         "    <ChannelS>\n        <Channel DevID=\"3\" ChannelNo=\"0\" channeltype=\"0\" />\n"
         "        <Channel DevID=\"4\" ChannelNo=\"1\" Name=\"after-the-gap\" channeltype=\"0\" />\n    </ChannelS>\n"
         "</BackupManager>\n",
         "DevID=\"3\"", "after-the-gap",
         [](COrgDataStore* s) {
             s->GetBackupManager()->AddChannel(1, 0, "new channel", 0);
             s->GetBackupManager()->SaveFile();
         }},
        {"backupPeriod.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<BackupManager>\n    <Weeks>\n        <Week>\n"
         "            <Period Status=\"1\" StartTime=\"111\" EndTime=\"200\" type=\"0\" />\n        </Week>\n"
         "        <Week WeekNo=\"2\">\n            <Period Status=\"1\" StartTime=\"222\" EndTime=\"300\" type=\"0\" />\n"
         "        </Week>\n    </Weeks>\n</BackupManager>\n",
         "StartTime=\"111\"", "StartTime=\"222\"",
         [](COrgDataStore* s) {
             // Week 5 differs from the week 2 of the sample, so its number in the file can only
             // come from this change.
             s->GetBackupPeriodManager()->AddWeek(5);
             s->GetBackupPeriodManager()->SaveFile();
         }},
    };
    return files;
}

// MissingAttribute is the one kind that leaves a readable file. With the others the store must
// refuse to load, and so must not save over what is there.
enum class Damage { Garbage, Truncated, NotUtf8, Folder, MissingAttribute, Nested };

// `depth` levels of `open` ... `close` around `inner`.
std::string Nested(int depth, const std::string& inner = std::string(), const std::string& open = "<a>",
                   const std::string& close = "</a>")
{
    std::string text;
    // The exact length is reserved up front: 50,000 levels of the default tags take 50,000 times
    // 7, or 350,000 bytes, without the text being moved as it grows.
    text.reserve(size_t(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

const char* DamageName(Damage d)
{
    // The switch has no default branch, so a compiler can warn when a new kind of damage has no
    // name here.
    switch (d) {
    case Damage::Garbage: return "damaged";
    case Damage::Truncated: return "truncated";
    case Damage::NotUtf8: return "not UTF-8";
    case Damage::Folder: return "a folder";
    case Damage::MissingAttribute: return "a missing attribute";
    case Damage::Nested: return "nested 50,000 levels deep";
    }
    return "";
}

class StoredFileSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_reports.clear();
        CStoreReport::SetHandler(&Collect);
    }
    void TearDown() override
    {
        // The store is released while the handler is still set, so reports made on shutdown are
        // collected, and no store is left for the next test.
        COrgDataStore::ReleaseInstance();
        CStoreReport::SetHandler(nullptr);
    }
    // One run: start, load, one change, exit.
    void Run(const StoredFile& file)
    {
        // Releasing first makes LoadAll read the file as it now lies on disk instead of using an
        // instance from an earlier run. Releasing at the end completes the run before the caller
        // looks at the files.
        COrgDataStore::ReleaseInstance();
        COrgDataStore* store = COrgDataStore::GetInstance();
        store->LoadAll();
        file.change(store);
        COrgDataStore::ReleaseInstance();
    }
};

}  // namespace

// Eight files with six kinds of damage give 48 runs. The trace names the file and the damage,
// since the assertions are the same for them all.
TEST_F(StoredFileSafety, NothingInADamagedFileIsLostByASavingChange)
{
    for (const StoredFile& file : Files()) {
        for (Damage damage : {Damage::Garbage, Damage::Truncated, Damage::NotUtf8, Damage::Folder,
                              Damage::MissingAttribute, Damage::Nested}) {
            SCOPED_TRACE(std::string(file.name) + ", " + DamageName(damage));
            // A new tree for each combination keeps the damage of one run out of the next;
            // constructing it also makes it the current organisation folder.
            StoreTestTree tree;
            // The default device file lets the store start when another file is the damaged one.
            // When data.xml is under test, it is replaced further down.
            XMLDeviceInfo::CreateDefaultFile();
            QByteArray content(file.sample);
            // In the garbage text the inner element is left unclosed. The byte 0xE9 would open a
            // sequence of three bytes in UTF-8, and the plain letters after it cannot continue
            // one. MissingAttribute has no branch because the sample already has that fault.
            if (damage == Damage::Garbage)
                content = "<?xml version=\"1.0\" ?>\n<Open>\n    <Inner>\n</Open>\n";
            else if (damage == Damage::Truncated)
                content.truncate(content.size() / 2);
            else if (damage == Damage::NotUtf8)
                content.insert(content.indexOf(file.laterMarker) + 1, "\xe9");   // Latin-1, not UTF-8
            else if (damage == Damage::Nested)
                content.append(QByteArray::fromStdString(Nested(50000)));
            // A folder cannot be made while a file has its name, so the file goes first. The
            // folder inside makes it non-empty, so a plain removal of an empty directory would
            // fail on it.
            if (damage == Damage::Folder) {
                QFile::remove(tree.Path(file.name));
                tree.MakeFolder(QString(file.name) + "/inside");
            } else {
                tree.Write(file.name, content);
            }
            // Only reports of the run itself should count, not those made while the folder was
            // prepared.
            g_reports.clear();
            Run(file);
            if (damage == Damage::Folder) {
                EXPECT_TRUE(QFileInfo(tree.Path(file.name)).isDir());
                EXPECT_TRUE(tree.Exists(QString(file.name) + "/inside"));
            } else if (damage == Damage::MissingAttribute) {
                // This file was readable, so the change has been saved and the bytes differ from
                // the sample. The two markers are checked in place of equality.
                const QByteArray after = tree.Read(file.name);
                EXPECT_TRUE(after.contains(file.brokenMarker)) << after.constData();
                EXPECT_TRUE(after.contains(file.laterMarker)) << after.constData();
            } else {
                EXPECT_EQ(tree.Read(file.name), content);
            }
            if (damage != Damage::MissingAttribute)
                EXPECT_FALSE(g_reports.isEmpty()) << "a kept file is reported";
            // Saving and refusing to save must both clean up after themselves, so this holds for
            // each kind of damage.
            EXPECT_TRUE(tree.Files().filter(".tmp").isEmpty());
        }
    }
}

// The depth counts elements that are open at the same time. One level less than the bound still
// loads; a document that reaches the bound is refused before its depth can exhaust the stack of a
// recursive parser.
TEST(XmlFileNesting, DocumentsNestedAsDeepAsTheBoundAreDamaged)
{
    struct Case {
        const char* name;
        std::string content;
        XmlFile::LoadResult result;
    };
    // The bound is taken from the loader, so the cases move with it when it changes.
    const int bound = XmlFile::kMaxNesting;
    // Markup inside attribute values, comments and CDATA nests nothing.
    const std::string quoted = "<!-- <c><c><c> --><![CDATA[<d><d>]]><?pi <e>?>";
    // Counting tags inside quotes would push the second case over the bound, though it is one
    // level under. Taking a quoted slash and bracket for the end of an empty element would miss
    // levels and let the fifth case load. The 100,000 siblings reach only depth 2, so the number
    // of elements must not count as depth.
    const Case cases[] = {
        {"one level under the bound", Nested(bound - 1), XmlFile::LoadResult::Loaded},
        {"markup that is not an element, under the bound",
         Nested(bound - 1, quoted, "<a t=\"<b><b>\" u='/>'>"), XmlFile::LoadResult::Loaded},
        {"100,000 empty siblings", Nested(1, Nested(100000, "", "<b/>", "")), XmlFile::LoadResult::Loaded},
        {"at the bound", Nested(bound), XmlFile::LoadResult::Damaged},
        {"at the bound, every start tag holding a quoted \"/>\"", Nested(bound, "", "<a u='/>'>"),
         XmlFile::LoadResult::Damaged},
        {"at the bound, never closed", Nested(bound, "", "<a>", ""), XmlFile::LoadResult::Damaged},
        {"50,000 levels", Nested(50000), XmlFile::LoadResult::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestTree tree;
        const QByteArray content = QByteArray::fromStdString("<?xml version=\"1.0\" ?>\n" + c.content);
        tree.Write("nested.xml", content);
        TiXmlDocument doc;
        EXPECT_EQ(XmlFile::Load(doc, tree.PathText("nested.xml")), c.result);
        // Loading must leave the file as it is, whether the document was accepted or refused.
        EXPECT_EQ(tree.Read("nested.xml"), content);
    }
}

// A file of zero bytes counts as one without records and not as damage, so the store may write to
// it and the change must arrive.
TEST_F(StoredFileSafety, AnEmptyFileHoldsNothingAndTakesTheChange)
{
    for (const StoredFile& file : Files()) {
        SCOPED_TRACE(file.name);
        StoreTestTree tree;
        XMLDeviceInfo::CreateDefaultFile();
        tree.Write(file.name, QByteArray());
        Run(file);
        // Loading the result shows that it is well-formed, which a search for text alone would
        // not.
        TiXmlDocument doc;
        EXPECT_EQ(XmlFile::Load(doc, tree.PathText(file.name)), XmlFile::LoadResult::Loaded);
        // Six of the changes write a name that begins with "new ". The alarm link is recognised by
        // its device number and the backup period by its week.
        EXPECT_TRUE(tree.Read(file.name).contains("new ") || tree.Read(file.name).contains("DevID=\"1\"") ||
                    tree.Read(file.name).contains("WeekNo=\"5\""))
            << tree.Read(file.name).constData();
    }
}
