#pragma once
// The login module's outside cloud accounts (notifications 207-215, 217, 218): account logins and
// registration, cloud devices added, edited, removed and shared, and the import of the devices an
// account lists. Runs on the module thread through the network library of vendor 0; without it the
// notifications are dropped unanswered.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "logic/CCloudDeviceImporter.h"

class CNetSdkWrapper;
class CSdkManager;
struct Inner_Msg_t;

class CCloudAccounts {
public:
    // An answer for the pages: notification id, the value for devId, and value1.
    using Answer = std::function<void(uint32_t notifyId, int32_t result, int32_t value1)>;

    // Entries a list call may fill.
    static constexpr int32_t kDanalePage = 40;
    static constexpr int32_t kAliEntries = 1024;
    static constexpr int32_t kOwnCloudPage = 200;
    static constexpr int32_t kOwnCloudGroupPage = 40;

    CCloudAccounts(CSdkManager* sdk, CCloudDeviceImporter& importer, Answer answer);

    // True when the id is one of these notifications (handled or dropped).
    bool Handle(const Inner_Msg_t& msg);

    // A count a list call returned, as far as its buffer holds: 0 to `capacity`.
    static int32_t BoundedCount(int64_t count, int32_t capacity);

private:
    void LoginDanaleAccount(CNetSdkWrapper& net, const std::string& account, const std::string& password);
    void ImportDanalePage(const void* entries, int32_t count, int orgId,
                          const CCloudDeviceImporter::Login& login);
    void LoginAliAccount(CNetSdkWrapper& net, const std::string& account, const std::string& password);
    void AddCloudDevice(CNetSdkWrapper& net, const std::string& cloudId, const std::string& name, bool edit);
    void DeleteCloudDevice(CNetSdkWrapper& net, const std::string& cloudId);
    void ImportOwnCloudAccount(CNetSdkWrapper& net, const std::string& user, const std::string& password);
    // One level of own-cloud records; `path` holds the groups being imported, so a group listed inside
    // itself is not followed again.
    void ImportOwnCloudGroup(CNetSdkWrapper& net, int orgId, const std::string& key, int32_t pageSize,
                             std::set<std::string>& path);
    // `login`: the default device login, read once per list.
    static CCloudDeviceImporter::CloudDevice DanaleDevice(const std::string& cloudId, const std::string& name,
                                                          int32_t devType, int orgId,
                                                          const CCloudDeviceImporter::Login& login);

    CSdkManager* m_sdk;
    CCloudDeviceImporter& m_importer;
    Answer m_answer;
    std::string m_accountName;   // of the own-cloud import in hand
};
