/*
 * Turns the numbers of a device record into the texts shown for it and picks the operation log's
 * keys. RowState starts from StateKey, which maps the raw status to a key and an online flag, then
 * lets the login handle correct both before the key is translated. Keys stay untranslated until
 * GetString looks them up.
 */
#include "CDeviceTexts.h"

#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/SearchDeviceInfo.h"
#include "store/TextField.h"

using devices_text::GetString;

QString CDeviceTexts::VendorText(int vendorId)
{
    VENDOR_SDK_INFO vendor{};
    // Result 0 means the vendor was found. Its catalogue text is itself used as a language key.
    if (COrgDataStore::GetInstance()->GetVendorInfo(vendorId, vendor) == 0)
        return GetString(QString::fromStdString(store::FieldText(vendor.Info)));
    return GetString("Device.KX");
}

QString CDeviceTexts::TypeText(int devType)
{
    switch (devType) {
    case 2: case 9: return GetString("Device.IPC");
    case 3: return GetString("Device.QDX7200");
    case 4: return GetString("Device.NVR");
    case 5: return GetString("Device.HVR");
    default: return GetString("Device.DVR");
    }
}

const char* CDeviceTexts::StateKey(int status, bool cloudTable, bool cloudRowBuilt, bool* online)
{
    // Indexed directly by status 0 to 10, so the order of the entries is part of the logic. The
    // spellings are lookup keys: a changed one no longer finds its translation unless the language
    // data changes too.
    static const char* const offline[] = {
        LANGKEY("Device.Offline"), LANGKEY("Device.Offline(Network errors)"), LANGKEY("Device.Offline(Can not find network host)"),
        LANGKEY("Device.Offline(Wrong password)"), LANGKEY("Device.Offine(The user does not exist)"), LANGKEY("Device.Offine(Time Out)"),
        LANGKEY("Device.Offine(In Used)"), LANGKEY("Device.Offine(Locked)"), LANGKEY("Device.Offine(In BlackList)"),
        LANGKEY("Device.Offine(System busy)"), LANGKEY("Device.Offine(Unknow Error)")};
    *online = false;
    // Tested before the table below because 10 is also a valid index there: a cloud row being
    // built shows Online, any other row the last offline text.
    if (status == 10 && cloudRowBuilt) {
        *online = true;
        return LANGKEY("Device.Online");
    }
    if (status >= 0 && status <= 10)
        return offline[status];
    if (status == 11) {
        *online = true;
        return LANGKEY("Device.Online");
    }
    // In a cloud table 12 and 13 fall through to the plain offline key.
    if (status == 12 && !cloudTable) {
        *online = true;
        return LANGKEY("Device.Online(Not logged in)");
    }
    if (status == 13 && !cloudTable)
        return LANGKEY("Device.Offline(Unauthorized)");
    return LANGKEY("Device.Offline");
}

CDeviceTexts::State CDeviceTexts::RowState(const DEVICE_INFO& device, bool cloudTable, bool cloudRowBuilt)
{
    State state;
    const char* key = StateKey(device.Status, cloudTable, cloudRowBuilt, &state.online);
    const bool loggedIn = device.LoginHandleNow() != 0;
    // Outside cloud tables a login handle wins over the status: status 3 with a handle shows
    // Online. In a cloud table the handle can only take Online away: status 11 without one shows
    // Offline.
    if (!cloudTable && loggedIn) {
        key = LANGKEY("Device.Online");
        state.online = true;
    } else if (cloudTable && !loggedIn && state.online) {
        key = LANGKEY("Device.Offline");
        state.online = false;
    }
    state.text = GetString(key);
    return state;
}

const char* CDeviceTexts::AddLogKey(int method, bool added)
{
    // Zero and negative methods count as an IP address; everything above 2, such as 9 or 16, ends
    // at the cloud id.
    if (method < 1)
        return added ? LANGKEY("Device.Add device,Ip:") : LANGKEY("Device.Edit device,Ip:");
    if (method == 1)
        return added ? LANGKEY("Device.Add device,Domain:") : LANGKEY("Device.Edit device,Domain:");
    if (method == 2)
        return added ? LANGKEY("Device.Add device,Serial:") : LANGKEY("Device.Edit device,Serial:");
    return added ? LANGKEY("Device.Add device,CloudID:") : LANGKEY("Device.Edit device,CloudID:");
}
