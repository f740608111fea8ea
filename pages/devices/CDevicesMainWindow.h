#pragma once
// What the device pages use of the main window, reached through the links it publishes when it is
// built: its device operations, its send operation, the live-view handle's login and logout, the
// remote configuration and the operation log. Every call does nothing while no main window exists.

#include <QString>

struct DEVICE_INFO;
struct Inner_Msg_t;
struct LOGININFO;
struct VG_CONFIG_NET_COMMON;
class QObject;

class CDevicesMainWindow {
public:
    // The main window as the sender of its device signals; null before it exists.
    static QObject* Window();

    // 0 after the store took the device (its new id written into `device.ID`), -1 when refused.
    static int AddDevice(DEVICE_INFO& device);
    static int UpdateDevice(DEVICE_INFO& device);
    static void DelDevice(DEVICE_INFO& device);

    static void SendLogicMsg(Inner_Msg_t& msg);
    // A zero-filled notification `msgId` with `text1` and `text2` (UTF-8, cut to their fields).
    static void SendNotify(unsigned msgId, const QString& text1, const QString& text2 = QString(),
                           const QString& text3 = QString());
    // Notification 279: a search of the local network by the vendor's library (17: every vendor).
    static void SendLanSearch(int vendor);
    // Request 275: new network settings for a found device, sent without a login; the answer comes
    // back as the main window's sig_ChangeOverNetDevInfoResult.
    static void SetConfigOverNet(const VG_CONFIG_NET_COMMON& settings, const LOGININFO& login);
    static void LoginDevice(int devId);
    static void LogoutDevice(int devId);
    static void NotifyAddDevice(int devId);
    static void OpenRemoteConfig(DEVICE_INFO* device);
    // Operation-log message 5 with the current time.
    static void PostOperationLog(const QString& text);
};
