/*
 * Passes calls on to one network library that is loaded at run time. The constructor loads the
 * module, attaches it to m_library, initialises it and hands over the P2P server settings; the
 * destructor uninitialises and frees it unless Detach has let go of it first. In between, each
 * export method makes one call through m_library, giving the export's name, the value to return
 * when it cannot be reached, and the caller's arguments. Some results also pass through Printed.
 * No lock is taken here, so callers that need calls one at a time must arrange that themselves.
 */
#include "logic/CNetSdkWrapper.h"

#include <cstdio>

#include "platform/Platform.h"

namespace {
// The calls that show their result on standard output.
template <typename Result> Result Printed(Result result)
{
    // The cast to int64_t lets bool, 32-bit and 64-bit results share one format, and the second
    // cast keeps the low 32 bits for %d. A handle of 4294967297 therefore prints as 1, while the
    // caller still gets the full value.
    std::printf("--------%d\n", int32_t(int64_t(result)));
    // Standard output is fully buffered when it goes to a pipe or file, so without the flush the
    // line could appear late or be lost in a crash.
    std::fflush(stdout);
    return result;
}
}   // namespace

CNetSdkWrapper::CNetSdkWrapper(int32_t vendorId, const QString& libraryPath, const QString& libraryFolder,
                               const P2PServer& p2p)
    : m_vendorId(vendorId)
    , m_folder(libraryFolder)
{
    void* module = platform::LoadLibrary(libraryPath.toStdString());
    if (!module)
        platform::OutputDebugString("...." + libraryPath.toStdString() + ": " + platform::LastLibraryError() + ".....");
    // A null module is attached as well, so the two calls below need no check of their own and
    // simply get their fallback values.
    m_library.Attach(module, libraryPath);
    // The result decides whether the destructor calls UnInitSDK. The vendor id is converted to
    // unsigned, so -1 would reach the library as 4294967295.
    m_initialised = InitSDK(uint32_t(vendorId));
    // Follows InitSDK whatever that returned, and its own result is dropped. The char pointers
    // belong to the byte arrays in p2p and hold only while these live unchanged; an empty array
    // gives an empty string, not null.
    InitP2PServerAddress(p2p.address.constData(), uint32_t(p2p.port), p2p.loginName.constData(),
                         p2p.loginPassword.constData(), uint32_t(p2p.kind));
}

CNetSdkWrapper::~CNetSdkWrapper()
{
    // UnInitSDK is itself an export of the module, so it has to run before FreeLibrary unloads the
    // code.
    if (m_initialised)
        UnInitSDK();
    if (void* module = m_library.Module())
        platform::FreeLibrary(module);
}

// Clears both things the destructor tests, so it neither uninitialises nor frees the library
// afterwards. Later calls on this object get their fallback values, as if nothing had been loaded.
void CNetSdkWrapper::Detach()
{
    m_library.Forget();
    m_initialised = false;
}

// decltype takes only the function's type from the header, so no import is needed at link time;
// the string is what finds the export, and the compiler does not check it. The result is only
// returned here: the constructor stores it in m_initialised.
bool CNetSdkWrapper::InitSDK(uint32_t vendorId) const
{
    return m_library.Call<decltype(&::Kvxn_InitSDK)>("Kvxn_InitSDK", false, vendorId);
}

// CallVoid takes no fallback, so a missing export goes by without a sign. m_initialised is left as
// it was.
void CNetSdkWrapper::UnInitSDK() const
{
    m_library.CallVoid<decltype(&::Kvxn_UnInitSDK)>("Kvxn_UnInitSDK");
}

// 0 comes back when the export cannot be reached, and in that case nothing has written to error or
// loginInfo, so the caller should set error beforehand if it means to read it.
int64_t CNetSdkWrapper::LoginDevice(const char* address, uint32_t port, const char* user, const char* password,
                                    void* loginInfo, int32_t* error, int32_t loginType) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_LoginDevice)>("Kvxn_LoginDevice", 0, address, port, user, password,
                                                                 loginInfo, error, loginType));
}

// The library's answer is dropped, so callers get no word on whether the logout worked.
void CNetSdkWrapper::Logout(int64_t loginHandle) const
{
    m_library.Call<decltype(&::Kvxn_Logout)>("Kvxn_Logout", false, loginHandle);
}

// dataCallback has a declared type, so the compiler checks its signature. Neither it nor user is
// kept here, and whatever user refers to must outlive the last callback.
int64_t CNetSdkWrapper::StartRealPlay(int64_t loginHandle, uint32_t channel, uint32_t stream, uint32_t streamOption,
                                      uint64_t reserved, KXSDK_DataCallback dataCallback, uint64_t user,
                                      int32_t* error) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_StartRealPlay)>(
        "Kvxn_StartRealPlay", 0, loginHandle, channel, stream, streamOption, reserved, dataCallback, user, error));
}

int64_t CNetSdkWrapper::StopRealPlay(int64_t streamHandle, uint64_t reserved, uint32_t reserved2) const
{
    return Printed(
        m_library.Call<decltype(&::Kvxn_StopRealPlay)>("Kvxn_StopRealPlay", 0, streamHandle, reserved, reserved2));
}

// receiveCallback is a plain void*, so a function with the wrong parameters or calling convention
// would still compile and go wrong only when the library calls it.
int64_t CNetSdkWrapper::StartTalk(int64_t loginHandle, void* talkParameters, void* receiveCallback, uint64_t user,
                                  uint32_t valueA, uint32_t valueB) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_StartTalk)>("Kvxn_StartTalk", 0, loginHandle, talkParameters,
                                                               receiveCallback, user, valueA, valueB));
}

int64_t CNetSdkWrapper::StopTalk(int64_t talkHandle, uint32_t valueA) const
{
    return m_library.Call<decltype(&::Kvxn_StopTalk)>("Kvxn_StopTalk", 0, talkHandle, valueA);
}

bool CNetSdkWrapper::SendTalkData(int64_t talkHandle, const void* data, uint32_t length) const
{
    return Printed(
        m_library.Call<decltype(&::Kvxn_SendTalkData)>("Kvxn_SendTalkData", false, talkHandle, data, length));
}

// No size goes along with condition or record, so both must have the layout that command calls
// for. A false result from an unreachable export leaves record as the caller filled it.
bool CNetSdkWrapper::GetDevConfig(int64_t loginHandle, uint32_t command, uint32_t channel, void* condition,
                                  void* record, uint32_t timeoutMs, uint32_t selector, uint8_t raw) const
{
    return m_library.Call<decltype(&::Kvxn_GetDevConfig)>("Kvxn_GetDevConfig", false, loginHandle, command, channel,
                                                          condition, record, timeoutMs, selector, raw);
}

// channel and selector are signed here but unsigned in GetDevConfig: -1 passes as -1 in this call
// and as 4294967295 in that one.
bool CNetSdkWrapper::SetDevConfig(int64_t loginHandle, uint32_t command, int32_t channel, void* record,
                                  int32_t selector, uint8_t raw) const
{
    return m_library.Call<decltype(&::Kvxn_SetDevConfig)>("Kvxn_SetDevConfig", false, loginHandle, command, channel,
                                                          record, selector, raw);
}

int64_t CNetSdkWrapper::MakeKeyFrame(int64_t loginHandle, uint32_t channel, uint32_t stream) const
{
    return m_library.Call<decltype(&::Kvxn_MakeKeyFrame)>("Kvxn_MakeKeyFrame", 0, loginHandle, channel, stream);
}

bool CNetSdkWrapper::SendPtzCtrl(int64_t loginHandle, uint32_t channel, uint32_t ptzCommand, void* ptzParam,
                                 uint64_t unused1, int32_t unused2, uint8_t unused3) const
{
    return m_library.Call<decltype(&::Kvxn_SendPtzCtrl)>("Kvxn_SendPtzCtrl", false, loginHandle, channel, ptzCommand,
                                                         ptzParam, unused1, unused2, unused3);
}

// The name in the string has to be spelt just as the library exports it. With any other spelling
// the lookup would fail, and each query would return 0 without reaching the library.
int32_t CNetSdkWrapper::QueryRecrodFile(void* queryCondition, KXSDK_SearchCallback resultCallback, uint64_t user) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_QueryRecrodFile)>("Kvxn_QueryRecrodFile", 0, queryCondition,
                                                                     resultCallback, user));
}

int64_t CNetSdkWrapper::PlaybackByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile,
                                             void* progressCallback, void* dataCallback, uint64_t user) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_PlaybackByRecordFile)>(
        "Kvxn_PlaybackByRecordFile", 0, loginHandle, channel, recordFile, progressCallback, dataCallback, user));
}

// localPath is passed as raw bytes with no conversion, so the caller must already have it in the
// encoding the library expects.
int64_t CNetSdkWrapper::DownLoadByRecordFile(int64_t loginHandle, uint32_t channel, void* recordFile,
                                             const char* localPath, void* callback, uint64_t user) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_DownLoadByRecordFile)>(
        "Kvxn_DownLoadByRecordFile", 0, loginHandle, channel, recordFile, localPath, callback, user));
}

int64_t CNetSdkWrapper::PlaybackByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                                       void* progressCallback, void* dataCallback, uint64_t user, uint32_t unused,
                                       uint32_t streamWord) const
{
    return Printed(m_library.Call<decltype(&::Kvxn_PlaybackByTime)>("Kvxn_PlaybackByTime", 0, loginHandle, channel,
                                                                    startTime, endTime, progressCallback, dataCallback,
                                                                    user, unused, streamWord));
}

// This and the next four playback and download controls return the library's bool without printing
// it.
bool CNetSdkWrapper::PlaybackControl(int64_t playbackHandle, uint32_t command, uint32_t value, uint64_t unused) const
{
    return m_library.Call<decltype(&::Kvxn_PlaybackControl)>("Kvxn_PlaybackControl", false, playbackHandle, command,
                                                             value, unused);
}

bool CNetSdkWrapper::PausePlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2, uint8_t pause) const
{
    return m_library.Call<decltype(&::Kvxn_PausePlayback)>("Kvxn_PausePlayback", false, playbackHandle, unused1,
                                                           unused2, pause);
}

bool CNetSdkWrapper::StopPlayback(int64_t playbackHandle, uint64_t unused1, uint32_t unused2) const
{
    return m_library.Call<decltype(&::Kvxn_StopPlayback)>("Kvxn_StopPlayback", false, playbackHandle, unused1, unused2);
}

bool CNetSdkWrapper::StopDownLoad(int64_t downloadHandle, uint64_t unused1, uint32_t unused2) const
{
    return m_library.Call<decltype(&::Kvxn_StopDownLoad)>("Kvxn_StopDownLoad", false, downloadHandle, unused1, unused2);
}

bool CNetSdkWrapper::SeekPlayBack(int64_t playbackHandle, uint32_t position, uint32_t time, uint64_t unused1,
                                  uint32_t unused2) const
{
    return m_library.Call<decltype(&::Kvxn_SeekPlayBack)>("Kvxn_SeekPlayBack", false, playbackHandle, position, time,
                                                          unused1, unused2);
}

// count is a pointer that the library can write through. On a false result from a missing export
// it keeps the caller's value, so it should not be taken as a number found.
bool CNetSdkWrapper::SearchDevice(void* devices, uint32_t* count, uint32_t timeoutMs) const
{
    return m_library.Call<decltype(&::Kvxn_SearchDevice)>("Kvxn_SearchDevice", false, devices, count, timeoutMs);
}

void CNetSdkWrapper::SetMessageCallback(uint32_t kind, void* callback, uint64_t user) const
{
    m_library.CallVoid<decltype(&::Kvxn_SetMessageCallback)>("Kvxn_SetMessageCallback", kind, callback, user);
}

void CNetSdkWrapper::SynDeviceTime(int64_t loginHandle) const
{
    m_library.Call<decltype(&::Kvxn_SynDeviceTime)>("Kvxn_SynDeviceTime", false, loginHandle);
}

bool CNetSdkWrapper::IoControl(int64_t loginHandle, uint32_t code, void* buffer, uint32_t length) const
{
    return m_library.Call<decltype(&::Kvxn_IoControl)>("Kvxn_IoControl", false, loginHandle, code, buffer, length);
}

// From here on the exports start with KVXN_ in capitals, not Kvxn_. Lookup by name is
// case-sensitive, so the two prefixes are not interchangeable.
bool CNetSdkWrapper::InitP2PServerAddress(const char* serverAddress, uint32_t port, const char* loginName,
                                          const char* loginPassword, uint32_t kind) const
{
    return m_library.Call<decltype(&::KVXN_InitP2PServerAddress)>("KVXN_InitP2PServerAddress", false, serverAddress,
                                                                  port, loginName, loginPassword, kind);
}

int64_t CNetSdkWrapper::MouseClick(int64_t loginHandle, void* mouseRecord) const
{
    return m_library.Call<decltype(&::KVXN_MouseClick)>("KVXN_MouseClick", 0, loginHandle, mouseRecord);
}

// Only the low byte of the export's result counts. A result of 1 gives true and 0 gives false, but
// 256 has a zero low byte and gives false too, so this differs from testing the whole number.
bool CNetSdkWrapper::Upgrade(int64_t loginHandle, const char* firmwarePath, uint32_t upgradeType,
                             void* progressCallback, uint64_t user) const
{
    return uint8_t(m_library.Call<decltype(&::KVXN_Upgrade)>("KVXN_Upgrade", 0, loginHandle, firmwarePath, upgradeType,
                                                             progressCallback, user))
        != 0;
}

int64_t CNetSdkWrapper::SetDevStatusChangeCallback(KXSDK_DevStateCallback callback, uint64_t user) const
{
    return Printed(m_library.Call<decltype(&::KVXN_SetDevStatusChangeCallback)>("KVXN_SetDevStatusChangeCallback", 0,
                                                                                callback, user));
}

// entries must point to at least count records, which the library may overwrite. CP2PStatePoller
// sends at most 1000 in one call and holds its own lock around it, as this method takes none.
int32_t CNetSdkWrapper::HS_GerDevState(void* entries, uint32_t count) const
{
    return Printed(m_library.Call<decltype(&::KVXN_HS_GerDevState)>("KVXN_HS_GerDevState", 0, entries, count));
}

bool CNetSdkWrapper::HS_GetConnectMode(const char* deviceId, uint32_t unused1, uint64_t unused2) const
{
    return m_library.Call<decltype(&::KVXN_HS_GetConnectMode)>("KVXN_HS_GetConnectMode", false, deviceId, unused1,
                                                               unused2);
}

int64_t CNetSdkWrapper::AddDevice(void* first, void* second) const
{
    return Printed(m_library.Call<decltype(&::KVXN_AddDevice)>("KVXN_AddDevice", 0, first, second));
}

int64_t CNetSdkWrapper::AudioEnableSend(int64_t streamHandle, uint8_t enable) const
{
    return m_library.Call<decltype(&::KVXN_AudioEnableSend)>("KVXN_AudioEnableSend", 0, streamHandle, enable);
}

// The fallback false is printed as 0 too, so the output alone does not tell an unreachable export
// from a refusal by the library.
bool CNetSdkWrapper::CheckUpgradeFromServer(int64_t loginHandle, void* information, uint32_t timeoutMs) const
{
    return Printed(m_library.Call<decltype(&::KVXN_CheckUpgradeFromServer)>("KVXN_CheckUpgradeFromServer", false,
                                                                            loginHandle, information, timeoutMs));
}

int64_t CNetSdkWrapper::DecDevice(void* device) const
{
    return Printed(m_library.Call<decltype(&::KVXN_DecDevice)>("KVXN_DecDevice", 0, device));
}

int64_t CNetSdkWrapper::DeviceEdit(void* first, void* second) const
{
    return Printed(m_library.Call<decltype(&::KVXN_DeviceEdit)>("KVXN_DeviceEdit", 0, first, second));
}

int64_t CNetSdkWrapper::DeviceShare(void* first, void* second, void* third, uint32_t value) const
{
    return Printed(m_library.Call<decltype(&::KVXN_DeviceShare)>("KVXN_DeviceShare", 0, first, second, third, value));
}

int64_t CNetSdkWrapper::DownLoadByTime(int64_t loginHandle, uint32_t channel, uint32_t startTime, uint32_t endTime,
                                       uint32_t recordType, const char* localPath, uint8_t flag, void* callback,
                                       uint64_t user, uint32_t value) const
{
    return Printed(m_library.Call<decltype(&::KVXN_DownLoadByTime)>("KVXN_DownLoadByTime", 0, loginHandle, channel,
                                                                    startTime, endTime, recordType, localPath, flag,
                                                                    callback, user, value));
}

int64_t CNetSdkWrapper::ForgetPwd(const char* account) const
{
    return Printed(m_library.Call<decltype(&::KVXN_ForgetPwd)>("KVXN_ForgetPwd", 0, account));
}

// Only the numeric result is printed; the account, code and new password do not appear in the
// output.
int64_t CNetSdkWrapper::ForgetPwdCheck(const char* account, const char* code, const char* newPassword) const
{
    return Printed(
        m_library.Call<decltype(&::KVXN_ForgetPwdCheck)>("KVXN_ForgetPwdCheck", 0, account, code, newPassword));
}

// No capacity is passed with buffer, so the caller has to size it for the longest list the library
// can write.
int64_t CNetSdkWrapper::GetAliDeviceList(void* buffer) const
{
    return Printed(m_library.Call<decltype(&::KVXN_GetAliDeviceList)>("KVXN_GetAliDeviceList", 0, buffer));
}

int64_t CNetSdkWrapper::GetDeviceList(void* buffer, uint32_t start, uint32_t count) const
{
    return Printed(m_library.Call<decltype(&::KVXN_GetDeviceList)>("KVXN_GetDeviceList", 0, buffer, start, count));
}

bool CNetSdkWrapper::GetKXDevList(const char* account, uint32_t pageIndex, uint32_t pageSize, void* devices,
                                  int32_t* count) const
{
    return m_library.Call<decltype(&::KVXN_GetKXDevList)>("KVXN_GetKXDevList", false, account, pageIndex, pageSize,
                                                          devices, count);
}

bool CNetSdkWrapper::Importend() const
{
    return m_library.Call<decltype(&::KVXN_Importend)>("KVXN_Importend", false);
}

int64_t CNetSdkWrapper::LoginAliUser(const char* account, const char* password, void* out) const
{
    return m_library.Call<decltype(&::KVXN_LoginAliUser)>("KVXN_LoginAliUser", 0, account, password, out);
}

bool CNetSdkWrapper::LoginKXUser(const char* user, const char* password) const
{
    return m_library.Call<decltype(&::KVXN_LoginKXUser)>("KVXN_LoginKXUser", false, user, password);
}

int64_t CNetSdkWrapper::LoginUser(const char* account, const char* password, void* out) const
{
    return m_library.Call<decltype(&::KVXN_LoginUser)>("KVXN_LoginUser", 0, account, password, out);
}

int64_t CNetSdkWrapper::Registered(const char* account) const
{
    return Printed(m_library.Call<decltype(&::KVXN_Registered)>("KVXN_Registered", 0, account));
}

int32_t CNetSdkWrapper::SetConfigOverNet(uint32_t kind, uint32_t value, void* netCommon, uint32_t length,
                                         uint32_t value2) const
{
    return Printed(m_library.Call<decltype(&::KVXN_SetConfigOverNet)>("KVXN_SetConfigOverNet", 0, kind, value,
                                                                      netCommon, length, value2));
}

// progressCallback and user have to stay valid after this returns if the library reports progress
// later; the wrapper holds no copy.
bool CNetSdkWrapper::StartUpgradeFromServer(int64_t loginHandle, void* information, void* progressCallback,
                                            uint64_t user) const
{
    return Printed(m_library.Call<decltype(&::KVXN_StartUpgradeFromServer)>(
        "KVXN_StartUpgradeFromServer", false, loginHandle, information, progressCallback, user));
}

int64_t CNetSdkWrapper::UserRegCheck(const char* account, const char* code, const char* password) const
{
    return Printed(m_library.Call<decltype(&::KVXN_UserRegCheck)>("KVXN_UserRegCheck", 0, account, code, password));
}
