/*
 * Keeps the organisation tree and the device list in memory, paired with the document in data.xml,
 * behind one process-wide instance. LoadAll fills the maps from the files. After that a change
 * alters the maps and the XML document together under m_deviceLock, and the document is committed
 * once that lock is released, or at the end of an open batch. Device lookups hand out the shared
 * record with one reference added, which the caller must Release; the Copy methods give
 * independent values instead. Login states, PTZ data, search results and flags are kept by member
 * objects that the last part forwards to.
 */
#include "store/COrgDataStore.h"

#include "app/CInitLanguage.h"
#include "store/StoreEnvironment.h"
#include "store/StoredDeviceIds.h"
#include "store/TextField.h"
#include "store/XmlFile.h"

#include "CLogDatabase.h"
#include "CStoreFile.h"
#include "CStoreReport.h"
#include "CXmlBackUpManager.h"
#include "CXmlBackupPeriodTimeManager.h"
#include "XMLMonitorScheme.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"

#include <cstring>

// Atomic so that GetInstance can read it without the mutex once the store exists; s_instanceMutex
// is needed for creating and deleting.
std::atomic<COrgDataStore*> COrgDataStore::s_instance{nullptr};
std::mutex COrgDataStore::s_instanceMutex;

namespace {

// What makes two records the same device: address and port, the serial number or the cloud id,
// by the way the device is reached. Empty for a record that has none of these.
std::string Identity(const DEVICE_INFO& d)
{
    switch (d.bIp) {
    case 0:
    case 1:
        return "a:" + store::FieldText(d.Adress) + ":" + std::to_string(d.Port);
    case 2:
        return "s:" + store::FieldText(d.MAC);
    case 3:
        return "c:" + store::FieldText(d.Adress);
    default:
        return std::string();
    }
}

// Compares fixed-size text fields: it stops at the terminator, so leftover bytes behind it do not
// count, and at `size`, so a completely filled field without a terminator is not read past its
// end.
bool SameText(const char* a, const char* b, size_t size)
{
    return std::strncmp(a, b, size) == 0;
}

// 0 with the entry's value copied out, or -1 at the map's end.
template <typename Map, typename Value>
int CopyEntry(typename Map::const_iterator it, const Map& map, Value& out)
{
    // The iterator must belong to `map`, and the caller must hold that map's lock until the copy
    // is done. On -1 `out` is left as it was.
    if (it == map.end())
        return -1;
    out = it->second;
    return 0;
}

}  // namespace

// ---- lifetime -------------------------------------------------------------------------------

COrgDataStore* COrgDataStore::GetInstance()
{
    // The acquire here pairs with the release store below: a thread that sees the pointer also
    // sees the finished object behind it.
    COrgDataStore* store = s_instance.load(std::memory_order_acquire);
    if (store)
        return store;
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    // Looked up again because another thread may have created the store while this one waited.
    // Relaxed is enough here, as the mutex already orders the two threads.
    store = s_instance.load(std::memory_order_relaxed);
    if (!store) {
        store = new COrgDataStore();
        s_instance.store(store, std::memory_order_release);
    }
    return store;
}

// The pointer is null before the destructor starts, and the mutex stays locked while it runs.
// Nothing the destructor reaches may call GetInstance: it would find null and wait for the mutex
// its own thread holds. A call after the release builds a new, unloaded store.
void COrgDataStore::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(s_instanceMutex);
    delete s_instance.exchange(nullptr);
}

// Builds the member stores and sets their paths but reads no organisations or devices; that is
// left to LoadAll.
COrgDataStore::COrgDataStore() : m_orgFolder(StoreEnvironment::OrgFolder().toStdString())
{
    const QString folder = QString::fromStdString(m_orgFolder);
    // Saves that a kill interrupted left their temporary files behind.
    XmlFile::RemoveStaleTemporaries(m_orgFolder);
    // Without an organisation folder the member stores have no file: their saves fail and say so.
    XMLUserInfo::SetPath(QString::fromStdString(OrgFile("userinfo.xml")));
    XMLRoleInfo::SetPath(QString::fromStdString(OrgFile("roleinfo.xml")));
    // Has to come after the SetPath calls, since constructing it can already write a file.
    m_userInfo = std::make_unique<XMLUserInfo>();   // writes the skeleton when there is no user file
    m_backupManager = std::make_unique<CXmlBackUpManager>();
    m_backupPeriodManager = std::make_unique<CXmlBackupPeriodTimeManager>();
    m_monitorScheme = std::make_unique<XMLMonitorScheme>();
    m_logDatabase = std::make_unique<CLogDatabase>();
    // The callback holds a bare `this`, so the log database must not outlive the store;
    // ReleaseMemberStores destroys it while the store's members still exist.
    m_logDatabase->SetUserSource([this] { return QString::fromStdString(GetCurrentUserName()); });
    if (!folder.isEmpty())
        m_logDatabase->SetFolder(folder);
}

COrgDataStore::~COrgDataStore()
{
    {
        // The lock covers just this block, so the commit and the release of the member stores
        // below run without it.
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        // Holders may have written fields in place; the file gets the records as they are now.
        m_deviceFile.RewriteDeviceNodes([this](uint32_t id) -> const DEVICE_INFO* {
            // Gives null for an id that is no longer held and for a device held for the run only,
            // so just the records that belong in the file are offered for rewriting.
            auto it = m_devices.find(static_cast<int>(id));
            return it == m_devices.end() || m_memoryOnly.count(it->first) ? nullptr : it->second;
        });
        // Gives back the map's own reference. This must follow the rewrite above, which still
        // reads the records.
        for (auto& entry : m_devices)
            entry.second->Release();
        m_devices.clear();
        m_addressIndex.clear();
        m_identityIndex.clear();
        m_identityOf.clear();
    }
    m_deviceFile.Commit();   // an unfinished batch is saved too
    m_ptz.Clear();
    ReleaseMemberStores();
}

int COrgDataStore::SaveOnExit()
{
    // Writes nothing itself: device changes are committed as they are made or when their batch
    // ends, and the destructor rewrites the device nodes once more.
    return 1;
}

// LoadOrganisations must come first, because it loads the document that LoadDevicesFromFile then
// lists the devices from. It can run again on a store that is already filled.
void COrgDataStore::LoadAll()
{
    LoadOrganisations();
    LoadDevicesFromFile();
    RaiseIdsPastStoredFiles();
    m_userList.LoadFile(OrgFile("userlist.xml"));
    LoadAlarmLinks();
    LoadMemberStores();
}

void COrgDataStore::LoadOrganisations()
{
    // A missing or damaged data.xml leaves the default tree in the document, so the root is there.
    const std::string path = OrgFile("data.xml");
    if (path.empty()) {
        m_deviceFile.UseDefaults();   // never "/data.xml" at the top of the file system
        CStoreFile::ReportNoFolder("the device list");
    } else if (m_deviceFile.loadFile(path) != 0 && m_deviceFile.IsFileDamaged()) {
        CStoreReport::Report(QStringLiteral("%1 cannot be read. The file is kept as it is and changes of devices and "
                                            "organisations are not saved until it is repaired.")
                                 .arg(QString::fromStdString(path)));
    }
    // With no root organisation in the document there is nothing to hang the tree on, and m_orgs
    // stays as it is.
    ORG_INFO root;
    if (m_deviceFile.GetFirstXmlOrg(root) != 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // The root counts as seen from the start, so an entry that lists it as a child cannot lead
    // back into it.
    std::set<int> seen{root.ID};
    ReadOrgTree(root, seen);
    // Stored last because m_orgs takes a copy, and ReadOrgTree has only now filled the ChildList
    // of the local record.
    m_orgs[root.ID] = root;
}

// Goes depth first and adds the ids of the direct children to org.ChildList; storing `org` itself
// is left to the caller. Example: root 0 has children 1 and 2, and 2 has child 3. The entries are
// stored in the order 1, 3, 2, and LoadOrganisations adds 0 at the end.
void COrgDataStore::ReadOrgTree(ORG_INFO& org, std::set<int>& seen)
{
    std::list<ORG_INFO> children;
    m_deviceFile.ListXmlChildOrgs(static_cast<uint32_t>(org.ID), children, false);
    for (ORG_INFO& child : children) {
        if (!seen.insert(child.ID).second)
            continue;   // an id listed twice would loop
        // Must run before the next line, so that the copy put in the map has its own ChildList.
        ReadOrgTree(child, seen);
        m_orgs[child.ID] = child;
        org.ChildList.push_back(child.ID);
    }
}

void COrgDataStore::LoadDevicesFromFile()
{
    std::list<DEVICE_INFO> devices;
    m_deviceFile.ListXmlDevices(devices);
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (const DEVICE_INFO& device : devices) {
        // Ids of 0 or below are not taken. An id already held keeps its record, so a repeated load
        // neither replaces a record that callers have pointers to nor resets its status.
        if (device.ID <= 0 || m_devices.count(device.ID))
            continue;
        auto* shared = new DEVICE_INFO();
        shared->Assign(device);
        // The saved status is the last run's; no device is connected before its login.
        shared->Status = 0;
        // This is the map's own reference; PutDeviceLocked does not add one. RemoveDeviceLocked or
        // the destructor gives it back.
        shared->AddRef();
        PutDeviceLocked(shared);
    }
}

void COrgDataStore::RaiseIdsPastStoredFiles()
{
    // Looks through the folder and not just at the devices loaded above. A result of 0 or less
    // means there is no id to keep.
    const int32_t highest = StoredDeviceIds::Highest(m_orgFolder);
    if (highest > 0)
        m_deviceFile.KeepId(highest);
}

// Gives an empty path when there is no organisation folder, so that no caller ends up with a path
// at the top of the file system.
std::string COrgDataStore::OrgFile(const char* name) const
{
    return m_orgFolder.empty() ? std::string() : m_orgFolder + "/" + name;
}

void COrgDataStore::LoadAlarmLinks()
{
    const std::string path = OrgFile("alarmlink.xml");
    std::lock_guard<std::mutex> lock(m_alarmLinkLock);
    // Every login loads again; records already held may be in use by the pages, so they stay.
    if (!m_alarmLink.Devices().empty())
        return;
    const int result = m_alarmLink.Load(path.c_str());
    // A failed load counts as damage only if the file holds data; a missing or empty file leaves
    // the flag false, so SaveAlarmLink can still create it. The flag is set anew by each load that
    // gets this far, so a repaired file can be saved again after the next one.
    m_alarmLinkFileDamaged = (result != 0 && XmlFile::HoldsData(path));
    if (m_alarmLinkFileDamaged)
        CStoreReport::Report(QStringLiteral("%1 cannot be read (%2). The file is kept as it is and alarm links are "
                                            "not saved until it is repaired.")
                                 .arg(QString::fromStdString(path))
                                 .arg(result));
}

void COrgDataStore::LoadMemberStores()
{
    // A store that cannot read its file keeps it and says so itself; a missing file is no error.
    m_monitorScheme->Load(OrgFile(XMLMonitorScheme::kFileName).c_str());
    LoadBackupFiles();
    // The tables are created through the connection opened here, so the two calls cannot be
    // swapped.
    m_logDatabase->Open();
    m_logDatabase->CreateTables();
}

int COrgDataStore::LoadBackupFiles()
{
    m_backupManager->LoadFile(OrgFile(CXmlBackUpManager::kFileName).c_str());
    m_backupPeriodManager->LoadFile(OrgFile(CXmlBackupPeriodTimeManager::kFileName).c_str());
    return 0;
}

void COrgDataStore::ReleaseMemberStores()
{
    // In the reverse order of construction; the log database stops its purge thread and closes first.
    m_logDatabase->StopPurgeThread();
    m_logDatabase->Close();
    // Destroyed explicitly while the store is still whole: its user source calls
    // GetCurrentUserName, which needs m_valueMutex and the name.
    m_logDatabase.reset();
    m_monitorScheme.reset();
    m_backupPeriodManager.reset();
    m_backupManager.reset();
    m_userInfo.reset();
}

// Batches nest by a counter, and one counter serves all threads: while a batch is open, changes
// made elsewhere are held back too. Each call needs one EndDeviceBatch.
void COrgDataStore::BeginDeviceBatch()
{
    std::lock_guard<std::mutex> lock(m_batchMutex);
    ++m_batchDepth;
}

int COrgDataStore::EndDeviceBatch()
{
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        // The order of the tests matters. A call without an open batch stops at the first, so the
        // depth cannot drop below 0; an inner end stops at the second. Example: at depth 2 the
        // first end leaves 1 and returns 0, the second reaches 0 and commits if something changed.
        if (m_batchDepth == 0 || --m_batchDepth > 0 || !m_batchChanged)
            return 0;
        m_batchChanged = false;
    }
    // Committed after m_batchMutex is released, so other threads can open or end batches during
    // the write. The result is that of the commit.
    return m_deviceFile.Commit();
}

// Saves the document at once, or just marks it as changed while a batch is open, so that many
// changes cost one write. The methods below call it after leaving their own m_deviceLock block,
// which keeps the lock short.
void COrgDataStore::CommitDeviceFile()
{
    {
        std::lock_guard<std::mutex> lock(m_batchMutex);
        if (m_batchDepth > 0) {
            m_batchChanged = true;
            return;
        }
    }
    m_deviceFile.Commit();
}

// ---- devices --------------------------------------------------------------------------------

template <typename Pred>
DEVICE_INFO* COrgDataStore::FindDeviceLocked(Pred pred)
{
    // Tests the devices in ascending id order and stops at the first match. The reference is added
    // while m_deviceLock is held; otherwise another thread could delete the device before the
    // caller had its own. The caller must hold the lock on entry and Release the result.
    for (auto& entry : m_devices) {
        if (pred(*entry.second)) {
            entry.second->AddRef();
            return entry.second;
        }
    }
    return nullptr;
}

// Returns the shared record itself and not a copy, so what a holder writes is seen by the others
// and reaches the file at shutdown. The caller must Release it.
DEVICE_INFO* COrgDataStore::GetDeviceInfo(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return nullptr;
    it->second->AddRef();
    return it->second;
}

DEVICE_INFO* COrgDataStore::GetDeviceByAddress(const char* text)
{
    if (!text)
        return nullptr;
    // Split the wanted text once at its last colon; the scan then compares without building texts.
    const char* colon = std::strrchr(text, ':');
    if (!colon)
        return nullptr;
    const std::string address(text, colon - text);
    const std::string port(colon + 1);
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return FindDeviceLocked([&](const DEVICE_INFO& d) {
        // The length test rejects a text that does not fit the field with its terminator; strncmp
        // alone would accept it if its leading bytes equalled a completely filled field.
        return std::strncmp(d.Adress, address.c_str(), sizeof(d.Adress)) == 0 &&
               address.size() < sizeof(d.Adress) && std::to_string(d.Port) == port;
    });
}

int COrgDataStore::GetDevIdByAddress(const char* text)
{
    if (!text)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto it = m_addressIndex.find(text);
    return it == m_addressIndex.end() ? 0 : it->second;
}

// Finds a stored device with the same identity, whatever id the given record carries. 0 means
// there is none, which CHostDeviceCommands::TakeDevice takes as a new device.
int COrgDataStore::GetSameDeviceId(const DEVICE_INFO& device)
{
    const std::string identity = Identity(device);
    if (identity.empty())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto it = m_identityIndex.find(identity);
    return it == m_identityIndex.end() || it->second.empty() ? 0 : *it->second.begin();
}

// Expects the handle of a real login: 0 stands for a device that is not logged in, so it would
// match the first of those.
DEVICE_INFO* COrgDataStore::GetDeviceByLoginHandle(int64_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return FindDeviceLocked([&](const DEVICE_INFO& d) { return d.LoginHandleNow() == handle; });
}

DEVICE_INFO* COrgDataStore::GetDeviceBySecondHandle(int64_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return FindDeviceLocked([&](const DEVICE_INFO& d) { return d.SecondHandle == handle; });
}

DEVICE_INFO* COrgDataStore::GetDeviceBySerial(const char* serial)
{
    if (!serial)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // The serial number counts only for devices reached by it, the same rule as in Identity; a
    // device with another connection method is passed over even if its MAC field matches.
    return FindDeviceLocked(
        [&](const DEVICE_INFO& d) { return d.bIp == 2 && SameText(d.MAC, serial, sizeof(d.MAC)); });
}

DEVICE_INFO* COrgDataStore::GetDeviceByCloudId(const char* cloudId)
{
    if (!cloudId)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return FindDeviceLocked(
        [&](const DEVICE_INFO& d) { return d.bIp == 3 && SameText(d.Adress, cloudId, sizeof(d.Adress)); });
}

// The walk's position is a member shared by all callers, so a second walk started meanwhile moves
// the first one too. CopyDevices suits callers that cannot rule that out. Each record handed out
// must be released.
DEVICE_INFO* COrgDataStore::GetFirstDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return HandOut(m_deviceCursor.First(m_devices));
}

DEVICE_INFO* COrgDataStore::GetNextDevice()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // The position is the id last given, so deleting any device during the walk is safe.
    return HandOut(m_deviceCursor.Next(m_devices));
}

// The copies all come from one moment under the lock, and the caller can go through them without
// holding it or releasing anything.
std::vector<DEVICE_INFO> COrgDataStore::CopyDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    std::vector<DEVICE_INFO> copies;
    copies.reserve(m_devices.size());
    for (const auto& entry : m_devices)
        copies.push_back(*entry.second);
    return copies;
}

std::vector<int> COrgDataStore::LoggedInDeviceIds()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    std::vector<int> ids;
    for (const auto& entry : m_devices)
        if (entry.second->LoginHandleNow() != 0)
            ids.push_back(entry.first);
    return ids;
}

// Turns a cursor position into a record with a reference for the caller. Needs m_deviceLock held
// since the cursor moved, or the iterator may no longer be valid.
DEVICE_INFO* COrgDataStore::HandOut(std::map<int, DEVICE_INFO*>::const_iterator it) const
{
    if (it == m_devices.end())
        return nullptr;
    it->second->AddRef();
    return it->second;
}

// `exceptId` lets a device keep its own identity when it is modified. Example: with ids {4} under
// the identity, a check for device 4 gives false and one for device 7 gives true. A record without
// an identity is no duplicate of anything.
bool COrgDataStore::IsDuplicateLocked(const DEVICE_INFO& device, int exceptId)
{
    const std::string identity = Identity(device);
    if (identity.empty())
        return false;
    auto it = m_identityIndex.find(identity);
    if (it == m_identityIndex.end())
        return false;
    for (int id : it->second)
        if (id != exceptId)
            return true;
    return false;
}

// Takes over the reference the caller has added. The id must be final and not in the map yet,
// since an entry under the same id would be overwritten without a Release.
void COrgDataStore::PutDeviceLocked(DEVICE_INFO* shared)
{
    m_devices[shared->ID] = shared;
    m_addressIndex[store::FieldText(shared->Adress)] = shared->ID;
    IndexIdentityLocked(*shared);
}

void COrgDataStore::IndexIdentityLocked(const DEVICE_INFO& device)
{
    const std::string identity = Identity(device);
    if (identity.empty())
        return;
    m_identityIndex[identity].insert(device.ID);
    // Remembers the key next to the id, because DropIdentityLocked cannot rebuild it once the
    // record has changed.
    m_identityOf[device.ID] = identity;
}

void COrgDataStore::DropIdentityLocked(int id)
{
    // By the identity the device was indexed under: its record may have been written in place since.
    auto of = m_identityOf.find(id);
    if (of == m_identityOf.end())
        return;
    auto it = m_identityIndex.find(of->second);
    if (it != m_identityIndex.end()) {
        it->second.erase(id);
        // Sets that have become empty are removed, so the index holds only identities that are in
        // use.
        if (it->second.empty())
            m_identityIndex.erase(it);
    }
    m_identityOf.erase(of);
}

bool COrgDataStore::TakeHostDeviceIdLocked(DEVICE_INFO& device)
{
    const std::string identity = Identity(device);
    const int32_t before = identity.empty() ? 0 : m_deviceFile.HostDeviceId(identity);
    if (before > 0 && !m_devices.count(before)) {
        device.ID = before;
        m_deviceFile.KeepId(before);
        return false;
    }
    device.ID = static_cast<int32_t>(m_deviceFile.AllocateId());
    if (!identity.empty())
        m_deviceFile.RememberHostDevice(identity, device.ID);
    return true;
}

// Returns the id, or -1 when the store refuses the device. It also writes FirstPlay and the id
// into the caller's record, which TakeDevice relies on when it reads device.ID after a successful
// add.
int COrgDataStore::AddDevice(DEVICE_INFO* device, bool keepInFile)
{
    if (!device)
        return -1;
    bool fileChanged = keepInFile;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        // A device must belong to a known organisation: GetOrgDeviceTree and RemoveOrgInfo reach
        // devices through the organisations, so they would miss it.
        if (!m_orgs.count(device->OrgID))
            return -1;
        // Id 0 asks for a new id and so cannot clash; another id must still be free. The identity
        // must be new in both cases.
        if ((device->ID != 0 && m_devices.count(device->ID)) || IsDuplicateLocked(*device, device->ID)) {
            StoreEnvironment::Debug("------AddDevice refused: %s is already in the store------\n", device->Adress);
            return -1;
        }
        device->FirstPlay = 1;
        if (keepInFile) {
            // The node is made from a copy, and only the id is taken back from it into the
            // caller's record.
            DEVICE_INFO copy(*device);
            m_deviceFile.AddXmlDeviceNode(copy);
            device->ID = copy.ID;
        } else {
            // A device handed over again gets the id it had, so its links and rights still apply.
            if (device->ID == 0)
                fileChanged = TakeHostDeviceIdLocked(*device);
            else
                m_deviceFile.KeepId(device->ID);
            // This mark keeps the device out of data.xml later on: ModifyDevice, DeleteDevice and
            // the destructor check it before they touch a device node.
            m_memoryOnly.insert(device->ID);
        }
        // The store keeps an object of its own, since the caller's record may be a local variable,
        // as in CHostDeviceCommands::AddDevices.
        auto* shared = new DEVICE_INFO();
        shared->Assign(*device);
        shared->AddRef();
        PutDeviceLocked(shared);
    }
    if (fileChanged)
        CommitDeviceFile();
    return device->ID;
}

// Overwrites the stored record in place instead of replacing the object, so pointers handed out
// earlier stay valid and show the new values. Refused with -1 when the id is unknown or another
// device has the new identity.
int COrgDataStore::ModifyDevice(int id, const DEVICE_INFO* device)
{
    if (!device)
        return -1;
    bool inFile = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto it = m_devices.find(id);
        if (it == m_devices.end())
            return -1;
        if (IsDuplicateLocked(*device, id))
            return -1;
        DEVICE_INFO* stored = it->second;
        // Copied before Assign overwrites the field; the index entry to clear is found by the old
        // text.
        const std::string oldAddress = store::FieldText(stored->Adress);
        // Must run before IndexIdentityLocked, which replaces the remembered key: in the other
        // order the old identity would stay in the index and the new one would be dropped.
        DropIdentityLocked(id);
        DEVICE_INFO replacement(*device);
        // The id in the passed record is ignored; the device keeps the one it is stored under.
        replacement.ID = id;
        stored->Assign(replacement);
        IndexIdentityLocked(*stored);
        const std::string newAddress = store::FieldText(stored->Adress);
        if (newAddress != oldAddress) {
            auto old = m_addressIndex.find(oldAddress);
            // Another device with the same address may own the entry by now. Example: devices 3
            // and 5 share an address and the entry names 5; moving device 3 must leave it alone.
            if (old != m_addressIndex.end() && old->second == id)
                m_addressIndex.erase(old);
            m_addressIndex[newAddress] = id;
        }
        inFile = !m_memoryOnly.count(id);
        if (inFile)
            m_deviceFile.ModifyXmlDeviceNode(static_cast<uint32_t>(id), replacement);
    }
    if (inFile)
        CommitDeviceFile();
    return 0;
}

// Ranks the difference: 2 when DevFac differs, 1 when a field used to reach or log in to the
// device differs, 0 otherwise, as for a changed name. Just the fields that matter for the
// connection method count: a port changed from 37777 to 37778 gives 1 when bIp is 0, but 0 when it
// is 2.
int COrgDataStore::CompareDeviceInfo(const DEVICE_INFO& edited, const DEVICE_INFO& stored)
{
    if (edited.DevFac != stored.DevFac)
        return 2;
    if (edited.bIp != stored.bIp)
        return 1;
    const bool byAddress = edited.bIp == 0 || edited.bIp == 1;
    if (byAddress && (!SameText(edited.Adress, stored.Adress, sizeof(edited.Adress)) || edited.Port != stored.Port))
        return 1;
    if (edited.bIp == 2 && !SameText(edited.MAC, stored.MAC, sizeof(edited.MAC)))
        return 1;
    if (edited.bIp == 3 && !SameText(edited.Adress, stored.Adress, sizeof(edited.Adress)))
        return 1;
    if (!SameText(edited.UserName, stored.UserName, sizeof(edited.UserName)) ||
        !SameText(edited.PassWord, stored.PassWord, sizeof(edited.PassWord)))
        return 1;
    return 0;
}

void COrgDataStore::RemoveDeviceLocked(int id)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return;
    DEVICE_INFO* device = it->second;
    // Holders may keep the record after it has left the store, so it must no longer point to a
    // tree item.
    device->TreeItem = nullptr;
    auto index = m_addressIndex.find(store::FieldText(device->Adress));
    if (index != m_addressIndex.end() && index->second == id)
        m_addressIndex.erase(index);
    DropIdentityLocked(id);
    m_devices.erase(it);
    m_memoryOnly.erase(id);
    // Comes last because the steps above still read the record. It gives up only the store's
    // reference; the record lives on for those who hold their own.
    device->Release();
}

int COrgDataStore::DeleteDevice(int id)
{
    bool inFile = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        if (!m_devices.count(id))
            return -1;
        // Read before the removal, which also erases the id from m_memoryOnly; afterwards a device
        // held for the run only would look like one from the file.
        inFile = !m_memoryOnly.count(id);
        RemoveDeviceLocked(id);
    }
    m_state.ClearDeviceState(id);
    // A commit is needed only if a node was really removed from the document.
    if (inFile && m_deviceFile.RemoveXmlDeviceNode(static_cast<uint32_t>(id)) == 0)
        CommitDeviceFile();
    return 0;
}

bool COrgDataStore::IsDisplayChannel(int id, int channel)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto it = m_devices.find(id);
    // True for the channel number equal to the device's channel count: with TotalChannel 16, 16
    // gives true and 15 gives false. An unknown device gives false.
    return it != m_devices.end() && it->second->TotalChannel == channel;
}

int COrgDataStore::GetP2PTypeIndex(int method)
{
    // The mapping has gaps and cannot be replaced by a subtraction: 5 gives 3 and 7 gives 5, but
    // 16 gives 8, and 6 gives 0 like the other values not listed.
    switch (method) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 7: return 5;
    case 8: return 6;
    case 9: return 7;
    case 16: return 8;
    default: return 0;
    }
}

// ---- organisations --------------------------------------------------------------------------

int COrgDataStore::GetOrgInfo(int id, ORG_INFO& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    auto it = m_orgs.find(id);
    if (it == m_orgs.end())
        return -1;
    out = it->second;
    return 0;
}

int COrgDataStore::AddOrg(ORG_INFO& org)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        // Comes first because the id used in the maps and returned to the caller is read from
        // `org` after this call.
        m_deviceFile.AddXmlOrgNode(org);
        // An organisation that is its own parent is not entered in its own ChildList, which would
        // make the tree contain itself.
        if (org.OrgID != org.ID) {
            auto parent = m_orgs.find(org.OrgID);
            if (parent != m_orgs.end())
                parent->second.ChildList.push_back(org.ID);
        }
        m_orgs[org.ID] = org;
    }
    CommitDeviceFile();
    return org.ID;
}

// Only a changed name or parent is worth a file write; an identical record costs none.
int COrgDataStore::ModifyOrg(ORG_INFO org)
{
    bool rewrite = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        auto it = m_orgs.find(org.ID);
        if (it == m_orgs.end())
            return -1;
        ORG_INFO& stored = it->second;
        if (!SameText(stored.OrgName, org.OrgName, sizeof(org.OrgName))) {
            std::memcpy(stored.OrgName, org.OrgName, sizeof(org.OrgName));
            rewrite = true;
        }
        if (stored.OrgID != org.OrgID) {
            stored.OrgID = org.OrgID;
            rewrite = true;
        }
        // Taken over without setting `rewrite`: the tree item alone is no reason to save.
        stored.TreeItem = org.TreeItem;
        if (rewrite)
            m_deviceFile.ModifyXmlOrgNode(stored);
    }
    if (rewrite)
        CommitDeviceFile();
    return 0;
}

int COrgDataStore::GetOrgIdByName(const char* name)
{
    if (!name)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    for (const auto& entry : m_orgs) {
        // The first match in ascending id order wins if a name occurs more than once; 0 is
        // returned when there is none.
        if (std::strncmp(entry.second.OrgName, name, sizeof(entry.second.OrgName)) == 0)
            return entry.first;
    }
    return 0;
}

// Removes the organisations below first, then the devices directly in this one, then its entry.
// `visited` ends the recursion if the child lists form a loop. The caller holds m_deviceLock.
void COrgDataStore::RemoveOrgLocked(int id, std::set<int>& visited)
{
    if (!visited.insert(id).second)
        return;
    auto it = m_orgs.find(id);
    if (it == m_orgs.end())
        return;
    // Walked as a copy, since the recursion erases entries of m_orgs.
    const std::vector<int32_t> children = it->second.ChildList;
    for (int child : children)
        RemoveOrgLocked(child, visited);
    // The ids are collected first because RemoveDeviceLocked erases from m_devices, which would
    // invalidate the iterator of a loop over that map.
    std::vector<int> devices;
    for (const auto& entry : m_devices) {
        if (entry.second->OrgID == id)
            devices.push_back(entry.first);
    }
    for (int device : devices) {
        RemoveDeviceLocked(device);
        m_state.ClearDeviceState(device);
    }
    // Organisation 0 keeps its entry; removing it only empties what lies below.
    if (id != 0)
        m_orgs.erase(id);
}

int COrgDataStore::RemoveOrgInfo(int id, bool removeFromFile)
{
    int result = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
        if (removeFromFile) {
            // The second argument is false for organisation 0, the same exception RemoveOrgLocked
            // makes in memory. With removeFromFile false only the maps are changed and the result
            // is 0.
            result = m_deviceFile.DealXmlORGNode(static_cast<uint32_t>(id), id != 0);
            StoreEnvironment::Debug("-------RemoveOrgInfo DealXmlORGNode ID:%d bDelCur:%d nRet:%d----\n", id,
                                    id != 0 ? 1 : 0, result);
        }
        std::set<int> visited;
        RemoveOrgLocked(id, visited);
    }
    if (removeFromFile)
        CommitDeviceFile();
    return result;
}

// Like the device walk, this one has a single position shared by all callers; CopyOrgs gives a
// list that does not depend on it.
int COrgDataStore::GetFirstOrg(ORG_INFO& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return CopyEntry(m_orgCursor.First(m_orgs), m_orgs, out);
}

int COrgDataStore::GetNextOrg(ORG_INFO& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    return CopyEntry(m_orgCursor.Next(m_orgs), m_orgs, out);
}

std::vector<ORG_INFO> COrgDataStore::CopyOrgs()
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    std::vector<ORG_INFO> orgs;
    orgs.reserve(m_orgs.size());
    for (const auto& entry : m_orgs)
        orgs.push_back(entry.second);
    return orgs;
}

// Lists only the devices directly in this organisation and appends to `out` without clearing it.
// -1 means nothing was added, whether the organisation is empty or unknown.
int COrgDataStore::GetOrgDeviceIds(int orgId, std::list<int>& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    bool any = false;
    for (const auto& entry : m_devices) {
        if (entry.second->OrgID == orgId) {
            out.push_back(entry.first);
            any = true;
        }
    }
    return any ? 0 : -1;
}

// Appends an organisation's own devices in id order, then those of each child in turn. Example:
// organisation 1 has devices 4 and 9, and its child 2 has device 5; the result is 4, 9, 5.
void COrgDataStore::AppendTreeLocked(int orgId, std::list<ORG_DEVICE_ITEM>& out, std::set<int>& visited)
{
    auto org = m_orgs.find(orgId);
    // Skips child ids without an entry, and organisations already visited, so that a loop in the
    // child lists ends.
    if (org == m_orgs.end() || !visited.insert(orgId).second)
        return;
    for (const auto& entry : m_devices) {
        const DEVICE_INFO& d = *entry.second;
        if (d.OrgID != orgId)
            continue;
        ORG_DEVICE_ITEM item;
        item.DevID = d.ID;
        item.OrgID = orgId;
        item.LoginHandle = d.LoginHandleNow();
        item.DevFac = d.DevFac;
        // Takes the mutex of the login table while m_deviceLock is held. Code that holds a lock of
        // the state tables must therefore not ask for m_deviceLock, or two threads could block
        // each other.
        item.LoginState = m_state.GetDevLoginState(d.ID);
        out.push_back(item);
    }
    const std::vector<int32_t> children = org->second.ChildList;
    for (int child : children)
        AppendTreeLocked(child, out, visited);
}

int COrgDataStore::GetOrgDeviceTree(int orgId, std::list<ORG_DEVICE_ITEM>& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceLock);
    // An unknown organisation gives -1, whereas a known one without devices gives 0 and leaves
    // `out` unchanged.
    if (!m_orgs.count(orgId))
        return -1;
    std::set<int> visited;
    AppendTreeLocked(orgId, out, visited);
    return 0;
}

// ---- member stores and values ---------------------------------------------------------------

XMLAlarmLink* COrgDataStore::GetAlarmLinkStore() { return &m_alarmLink; }
// The mutex is not recursive: a thread that holds it must not lock it again or call LoadAll, which
// takes it in LoadAlarmLinks. Each call needs its UnlockAlarmLink.
void COrgDataStore::LockAlarmLink() { m_alarmLinkLock.lock(); }
void COrgDataStore::UnlockAlarmLink() { m_alarmLinkLock.unlock(); }

// Returns -102 when the damaged file is being kept, -101 when there is no organisation folder, and
// otherwise the result of the save. It takes no lock itself, since locking here would block a
// caller that already holds it.
int COrgDataStore::SaveAlarmLink()
{
    // Callers hold the alarm-link lock around the save, as around every use of the store.
    if (m_alarmLinkFileDamaged) {
        StoreEnvironment::Debug("------alarmlink.xml is damaged and kept; alarm links not saved------\n");
        return -102;
    }
    if (m_orgFolder.empty()) {
        CStoreFile::ReportNoFolder("the alarm links");
        return -101;
    }
    const std::string path = m_orgFolder + "/alarmlink.xml";
    return m_alarmLink.Save(path.c_str());
}

// The store owns the objects these getters return. The pointers are valid until ReleaseInstance
// and must not be deleted.
XMLMonitorScheme* COrgDataStore::GetMonitorScheme() { return m_monitorScheme.get(); }
CXmlBackUpManager* COrgDataStore::GetBackupManager() { return m_backupManager.get(); }
CXmlBackupPeriodTimeManager* COrgDataStore::GetBackupPeriodManager() { return m_backupPeriodManager.get(); }
CLogDatabase* COrgDataStore::GetLogDatabase() { return m_logDatabase.get(); }
XMLUserList* COrgDataStore::GetUserList() { return &m_userList; }

// Returns a copy made under the mutex, so the caller's text does not change when another login
// sets the name.
std::string COrgDataStore::GetCurrentUserName() const
{
    std::lock_guard<std::mutex> lock(m_valueMutex);
    return m_currentUserName;
}

void COrgDataStore::SetCurrentUserName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_valueMutex);
    m_currentUserName = name;
}

std::string COrgDataStore::GetSearchInterfaceAddress() const
{
    std::lock_guard<std::mutex> lock(m_valueMutex);
    return m_searchInterfaceAddress;
}

void COrgDataStore::SetSearchInterfaceAddress(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_valueMutex);
    m_searchInterfaceAddress = address;
}

// ---- vendors --------------------------------------------------------------------------------

void COrgDataStore::SetVendorInfo(int vendorId, const VENDOR_SDK_INFO& info)
{
    // Vendors have a mutex of their own, so these calls do not wait for work on the device list. A
    // second call for the same vendor id replaces the first entry.
    std::lock_guard<std::mutex> lock(m_vendorMutex);
    m_vendors[vendorId] = info;
}

int COrgDataStore::GetVendorInfo(int vendorId, VENDOR_SDK_INFO& out)
{
    std::lock_guard<std::mutex> lock(m_vendorMutex);
    auto it = m_vendors.find(vendorId);
    if (it == m_vendors.end())
        return -1;
    out = it->second;
    return 0;
}

int COrgDataStore::GetFirstVendorInfo(VENDOR_SDK_INFO& out)
{
    std::lock_guard<std::mutex> lock(m_vendorMutex);
    return CopyEntry(m_vendorCursor.First(m_vendors), m_vendors, out);
}

int COrgDataStore::GetNextVendorInfo(VENDOR_SDK_INFO& out)
{
    std::lock_guard<std::mutex> lock(m_vendorMutex);
    return CopyEntry(m_vendorCursor.Next(m_vendors), m_vendors, out);
}

// ---- run-time state -------------------------------------------------------------------------

int COrgDataStore::GetDevLoginState(int id) { return m_state.GetDevLoginState(id); }
// These forwards take no lock of the store, as each state table has its own. The id is not looked
// up in m_devices here, so state can be set for an id that is not in the device list.
void COrgDataStore::SetDevLoginState(int id, int state) { m_state.SetDevLoginState(id, state); }
bool COrgDataStore::GetStreamEntry(const std::string& key, LIVE_STREAM_ENTRY& out) { return m_state.GetStreamEntry(key, out); }
void COrgDataStore::SetStreamEntry(const std::string& key, const LIVE_STREAM_ENTRY& entry) { m_state.SetStreamEntry(key, entry); }
void COrgDataStore::ResetDeviceStreamEntries(int id, const LIVE_STREAM_ENTRY& entry) { m_state.ResetDeviceStreamEntries(id, entry); }
int COrgDataStore::SetTalkAudioCaps(int id, const TALK_AUDIO_CAPS& caps) { return m_state.SetTalkAudioCaps(id, caps); }
int COrgDataStore::GetTalkAudioFormat(int id, int encodeType, TALK_AUDIO_FORMAT& out) { return m_state.GetTalkAudioFormat(id, encodeType, out); }
int COrgDataStore::SetChannelNames(int id, const VG_CHANNELNAME_CFG& names) { return m_state.SetChannelNames(id, names); }
int COrgDataStore::GetChannelNames(int id, VG_CHANNELNAME_CFG& out) { return m_state.GetChannelNames(id, out); }
void COrgDataStore::ClearDeviceState(int id) { m_state.ClearDeviceState(id); }

QString COrgDataStore::GetChannelName(int id, int index)
{
    const std::string stored = m_state.GetStoredChannelName(id, index);
    if (!stored.empty())
        return QString::fromUtf8(stored.c_str());
    // `index` counts from 0 while the shown number counts from 1: index 3 without a stored name
    // gives "Channel4" when the word is left untranslated.
    return QString("%1%2").arg(QString::fromUtf8(StoreEnvironment::Translate(LANGKEY("Channel")).c_str())).arg(index + 1);
}

QString COrgDataStore::GetChannelTitle(int id, int channel)
{
    DEVICE_INFO* device = GetDeviceInfo(id);
    if (!device)
        return QString();
    // The texts are copied out before the Release below, after which the record may no longer
    // exist.
    const std::string name = store::FieldText(device->DevName);
    // A device without a name is shown by its address.
    const QString head = QString::fromUtf8(name.empty() ? store::FieldText(device->Adress).c_str() : name.c_str());
    device->Release();
    // Both texts go into one arg call, which fills the two places in a single pass; with chained
    // calls a "%2" inside a device name would be taken as a place to fill.
    return QString("%1:%2").arg(head, GetChannelName(id, channel));
}

// The PTZ calls go to m_ptz without m_deviceLock, so they do not wait for the device list. The
// destructor clears this data.
bool COrgDataStore::HasPtzPresets(const std::string& key) { return m_ptz.HasPtzPresets(key); }
bool COrgDataStore::HasPtzTours(const std::string& key) { return m_ptz.HasPtzTours(key); }
bool COrgDataStore::GetPtzPresets(const std::string& key, PTZ_PRESET_LIST& out) { return m_ptz.GetPtzPresets(key, out); }
bool COrgDataStore::GetPtzPreset(const std::string& key, int presetNo, PTZ_PRESET_ENTRY& out) { return m_ptz.GetPtzPreset(key, presetNo, out); }
void COrgDataStore::SetPtzPresets(const std::string& key, const PTZ_PRESET_LIST& list) { m_ptz.SetPtzPresets(key, list); }
void COrgDataStore::SetPtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry) { m_ptz.SetPtzPreset(key, entry); }
void COrgDataStore::DeletePtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry) { m_ptz.DeletePtzPreset(key, entry); }
void COrgDataStore::SetPtzTours(const std::string& key, const PTZ_TOUR_LIST& list) { m_ptz.SetPtzTours(key, list); }
void COrgDataStore::AddTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req) { m_ptz.AddTourPoint(key, req); }
void COrgDataStore::RemoveTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req) { m_ptz.RemoveTourPoint(key, req); }
void COrgDataStore::DeletePtzTour(const std::string& key, int tourNo) { m_ptz.DeletePtzTour(key, tourNo); }
void COrgDataStore::RemovePresetFromTours(const std::string& key, const PTZ_PRESET_ENTRY& entry) { m_ptz.RemovePresetFromTours(key, entry); }
int COrgDataStore::GetTourPoints(const std::string& key, int tourNo, std::list<PTZ_PRESET_ENTRY>& out) { return m_ptz.GetTourPoints(key, tourNo, out); }
int COrgDataStore::GetPtzRunState(const std::string& key, PTZ_RUN_STATE& out) { return m_ptz.GetPtzRunState(key, out); }
int COrgDataStore::SetPtzRunState(const std::string& key, const PTZ_RUN_STATE& state) { return m_ptz.SetPtzRunState(key, state); }

void COrgDataStore::ClearSearchResults() { m_search.ClearSearchResults(); }
void COrgDataStore::AddSearchResult(const SEARCH_DEVICE_INFO& result) { m_search.AddSearchResult(result); }
int COrgDataStore::GetFirstSearchResult(SEARCH_DEVICE_INFO& out, int vendorId) { return m_search.GetFirstSearchResult(out, vendorId); }
int COrgDataStore::GetNextSearchResult(SEARCH_DEVICE_INFO& out, int vendorId) { return m_search.GetNextSearchResult(out, vendorId); }
int COrgDataStore::GetSearchResult(SEARCH_DEVICE_INFO& inout) { return m_search.GetSearchResult(inout); }
int COrgDataStore::FillDeviceFromSearch(DEVICE_INFO& device) { return m_search.FillDeviceFromSearch(device); }
int COrgDataStore::UpdateSearchResultAddress(const char* oldAddress, const VG_NET_CONFIGURE& config) { return m_search.UpdateSearchResultAddress(oldAddress, config); }
int COrgDataStore::UpdateSearchResultNetConfig(const char* address, const VG_CONFIG_NET_COMMON& config) { return m_search.UpdateSearchResultNetConfig(address, config); }

bool COrgDataStore::GetReplayState(const std::string& key) { return m_flags.GetReplayState(key); }
int COrgDataStore::GetReplayWindow(const std::string& key) { return m_flags.GetReplayWindow(key); }
int COrgDataStore::SetReplayState(const std::string& key, bool on, int windowKey) { return m_flags.SetReplayState(key, on, windowKey); }
bool COrgDataStore::GetFreezeState(const std::string& key) { return m_flags.GetFreezeState(key); }
int COrgDataStore::GetFreezeWindow(const std::string& key) { return m_flags.GetFreezeWindow(key); }
int COrgDataStore::SetFreezeState(const std::string& key, bool on, int windowKey) { return m_flags.SetFreezeState(key, on, windowKey); }
// A null pointer changes nothing and gives 0; otherwise the number behind it is passed on, so the
// pointer is not needed after the call.
int COrgDataStore::SetDevFreeze(int id, const int* value) { return value ? m_flags.SetDevFreeze(id, *value) : 0; }
bool COrgDataStore::GetDevFreeze(int id, int& value) { return m_flags.GetDevFreeze(id, value); }
bool COrgDataStore::GetLocalRecordState(const std::string& key) { return m_flags.GetLocalRecordState(key); }
int COrgDataStore::SetLocalRecordState(const std::string& key, bool on) { return m_flags.SetLocalRecordState(key, on); }
int COrgDataStore::GetFirstLocalRecord(bool& on, std::string& key) { return m_flags.GetFirstLocalRecord(on, key); }
int COrgDataStore::GetNextLocalRecord(bool& on, std::string& key) { return m_flags.GetNextLocalRecord(on, key); }
