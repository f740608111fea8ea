/*
 * Logs a client in to a device through the network library and out again. Login takes the mode
 * from loginType, lets Prepare adjust address, port and wait times in an Attempt, calls the
 * library, fills the client's record and then sets up the alarm channel, the derived password and
 * the clock. For the P2P modes it also saves an entry in the P2P list of CSDKKXConnect under the
 * address the client gave. Logout finds that entry by login handle, which is how it knows whether
 * a tunnel port has to be released.
 */
#include "kxsdk/CDeviceLogin.h"

#include "kxsdk/CConfigIo.h"
#include "kxsdk/CP2PTspApi.h"
#include "kxsdk/CSDKKXConnect.h"
#include "kxsdk/DevicePassword.h"
#include "kxsdk/DeviceRecords.h"
#include "kxsdk/KxLog.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace kxsdk {

namespace {

constexpr int kModePreLinked = 1;
constexpr int kModePortServer = 3;
constexpr int kPreLinkNone = -10000;
constexpr size_t kAddressLimit = 63;
// A device count of 255 is not taken as a number of channels or alarms; FillLoginInfo then leaves
// the client's field as it was.
constexpr int kUnknownCount = 255;

// These modes keep an entry in the P2P list. Mode 1 prepares a link as well but saves nothing, so
// it is not among them.
bool IsP2PMode(int mode)
{
    return mode == kModePortServer || mode == 5 || mode == 6;
}

// Login masks the mode to 0 to 15, so the last test means 9 to 15. Modes 7 and 8 are in neither
// group: they log in with the address as given and never count as public.
bool IsDirectMode(int mode)
{
    return mode == 0 || mode == 2 || mode == 4 || mode >= 9;
}

// Port-server failure codes as login errors; 0 when the code has no mapping.
int32_t MapPortServerCode(int code)
{
    switch (code) {
    case 63006: return -10005;
    case 63101: return -11302;
    case 63102: return -11301;
    case 63112: return -11307;
    default: return 0;
    }
}

// Clearing first and copying one byte less than the field keeps the id terminated even when it has
// to be cut.
void CopyId(P2PInfoRecord& entry, const std::string& id)
{
    std::memset(entry.deviceId, 0, sizeof entry.deviceId);
    std::memcpy(entry.deviceId, id.data(), std::min(id.size(), sizeof entry.deviceId - 1));
}

// Month and day have a fixed width, so for four-digit years comparing the texts compares the
// dates: 2024, 3, 5 gives "20240305".
std::string BuildDate(const NET_SDK_DEVICEINFO& info)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d", info.buildYear, info.buildMonth, info.buildDay);
    return text;
}

}  // namespace

bool CDeviceLogin::IsPublicAddress(const char* address)
{
    in_addr parsed{};
    // A host name or a missing address does not parse and therefore counts as public.
    if (!address || inet_pton(AF_INET, address, &parsed) != 1)
        return true;
    const uint32_t value = ntohl(parsed.s_addr);
    const bool private10 = (value >> 24) == 10;
    const bool private172 = (value >> 20) == ((172u << 4) | 1u);
    const bool private192 = (value >> 16) == ((192u << 8) | 168u);
    return !(private10 || private172 || private192);
}

int32_t CDeviceLogin::ClientDeviceType(int32_t deviceType, const char* modelText)
{
    // The model text wins over the type number; a type without a case below is reported as 1, the
    // same as type 0.
    if (modelText && std::strstr(modelText, "VQ"))
        return 3;
    switch (deviceType) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 2;
    case 3: return 5;
    case 7: return 9;
    case 8: return 10;
    default: return 1;
    }
}

int64_t CDeviceLogin::Login(const char* address, uint32_t port, const char* user, const char* password,
                            void* loginInfo, int32_t* error, int32_t loginType)
{
    Attempt attempt;
    // Only the low four bits select the mode: a loginType of 19 (0x13) is mode 3.
    attempt.mode = loginType & 0x0F;
    KxLog("---- nlogintype %d", attempt.mode);
    if (!address || !user || !password)
        return 0;
    if (std::strlen(address) > kAddressLimit) {
        KxLog("---- address too long ----");   // cutting it could reach another device
        return 0;
    }
    attempt.address = address;
    attempt.port = uint16_t(port);
    if (!Prepare(attempt, error))
        return 0;

    NET_SDK_DEVICEINFO info;
    std::memset(&info, 0, sizeof info);
    int code = 0;
    // The attempt's address and port may by now be the local end of a tunnel, while `address` is
    // still the device id under which the entry is saved.
    const int64_t handle = m_api.login(attempt.address.c_str(), attempt.port, user, password, &info, 0, &code,
                                       attempt.waitMs, attempt.waitFlag, 0);
    KxLog("lDevLoginID ---- %lld", static_cast<long long>(handle));
    KxLog("--- nError %d", code);
    if (handle == 0) {
        if (IsP2PMode(attempt.mode))
            ForgetFailedEntry(attempt, address);
        if (error)
            *error = code;
        return 0;
    }
    // A login that reports no channels at all is treated as failed. The handle is already open, so
    // it has to be logged out before the tunnel is given up.
    if (info.analogChannels == 0 && info.digitalChannels == 0) {
        KxLog("get devinfo error-------------\n");
        m_api.logout(handle);
        if (IsP2PMode(attempt.mode))
            ForgetFailedEntry(attempt, address);
        return 0;
    }
    auto* out = static_cast<LoginInfoRecord*>(loginInfo);
    if (out)
        FillLoginInfo(info, code, out);
    m_api.openAlarmChannel(handle);
    // Neither this step nor the clock reports back: the login stands even when the device refuses
    // them.
    WriteDerivedPassword(handle, attempt, info, password);
    SetDeviceClock(handle);
    if (out) {
        out->clientDeviceType = ClientDeviceType(info.deviceType, info.modelText);
        // Replaces the value FillLoginInfo stored, so this has to run after it.
        if (out->clientDeviceType == 4)
            out->value12 = info.digitalChannels;
        out->value36 = 0;
    }
    if (IsP2PMode(attempt.mode)) {
        // The handle stored here is what Logout searches for.
        attempt.entry.loginHandle = handle;
        CopyId(attempt.entry, address);
        m_connect.P2PInfo().Save(address, attempt.entry);
    }
    return handle;
}

// Sets up the attempt for its mode; false ends the login before the network library's login is
// called.
bool CDeviceLogin::Prepare(Attempt& attempt, int32_t* error)
{
    if (attempt.mode == kModePreLinked)
        return PreparePreLinked(attempt);
    if (attempt.mode == kModePortServer)
        return PreparePortServer(attempt, error);
    if (attempt.mode == 5 || attempt.mode == 6) {
        m_connect.P2PInfo().Find(attempt.address, &attempt.entry);
        attempt.entry.loginMode = uint32_t(attempt.mode);
        attempt.entry.loginHandle = 0;   // a handle left from a lost connection is stale
        return true;
    }
    if (IsDirectMode(attempt.mode))
        attempt.publicAddress = IsPublicAddress(attempt.address.c_str());
    return true;
}

bool CDeviceLogin::PreparePreLinked(Attempt& attempt)
{
    // The first call for an address only starts the link and fails; the client has to log in again
    // later. Once the state is 0 or more, the login goes ahead with a wait of 20000 ms.
    const int state = m_api.preLinkState(attempt.address.c_str());
    if (state == kPreLinkNone) {
        m_api.startPreLink(attempt.address.c_str());
        return false;
    }
    if (state < 0)
        return false;
    attempt.waitMs = 20000;
    return true;
}

bool CDeviceLogin::PreparePortServer(Attempt& attempt, int32_t* error)
{
    m_connect.StartP2PLogThread();
    m_connect.P2PInfo().Find(attempt.address, &attempt.entry);
    attempt.entry.loginMode = kModePortServer;
    // A device whose tunnel a login still holds is answered with that login, and this login fails:
    // a second tunnel saved under the same id would stay open after the first login's logout.
    uint32_t localPort = 0;
    const int64_t result = m_connect.GetHSP2PIPPort(attempt.address.c_str(), &localPort, &attempt.entry);
    // A negative answer (a bad handle or argument) opened no port either.
    if (result != 0) {
        KxLog("GetHSP2PIPPort %s--%u--handle:%lld\n", attempt.address.c_str(), localPort,
              static_cast<long long>(result));
        // The result can also be the handle of a login that holds the tunnel, so it is mapped only
        // if it fits an int. Otherwise the cast could cut a large handle down to one of the mapped
        // codes.
        const int32_t mapped = result > 0 && result < 0x7FFFFFFF ? MapPortServerCode(int(result)) : 0;
        if (mapped != 0 && error)
            *error = mapped;
        return false;
    }
    // Blocks the calling thread for five seconds before the new local port is used.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    // From here on the login goes to the tunnel's local end, not to the device id.
    attempt.address = "127.0.0.1";
    attempt.port = uint16_t(localPort);
    attempt.waitMs = 10000;
    attempt.waitFlag = 1;
    return true;
}

void CDeviceLogin::ForgetFailedEntry(Attempt& attempt, const std::string& key)
{
    P2PInfoRecord& entry = attempt.entry;
    // The port must be released before localPort is cleared below, since the entry holds its
    // number. The entry is then saved with state -1 rather than removed.
    if (attempt.mode == kModePortServer && entry.localPort != 0)
        CP2PTspApi::Get().delPort(m_connect.PortServerHandle(), entry.localPort);
    entry.state = -1;
    entry.localPort = 0;
    entry.loginHandle = 0;
    CopyId(entry, key);
    m_connect.P2PInfo().Save(key, entry);
}

void CDeviceLogin::FillLoginInfo(const NET_SDK_DEVICEINFO& info, int loginCode, LoginInfoRecord* out)
{
    // With 4 analog and 8 digital channels the total is 12. An analog count of 255 leaves both
    // channel fields alone, even if the digital count is known.
    if (info.analogChannels != kUnknownCount) {
        out->totalChannels = info.analogChannels + info.digitalChannels;
        out->digitalChannels = info.digitalChannels;
    }
    if (info.alarmInputs != kUnknownCount)
        out->alarmInputs = info.alarmInputs;
    if (info.alarmOutputs != kUnknownCount)
        out->alarmOutputs = info.alarmOutputs;
    out->value12 = info.value316;
    out->value20 = info.value304;
    // Holds -1 only until Login sets the real type, after the device setup steps.
    out->clientDeviceType = -1;
    if (loginCode == 1)
        out->loginCodeFlag = 1;
    out->value36 = 0;
    out->value40 = info.vendorId;
    out->value44 = info.value404;
    char text[32];
    std::snprintf(text, sizeof text, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", info.buildYear, info.buildMonth,
                  info.buildDay, info.buildHour, info.buildMinute, info.buildSecond);
    std::memset(out->buildTime, 0, sizeof out->buildTime);
    std::memcpy(out->buildTime, text, std::min(std::strlen(text), sizeof out->buildTime - 1));
}

void CDeviceLogin::WriteDerivedPassword(int64_t handle, const Attempt& attempt, const NET_SDK_DEVICEINFO& info,
                                        const char* password)
{
    uint8_t command212[32] = {};
    // A device that does not answer command 212 with exactly 32 bytes gets no derived password.
    if (CConfigIo(m_api, handle).Read(212, -1, command212, sizeof command212, 1000) < 1)
        return;
    // The write is meant for logins through the port server or to a public address, on devices
    // built after the given day: "20240321" itself is left out, "20240322" passes.
    if (!(attempt.mode == kModePortServer || attempt.publicAddress) || BuildDate(info) <= "20240321")
        return;
    DevicePasswordInput input;
    std::memset(&input, 0, sizeof input);
    std::memcpy(input.versionText, info.versionText, sizeof input.versionText);
    std::memcpy(input.command212, command212, sizeof input.command212);
    std::memcpy(input.deviceText, info.deviceText224, sizeof input.deviceText);
    // The input was zeroed, so a short password is padded with zeros; a longer one is cut at the
    // field's size.
    std::memcpy(input.password, password, strnlen(password, sizeof input.password));
    uint8_t record[kDerivedPasswordRecordSize] = {};
    char derived[64] = {};
    DeriveDevicePassword(input, derived, sizeof derived);
    std::memcpy(record + kDerivedPasswordOffset, derived, strnlen(derived, sizeof derived - 1));
    KxLog("!!!PasswordNew ");
    m_api.setConfig(handle, 211, 0, record, sizeof record, 1000);
    // A plain memset of buffers that are not read again may be optimised away; explicit_bzero is
    // not.
    explicit_bzero(&input, sizeof input);
    explicit_bzero(derived, sizeof derived);
    explicit_bzero(record, sizeof record);
}

void CDeviceLogin::SetDeviceClock(int64_t handle)
{
    DeviceTimeRecord clock;
    std::memset(&clock, 0, sizeof clock);
    // The record is read first so that fields not set below go back with the device's own values;
    // if the read fails, the clock is left alone.
    if (CConfigIo(m_api, handle).Read(18, -1, &clock, sizeof clock, 1000) <= 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3. The time
    // is the host's local time.
    clock.year = local.tm_year + 1900;
    clock.month = local.tm_mon + 1;
    clock.day = local.tm_mday;
    clock.hour = local.tm_hour;
    clock.minute = local.tm_min;
    clock.second = local.tm_sec;
    m_api.setConfig(handle, 45, -1, &clock, sizeof clock, 2000);
}

bool CDeviceLogin::Logout(int64_t loginHandle)
{
    // The return value of Logout tells only whether the alarm channel closed; the logout itself
    // happens either way.
    const int closeResult = m_api.closeAlarmChannel(loginHandle);
    const bool closed = closeResult > 0;
    if (!closed)
        KxLog("sdk_closeAlarmChan----%d", closeResult);
    // Comes before the tunnel port is released, because a port-server login runs through that
    // port.
    m_api.logout(loginHandle);
    P2PInfoRecord entry;
    // Logins without a saved entry, such as the direct ones, are finished here.
    if (m_connect.P2PInfo().FindByHandle(loginHandle, &entry) != 0)
        return closed;
    if (entry.loginMode == kModePortServer) {
        KxLog("DisconnectDevice ------------- Login_HSP2P----");
        if (entry.localPort != 0)
            CP2PTspApi::Get().delPort(m_connect.PortServerHandle(), entry.localPort);
    } else {
        KxLog("DisconnectDevice ------------- Login_TUTKP2P----");
    }
    // Every mode forgets the handle, so that it cannot outlive the logout.
    entry.localPort = 0;
    entry.loginHandle = 0;
    // Login stored the client's address as deviceId, so saving under it updates the same entry.
    m_connect.P2PInfo().Save(std::string(entry.deviceId, strnlen(entry.deviceId, sizeof entry.deviceId)), entry);
    return closed;
}

}  // namespace kxsdk
