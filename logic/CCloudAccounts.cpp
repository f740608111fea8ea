/*
 * Carries out the cloud-account requests that arrive as messages: Handle unpacks the text fields,
 * calls the network library and sends the result back through the answer callback. A successful
 * login also reads the account's device list and hands organisations and devices to the importer.
 * Adding, editing and deleting a device change the local data after the service has answered 0.
 * Counts reported by the library are bounded before they index a buffer.
 */
#include "logic/CCloudAccounts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/CInitLanguage.h"
#include "app/Inner_Msg_t.h"
#include "kxsdk/CloudDeviceRecord.h"
#include "logic/CDeviceRef.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CSdkManager.h"
#include "logic/CloudListRecords.h"
#include "logic/LogicMsgIds.h"
#include "store/CDeviceBatch.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"

namespace {

constexpr int32_t kViaDanale = 9;
constexpr int32_t kViaAli = 16;
constexpr int32_t kViaP2P = 5;
constexpr int32_t kViaAddress = 0;
// Kinds of own-cloud record: a group is descended into, the two device kinds are imported, and
// other values are passed over.
constexpr uint32_t kOwnCloudGroup = 0;
constexpr uint32_t kOwnCloudP2PDevice = 1;
constexpr uint32_t kOwnCloudAddressDevice = 100;
constexpr int32_t kNewCloudDeviceType = 1;

std::string Translated(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key).toStdString();
}

// A writable pointer for library calls that take char*. It is valid while the string lives
// unchanged; for an empty string it points at the terminator.
char* Text(std::string& text)
{
    return &text[0];
}


}  // namespace

CCloudAccounts::CCloudAccounts(CSdkManager* sdk, CCloudDeviceImporter& importer, Answer answer)
    : m_sdk(sdk), m_importer(importer), m_answer(std::move(answer))
{
}

// Bounds the count while it still has 64 bits: with a capacity of 50, -1 becomes 0 and 70 becomes
// 50. Narrowing first could turn 4294967297 into a plausible 1.
int32_t CCloudAccounts::BoundedCount(int64_t count, int32_t capacity)
{
    return int32_t(std::clamp<int64_t>(count, 0, capacity));
}

bool CCloudAccounts::Handle(const Inner_Msg_t& msg)
{
    // Sorts out foreign messages before the SDK is touched; false leaves them to other handlers.
    switch (msg.msgId) {
    case MSG_DANA_LOGIN: case MSG_CLOUD_REGISTER_CODE: case MSG_CLOUD_REGISTER: case MSG_CLOUD_RESET_CODE:
    case MSG_CLOUD_RESET: case MSG_CLOUD_ADD_DEVICE: case MSG_CLOUD_REMOVE_DEVICE: case MSG_CLOUD_EDIT_DEVICE:
    case MSG_CLOUD_SHARE_DEVICE: case MSG_OWN_CLOUD_LOGIN: case MSG_ALI_LOGIN:
        break;
    default:
        return false;
    }
    // Without a wrapper the message still counts as handled, but no answer is sent.
    CNetSdkWrapper* net = m_sdk->GetNetSdk(0);
    if (!net)
        return true;
    std::string a = store::FieldText(msg.text1);
    std::string b = store::FieldText(msg.text2);
    std::string c = store::FieldText(msg.text3);
    // Results of 208 to 215 go back as they are: 19 + (id - 207).
    const uint32_t answerId = NOTIFY_DANA_LOGIN_RESULT + (msg.msgId - MSG_DANA_LOGIN);
    switch (msg.msgId) {
    case MSG_DANA_LOGIN:
        LoginDanaleAccount(*net, a, b);
        break;
    case MSG_CLOUD_REGISTER_CODE:
        m_answer(answerId, int32_t(net->Registered(a.c_str())), 0);
        break;
    // The pages send the password second and the code third; the library takes the code first.
    case MSG_CLOUD_REGISTER:
        m_answer(answerId, int32_t(net->UserRegCheck(a.c_str(), c.c_str(), b.c_str())), 0);
        break;
    case MSG_CLOUD_RESET_CODE:
        m_answer(answerId, int32_t(net->ForgetPwd(a.c_str())), 0);
        break;
    case MSG_CLOUD_RESET:
        m_answer(answerId, int32_t(net->ForgetPwdCheck(a.c_str(), c.c_str(), b.c_str())), 0);
        break;
    case MSG_CLOUD_ADD_DEVICE:
    case MSG_CLOUD_EDIT_DEVICE:
        AddCloudDevice(*net, a, b, msg.msgId == MSG_CLOUD_EDIT_DEVICE);
        break;
    case MSG_CLOUD_REMOVE_DEVICE:
        DeleteCloudDevice(*net, a);
        break;
    case MSG_CLOUD_SHARE_DEVICE:
        m_answer(answerId, int32_t(net->DeviceShare(Text(a), Text(b), Text(c), uint32_t(msg.param1))), 0);
        break;
    case MSG_OWN_CLOUD_LOGIN:
        ImportOwnCloudAccount(*net, a, b);
        break;
    // Just MSG_ALI_LOGIN can arrive here, since the first switch let no other unlisted id through.
    // An id added there needs its own case here.
    default:
        LoginAliAccount(*net, a, b);
        break;
    }
    return true;
}

// The cloud id is stored as the device's address, which is also how DeleteCloudDevice finds the
// device again. User and password are those of the given login, not of the cloud account.
CCloudDeviceImporter::CloudDevice CCloudAccounts::DanaleDevice(const std::string& cloudId, const std::string& name,
                                                              int32_t devType, int orgId,
                                                              const CCloudDeviceImporter::Login& login)
{
    CCloudDeviceImporter::CloudDevice device;
    device.address = cloudId;
    device.name = name;
    device.user = login.user;
    device.password = login.password;
    device.devType = devType;
    device.connection = kViaDanale;
    device.orgId = orgId;
    return device;
}

void CCloudAccounts::LoginDanaleAccount(CNetSdkWrapper& net, const std::string& account, const std::string& password)
{
    int32_t code = 0;
    CDeviceBatch batch;   // the devices of one account list are saved once, after the last of them
    // A failed login has no list to read: whatever the buffer would hold is not the account's.
    if (net.LoginUser(account.c_str(), password.c_str(), &code) != 0) {
        const CCloudDeviceImporter::Login login = m_importer.DefaultLogin();
        std::vector<DANALE_DEVICE_ENTRY> page(kDanalePage);
        int orgId = 0;
        // Pages follow while each comes back full; the organisation is made after the first is read.
        for (int32_t start = 0, count = kDanalePage; count == kDanalePage; start += kDanalePage) {
            // The buffer is reused from page to page, so the previous entries are wiped before the
            // next call.
            std::memset(page.data(), 0, page.size() * sizeof page[0]);
            // A full page asks for another: two full pages lead to a third call, and a count of 0
            // there ends the loop. A negative count is bounded to 0 and ends it as well.
            count = BoundedCount(net.GetDeviceList(page.data(), uint32_t(start), kDanalePage), kDanalePage);
            if (start == 0)
                orgId = m_importer.MakeOrg(Translated("danale"), 0);
            ImportDanalePage(page.data(), count, orgId, login);
        }
    }
    m_answer(NOTIFY_DANA_LOGIN_RESULT, code, 0);
}

void CCloudAccounts::ImportDanalePage(const void* entries, int32_t count, int orgId,
                                      const CCloudDeviceImporter::Login& login)
{
    const auto* page = static_cast<const DANALE_DEVICE_ENTRY*>(entries);
    for (int32_t i = 0; i < count; ++i)
        m_importer.Put(DanaleDevice(store::FieldText(page[i].cloudId), store::FieldText(page[i].name),
                                    int32_t(page[i].deviceType), orgId, login));
}

void CCloudAccounts::LoginAliAccount(CNetSdkWrapper& net, const std::string& account, const std::string& password)
{
    int32_t code = 0;
    CDeviceBatch batch;
    const bool loggedIn = net.LoginAliUser(account.c_str(), password.c_str(), &code) != 0;
    if (loggedIn) {
        std::vector<ALI_DEVICE_ENTRY> list(kAliEntries);
        const int32_t count = BoundedCount(net.GetAliDeviceList(list.data()), kAliEntries);
        // An empty list makes no organisation here, unlike the Danale login, which makes one after
        // its first page whatever that holds.
        const int orgId = count >= 1 ? m_importer.MakeOrg(Translated("AliCloud"), 0) : 0;
        const CCloudDeviceImporter::Login login = m_importer.DefaultLogin();
        for (int32_t i = 0; i < count; ++i) {
            CCloudDeviceImporter::CloudDevice device =
                DanaleDevice(store::FieldText(list[i].cloudId), store::FieldText(list[i].name),
                             int32_t(list[i].deviceType), orgId, login);
            // DanaleDevice fills in the Danale connection, so it has to be replaced before the
            // device is stored.
            device.connection = kViaAli;
            m_importer.Put(device);
        }
    }
    // The first value is success as 1 or 0 and the library's code comes second; the Danale answer
    // carries its code in the first value.
    m_answer(NOTIFY_ALI_LOGIN_RESULT, loggedIn ? 1 : 0, code);
}

void CCloudAccounts::AddCloudDevice(CNetSdkWrapper& net, const std::string& cloudId, const std::string& name,
                                    bool edit)
{
    // The library wants writable text, so it gets copies; the untouched originals are used for the
    // import below.
    std::string id = cloudId;
    std::string text = name;
    const int64_t result = edit ? net.DeviceEdit(Text(id), Text(text)) : net.AddDevice(Text(id), Text(text));
    if (result == 0) {
        // Looks the organisation up by the same translated name under which the Danale login made
        // it, so both places must use the same key.
        const int orgId = CCloudDeviceImporter::OrgIdByName(Translated("danale"));
        m_importer.Put(DanaleDevice(cloudId, name, edit ? -1 : kNewCloudDeviceType, orgId, m_importer.DefaultLogin()));
    }
    // With the base of 19 this gives 26 for an edit and 24 for an addition.
    m_answer(edit ? NOTIFY_DANA_LOGIN_RESULT + 7 : NOTIFY_DANA_LOGIN_RESULT + 5, int32_t(result), 0);
}

void CCloudAccounts::DeleteCloudDevice(CNetSdkWrapper& net, const std::string& cloudId)
{
    std::string id = cloudId;
    const int64_t result = net.DecDevice(Text(id));
    if (result == 0) {
        COrgDataStore* store = COrgDataStore::GetInstance();
        // An id of 0 means that no local device has this address; the service's result is answered
        // all the same.
        if (const int deviceId = store->GetDevIdByAddress(cloudId.c_str())) {
            CDeviceRef held(store->GetDeviceInfo(deviceId));
            if (held) {
                // The importer is given a copy and not the record that came from the store.
                DEVICE_INFO copy;
                copy.Assign(*held);
                m_importer.Remove(copy);
            }
        }
    }
    m_answer(NOTIFY_DANA_LOGIN_RESULT + 6, int32_t(result), 0);
}

void CCloudAccounts::ImportOwnCloudAccount(CNetSdkWrapper& net, const std::string& user, const std::string& password)
{
    int32_t result = -1;
    CDeviceBatch batch;
    if (net.LoginKXUser(user.c_str(), password.c_str())) {
        result = 0;
        // Kept for ImportOwnCloudGroup, which names the account's top organisation after it.
        m_accountName = user;
        std::set<std::string> path;
        // -1 says that no organisation exists yet, and "0" is the key of the top level.
        ImportOwnCloudGroup(net, -1, "0", kOwnCloudPage, path);
    }
    // Called after a failed login too, before the result is answered.
    net.Importend();
    m_answer(NOTIFY_OWN_CLOUD_IMPORT, result, 0);
}

void CCloudAccounts::ImportOwnCloudGroup(CNetSdkWrapper& net, int orgId, const std::string& key, int32_t pageSize,
                                         std::set<std::string>& path)
{
    // Each level of the recursion has its own buffer, because the caller is still walking through
    // its records when a subgroup is read.
    std::vector<kxsdk::CloudDeviceInfo> records(static_cast<size_t>(pageSize));
    int32_t count = 0;
    for (uint32_t page = 0;; ++page) {
        std::memset(records.data(), 0, records.size() * sizeof records[0]);
        int32_t listed = 0;
        // This call takes a page number, whereas the Danale list takes the index of the first
        // entry.
        net.GetKXDevList(key.c_str(), page, uint32_t(pageSize), records.data(), &listed);
        count = BoundedCount(listed, pageSize);
        // The account's own organisation is made with its first listed record.
        if (count > 0 && orgId < 0)
            orgId = m_importer.MakeOrg(m_accountName, 0);
        for (int32_t i = 0; i < count; ++i) {
            const kxsdk::CloudDeviceInfo& record = records[size_t(i)];
            if (record.kind == kOwnCloudGroup) {
                const std::string name = store::FieldText(record.name);
                // The path holds the names of the groups now open. If A contains B and B lists A
                // again, the second A is skipped, which stops an endless descent. The name is
                // erased after the visit, so it may appear again in another branch.
                if (!path.insert(name).second)
                    continue;
                const int groupOrg = m_importer.MakeOrg(name, orgId);
                ImportOwnCloudGroup(net, groupOrg, name, kOwnCloudGroupPage, path);
                path.erase(name);
            } else if (record.kind == kOwnCloudP2PDevice || record.kind == kOwnCloudAddressDevice) {
                CCloudDeviceImporter::CloudDevice device;
                device.address = store::FieldText(record.cloudId);
                device.name = store::FieldText(record.name);
                // Own-cloud records bring their own user and password, so the default login is not
                // used here.
                device.user = store::FieldText(record.userName);
                device.password = store::FieldText(record.password);
                device.connection = record.kind == kOwnCloudP2PDevice ? kViaP2P : kViaAddress;
                device.orgId = orgId;
                m_importer.Put(device);
            }
        }
        // A page that is not full is the last one. If the final page happens to be full, one more
        // call returns 0 records and ends the loop.
        if (count != pageSize)
            return;
    }
}
