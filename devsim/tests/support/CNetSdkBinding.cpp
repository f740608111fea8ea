/*
 * Fills the function pointers of CNetSdkBinding from the staged network library. Load opens the
 * library, then calls Bind once per function, by ordinal or by exported name. Bind leaves a
 * pointer null when the lookup fails and adds the ordinal or name to a shared string; Load goes on
 * to the end, so one run reports everything that is missing, and succeeds only if that string is
 * still empty.
 */
#include "CNetSdkBinding.h"

#include "CDevSimProcess.h"
#include "platform/Platform.h"

namespace {
// T is deduced from the field, so the cast takes its signature from the header; nothing at run
// time checks that the ordinal really belongs to that function.
template <typename T>
bool Bind(void* library, int ordinal, T* out, std::string* missing) {
    *out = reinterpret_cast<T>(platform::GetProcAddress(library, ordinal));
    if (!*out) *missing += " " + std::to_string(ordinal);
    return *out != nullptr;
}

template <typename T>
bool Bind(void* library, const char* name, T* out, std::string* missing) {
    *out = reinterpret_cast<T>(platform::GetProcAddress(library, name));
    if (!*out) *missing += std::string(" ") + name;
    return *out != nullptr;
}
}  // namespace

bool CNetSdkBinding::Load(std::string* error) {
    library = platform::LoadLibrary(CDevSimProcess::StageDir() + "/bin/SDK/libNetSdkModule.so");
    if (!library) {
        *error = platform::LastLibraryError();
        return false;
    }
    std::string missing;
    // Each number here must equal the one in the field's decltype(&Ordinal_N) type; the cast in
    // Bind would hide a mismatch until the function is called.
    Bind(library, 1, &setMessageCallback, &missing);
    Bind(library, 2, &release, &missing);
    Bind(library, 3, &lastError, &missing);
    Bind(library, 4, &connectSettings, &missing);
    Bind(library, 5, &login, &missing);
    Bind(library, 6, &logout, &missing);
    Bind(library, 7, &setEventCallback, &missing);
    Bind(library, 8, &openAlarm, &missing);
    Bind(library, 9, &closeAlarm, &missing);
    Bind(library, 10, &configRead, &missing);
    Bind(library, 11, &configWrite, &missing);
    Bind(library, 14, &streamOpen, &missing);
    Bind(library, 15, &streamClose, &missing);
    Bind(library, 19, &setDataCallback, &missing);
    Bind(library, 20, &removeDataCallback, &missing);
    Bind(library, 21, &searchRecords, &missing);
    Bind(library, 23, &playbackByFile, &missing);
    Bind(library, 25, &playbackByTime, &missing);
    Bind(library, 26, &playbackStop, &missing);
    Bind(library, 27, &playbackControl, &missing);
    Bind(library, 28, &downloadByFile, &missing);
    Bind(library, 30, &downloadStop, &missing);
    Bind(library, 35, &ptz, &missing);
    Bind(library, 36, &deviceControl, &missing);
    Bind(library, 37, &lanSearch, &missing);
    Bind(library, 38, &talkStart, &missing);
    Bind(library, 39, &talkSend, &missing);
    Bind(library, 40, &talkStop, &missing);
    Bind(library, 45, &bitRates, &missing);
    Bind(library, 57, &deviceKind, &missing);
    Bind(library, 56, &keyFrame, &missing);
    Bind(library, 67, &audioSwitch, &missing);
    Bind(library, 62, &preLinkState, &missing);
    Bind(library, 63, &preLinkStart, &missing);
    Bind(library, "NET_SDK_GetDevConfigV2", &configReadV2, &missing);
    Bind(library, "NET_SDK_GetFileByTime_V4", &downloadByTime, &missing);
    Bind(library, "NET_SDK_DanaLoginUser", &danaLogin, &missing);
    Bind(library, "NET_SDK_DanaGetDeviceList", &danaList, &missing);
    Bind(library, "NET_SDK_Registered", &registerAccount, &missing);
    Bind(library, "NET_SDK_UserRegCheck", &registerCheck, &missing);
    Bind(library, "NET_SDK_ForgetPwd", &forgetPassword, &missing);
    Bind(library, "NET_SDK_ForgetPwdCheck", &forgetPasswordCheck, &missing);
    Bind(library, "NET_SDK_AddDevice", &addCloudDevice, &missing);
    // Each entry starts with a space, so missing ordinals 14 and 15 give "missing: 14 15". The
    // library handle stays set in this case, while after a failed load it is null.
    if (!missing.empty()) *error = "missing:" + missing;
    return missing.empty();
}
