/*
 * Turns ORG_INFO and DEVICE_INFO records into XML elements and back. The element tree is the only
 * copy of the data, and lookups walk it afresh. loadFile and UseDefaults replace the tree, then
 * raise the id counter and rebuild the host index, whose pointers lead into that tree. Methods
 * that take the mutex do their work through private searches and the Locked helpers, which expect
 * it to be held already. Organisations and devices draw ids from one counter, which host device
 * ids also push up. Changes stay in memory until Commit writes the whole document.
 */
#include "store/XMLDeviceInfo.h"

#include "app/CInitLanguage.h"
#include "store/StoreEnvironment.h"
#include "store/TextField.h"
#include "store/XmlFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Apart from HostDevice, which repeats inside HostDevices, these elements stand side by side at
// the top of the document, with no common root around them.
const char* kOrgInfo = "OrgInfo";
const char* kDeviceInfo = "DeviceInfo";
const char* kVideoChannelInfo = "VideoChannelInfo";
const char* kGlobalId = "GlobalID";
const char* kHostDevices = "HostDevices";
const char* kHostDevice = "HostDevice";

// Numbers are read as atol reads them: blanks, a sign, digits up to the first other character.
bool ReadNumber(const TiXmlElement* node, const char* name, long* value)
{
    // Only an absent attribute fails, and *value then keeps what it held. Text without digits
    // still counts as present: "abc" gives 0 and true.
    const char* text = node->Attribute(name);
    if (!text)
        return false;
    *value = std::atol(text);
    return true;
}

// A number the record cannot do without; the field is left as it was when it is missing.
bool RequireNumber(const TiXmlElement* node, const char* name, int32_t* field)
{
    long value = 0;
    if (!ReadNumber(node, name, &value))
        return false;
    *field = static_cast<int32_t>(value);
    return true;
}

void ReadText(const TiXmlElement* node, const char* name, char* field, size_t size)
{
    store::CopyTextField(field, size, node->Attribute(name));
}

// Ids, organisation ids and ports go out without a sign: a field holding -1 is written as
// 4294967295. Where long has 64 bits, reading that text and narrowing it to int32_t gives -1
// again.
void SetUnsigned(TiXmlElement* node, const char* name, int64_t value)
{
    node->SetAttribute(name, std::to_string(static_cast<uint32_t>(value)));
}

void SetSigned(TiXmlElement* node, const char* name, int32_t value)
{
    node->SetAttribute(name, std::to_string(value));
}

// The same attributes that ReadDeviceNode insists on. Keep the two in step: with a name missing
// here, lookups would find an element that ListXmlDevices leaves out.
const char* const kDeviceRequired[] = {"ID", "bIp", "Port", "TotalChannel", "DigitChannel", "AlarmChannel",
                                       "DevFac", "DevType", "OrgID", "Status", "FirstPlay", "NetMode"};

// Whether a Device element reads as a record, with its id and organisation, without decoding its
// texts: lookups need no deciphered password.
bool ReadDeviceKeys(const TiXmlElement* node, int32_t* id, int32_t* orgId)
{
    // All names are checked before either output is set, so a false result leaves id and orgId
    // untouched and the conversions below never get a null pointer.
    for (const char* name : kDeviceRequired) {
        if (!node->Attribute(name))
            return false;
    }
    *id = static_cast<int32_t>(std::atol(node->Attribute("ID")));
    *orgId = static_cast<int32_t>(std::atol(node->Attribute("OrgID")));
    return true;
}

std::string StoredPassword(const char* plain)
{
    // Device passwords are kept enciphered; an empty one has nothing to protect.
    return plain[0] ? StoreEnvironment::EncipherSecret(plain) : std::string();
}

// A clear-text value (a hand-edited file) is the password itself; one the key cannot decipher
// reads as no password, never as garbage.
void ReadPassword(const TiXmlElement* node, char* field, size_t size)
{
    const char* text = node->Attribute("PassWord");
    std::string plain;
    StoreEnvironment::DecipherSecret(text ? text : "", &plain);
    store::CopyTextField(field, size, plain.c_str());
}

// True when the element holds a password that the key at hand cannot decipher.
bool HoldsUnreadablePassword(const TiXmlElement* node)
{
    const char* text = node->Attribute("PassWord");
    std::string plain;
    // An absent attribute gives false, so for a newly made element WriteDeviceNode goes on to
    // write a PassWord.
    return text && StoreEnvironment::DecipherSecret(text, &plain) == StoreEnvironment::SecretRead::WrongKey;
}

}  // namespace

// There is no document yet: lookups find nothing until loadFile, UseDefaults or one of the methods
// that call EnsureDocument creates one.
XMLDeviceInfo::XMLDeviceInfo() = default;
XMLDeviceInfo::~XMLDeviceInfo() = default;

// The root organisation has ID 0 and GlobalID starts at 1, so the first id handed out from this
// tree is 1. LinkEndChild passes ownership of each new element to its parent, which is why none of
// them is deleted here.
std::unique_ptr<TiXmlDocument> XMLDeviceInfo::BuildDefaultDocument()
{
    auto doc = std::make_unique<TiXmlDocument>();
    doc->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* global = new TiXmlElement(kGlobalId);
    global->SetAttribute("ID", "1");
    doc->LinkEndChild(global);
    auto* orgInfo = new TiXmlElement(kOrgInfo);
    auto* root = new TiXmlElement("Org");
    root->SetAttribute("ID", "0");
    root->SetAttribute("OrgName", StoreEnvironment::Translate(LANGKEY("DeviceGroud")));
    root->SetAttribute("OrgID", "0");
    root->SetAttribute("OrgType", "0");
    orgInfo->LinkEndChild(root);
    doc->LinkEndChild(orgInfo);
    doc->LinkEndChild(new TiXmlElement(kDeviceInfo));
    return doc;
}

bool XMLDeviceInfo::WriteDefaultFile(const std::string& path)
{
    auto doc = BuildDefaultDocument();
    return XmlFile::Save(*doc, path);
}

// Static, like WriteDefaultFile: it builds a document of its own and touches neither the one held
// by an instance nor the mutex.
void XMLDeviceInfo::CreateDefaultFile()
{
    const std::string path = (StoreEnvironment::OrgFolder() + "/data.xml").toStdString();
    WriteDefaultFile(path);
    StoreEnvironment::Debug("------creatFile data.xml ID:0 ORGNAME:DeviceGroud ORGID:0 ORGTYPE:0------\n");
}

// Makes a document with nothing but its declaration, not the default tree. The top elements follow
// one by one through TopElementCreate when something is first stored in them.
void XMLDeviceInfo::EnsureDocument()
{
    if (!m_doc) {
        m_doc = std::make_unique<TiXmlDocument>();
        m_doc->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    }
}

int XMLDeviceInfo::loadFile(const std::string& path)
{
    StoreEnvironment::Debug("------loadFile %s------\n", path.c_str());
    if (path.empty())
        return -101;
    // An empty path has returned before this point and leaves the present document, path and
    // damage flag as they were. From here on the document is replaced whatever the outcome.
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument();
    const XmlFile::LoadResult result = XmlFile::Load(*m_doc, path);
    if (result != XmlFile::LoadResult::Loaded) {
        // Work from the default tree; a missing file is created by the first change, a damaged one
        // is left for the operator to repair and is never written over.
        m_doc = BuildDefaultDocument();
        m_damaged = (result == XmlFile::LoadResult::Damaged);
        m_path = m_damaged ? std::string() : path;
        // Both calls have to follow any exchange of m_doc: the index still points at elements of
        // the old tree, and the new tree may hold ids above the counter.
        RaiseCounterFromDocument();
        IndexHostDevicesLocked();
        StoreEnvironment::Debug("------loadFile %s error %d------\n", path.c_str(), -102);
        return -102;
    }
    m_damaged = false;
    m_path = path;
    // The organisations with these two translated names are dropped at each load, together with
    // what is nested in them and the devices of all those organisations. The removal is in memory
    // and reaches the file with the next Commit.
    for (const char* key : {LANGKEY("danale"), LANGKEY("AliCloud")}) {
        const std::string name = StoreEnvironment::Translate(key);
        // A name that is not found gives -1, which goes into the next call as 4294967295.
        const int id = FindXmlOrgIdByNameLocked(name.c_str());
        DealXmlORGNodeLocked(static_cast<uint32_t>(id), true);
    }
    // Runs after the removals, so only records that are still there are scanned. Ids of the
    // dropped ones are covered by the GlobalID value.
    RaiseCounterFromDocument();
    IndexHostDevicesLocked();
    return 0;
}

// Takes the highest id found in any section and sets the counter one above it. With GlobalID 8, a
// device 12 and a host device 10, `highest` goes 7, 12, 12 and the next id is 13.
void XMLDeviceInfo::RaiseCounterFromDocument()
{
    // Ids are saved with the records, so new ones must stay above every id the file holds.
    uint32_t highest = 0;
    if (TiXmlElement* global = TopElement(kGlobalId)) {
        long value = 0;
        // GlobalID holds the next free id, not the last one used, hence the minus one. Zero and
        // negative values are ignored, since subtracting from 0 would wrap to the largest unsigned
        // number.
        if (ReadNumber(global, "ID", &value) && value > 0)
            highest = static_cast<uint32_t>(value) - 1;
    }
    std::list<ORG_INFO> orgs;
    // The listing is recursive because organisations nest to any depth and each of them occupies
    // an id.
    if (TiXmlElement* orgInfo = TopElement(kOrgInfo))
        ListChildrenLocked(orgInfo, orgs, true);
    for (const ORG_INFO& org : orgs)
        highest = std::max(highest, static_cast<uint32_t>(org.ID));
    if (TiXmlElement* devices = TopElement(kDeviceInfo)) {
        for (TiXmlElement* e = devices->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
            int32_t id = 0, orgId = 0;
            if (ReadDeviceKeys(e, &id, &orgId))
                highest = std::max(highest, static_cast<uint32_t>(id));
        }
    }
    if (TiXmlElement* host = TopElement(kHostDevices)) {
        for (TiXmlElement* e = host->FirstChildElement(kHostDevice); e; e = e->NextSiblingElement(kHostDevice)) {
            long id = 0;
            if (ReadNumber(e, "ID", &id) && id > 0)
                highest = std::max(highest, static_cast<uint32_t>(id));
        }
    }
    // The counter only ever rises. Loading a second file with lower ids does not bring back ids
    // that this object has already handed out.
    m_nextId = std::max(m_nextId, highest + 1);
}

TiXmlElement* XMLDeviceInfo::TopElement(const char* name) const
{
    return m_doc ? m_doc->FirstChildElement(name) : nullptr;
}

// Needs a document: callers run EnsureDocument or test m_doc first. LinkEndChild returns the
// linked node, so the result is the element now owned by the document.
TiXmlElement* XMLDeviceInfo::TopElementCreate(const char* name)
{
    TiXmlElement* element = TopElement(name);
    if (!element)
        element = m_doc->LinkEndChild(new TiXmlElement(name))->ToElement();
    return element;
}

// ID and OrgID are required, while OrgType falls back to 0. On -401 the record may be half filled,
// for example with ID set and OrgID not, so callers should drop it.
int XMLDeviceInfo::ReadOrgNode(const TiXmlElement* node, ORG_INFO& org)
{
    if (!RequireNumber(node, "ID", &org.ID) || !RequireNumber(node, "OrgID", &org.OrgID))
        return -401;
    ReadText(node, "OrgName", org.OrgName, sizeof(org.OrgName));
    long value = 0;
    org.OrgType = ReadNumber(node, "OrgType", &value) ? static_cast<int32_t>(value) : 0;
    return 0;
}

// Fields are filled in the order of the checks, and the first missing number ends the read with
// -401. What was set before that stays in `device`, so use a fresh record for each element, as
// ListXmlDevices does.
int XMLDeviceInfo::ReadDeviceNode(const TiXmlElement* node, DEVICE_INFO& device)
{
    if (!RequireNumber(node, "ID", &device.ID) || !RequireNumber(node, "bIp", &device.bIp))
        return -401;
    ReadText(node, "MAC", device.MAC, sizeof(device.MAC));
    ReadText(node, "DevName", device.DevName, sizeof(device.DevName));
    ReadText(node, "Adress", device.Adress, sizeof(device.Adress));
    if (!RequireNumber(node, "Port", &device.Port))
        return -401;
    ReadText(node, "UserName", device.UserName, sizeof(device.UserName));
    ReadPassword(node, device.PassWord, sizeof(device.PassWord));
    struct NumberField { const char* name; int32_t* field; };
    // Pairs each attribute with its field so that one loop can apply the same check to all of
    // them. Texts are not in the table because a missing text does not reject the record.
    const NumberField rest[] = {{"TotalChannel", &device.TotalChannel}, {"DigitChannel", &device.DigitChannel},
                                {"AlarmChannel", &device.AlarmChannel}, {"DevFac", &device.DevFac},
                                {"DevType", &device.DevType},           {"OrgID", &device.OrgID},
                                {"Status", &device.Status}};
    for (const NumberField& f : rest)
        if (!RequireNumber(node, f.name, f.field))
            return -401;
    long firstPlay = 0;
    if (!ReadNumber(node, "FirstPlay", &firstPlay))
        return -401;
    // Any number other than 0 becomes 1, so "5" in the file reads as 1 and is written back as "1".
    device.FirstPlay = firstPlay != 0 ? 1 : 0;
    return RequireNumber(node, "NetMode", &device.NetMode) ? 0 : -401;
}

int XMLDeviceInfo::ReadVideoNode(const TiXmlElement* node, VIDEO_CHANNEL_INFO& video)
{
    const bool read = RequireNumber(node, "ID", &video.ID) && RequireNumber(node, "ChannelNo", &video.ChannelNo) &&
                      RequireNumber(node, "OrgID", &video.OrgID);
    return read ? 0 : -401;
}

// Sets attributes only. Organisations nested in the element stay in place when it is rewritten.
void XMLDeviceInfo::WriteOrgNode(TiXmlElement* node, const ORG_INFO& org)
{
    SetUnsigned(node, "ID", org.ID);
    SetUnsigned(node, "OrgID", org.OrgID);
    node->SetAttribute("OrgName", store::FieldText(org.OrgName));
    SetSigned(node, "OrgType", org.OrgType);
}

// Serves new and existing elements alike: setting an attribute replaces the value of that name or
// adds it, and attributes not named here survive a rewrite. The password test has to look at the
// element before its PassWord is overwritten.
void XMLDeviceInfo::WriteDeviceNode(TiXmlElement* node, const DEVICE_INFO& d)
{
    SetUnsigned(node, "ID", d.ID);
    SetSigned(node, "bIp", d.bIp);
    node->SetAttribute("MAC", store::FieldText(d.MAC));
    node->SetAttribute("DevName", store::FieldText(d.DevName));
    node->SetAttribute("Adress", store::FieldText(d.Adress));
    SetUnsigned(node, "Port", d.Port);
    node->SetAttribute("UserName", store::FieldText(d.UserName));
    // A password the key cannot decipher was read as none: it stays as stored until a new one is
    // given, so the right key file can still bring it back.
    if (d.PassWord[0] || !HoldsUnreadablePassword(node))
        node->SetAttribute("PassWord", StoredPassword(store::FieldText(d.PassWord).c_str()));
    SetSigned(node, "TotalChannel", d.TotalChannel);
    SetSigned(node, "DigitChannel", d.DigitChannel);
    SetSigned(node, "AlarmChannel", d.AlarmChannel);
    SetSigned(node, "DevFac", d.DevFac);
    SetSigned(node, "DevType", d.DevType);
    SetUnsigned(node, "OrgID", d.OrgID);
    SetSigned(node, "Status", d.Status);
    node->SetAttribute("FirstPlay", d.FirstPlay ? "1" : "0");
    SetSigned(node, "NetMode", d.NetMode);
}

// Searches depth first and tests an element before its children; `start` itself is not tested. If
// an id occurs twice, the first in document order is the one found, edited or removed.
TiXmlElement* XMLDeviceInfo::FindXmlOrgNode(TiXmlElement* start, uint32_t id)
{
    for (TiXmlElement* e = start->FirstChildElement("Org"); e; e = e->NextSiblingElement("Org")) {
        ORG_INFO org;
        if (ReadOrgNode(e, org) != 0)
            continue;   // an unreadable organisation hides everything inside it
        if (static_cast<uint32_t>(org.ID) == id)
            return e;
        if (TiXmlElement* hit = FindXmlOrgNode(e, id))
            return hit;
    }
    return nullptr;
}

// Same walk as FindXmlOrgNode. The comparison is exact and case-sensitive, made against the name
// as copied into the OrgName field rather than the raw attribute.
TiXmlElement* XMLDeviceInfo::FindOrgByName(TiXmlElement* start, const char* name)
{
    for (TiXmlElement* e = start->FirstChildElement("Org"); e; e = e->NextSiblingElement("Org")) {
        ORG_INFO org;
        if (ReadOrgNode(e, org) != 0)
            continue;
        if (std::strcmp(org.OrgName, name) == 0)
            return e;
        if (TiXmlElement* hit = FindOrgByName(e, name))
            return hit;
    }
    return nullptr;
}

TiXmlElement* XMLDeviceInfo::GetXmlOrgNode(uint32_t id) const
{
    TiXmlElement* orgInfo = TopElement(kOrgInfo);
    return orgInfo ? FindXmlOrgNode(orgInfo, id) : nullptr;
}

int XMLDeviceInfo::FindXmlOrgIdByNameLocked(const char* name) const
{
    TiXmlElement* orgInfo = TopElement(kOrgInfo);
    TiXmlElement* hit = orgInfo ? FindOrgByName(orgInfo, name) : nullptr;
    ORG_INFO org;
    // The element is read a second time because the search returns only a pointer. No match, or no
    // OrgInfo at all, gives -1.
    return hit && ReadOrgNode(hit, org) == 0 ? org.ID : -1;
}

int XMLDeviceInfo::FindXmlOrgIdByName(const char* name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindXmlOrgIdByNameLocked(name);
}

// Devices form a flat list, so one loop is enough. An element with the right id but a required
// attribute missing is passed over, and the search goes on to a later one with the same id.
TiXmlElement* XMLDeviceInfo::FindXmlDeviceNode(uint32_t id) const
{
    TiXmlElement* devices = TopElement(kDeviceInfo);
    if (!devices)
        return nullptr;
    for (TiXmlElement* e = devices->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
        // The id first: checking every key of every element made each change of a large file slow.
        const char* text = e->Attribute("ID");
        if (!text || static_cast<uint32_t>(std::atol(text)) != id)
            continue;
        int32_t nodeId = 0, orgId = 0;
        if (ReadDeviceKeys(e, &nodeId, &orgId))
            return e;
    }
    return nullptr;
}

TiXmlElement* XMLDeviceInfo::FindXmlVideoNode(const VIDEO_CHANNEL_INFO& wanted) const
{
    TiXmlElement* videos = TopElement(kVideoChannelInfo);
    if (!videos)
        return nullptr;
    for (TiXmlElement* e = videos->FirstChildElement("Video"); e; e = e->NextSiblingElement("Video")) {
        VIDEO_CHANNEL_INFO video;
        // All three numbers must agree, as ID alone does not settle which Video element is meant.
        if (ReadVideoNode(e, video) == 0 && video.ID == wanted.ID && video.OrgID == wanted.OrgID &&
            video.ChannelNo == wanted.ChannelNo)
            return e;
    }
    return nullptr;
}

// Reads the first Org directly under OrgInfo, which in the default tree is the root with ID 0.
// Returns -1 when there is none.
int XMLDeviceInfo::GetFirstXmlOrg(ORG_INFO& org)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* orgInfo = TopElement(kOrgInfo);
    TiXmlElement* first = orgInfo ? orgInfo->FirstChildElement("Org") : nullptr;
    if (!first)
        return -1;
    ReadOrgNode(first, org);
    return 0;
}

// A parent is listed before the organisations inside it, so a reader of the list meets each
// OrgID's owner first where nesting and OrgID agree. An unreadable organisation is left out
// together with everything in it.
void XMLDeviceInfo::ListChildrenLocked(TiXmlElement* parent, std::list<ORG_INFO>& out, bool recursive) const
{
    for (TiXmlElement* e = parent->FirstChildElement("Org"); e; e = e->NextSiblingElement("Org")) {
        ORG_INFO org;
        if (ReadOrgNode(e, org) != 0)
            continue;
        out.push_back(org);
        if (recursive)
            ListChildrenLocked(e, out, true);
    }
}

// The organisation `id` itself is not part of the list. Results are appended to `out` without
// clearing it, and an unknown id adds nothing yet still returns 0.
int XMLDeviceInfo::ListXmlChildOrgs(uint32_t id, std::list<ORG_INFO>& out, bool recursive)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (TiXmlElement* node = GetXmlOrgNode(id))
        ListChildrenLocked(node, out, recursive);
    return 0;
}

// Must run after each change of m_nextId that the file should remember. It needs a document, since
// it may have to create the GlobalID element.
void XMLDeviceInfo::UpdateGlobalId()
{
    TopElementCreate(kGlobalId)->SetAttribute("ID", std::to_string(m_nextId));
}

uint32_t XMLDeviceInfo::AllocateId()
{
    // The lock covers both the increment and the copy into GlobalID, so two threads cannot receive
    // the same id or leave an older number in the document.
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t id = m_nextId++;
    // Recorded with the next save, so later processes never hand the id out again.
    if (m_doc)
        UpdateGlobalId();
    return id;
}

void XMLDeviceInfo::KeepId(int32_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    KeepIdLocked(id);
    if (m_doc)
        UpdateGlobalId();
}

// With the counter at 8, id 20 moves it to 21 and id 5 changes nothing. Zero and negative ids are
// ignored. GlobalID is left to the caller, which already holds the lock.
void XMLDeviceInfo::KeepIdLocked(int32_t id)
{
    if (id > 0 && static_cast<uint32_t>(id) >= m_nextId)
        m_nextId = static_cast<uint32_t>(id) + 1;
}

// The map holds plain pointers to elements owned by m_doc, so it must be rebuilt before use
// whenever the document is replaced. An element without Key cannot be matched to a device and is
// skipped.
void XMLDeviceInfo::IndexHostDevicesLocked()
{
    m_hostDevices.clear();
    TiXmlElement* host = TopElement(kHostDevices);
    for (TiXmlElement* e = host ? host->FirstChildElement(kHostDevice) : nullptr; e;
         e = e->NextSiblingElement(kHostDevice)) {
        const char* key = e->Attribute("Key");
        if (key)
            m_hostDevices.emplace(key, e);   // the first entry of an identity holds
    }
}

int32_t XMLDeviceInfo::HostDeviceId(const std::string& identity) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_hostDevices.find(identity);
    long id = 0;
    // An unknown identity, a missing ID and a number outside 1 to INT32_MAX all come back as 0,
    // which callers can treat as no id given yet.
    if (it == m_hostDevices.end() || !ReadNumber(it->second, "ID", &id) || id <= 0 || id > INT32_MAX)
        return 0;
    return static_cast<int32_t>(id);
}

void XMLDeviceInfo::RememberHostDevice(const std::string& identity, int32_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument();
    // A reference into the map: a new identity starts as a null pointer, and assigning `entry`
    // below fills the slot. A known identity reuses its element, so repeated calls do not pile up
    // duplicates.
    TiXmlElement*& entry = m_hostDevices[identity];
    if (!entry) {
        entry = new TiXmlElement(kHostDevice);
        TopElementCreate(kHostDevices)->LinkEndChild(entry);
    }
    entry->SetAttribute("ID", std::to_string(id));
    entry->SetAttribute("Key", identity);
    // The Locked form is needed here: KeepId would lock the mutex that this thread already holds,
    // and std::mutex must not be locked twice by one thread.
    KeepIdLocked(id);
    UpdateGlobalId();
}

TiXmlElement* XMLDeviceInfo::AddXmlOrgNode(ORG_INFO& org)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument();
    // ID 0 asks for a new id, which the caller gets back through `org`. Any other ID is kept, and
    // the counter moves past it if need be.
    if (org.ID == 0)
        org.ID = static_cast<int32_t>(m_nextId++);
    else
        KeepIdLocked(org.ID);
    TiXmlElement* orgInfo = TopElementCreate(kOrgInfo);
    // An OrgID that matches no organisation is no error: the new one is then linked directly under
    // OrgInfo. The returned pointer belongs to the document and dies with the element or when the
    // document is replaced.
    TiXmlElement* parent = FindXmlOrgNode(orgInfo, static_cast<uint32_t>(org.OrgID));
    auto* node = new TiXmlElement("Org");
    WriteOrgNode(node, org);
    (parent ? parent : orgInfo)->LinkEndChild(node);
    UpdateGlobalId();
    return node;
}

// Changes the attributes of the element where it stands, so it keeps its place in the tree and its
// nested organisations. Returns null when the id is unknown.
TiXmlElement* XMLDeviceInfo::ModifyXmlOrgNode(const ORG_INFO& org)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* node = GetXmlOrgNode(static_cast<uint32_t>(org.ID));
    if (node)
        WriteOrgNode(node, org);
    return node;
}

int XMLDeviceInfo::DealXmlORGNode(uint32_t id, bool bDeleteCurrent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return DealXmlORGNodeLocked(id, bDeleteCurrent);
}

// Each direct child of `node` is removed where an id lookup from the top finds it.
void XMLDeviceInfo::RemoveChildOrgsLocked(TiXmlElement* orgInfo, TiXmlElement* node)
{
    // The ids are copied first because RemoveChild frees the element, and walking on from a freed
    // sibling would read released memory. Taking the direct children is enough, as each goes with
    // its whole subtree.
    std::list<ORG_INFO> children;
    ListChildrenLocked(node, children, false);
    for (const ORG_INFO& child : children)
        if (TiXmlElement* c = FindXmlOrgNode(orgInfo, static_cast<uint32_t>(child.ID)))
            c->Parent()->RemoveChild(c);
}

int XMLDeviceInfo::DealXmlORGNodeLocked(uint32_t id, bool bDeleteCurrent)
{
    TiXmlElement* orgInfo = TopElement(kOrgInfo);
    if (!orgInfo)
        return 0;
    // Filled before anything is removed: once the subtree is freed, the ids of the nested
    // organisations could no longer be read, and their devices would stay behind.
    std::list<ORG_INFO> below;
    if (TiXmlElement* node = FindXmlOrgNode(orgInfo, id)) {
        ListChildrenLocked(node, below, true);
        StoreEnvironment::Debug("----DealXmlORGNode OrgID %d  FindXmlOrgNode true bDeleteCurrent:%d----\n",
                                static_cast<int>(id), bDeleteCurrent ? 1 : 0);
        if (bDeleteCurrent)
            node->Parent()->RemoveChild(node);
        else
            RemoveChildOrgsLocked(orgInfo, node);
    }
    // Runs for both values of bDeleteCurrent, and also when no organisation has this id. If 3
    // contains 4 and 5, a call with false keeps element 3 and removes 4 and 5, but the devices of
    // 3, 4 and 5 all go.
    DealXmlDeviceNodebyOrgIDLocked(id);
    for (const ORG_INFO& org : below)
        DealXmlDeviceNodebyOrgIDLocked(static_cast<uint32_t>(org.ID));
    return 0;
}

int XMLDeviceInfo::DealXmlDeviceNodebyOrgID(uint32_t orgId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return DealXmlDeviceNodebyOrgIDLocked(orgId);
}

// Removes the devices filed directly under this one organisation. Those of nested ones are the
// business of DealXmlORGNodeLocked, which calls this once for each id.
int XMLDeviceInfo::DealXmlDeviceNodebyOrgIDLocked(uint32_t orgId)
{
    TiXmlElement* devices = TopElement(kDeviceInfo);
    if (!devices)
        return 0;
    TiXmlElement* e = devices->FirstChildElement("Device");
    while (e) {
        int32_t id = 0, nodeOrg = 0;
        const bool readable = ReadDeviceKeys(e, &id, &nodeOrg);
        const char* address = e->Attribute("Adress");
        StoreEnvironment::Debug(
            "----DealXmlDeviceNodebyOrgID OrgID %d IP:%s dwOrgID:%d(if OrgID!=dwOrgID then not delete)----\n",
            static_cast<int>(orgId), address ? address : "", nodeOrg);
        // The successor is taken before the removal, because RemoveChild deletes `e` and its
        // sibling link with it.
        TiXmlElement* next = e->NextSiblingElement("Device");
        // An element lacking a required attribute stays, even if its OrgID text would match.
        if (readable && static_cast<uint32_t>(nodeOrg) == orgId) {
            devices->RemoveChild(e);
            StoreEnvironment::Debug("----DealXmlDeviceNodebyOrgID RemoveChild----\n");
        }
        e = next;
    }
    return 0;
}

// Follows the id rule of AddXmlOrgNode: 0 draws a new id and writes it back to `device`. OrgID is
// stored as given, without a search for that organisation.
TiXmlElement* XMLDeviceInfo::AddXmlDeviceNode(DEVICE_INFO& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EnsureDocument();
    if (device.ID == 0)
        device.ID = static_cast<int32_t>(m_nextId++);
    else
        KeepIdLocked(device.ID);
    auto* node = new TiXmlElement("Device");
    WriteDeviceNode(node, device);
    TopElementCreate(kDeviceInfo)->LinkEndChild(node);
    UpdateGlobalId();
    return node;
}

// `id` selects the element, but the ID then written is the one inside `device`. Pass the same
// number in both unless the element is meant to change its id.
TiXmlElement* XMLDeviceInfo::ModifyXmlDeviceNode(uint32_t id, const DEVICE_INFO& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* node = FindXmlDeviceNode(id);
    if (node)
        WriteDeviceNode(node, device);
    return node;
}

int XMLDeviceInfo::RemoveXmlDeviceNode(uint32_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = TopElement(kDeviceInfo);
    TiXmlElement* node = devices ? FindXmlDeviceNode(id) : nullptr;
    if (!node)
        return -1;
    // Frees the element, so pointers to it from AddXmlDeviceNode or ModifyXmlDeviceNode must not
    // be used afterwards.
    devices->RemoveChild(node);
    return 0;
}

int XMLDeviceInfo::RemoveXmlVideoNode(const VIDEO_CHANNEL_INFO& video)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* videos = TopElement(kVideoChannelInfo);
    TiXmlElement* node = videos ? FindXmlVideoNode(video) : nullptr;
    if (!node)
        return -1;
    videos->RemoveChild(node);
    return 0;
}

// Appends to `out` and skips elements that do not read as complete records. Each password is
// deciphered here, which makes this costlier than a lookup by id.
int XMLDeviceInfo::ListXmlDevices(std::list<DEVICE_INFO>& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = TopElement(kDeviceInfo);
    if (!devices)
        return 0;
    for (TiXmlElement* e = devices->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
        DEVICE_INFO device;
        if (ReadDeviceNode(e, device) == 0)
            out.push_back(device);
    }
    return 0;
}

// A search for every record would start from the first element each time; here each element is
// visited once. `recordOf` returns null for devices to be left alone. It runs with the mutex held,
// so it must not call a method of this object that locks.
void XMLDeviceInfo::RewriteDeviceNodes(const std::function<const DEVICE_INFO*(uint32_t id)>& recordOf)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TiXmlElement* devices = TopElement(kDeviceInfo);
    if (!devices)
        return;
    for (TiXmlElement* e = devices->FirstChildElement("Device"); e; e = e->NextSiblingElement("Device")) {
        int32_t id = 0, orgId = 0;
        if (!ReadDeviceKeys(e, &id, &orgId))
            continue;
        if (const DEVICE_INFO* record = recordOf(static_cast<uint32_t>(id)))
            WriteDeviceNode(e, *record);
    }
}

// With the path cleared, later changes live in memory only and Commit answers 1. The counter still
// does not fall below ids handed out before.
void XMLDeviceInfo::UseDefaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_doc = BuildDefaultDocument();
    m_path.clear();
    m_damaged = false;
    RaiseCounterFromDocument();
    IndexHostDevicesLocked();
}

int XMLDeviceInfo::Commit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The path is empty before any load, after a damaged file and after UseDefaults, so this one
    // test keeps all three from writing. When a save fails the document stays as it is, and a
    // later Commit can try again.
    if (!m_doc || m_path.empty())
        return 1;
    if (!XmlFile::Save(*m_doc, m_path)) {
        StoreEnvironment::Debug("------save %s error %d------\n", m_path.c_str(), -102);
        return -102;
    }
    return 0;
}

bool XMLDeviceInfo::IsFileDamaged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_damaged;
}
