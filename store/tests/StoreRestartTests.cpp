// What the organisation data store keeps across restarts and kills: device ids, the files' places,
// modes and temporary files, and the run-time state it must not keep.

#include "OrgStoreFixture.h"

#include "store/StoreEnvironment.h"
#include "store/TextField.h"

#include "CStoreReport.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "XMLMonitorScheme.h"
#include "XMLUserInfo.h"

#include <QFile>

#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The tests play several runs of the program against an organisation folder: each call of Start()
// begins a new run, after which they compare what the store returns or what lies on disk. Reports
// of the store are gathered in one list shared by the whole file, emptied before each test and
// again where only later reports should count. Devices are built as plain records and added with a
// flag that decides whether they are kept in the device file or have to be handed over again after
// a start.
QStringList g_reports;
// The handler is given as a plain function with no object of its own, so the reports go to the
// list above.
void Collect(const QString& text) { g_reports << text; }

// With bIp 2 the text is put into MAC as well as Adress, so a record of that kind carries the same
// value in both fields.
DEVICE_INFO Device(const char* address, int port, int bIp = 0)
{
    DEVICE_INFO d;
    store::CopyTextField(d.Adress, address);
    if (bIp == 2)
        store::CopyTextField(d.MAC, address);
    d.Port = port;
    d.bIp = bIp;
    d.OrgID = 0;
    return d;
}

mode_t ModeOf(const QString& path)
{
    // The record starts zeroed, so a file that cannot be read gives mode 0, which matches none of
    // the modes expected below.
    struct stat st {};
    ::stat(path.toLocal8Bit().constData(), &st);
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    return st.st_mode & 0777;
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    // The child leaves through _exit so that it neither runs the exit handlers nor flushes the
    // output buffers it inherited from the test program.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so its id names no process, not even a zombie, until the
    // system hands it out again.
    return child;
}

}  // namespace

class StoreRestart : public OrgStoreFixture {
protected:
    void SetUp() override
    {
        // The list is emptied and the handler set before the base set-up runs, so reports made
        // during that set-up are collected too.
        g_reports.clear();
        CStoreReport::SetHandler(&Collect);
        OrgStoreFixture::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, so reports made while it winds down still reach the handler.
        OrgStoreFixture::TearDown();
        CStoreReport::SetHandler(nullptr);
    }
    // The record is taken by value: the store works on a copy and the caller's record stays as it
    // was.
    int Add(DEVICE_INFO d, bool keepInFile = true) { return store->AddDevice(&d, keepInFile); }
};

// A new device with id 37 would take over the alarm links, rights, windows or backup channels that
// another file still holds for the former device 37, so new ids have to start above it.
TEST_F(StoreRestart, ANewDeviceNeverTakesAnIdThatAnotherFileStillNames)
{
    // The id appears as an attribute of its own, inside a nested policy, and as the first half of
    // a "device:channel" text such as "37:0".
    struct Case {
        const char* file;
        const char* content;
    } cases[] = {
        {"alarmlink.xml", "<AlarmLink><AlarmDevice DevID=\"37\" Channel=\"0\" ChannelType=\"0\" /></AlarmLink>"},
        {"alarmlink.xml", "<AlarmLink><AlarmDevice DevID=\"2\"><AlarmSensor><Policy DevID=\"37\" />"
                          "</AlarmSensor></AlarmDevice></AlarmLink>"},
        {"userinfo.xml", "<UserInfo><MaxID value=\"1\" /><Users><User id=\"1\" name=\"u\"><chnl id=\"37:0\" "
                         "right=\"3\" /></User></Users></UserInfo>"},
        {"roleinfo.xml", "<RoleInfo><MaxID value=\"1\" /><Roles><Role id=\"1\" name=\"r\"><chnl id=\"37:2\" "
                         "right=\"1\" /></Role></Roles></RoleInfo>"},
        {"viewinfo.xml", "<ViewInfo><MaxID value=\"1\" /><ViewGroud /><View><monitor id=\"0\" Name=\"v\">"
                         "<Wnd WndNo=\"0\" DevID=\"37\" ChannelNo=\"0\" /></monitor></View></ViewInfo>"},
        {"tourplan.xml", "<MonitorScheme><Plans idCreator=\"1\"><Plan idPlan=\"1\" name=\"p\"><Task id=\"1\" "
                         "name=\"t\" windows=\"1\" time=\"10\"><Window wndNO=\"1\"><Channel id=\"37\" no=\"0\" "
                         "subStream=\"0\" timeSpan=\"5\" presetPos=\"0\" /></Window></Task></Plan></Plans>"
                         "</MonitorScheme>"},
        {"backup.xml", "<BackupManager><ChannelS><Channel DevID=\"37\" ChannelNo=\"0\" Name=\"c\" channeltype=\"0\" />"
                       "</ChannelS></BackupManager>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StoreTestTree lost;   // data.xml is gone; the other file names device 37
        lost.Write(c.file, c.content);
        Start();
        EXPECT_GT(Add(Device("10.9.9.9", 80)), 37);
        // A device that is not kept in the file draws its id under the same rule, so both ways of
        // adding are checked.
        EXPECT_GT(Add(Device("10.9.9.8", 80), false), 37);
    }
}

// These devices are added without being kept in the file, so after a start the store has to
// recognise them by what the host hands over. The cases cover bIp 0 to 3.
TEST_F(StoreRestart, ADeviceHandedOverAgainGetsItsFormerId)
{
    struct Case {
        const char* address;
        int port, bIp;
    } cases[] = {{"10.4.0.1", 8000, 0}, {"host.example", 34567, 1}, {"SERIAL-0042", 0, 2}, {"cloud-7", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        Start();
        const int first = Add(Device(c.address, c.port, c.bIp), false);
        ASSERT_GT(first, 0);
        Start();   // the next start: the host hands the devices over again, another one first
        // Adding another device first shows that ids follow the device and not the order of
        // adding: a plain counter would give this one the former id.
        const int other = Add(Device("10.4.9.9", 81), false);
        EXPECT_NE(other, first);
        EXPECT_EQ(Add(Device(c.address, c.port, c.bIp), false), first);
        DEVICE_INFO* d = store->GetDeviceInfo(first);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->Adress, c.address);
        d->Release();
        Start();
        const std::string another = std::string(c.address) + "0";
        EXPECT_NE(Add(Device(another.c_str(), c.port, c.bIp), false), first);
    }
}

// The status describes a connection, which ends with the run, so the 11 set here must read 0 after
// the next start.
TEST_F(StoreRestart, DevicesStartOfflineWhateverTheLastRunSaved)
{
    const int id = Add(Device("10.5.0.1", 80));
    DEVICE_INFO* d = store->GetDeviceInfo(id);
    d->Status = 11;   // logged in: the login writes the shared record
    d->Release();
    Start();
    // The record is fetched anew because the pointer belongs to the former run; finding it under
    // the same id shows that the device itself was kept.
    d = store->GetDeviceInfo(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Status, 0);
    d->Release();
}

TEST_F(StoreRestart, WithoutAnOrganisationFolderNothingIsWrittenElsewhere)
{
    // With an empty folder name, joining it to a file name gives a path in the root of the file
    // system, so that is where stray files would appear.
    const char* names[] = {"/userinfo.xml", "/roleinfo.xml", "/backup.xml", "/backupPeriod.xml", "/tourplan.xml",
                           "/data.xml", "/alarmlink.xml"};
    // Other programs of the machine may own such files: only what this run writes counts.
    std::map<std::string, QByteArray> before;
    for (const char* name : names) {
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            before[name] = file.readAll();
    }
    StoreEnvironment::ForgetOrgFolder();
    Start();
    // Reports of the start are dropped, so the count at the end covers the refused saves.
    g_reports.clear();
    USER_INFO user;
    user.name = "someone";
    XMLUserInfo::AddUser(user);
    store->GetMonitorScheme()->AddPlan("plan");
    EXPECT_NE(store->GetMonitorScheme()->Save(), 0);
    store->GetBackupManager()->AddChannel(1, 0, "c", 0);
    EXPECT_NE(store->GetBackupManager()->SaveFile(), 0);
    store->GetBackupPeriodManager()->AddWeek(1);
    EXPECT_NE(store->GetBackupPeriodManager()->SaveFile(), 0);
    // The store is released before the files are compared, so anything written on shutdown would
    // be noticed too.
    COrgDataStore::ReleaseInstance();
    for (const char* name : names) {
        QFile file(name);
        // A file that was absent must still be absent, and is removed if it did appear, so that
        // the next run does not take it for one that was there before. A file that existed must be
        // unchanged byte for byte.
        if (!before.count(name)) {
            EXPECT_FALSE(file.exists()) << name;
            file.remove();
        } else if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(file.readAll(), before[name]) << name;
        }
    }
    // Four saves were tried: the user, the plan, the backup channels and the backup weeks.
    EXPECT_GE(g_reports.size(), 4) << "each refused save says why";
    // The folder setting is global, so it is put back for what runs after this test.
    StoreEnvironment::SetOrgFolder(tree.Org());
}

// The name of a temporary file carries the id of the process that wrote it. A file is removed only
// if that process has ended, because a running one may still be writing it.
TEST_F(StoreRestart, TemporaryFilesOfKilledSavesAreRemovedAtStart)
{
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    const QStringList stale = {QString::fromStdString("data.xml.tmp" + dead + ".3"),
                               QString::fromStdString("userinfo.xml.tmp" + dead + ".17")};
    // Three reasons to keep a file: its process still runs, its name merely contains ".tmp", or
    // the number after the process id is missing.
    const QStringList kept = {QString::fromStdString("data.xml.tmp" + alive + ".1"), "notes.tmp.txt",
                              QString::fromStdString("backup.xml.tmp" + dead)};
    for (const QString& name : stale + kept)
        tree.Write(name, "partial");
    Start();
    for (const QString& name : stale)
        EXPECT_FALSE(tree.Exists(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(tree.Exists(name)) << name.toStdString();
}

TEST_F(StoreRestart, SavesKeepTheFileModeAndNewAccountFilesAreTheOwnersOnly)
{
    // Under mask 022 an ordinary new file gets 0666 without the write bits of group and others,
    // which is 0644. The 0600 of the user file must therefore come from the store. The mask
    // applies to the whole process and is restored at the end.
    const mode_t mask = ::umask(022);
    QFile::remove(tree.Path("userinfo.xml"));
    Start();   // writes a new user file
    EXPECT_EQ(ModeOf(tree.Path("userinfo.xml")), 0600u);
    store->GetMonitorScheme()->AddPlan("plan");
    ASSERT_EQ(store->GetMonitorScheme()->Save(), 0);
    EXPECT_EQ(ModeOf(tree.Path("tourplan.xml")), 0644u);

    ::chmod(tree.Path("tourplan.xml").toLocal8Bit().constData(), 0640);
    ::chmod(tree.Path("data.xml").toLocal8Bit().constData(), 0600);
    ::chmod(tree.Path("userinfo.xml").toLocal8Bit().constData(), 0640);
    // The plan and user files now have modes that a new file would not get, 0640 in place of 0644
    // and 0600, so a save that replaced them without carrying the mode over would show.
    store->GetMonitorScheme()->AddPlan("another");
    ASSERT_EQ(store->GetMonitorScheme()->Save(), 0);
    Add(Device("10.6.0.1", 80));
    USER_INFO user;
    user.name = "someone";
    XMLUserInfo::AddUser(user);
    // This shows that the user was really added, so the mode check below does not pass because of
    // an add that did nothing.
    EXPECT_TRUE(XMLUserInfo::IsUserExist("someone"));
    EXPECT_EQ(ModeOf(tree.Path("tourplan.xml")), 0640u);
    EXPECT_EQ(ModeOf(tree.Path("data.xml")), 0600u);
    EXPECT_EQ(ModeOf(tree.Path("userinfo.xml")), 0640u);
    ::umask(mask);
}

TEST_F(StoreRestart, AddsInABatchAreSavedOnceAtItsEnd)
{
    const QByteArray before = tree.Read("data.xml");
    store->BeginDeviceBatch();
    store->BeginDeviceBatch();   // batches nest
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(Add(Device(("10.7.0." + std::to_string(i + 1)).c_str(), 80)), 0);
    ORG_INFO org;
    store::CopyTextField(org.OrgName, "imported");
    store->AddOrg(org);
    // Two batches are open, so this call closes the inner one and returns 0 without writing. The
    // save happens when the second call closes the outer one.
    EXPECT_EQ(store->EndDeviceBatch(), 0);
    EXPECT_EQ(tree.Read("data.xml"), before);   // nothing written inside the batch
    EXPECT_EQ(store->EndDeviceBatch(), 0);
    const QByteArray after = tree.Read("data.xml");
    for (const char* text : {"10.7.0.1", "10.7.0.2", "10.7.0.3", "imported"})
        EXPECT_TRUE(after.contains(text)) << text;
    // Loading the file in a new run shows that it holds three complete devices and not just their
    // addresses as text.
    Start();
    int devices = 0;
    for (DEVICE_INFO* d = store->GetFirstDevice(); d; d = store->GetNextDevice(), ++devices)
        d->Release();
    EXPECT_EQ(devices, 3);
}
