#pragma once
// data.xml: the organisation tree and the devices, held as a TinyXML document. Every change the data
// store mirrors into the document is saved back to the file it was loaded from (Commit), unless that
// file was damaged: a damaged file is kept as it is and the session works from defaults in memory.

#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"

#include <tinyxml.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class XMLDeviceInfo {
public:
    XMLDeviceInfo();
    ~XMLDeviceInfo();

    // 0 loaded; -101 no path; -102 the file cannot be opened or parsed (then the document holds the
    // default tree, and a damaged file is never written over).
    int loadFile(const std::string& path);
    static void CreateDefaultFile();
    // Writes the default document to `path` (CreateDefaultFile uses the organisation folder).
    static bool WriteDefaultFile(const std::string& path);

    int GetFirstXmlOrg(ORG_INFO& org);
    int ListXmlChildOrgs(uint32_t id, std::list<ORG_INFO>& out, bool recursive);
    TiXmlElement* AddXmlOrgNode(ORG_INFO& org);
    TiXmlElement* ModifyXmlOrgNode(const ORG_INFO& org);
    int DealXmlORGNode(uint32_t id, bool bDeleteCurrent);
    int DealXmlDeviceNodebyOrgID(uint32_t orgId);
    TiXmlElement* AddXmlDeviceNode(DEVICE_INFO& device);
    TiXmlElement* ModifyXmlDeviceNode(uint32_t id, const DEVICE_INFO& device);
    int RemoveXmlDeviceNode(uint32_t id);
    int RemoveXmlVideoNode(const VIDEO_CHANNEL_INFO& video);
    int FindXmlOrgIdByName(const char* name);

    // Devices of the document, in document order (each read as a record).
    int ListXmlDevices(std::list<DEVICE_INFO>& out);
    // A new id from the shared counter, for records that are not mirrored into the document.
    uint32_t AllocateId();
    // A record that keeps an id of its own: the counter moves past it, so no later id repeats it.
    void KeepId(int32_t id);
    // Devices the host hands over are not saved, but the ids they were given are: the id last given
    // to the device of that identity, or 0. Saved with the next Commit.
    int32_t HostDeviceId(const std::string& identity) const;
    void RememberHostDevice(const std::string& identity, int32_t id);
    // Saves the document to the loaded file: 0 saved, 1 nothing to save to (no file loaded, or the
    // file was damaged and is kept), -102 the write failed.
    int Commit();
    bool IsFileDamaged() const;
    // The default tree, detached from any file (no organisation folder).
    void UseDefaults();
    // Rewrites, in one pass, every Device element whose id `recordOf` knows from that record.
    void RewriteDeviceNodes(const std::function<const DEVICE_INFO*(uint32_t id)>& recordOf);

    static int ReadOrgNode(const TiXmlElement* node, ORG_INFO& org);
    static int ReadDeviceNode(const TiXmlElement* node, DEVICE_INFO& device);
    static int ReadVideoNode(const TiXmlElement* node, VIDEO_CHANNEL_INFO& video);
    static void WriteOrgNode(TiXmlElement* node, const ORG_INFO& org);
    static void WriteDeviceNode(TiXmlElement* node, const DEVICE_INFO& device);

private:
    static std::unique_ptr<TiXmlDocument> BuildDefaultDocument();
    void EnsureDocument();
    TiXmlElement* TopElement(const char* name) const;
    TiXmlElement* TopElementCreate(const char* name);
    static TiXmlElement* FindXmlOrgNode(TiXmlElement* start, uint32_t id);
    static TiXmlElement* FindOrgByName(TiXmlElement* start, const char* name);
    TiXmlElement* GetXmlOrgNode(uint32_t id) const;
    TiXmlElement* FindXmlDeviceNode(uint32_t id) const;
    TiXmlElement* FindXmlVideoNode(const VIDEO_CHANNEL_INFO& video) const;
    void ListChildrenLocked(TiXmlElement* parent, std::list<ORG_INFO>& out, bool recursive) const;
    void UpdateGlobalId();
    void KeepIdLocked(int32_t id);
    void IndexHostDevicesLocked();
    void RaiseCounterFromDocument();
    int DealXmlORGNodeLocked(uint32_t id, bool bDeleteCurrent);
    void RemoveChildOrgsLocked(TiXmlElement* orgInfo, TiXmlElement* node);
    int DealXmlDeviceNodebyOrgIDLocked(uint32_t orgId);
    int FindXmlOrgIdByNameLocked(const char* name) const;

    uint32_t m_nextId = 1;
    std::unique_ptr<TiXmlDocument> m_doc;
    std::string m_path;          // the file the document is saved to; empty when nothing may be saved
    bool m_damaged = false;
    std::map<std::string, TiXmlElement*> m_hostDevices;   // identity -> its HostDevice element
    mutable std::mutex m_mutex;
};
