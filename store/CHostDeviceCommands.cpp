#include "store/CHostDeviceCommands.h"

#include <cstring>

#include <QHostAddress>
#include <QJsonArray>

#include "app/CHostMainWindow.h"
#include "app/HostJsonValues.h"
#include "app/IPCServer.h"
#include "app/toolFuction.h"
#include "store/CDeviceBatch.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"

namespace {

constexpr int kHostConnectionMethod = 5;   // P2P_V3: the host names devices by their P2P id
constexpr int kDirectAddress = 0;

// A host that names a device by its IP address gets it logged in at that address: a P2P lookup of an
// address can never find the device.
int ConnectionMethod(const QString& ip)
{
    return QHostAddress(ip).isNull() ? kHostConnectionMethod : kDirectAddress;
}

template <size_t N>
void CopyKey(char (&field)[N], const QJsonObject& element, const char* key)
{
    store::CopyTextField(field, element.value(QLatin1String(key)).toString().toUtf8().constData());
}

}  // namespace

DEVICE_INFO CHostDeviceCommands::BuildDevice(const QJsonObject& element)
{
    DEVICE_INFO device;
    CopyKey(device.DevName, element, "devname");
    CopyKey(device.Adress, element, "ip");
    CopyKey(device.UserName, element, "username");
    CopyKey(device.PassWord, element, "password");
    device.Port = HostJson::Integer(element.value(QLatin1String("port")));
    device.DevType = HostJson::Integer(element.value(QLatin1String("devtype")));
    device.bIp = ConnectionMethod(element.value(QLatin1String("ip")).toString());
    return device;
}

int CHostDeviceCommands::TakeDevice(DEVICE_INFO& device, CHostMainWindow& window)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int same = store->GetSameDeviceId(device);
    if (same <= 0)
        return window.AddHostDevice(device) == 0 ? device.ID : 0;
    // Already in the store (handed over before, or added by the operator): that device, with the
    // host's fields and its own id, group and settings.
    DEVICE_INFO* stored = store->GetDeviceInfo(same);
    if (!stored)
        return 0;
    DEVICE_INFO updated(*stored);
    stored->Release();
    std::memcpy(updated.DevName, device.DevName, sizeof(updated.DevName));
    std::memcpy(updated.Adress, device.Adress, sizeof(updated.Adress));
    std::memcpy(updated.UserName, device.UserName, sizeof(updated.UserName));
    std::memcpy(updated.PassWord, device.PassWord, sizeof(updated.PassWord));
    updated.Port = device.Port;
    updated.DevType = device.DevType;
    return window.UpdateDevice(updated) == 0 ? same : 0;
}

void CHostDeviceCommands::AddDevices(const QJsonObject& command, CHostMainWindow& window)
{
    const QJsonArray devices = command.value(QLatin1String("device")).toArray();
    toolFuction::DebugLog("VAD_AddDevice    %d", devices.size());
    QList<int> loggedIn;
    if (!devices.isEmpty()) {
        CDeviceBatch batch;
        for (const QJsonValue& element : devices) {
            if (!element.isObject())
                continue;   // nothing to build a device from
            DEVICE_INFO device = BuildDevice(element.toObject());
            if (const int id = TakeDevice(device, window)) {
                window.LoginDevice(id);
                loggedIn << id;
            }
        }
    }
    window.HandOverTaken(loggedIn);
}

void CHostDeviceCommands::ClearDevices(CHostMainWindow& window)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    CDeviceBatch batch;
    // The walk's position is the id last handed out, so deleting that device does not end it.
    for (DEVICE_INFO* shared = store->GetFirstDevice(); shared; shared = store->GetNextDevice()) {
        DEVICE_INFO copy(*shared);
        shared->Release();
        window.DelDevice(copy);
    }
}

void CHostDeviceCommands::Install()
{
    IPCServer::SetDeviceHandOver(&CHostDeviceCommands::AddDevices, &CHostDeviceCommands::ClearDevices);
}
