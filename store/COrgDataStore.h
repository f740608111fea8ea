#pragma once
// The organisation data store: devices, organisations and their walks, the run-time state of
// devices and channels, and the member stores of the other subsystems. A process-wide singleton.
//
// Lock order: the recursive device lock before any run-time table mutex; never two run-time table
// mutexes at once; the organisation file store's mutex last.

#include "store/CChannelFlags.h"
#include "store/CDeviceStateTables.h"
#include "store/CPtzCache.h"
#include "store/CSearchResults.h"
#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"
#include "store/SearchDeviceInfo.h"
#include "store/ThreadCursor.h"
#include "store/XMLAlarmLink.h"
#include "store/XMLDeviceInfo.h"
#include "store/XMLUserList.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <vector>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CLogDatabase;
class CXmlBackUpManager;
class CXmlBackupPeriodTimeManager;
class XMLMonitorScheme;
class XMLUserInfo;

class COrgDataStore {
public:
    static COrgDataStore* GetInstance();
    static void ReleaseInstance();

    // Loads the organisation folder's files after a login.
    void LoadAll();
    int SaveOnExit();

    // Devices. Every returned record carries a reference for the caller (DEVICE_INFO::Release).
    DEVICE_INFO* GetDeviceInfo(int id);
    DEVICE_INFO* GetDeviceByAddress(const char* text);
    int GetDevIdByAddress(const char* text);
    // The id of the stored device that AddDevice would take `device` for (the same address and port,
    // serial or cloud id), 0 when there is none.
    int GetSameDeviceId(const DEVICE_INFO& device);
    DEVICE_INFO* GetDeviceByLoginHandle(int64_t handle);
    DEVICE_INFO* GetDeviceBySecondHandle(int64_t handle);
    DEVICE_INFO* GetDeviceBySerial(const char* serial);
    DEVICE_INFO* GetDeviceByCloudId(const char* cloudId);
    DEVICE_INFO* GetFirstDevice();
    DEVICE_INFO* GetNextDevice();
    // Copies of every device in ascending id order, taken under the devices' lock at one moment, so
    // the caller walks them while other threads add, change or walk the devices.
    std::vector<DEVICE_INFO> CopyDevices();
    // The ids of the devices with a login handle, in id order, taken at once.
    std::vector<int> LoggedInDeviceIds();
    // The new id, or -1 when the organisation is unknown or the device is already in the store.
    // `keepInFile` false keeps the device in memory only (devices the host hands over each start).
    int AddDevice(DEVICE_INFO* device, bool keepInFile = true);
    int ModifyDevice(int id, const DEVICE_INFO* device);
    // Changes of devices and organisations between these two are saved once, at the end (an
    // import, a host hand-over). Batches nest; the outermost end saves and returns Commit's result.
    void BeginDeviceBatch();
    int EndDeviceBatch();
    static int CompareDeviceInfo(const DEVICE_INFO& edited, const DEVICE_INFO& stored);
    int DeleteDevice(int id);
    bool IsDisplayChannel(int id, int channel);
    static int GetP2PTypeIndex(int method);

    // Organisations.
    int GetOrgInfo(int id, ORG_INFO& out);
    int AddOrg(ORG_INFO& org);
    int ModifyOrg(ORG_INFO org);
    int GetOrgIdByName(const char* name);
    int RemoveOrgInfo(int id, bool removeFromFile);
    int GetFirstOrg(ORG_INFO& out);
    int GetNextOrg(ORG_INFO& out);
    // Copies of every organisation in id order, taken at once: a tree fills from them while it asks
    // the store again, and no walk of the calling thread moves.
    std::vector<ORG_INFO> CopyOrgs();
    int GetOrgDeviceIds(int orgId, std::list<int>& out);
    int GetOrgDeviceTree(int orgId, std::list<ORG_DEVICE_ITEM>& out);

    // Member stores and values.
    XMLAlarmLink* GetAlarmLinkStore();
    void LockAlarmLink();
    void UnlockAlarmLink();
    // 0 written; -101/-102 as XMLAlarmLink::Save; -102 also while a damaged alarmlink.xml is kept.
    int SaveAlarmLink();
    XMLMonitorScheme* GetMonitorScheme();
    CXmlBackUpManager* GetBackupManager();
    CXmlBackupPeriodTimeManager* GetBackupPeriodManager();
    CLogDatabase* GetLogDatabase();
    // Loads backup.xml and backupPeriod.xml from the organisation folder; results are not used.
    int LoadBackupFiles();
    XMLUserList* GetUserList();
    std::string GetCurrentUserName() const;
    void SetCurrentUserName(const std::string& name);
    std::string GetSearchInterfaceAddress() const;
    void SetSearchInterfaceAddress(const std::string& address);
    std::string GetOrgFolder() const { return m_orgFolder; }

    // Vendors of the SDK catalogue.
    void SetVendorInfo(int vendorId, const VENDOR_SDK_INFO& info);
    int GetVendorInfo(int vendorId, VENDOR_SDK_INFO& out);
    int GetFirstVendorInfo(VENDOR_SDK_INFO& out);
    int GetNextVendorInfo(VENDOR_SDK_INFO& out);

    // Run-time state of devices and channels.
    int GetDevLoginState(int id);
    void SetDevLoginState(int id, int state);
    bool GetStreamEntry(const std::string& key, LIVE_STREAM_ENTRY& out);
    void SetStreamEntry(const std::string& key, const LIVE_STREAM_ENTRY& entry);
    void ResetDeviceStreamEntries(int id, const LIVE_STREAM_ENTRY& entry);
    int SetTalkAudioCaps(int id, const TALK_AUDIO_CAPS& caps);
    int GetTalkAudioFormat(int id, int encodeType, TALK_AUDIO_FORMAT& out);
    int SetChannelNames(int id, const VG_CHANNELNAME_CFG& names);
    int GetChannelNames(int id, VG_CHANNELNAME_CFG& out);
    QString GetChannelName(int id, int index);
    QString GetChannelTitle(int id, int channel);
    void ClearDeviceState(int id);

    bool HasPtzPresets(const std::string& key);
    bool HasPtzTours(const std::string& key);
    bool GetPtzPresets(const std::string& key, PTZ_PRESET_LIST& out);
    bool GetPtzPreset(const std::string& key, int presetNo, PTZ_PRESET_ENTRY& out);
    void SetPtzPresets(const std::string& key, const PTZ_PRESET_LIST& list);
    void SetPtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    void DeletePtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    void SetPtzTours(const std::string& key, const PTZ_TOUR_LIST& list);
    void AddTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req);
    void RemoveTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req);
    void DeletePtzTour(const std::string& key, int tourNo);
    void RemovePresetFromTours(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    int GetTourPoints(const std::string& key, int tourNo, std::list<PTZ_PRESET_ENTRY>& out);
    int GetPtzRunState(const std::string& key, PTZ_RUN_STATE& out);
    int SetPtzRunState(const std::string& key, const PTZ_RUN_STATE& state);

    void ClearSearchResults();
    void AddSearchResult(const SEARCH_DEVICE_INFO& result);
    int GetFirstSearchResult(SEARCH_DEVICE_INFO& out, int vendorId);
    int GetNextSearchResult(SEARCH_DEVICE_INFO& out, int vendorId);
    int GetSearchResult(SEARCH_DEVICE_INFO& inout);
    int FillDeviceFromSearch(DEVICE_INFO& device);
    int UpdateSearchResultAddress(const char* oldAddress, const VG_NET_CONFIGURE& config);
    int UpdateSearchResultNetConfig(const char* address, const VG_CONFIG_NET_COMMON& config);

    bool GetReplayState(const std::string& key);
    int GetReplayWindow(const std::string& key);
    int SetReplayState(const std::string& key, bool on, int windowKey);
    bool GetFreezeState(const std::string& key);
    int GetFreezeWindow(const std::string& key);
    int SetFreezeState(const std::string& key, bool on, int windowKey);
    int SetDevFreeze(int id, const int* value);
    bool GetDevFreeze(int id, int& value);
    bool GetLocalRecordState(const std::string& key);
    int SetLocalRecordState(const std::string& key, bool on);
    int GetFirstLocalRecord(bool& on, std::string& key);
    int GetNextLocalRecord(bool& on, std::string& key);

private:
    COrgDataStore();
    ~COrgDataStore();
    COrgDataStore(const COrgDataStore&) = delete;
    COrgDataStore& operator=(const COrgDataStore&) = delete;

    // A file of the organisation folder; empty when there is no folder.
    std::string OrgFile(const char* name) const;
    void LoadOrganisations();
    void ReadOrgTree(ORG_INFO& org, std::set<int>& seen);
    void LoadDevicesFromFile();
    void LoadAlarmLinks();
    void LoadMemberStores();
    void ReleaseMemberStores();

    template <typename Pred>
    DEVICE_INFO* FindDeviceLocked(Pred pred);
    bool IsDuplicateLocked(const DEVICE_INFO& device, int exceptId);
    void IndexIdentityLocked(const DEVICE_INFO& device);
    void DropIdentityLocked(int id);
    // Gives a device the host hands over the id it had before, or a new one that is remembered;
    // true when the file changed.
    bool TakeHostDeviceIdLocked(DEVICE_INFO& device);
    // Moves the id counter past every device id the other stored files still name.
    void RaiseIdsPastStoredFiles();
    void PutDeviceLocked(DEVICE_INFO* shared);
    // A step of a device walk: the record with one more reference for the caller, or null at the end.
    DEVICE_INFO* HandOut(std::map<int, DEVICE_INFO*>::const_iterator it) const;
    void RemoveDeviceLocked(int id);
    void AppendTreeLocked(int orgId, std::list<ORG_DEVICE_ITEM>& out, std::set<int>& visited);
    void RemoveOrgLocked(int id, std::set<int>& visited);
    void CommitDeviceFile();

    static std::atomic<COrgDataStore*> s_instance;
    static std::mutex s_instanceMutex;

    std::recursive_mutex m_deviceLock;
    std::map<int, DEVICE_INFO*> m_devices;
    std::map<std::string, int> m_addressIndex;
    std::map<std::string, std::set<int>> m_identityIndex;   // identity -> ids of the devices it names
    std::map<int, std::string> m_identityOf;                 // id -> identity it is indexed under
    std::set<int> m_memoryOnly;                 // devices not mirrored into data.xml
    std::map<int, ORG_INFO> m_orgs;
    ThreadCursor<int> m_deviceCursor;           // id of the last device given to the thread
    ThreadCursor<int> m_orgCursor;

    CDeviceStateTables m_state;
    CPtzCache m_ptz;
    CSearchResults m_search;
    CChannelFlags m_flags;

    XMLDeviceInfo m_deviceFile;
    std::mutex m_batchMutex;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
    XMLAlarmLink m_alarmLink;
    std::mutex m_alarmLinkLock;
    bool m_alarmLinkFileDamaged = false;        // guarded by the alarm-link lock
    XMLUserList m_userList;
    // Member stores of the tour, backup, user and log subsystems are built, loaded in LoadMemberStores
    // and released in ReleaseMemberStores.
    std::unique_ptr<XMLMonitorScheme> m_monitorScheme;
    std::unique_ptr<XMLUserInfo> m_userInfo;
    std::unique_ptr<CXmlBackUpManager> m_backupManager;
    std::unique_ptr<CXmlBackupPeriodTimeManager> m_backupPeriodManager;
    std::unique_ptr<CLogDatabase> m_logDatabase;

    std::string m_orgFolder;
    mutable std::mutex m_valueMutex;
    std::string m_currentUserName;
    std::string m_searchInterfaceAddress;

    std::mutex m_vendorMutex;
    std::map<int, VENDOR_SDK_INFO> m_vendors;
    ThreadCursor<int> m_vendorCursor;
};
