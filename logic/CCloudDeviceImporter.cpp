/*
 * Sends the records of a cloud account's listing to the organisation store. Changes go through the
 * host that Host() picks at each call, while lookups ask COrgDataStore directly. Put looks up the
 * address first, and whether a record was found decides between an update and an add. An
 * organisation's id is found by name after it is made.
 */
#include "logic/CCloudDeviceImporter.h"

#include <cstring>

#include "app/CConfigValue.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CSettingsFile.h"
#include "logic/CDeviceRef.h"
#include "logic/ICloudDeviceHost.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"

namespace {

constexpr int32_t kCloudDevicePort = 34567;
constexpr int32_t kOperationLog = 10;
const char kDefaultDeviceUser[] = "admin";
const char kDefaultDevicePassword[] = "zudoz";

// The fallback applies only when the key has no value. A key that is present but empty is returned
// as it stands.
std::string SettingOr(const CSettingsFile& settings, const char* key, const char* fallback)
{
    const QVariant value = settings.Value(QString::fromLatin1(key));
    if (!value.isValid())
        return fallback;
    return CConfigValue::Unprotect(CConfigValue::ToText(value)).toStdString();
}

}  // namespace

CCloudDeviceImporter::CCloudDeviceImporter(CGlobalContext* context, ICloudDeviceHost* host,
                                           ICloudDeviceHost* fallback, std::function<uint32_t()> clock)
    : m_context(context), m_host(host), m_fallback(fallback), m_clock(std::move(clock))
{
}

// The host given at construction wins. The window is asked for anew at each call, so one that
// registers later is picked up; `fallback` must not be null when neither of the others exists.
ICloudDeviceHost& CCloudDeviceImporter::Host() const
{
    if (m_host)
        return *m_host;
    ICloudDeviceHost* window = ICloudDeviceHost::Get();
    return window ? *window : *m_fallback;
}

CCloudDeviceImporter::Login CCloudDeviceImporter::DefaultLogin() const
{
    const CSettingsFile settings(m_context ? m_context->ConfigPath() : QString());
    return {SettingOr(settings, "Cloud/DeviceUser", kDefaultDeviceUser),
            SettingOr(settings, "Cloud/DevicePassword", kDefaultDevicePassword)};
}

void CCloudDeviceImporter::Put(const CloudDevice& listed)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    DEVICE_INFO device;
    const int existing = store->GetDevIdByAddress(listed.address.c_str());
    if (existing != 0) {
        // Starting from the held record keeps the fields that the listing does not set, its ID
        // among them.
        CDeviceRef held(store->GetDeviceInfo(existing));
        if (held)
            device.Assign(*held);
    }
    store::CopyTextField(device.DevName, listed.name.c_str());
    store::CopyTextField(device.Adress, listed.address.c_str());
    store::CopyTextField(device.UserName, listed.user.c_str());
    store::CopyTextField(device.PassWord, listed.password.c_str());
    if (listed.devType >= 0)
        device.DevType = listed.devType;
    device.Port = kCloudDevicePort;
    device.bIp = listed.connection;
    device.OrgID = listed.orgId;
    // The ID is nonzero only when a held record was copied above. A device that vanished between
    // the lookup and the fetch is therefore added.
    if (device.ID != 0) {
        Host().UpdateDevice(device);
        return;
    }
    // A device the store refused (a duplicate, an unknown organisation) was never added.
    if (Host().AddDevice(device) == 0)
        LogAdded(device.Adress);
}

void CCloudDeviceImporter::Remove(DEVICE_INFO& device)
{
    Host().DelDevice(device);
}

void CCloudDeviceImporter::LogAdded(const char* address)
{
    Inner_Msg_t log{};
    log.msgId = NOTIFY_LOG_RECORD;
    log.msgKind = MsgKind_Notify;
    log.param2 = kOperationLog;
    log.value1 = int32_t(m_clock());
    const QString text = CInitLanguage::GetInstance()->GetString("Device.Add device,CloudID:");
    const std::string line = text.toStdString() + address;
    store::CopyTextField(log.text1, line.c_str());
    if (m_context)
        m_context->PostMsg(log);
}

// OrgID carries the parent's id into AddGroupOrg. The lookup uses the name as it was copied into
// the record, not the caller's string.
int CCloudDeviceImporter::MakeOrg(const std::string& name, int parent)
{
    ORG_INFO org;
    org.OrgID = parent;
    store::CopyTextField(org.OrgName, name.c_str());
    Host().AddGroupOrg(org);
    return COrgDataStore::GetInstance()->GetOrgIdByName(org.OrgName);
}

int CCloudDeviceImporter::OrgIdByName(const std::string& name)
{
    // The name goes through a field of the record's own size, so that a long one is looked up in
    // the form in which MakeOrg stores it.
    char field[sizeof ORG_INFO::OrgName];
    store::CopyTextField(field, name.c_str());
    return COrgDataStore::GetInstance()->GetOrgIdByName(field);
}
