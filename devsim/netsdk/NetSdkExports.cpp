// The exported functions: thin bodies over CNetSdk, the links and the sessions.
// No exception leaves this file.

#include <sys/stat.h>

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "CDeviceLink.h"
#include "CDownloadSession.h"
#include "CLanSearch.h"
#include "CLiveStream.h"
#include "CNetSdk.h"
#include "CPlaybackSession.h"
#include "CTalkSession.h"
#include "CUpgradeSession.h"
#include "NetSdkModule.h"
#include "platform/Platform.h"
#include "wire/CByteReader.h"
#include "wire/CByteWriter.h"
#include "wire/CDeviceCommandTable.h"

namespace {

// Runs an export's body and turns an exception into the value that export uses for failure: 0 for
// handles and yes/no results, an error code where codes are returned. A C caller can't handle a
// C++ exception, so a body must do its work inside the lambda. Guard only logs; it leaves the
// thread's last error as the body left it.
template <typename F>
auto Guard(F body, decltype(body()) onException) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& error) {
        platform::OutputDebugString(std::string("NetSdkModule: ") + error.what());
    } catch (...) {
        platform::OutputDebugString("NetSdkModule: unknown failure");
    }
    return onException;
}

// The shared pointer keeps the link alive until the calling export is done with it, even if
// another thread logs out meanwhile. On an unknown handle only the last error is set here; the
// caller must test for null and pick its own return value, since some exports answer 0 and others
// the code.
std::shared_ptr<CDeviceLink> LinkOrFail(int64_t loginHandle) {
    auto link = CNetSdk::Instance().FindLink(loginHandle);
    if (!link) CNetSdk::SetLastError(NET_SDK_ERR_INVALID_HANDLE);
    return link;
}

template <typename T>
std::shared_ptr<T> SessionOrFail(int64_t handle) {
    // The cast checks the kind of session as well as the handle. A talk handle passed to a
    // playback function gives null here and is reported like a handle that doesn't exist.
    auto session = std::dynamic_pointer_cast<T>(CNetSdk::Instance().FindSession(handle));
    if (!session) CNetSdk::SetLastError(NET_SDK_ERR_INVALID_HANDLE);
    return session;
}

// A status of 0 means success for requests that carry no length.
int OkOrError(int status) {
    if (status == 0) return 1;
    CNetSdk::SetLastError(status);
    return status;
}

// A request whose answer is a record: copies it into the caller's buffer, at most `size` bytes.
// Returns the bytes copied (> 0) or an error code; `returned` gets the length the device answered,
// which tells the caller an answer shorter or longer than its record.
int ReadInto(const std::shared_ptr<CDeviceLink>& link, uint16_t type, const std::vector<uint8_t>& body,
             void* buffer, int size, int* returned, int timeoutMs) {
    std::vector<uint8_t> payload;
    int status = link->Request(type, body, timeoutMs, &payload);
    // Record requests count the other way round from plain ones: a positive status is success. A 0
    // means that no record came back and is reported as NET_SDK_ERR_NOT_SUPPORTED, because
    // returning 0 would leave the caller without a reason.
    if (status <= 0) {
        CNetSdk::SetLastError(status == 0 ? NET_SDK_ERR_NOT_SUPPORTED : status);
        return status == 0 ? NET_SDK_ERR_NOT_SUPPORTED : status;
    }
    size_t copy = payload.size();
    // For a 300-byte buffer and a 328-byte answer, 300 bytes are copied and `*returned` becomes
    // 328. The cut keeps the copy inside the caller's buffer, and the full length still shows that
    // something was left out.
    if (size > 0 && copy > static_cast<size_t>(size)) copy = static_cast<size_t>(size);
    if (buffer && copy) std::memcpy(buffer, payload.data(), copy);
    if (returned) *returned = static_cast<int>(payload.size());
    // An empty answer to a successful request copies nothing, but must not look like a failure to
    // callers that test for > 0, so it returns 1. `*returned` is 0 in that case and tells the two
    // apart.
    return copy > 0 ? static_cast<int>(copy) : 1;
}

// Fetches one fixed-size record and reduces the outcome to 1 or 0. The bytes are copied before the
// length is compared, so the buffer may hold part of an answer even when the result is 0; callers
// must not use it then.
int InfoRead(int64_t loginHandle, uint32_t what, int channel, void* buffer, int size, int timeoutMs) {
    auto link = LinkOrFail(loginHandle);
    if (!link || !buffer) return 0;
    wire::CByteWriter body;
    body.U32(what).I32(channel);
    // These records have one size: an answer of another length is not the record.
    int returned = 0;
    return ReadInto(link, wire::kInfoRead, body.Data(), buffer, size, &returned, timeoutMs) > 0 && returned == size
               ? 1
               : 0;
}

// For requests whose answer is only a status: the null payload pointer says that no data is
// wanted. An unknown login gives 0 and a refused request its error code, so callers must test for
// > 0, not for non-zero.
int SimpleRequest(int64_t loginHandle, uint16_t type, const std::vector<uint8_t>& body, int timeoutMs) {
    auto link = LinkOrFail(loginHandle);
    if (!link) return 0;
    return OkOrError(link->Request(type, body, timeoutMs, nullptr));
}

// Last step of each function that opens a session. Open hands back null and fills `error` on
// failure, which becomes the last error and handle 0. On success the session is added to CNetSdk
// before its handle goes out, so that the caller can use the handle at once.
template <typename T>
int64_t Register(const std::shared_ptr<T>& session, int error) {
    if (!session) {
        CNetSdk::SetLastError(error);
        return 0;
    }
    CNetSdk::Instance().AddSession(session);
    return session->Handle();
}

// Shared by the stream, playback, download and talk close functions. There is no cast as in
// SessionOrFail, so the kind of session is not checked. The local pointer keeps the session alive
// until its Close has returned, and that result is passed on.
int CloseSession(int64_t handle) {
    auto session = CNetSdk::Instance().TakeSession(handle);
    if (!session) {
        CNetSdk::SetLastError(NET_SDK_ERR_INVALID_HANDLE);
        return 0;
    }
    return session->Close();
}

// A length of 0 stands for the command's whole record of one channel (or of the device): its size comes
// from the command table. Without an entry, or for several channels of a per-channel command, it is
// unknown, and the call fails.
int WholeRecordSize(int devCommand, int channel) {
    const DeviceCommandInfo* info = CDeviceCommandTable::Find(devCommand);
    // For a per-channel command, channel 2 gives the size of one record, while -1 or -2 asks for
    // several channels and gives -1. Callers turn that -1 into NET_SDK_ERR_BAD_ARGUMENT with their
    // `size < 0` test. For a device-wide command the channel doesn't matter.
    if (!info || (info->perChannel && channel < 0)) return -1;
    return static_cast<int>(info->unitSize);
}

}  // namespace

extern "C" {

int Ordinal_1(NetSdkMessageCallback callback, void* user) {
    return Guard([&]() -> int { return CNetSdk::Instance().SetMessageCallback(callback, user); }, 0);
}

int Ordinal_2(void) {
    return Guard([&]() -> int {
        CNetSdk::Instance().Release();
        return 1;
    }, 0);
}

// Needs no body in Guard because it only reads a value. The functions here don't clear the last
// error after a success, so it should be read only after a call has reported failure, and on the
// same thread.
int Ordinal_3(void) { return CNetSdk::LastError(); }

int Ordinal_4(uint32_t connectTimeoutMs, uint32_t tries) {
    return Guard([&]() -> int { return CNetSdk::Instance().SetConnectSettings(connectTimeoutMs, tries); }, 0);
}

int Ordinal_7(NetSdkEventCallback callback, void* user) {
    return Guard([&]() -> int { return CNetSdk::Instance().SetEventCallback(callback, user); }, 0);
}

int64_t Ordinal_5(const char* address, uint16_t port, const char* user, const char* password,
                  NET_SDK_DEVICEINFO* deviceInfo, int /*reserved*/, int* error, uint32_t waitMs, int /*waitFlag*/,
                  int /*reserved2*/) {
    return Guard([&]() -> int64_t {
        if (!address || !user || !password) {
            // The error output is optional, so it is tested before use. The code goes both there
            // and into the last error, which lets a caller that passed no pointer still learn the
            // reason from Ordinal_3.
            if (error) *error = NET_SDK_ERR_BAD_ARGUMENT;
            CNetSdk::SetLastError(NET_SDK_ERR_BAD_ARGUMENT);
            return 0;
        }
        return CNetSdk::Instance().Login(address, port, user, password, deviceInfo, error, waitMs);
    }, int64_t{0});
}

int Ordinal_6(int64_t loginHandle) {
    return Guard([&]() -> int { return CNetSdk::Instance().Logout(loginHandle); }, 0);
}

int Ordinal_8(int64_t loginHandle) {
    return Guard([&]() -> int { return SimpleRequest(loginHandle, wire::kAlarmOpen, {}, 3000) > 0 ? 1 : 0; }, 0);
}

int Ordinal_9(int64_t loginHandle) {
    return Guard([&]() -> int {
        auto link = LinkOrFail(loginHandle);
        if (!link) return 0;
        // With the connection gone there is no alarm channel left to close, so this counts as
        // done. Asking the device would only end in a failed request.
        if (link->IsLost()) return 1;
        return link->Request(wire::kAlarmClose, {}, 2000, nullptr) == 0 ? 1 : 0;
    }, 0);
}

int Ordinal_62(const char* address) {
    // A null address is answered like one for which no pre-link was started, and so is an
    // exception. The caller sees a state in both cases, never a separate argument error.
    return Guard([&]() -> int { return address ? CNetSdk::Instance().PreLinkState(address) : NET_SDK_ERR_PRELINK_NONE; },
                 NET_SDK_ERR_PRELINK_NONE);
}

int Ordinal_63(const char* address) {
    return Guard([&]() -> int { return address ? CNetSdk::Instance().StartPreLink(address) : 0; }, 0);
}

int Ordinal_61(NetSdkDevStateCallback callback, void* user) {
    return Guard([&]() -> int { return CNetSdk::Instance().SetDevStateCallback(callback, user); }, 0);
}

int Ordinal_10(int64_t loginHandle, int devCommand, int channel, void* buffer, int size, int* returned,
               int timeoutMs) {
    return Guard([&]() -> int {
        auto link = LinkOrFail(loginHandle);
        if (!link) return NET_SDK_ERR_INVALID_HANDLE;
        // Must come before the checks and before the body is built: the looked-up size is also
        // what the device is asked for and what limits the copy. If the lookup fails, size is -1
        // and the next line refuses the call.
        if (size == 0) size = WholeRecordSize(devCommand, channel);
        if (!buffer || size < 0) return NET_SDK_ERR_BAD_ARGUMENT;
        wire::CByteWriter body;
        body.I32(devCommand).I32(channel).U32(static_cast<uint32_t>(size));
        return ReadInto(link, wire::kConfigRead, body.Data(), buffer, size, returned, timeoutMs);
    }, NET_SDK_ERR_BAD_ARGUMENT);
}

int Ordinal_11(int64_t loginHandle, int devCommand, int channel, const void* buffer, int size, int timeoutMs) {
    return Guard([&]() -> int {
        auto link = LinkOrFail(loginHandle);
        if (!link) return NET_SDK_ERR_INVALID_HANDLE;
        // The table is asked only when there is a buffer. A null buffer with size 0 stays a write
        // without data and is sent as such; a null buffer with any other size is refused below.
        if (size == 0 && buffer) size = WholeRecordSize(devCommand, channel);
        if (size < 0 || (size > 0 && !buffer)) return NET_SDK_ERR_BAD_ARGUMENT;
        wire::CByteWriter body;
        body.I32(devCommand).I32(channel).U32(static_cast<uint32_t>(size)).Bytes(buffer, static_cast<size_t>(size));
        int status = link->Request(wire::kConfigWrite, body.Data(), timeoutMs, nullptr);
        // NET_SDK_ERR_RESTART_NEEDED is negative and so also lands in the last error, although the
        // device has taken the settings. Callers must compare the returned code before treating a
        // value <= 0 as a failed write.
        if (status <= 0) CNetSdk::SetLastError(status);
        return status;
    }, NET_SDK_ERR_BAD_ARGUMENT);
}

int Ordinal_12(int /*devCommand*/, int /*channel*/, const void* record, int size, int timeoutMs, int /*reserved*/,
               int searchPort) {
    return Guard([&]() -> int {
        if (!record || size <= 0) return NET_SDK_ERR_BAD_ARGUMENT;
        // There is no login here, so the record goes out through the LAN search port instead of a
        // device link. The command and channel arguments play no part; the record and its length
        // alone make up the request.
        int status = CLanSearch::SetNetwork(searchPort, static_cast<const uint8_t*>(record),
                                            static_cast<size_t>(size), timeoutMs);
        if (status <= 0) CNetSdk::SetLastError(status);
        return status;
    }, NET_SDK_ERR_BAD_ARGUMENT);
}

int Ordinal_13(int64_t loginHandle, const void* /*condition*/, void* buffer, int size, int timeoutMs) {
    // The condition's layout is the caller's; the device answers its whole query list.
    return Guard([&]() -> int { return InfoRead(loginHandle, wire::kInfoQueryList, 0, buffer, size, timeoutMs); }, 0);
}

int Ordinal_36(int64_t loginHandle, int code, int timeoutMs) {
    return Guard([&]() -> int {
        wire::CByteWriter body;
        body.I32(code);
        return SimpleRequest(loginHandle, wire::kDeviceControl, body.Data(), timeoutMs) > 0 ? 1 : 0;
    }, 0);
}

int Ordinal_45(int64_t loginHandle, void* bitRates) {
    return Guard([&]() -> int {
        // The function has no size argument, so the caller must supply at least
        // NET_SDK_BIT_RATES_BYTES of room. The same holds for the device kind, channel status and
        // upgrade check functions with their own constants.
        return InfoRead(loginHandle, wire::kInfoBitRates, -1, bitRates, NET_SDK_BIT_RATES_BYTES, 3000);
    }, 0);
}

int Ordinal_57(int64_t loginHandle, void* deviceKind) {
    return Guard([&]() -> int {
        return InfoRead(loginHandle, wire::kInfoDeviceKind, -1, deviceKind, NET_SDK_DEVICE_KIND_BYTES, 3000);
    }, 0);
}

int Ordinal_59(int64_t loginHandle, int channel, void* status, int timeoutMs) {
    return Guard([&]() -> int {
        return InfoRead(loginHandle, wire::kInfoChannelStatus, channel, status, NET_SDK_CHANNEL_STATUS_BYTES,
                        timeoutMs);
    }, 0);
}

int NET_SDK_GetDevConfigV2(int64_t loginHandle, int devCommand, int channel, const void* condition,
                           int conditionSize, void* buffer, int bufferSize, int* returned, int timeoutMs) {
    return Guard([&]() -> int {
        auto link = LinkOrFail(loginHandle);
        if (!link) return NET_SDK_ERR_INVALID_HANDLE;
        if (!buffer || bufferSize < 0 || conditionSize < 0 || (conditionSize > 0 && !condition))
            return NET_SDK_ERR_BAD_ARGUMENT;
        wire::CByteWriter body;
        // Unlike the plain read, this request carries two lengths, and their order matters: first
        // that of the condition, then the room for the answer. The condition's bytes come last. A
        // null condition is allowed when its length is 0.
        body.I32(devCommand).I32(channel).U32(static_cast<uint32_t>(conditionSize))
            .U32(static_cast<uint32_t>(bufferSize)).Bytes(condition, static_cast<size_t>(conditionSize));
        return ReadInto(link, wire::kConfigReadV2, body.Data(), buffer, bufferSize, returned, timeoutMs);
    }, NET_SDK_ERR_BAD_ARGUMENT);
}

int64_t Ordinal_14(int64_t loginHandle, const NET_SDK_STREAM_REQUEST* request, int waitMs) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !request) return 0;
        int error = 0;
        // A wait of 0 or less means 5000 ms, so a caller can't ask for an endless or an immediate
        // time-out this way.
        auto stream = CLiveStream::Open(link, *request, waitMs > 0 ? waitMs : 5000, &error);
        return Register(stream, error);
    }, int64_t{0});
}

int Ordinal_15(int64_t streamHandle) {
    return Guard([&]() -> int { return CloseSession(streamHandle); }, 0);
}

int Ordinal_19(int64_t streamHandle, NetSdkDataCallback callback, void* user) {
    return Guard([&]() -> int {
        auto stream = SessionOrFail<CLiveStream>(streamHandle);
        return stream ? stream->SetCallback(callback, user) : 0;
    }, 0);
}

int Ordinal_20(int64_t streamHandle, NetSdkDataCallback callback, void* user) {
    return Guard([&]() -> int {
        auto stream = SessionOrFail<CLiveStream>(streamHandle);
        return stream ? stream->RemoveCallback(callback, user) : 0;
    }, 0);
}

int Ordinal_56(int64_t loginHandle, int channel, int streamClass) {
    return Guard([&]() -> int {
        wire::CByteWriter body;
        body.U32(static_cast<uint32_t>(channel)).U32(static_cast<uint32_t>(streamClass));
        return SimpleRequest(loginHandle, wire::kKeyFrame, body.Data(), 2000) > 0 ? 1 : 0;
    }, 0);
}

int Ordinal_67(int64_t streamHandle, uint8_t enable) {
    return Guard([&]() -> int {
        auto stream = SessionOrFail<CLiveStream>(streamHandle);
        return stream ? stream->EnableAudio(enable != 0) : 0;
    }, 0);
}

int Ordinal_21(int64_t loginHandle, const SDK_TIME_COND* condition, SDK_RECORD_FILE* buffer, int size, int* count,
               int timeoutMs) {
    return Guard([&]() -> int {
        auto link = LinkOrFail(loginHandle);
        if (!link) return NET_SDK_ERR_INVALID_HANDLE;
        if (!condition || size < 0 || (size > 0 && !buffer)) return NET_SDK_ERR_BAD_ARGUMENT;
        wire::CByteWriter body;
        // The condition is sent as it lies in memory, so the layout of SDK_TIME_COND is part of
        // the protocol. Changing a field or its padding changes what the device receives.
        body.Bytes(condition, sizeof(*condition));
        std::vector<uint8_t> payload;
        int status = link->Request(wire::kRecordSearch, body.Data(), timeoutMs, &payload);
        if (status != 0) {
            CNetSdk::SetLastError(status);
            // Success is > 0 for this function, so a positive device status must not be returned
            // as it is. Busy, 7, is returned as -7, while the last error keeps the 7.
            return status > 0 ? -status : status;
        }
        wire::CByteReader reader(payload.data(), payload.size());
        uint32_t files = 0;
        // The count is limited to one page before it is multiplied, which keeps the product small.
        // The rest must then fit exactly: 3 files of 184 bytes need 552 bytes. Anything else is
        // dropped whole before the caller's buffer is touched, and reported as if no answer had
        // come.
        if (!reader.U32(&files) || files > NET_SDK_RECORDS_PER_PAGE ||
            reader.Remaining() != files * sizeof(SDK_RECORD_FILE)) {
            platform::OutputDebugString("NetSdkModule: malformed search answer dropped");
            return NET_SDK_ERR_TIMEOUT;
        }
        // Only whole records are written: 500 bytes have room for 2. If the page has 3 files,
        // `*count` is still 3, so the caller must not read more entries than its buffer holds.
        // With size 0 the buffer may be null, and the call just counts.
        size_t room = static_cast<size_t>(size) / sizeof(SDK_RECORD_FILE);
        for (size_t i = 0; i < files && i < room; ++i) reader.Bytes(&buffer[i], sizeof(SDK_RECORD_FILE));
        if (count) *count = static_cast<int>(files);
        return 1;
    }, NET_SDK_ERR_BAD_ARGUMENT);
}

int64_t Ordinal_23(int64_t loginHandle, const SDK_RECORD_FILE* file, NetSdkProgressCallback progress,
                   NetSdkPlaybackDataCallback data, void* user) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !file) return 0;
        int error = 0;
        // The order is data callback, its user value, progress callback, its user value. This
        // export takes a single user value, so both callbacks get the same one; Ordinal_25 takes
        // one for each. Both exports list their parameters in a different order from each other,
        // so check it when editing.
        CPlaybackSession::Callbacks callbacks{data, user, progress, user};
        auto session = CPlaybackSession::Open(link, wire::kByFile, file, sizeof(*file), callbacks, &error);
        return Register(session, error);
    }, int64_t{0});
}

int64_t Ordinal_25(int64_t loginHandle, const SDK_TIME_COND* condition, NetSdkPlaybackDataCallback data,
                   void* dataUser, NetSdkProgressCallback progress, void* progressUser) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !condition) return 0;
        int error = 0;
        CPlaybackSession::Callbacks callbacks{data, dataUser, progress, progressUser};
        auto session = CPlaybackSession::Open(link, wire::kByTime, condition, sizeof(*condition), callbacks, &error);
        return Register(session, error);
    }, int64_t{0});
}

int Ordinal_26(int64_t playbackHandle) {
    return Guard([&]() -> int { return CloseSession(playbackHandle); }, 0);
}

int Ordinal_27(int64_t playbackHandle, int code, int value) {
    return Guard([&]() -> int {
        auto session = SessionOrFail<CPlaybackSession>(playbackHandle);
        return session ? session->Control(code, value) : 0;
    }, 0);
}

int64_t Ordinal_28(int64_t loginHandle, const SDK_RECORD_FILE* file, const char* localPath,
                   NetSdkProgressCallback progress, void* user) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !file || !localPath) return 0;
        int error = 0;
        // The file record tells the device what to send, and the local path where the session
        // stores it. NET_SDK_GetFileByTime_V4 takes the same route with wire::kByTime and a time
        // condition in place of the record.
        auto session = CDownloadSession::Open(link, wire::kByFile, file, sizeof(*file), localPath, progress, user,
                                              &error);
        return Register(session, error);
    }, int64_t{0});
}

int Ordinal_30(int64_t downloadHandle) {
    return Guard([&]() -> int { return CloseSession(downloadHandle); }, 0);
}

int64_t NET_SDK_GetFileByTime_V4(int64_t loginHandle, const SDK_TIME_COND* condition, const char* localPath,
                                 uint8_t /*flag*/, NetSdkProgressCallback progress, void* user, uint32_t /*last*/) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !condition || !localPath) return 0;
        int error = 0;
        auto session = CDownloadSession::Open(link, wire::kByTime, condition, sizeof(*condition), localPath,
                                              progress, user, &error);
        return Register(session, error);
    }, int64_t{0});
}

int Ordinal_42(int64_t loginHandle, int channel, int recordType) {
    return Guard([&]() -> int {
        wire::CByteWriter body;
        body.U32(1).I32(channel).I32(recordType);
        return SimpleRequest(loginHandle, wire::kRecordControl, body.Data(), 2000) > 0 ? 1 : 0;
    }, 0);
}

int Ordinal_43(int64_t loginHandle, int channel) {
    return Guard([&]() -> int {
        wire::CByteWriter body;
        // Start and stop share one request: the first word is 1 in Ordinal_42 and 0 here. The
        // record type has no meaning for a stop but is still sent, as 0, so that both bodies have
        // the same layout.
        body.U32(0).I32(channel).I32(0);
        return SimpleRequest(loginHandle, wire::kRecordControl, body.Data(), 2000) > 0 ? 1 : 0;
    }, 0);
}

int Ordinal_35(int64_t loginHandle, int channel, int code, int valueA, int valueB, int third, uint8_t switchFlag) {
    return Guard([&]() -> int {
        wire::CByteWriter body;
        // The switch flag is widened from one byte to 32 bits, which makes the body six words of
        // equal width. The values are passed on unchecked; judging them is left to the device.
        body.I32(channel).I32(code).I32(valueA).I32(valueB).I32(third).U32(switchFlag);
        return SimpleRequest(loginHandle, wire::kPtz, body.Data(), 3000) > 0 ? 1 : 0;
    }, 0);
}

int64_t Ordinal_38(int64_t loginHandle, NetSdkTalkCallback callback, void* user, uint32_t a, uint32_t b) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link) return 0;
        int error = 0;
        auto session = CTalkSession::Open(link, callback, user, a, b, &error);
        return Register(session, error);
    }, int64_t{0});
}

int Ordinal_39(int64_t talkHandle, const char* data, uint32_t length) {
    return Guard([&]() -> int {
        auto session = SessionOrFail<CTalkSession>(talkHandle);
        return session ? session->Send(data, length) : 0;
    }, 0);
}

int Ordinal_40(int64_t talkHandle, uint32_t /*a*/) {
    return Guard([&]() -> int { return CloseSession(talkHandle); }, 0);
}

int Ordinal_37(SDK_SEARCH_ANSWER* buffer, int size, int* bytes, int timeoutMs, const char* /*interfaceAddress*/,
               int searchPort) {
    return Guard([&]() -> int {
        if (!buffer || size < static_cast<int>(sizeof(SDK_SEARCH_ANSWER))) return 0;
        size_t room = static_cast<size_t>(size) / sizeof(SDK_SEARCH_ANSWER);
        auto answers = CLanSearch::Search(searchPort, timeoutMs, room);
        // This loop has no bound of its own against the buffer: it relies on Search returning at
        // most `room` answers. At 312 bytes each, a buffer of 1000 bytes has room for 3.
        for (size_t i = 0; i < answers.size(); ++i) buffer[i] = answers[i];
        // Also set when nothing answered, to 0. If the buffer is too small for even one answer,
        // the function returns earlier and leaves `*bytes` untouched.
        if (bytes) *bytes = static_cast<int>(answers.size() * sizeof(SDK_SEARCH_ANSWER));
        return answers.empty() ? 0 : 1;
    }, 0);
}

int64_t Ordinal_32(int64_t loginHandle, const char* path, uint32_t upgradeType, NetSdkUpgradeCallback progress,
                   void* user, int /*reserved*/) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        // The word `struct` is needed because `stat` is also the name of the function called
        // below.
        struct stat info {};
        // An empty file is no firmware image: refused before the device is asked.
        if (!link || !path || stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) {
            // One code covers all the refusals above, so an unknown login also ends up as a bad
            // argument here, replacing the code that LinkOrFail had set.
            CNetSdk::SetLastError(NET_SDK_ERR_BAD_ARGUMENT);
            return 0;
        }
        int error = 0;
        // Only the size of the file goes to the session, not its path. The login handle is passed
        // along with the link because the progress callback reports it next to the upgrade handle.
        auto session = CUpgradeSession::Open(link, loginHandle, upgradeType, static_cast<uint32_t>(info.st_size),
                                             progress, user, &error);
        return Register(session, error);
    }, int64_t{0});
}

int64_t Ordinal_65(int64_t loginHandle, void* info, NetSdkUpgradeCallback progress, void* user) {
    return Guard([&]() -> int64_t {
        auto link = LinkOrFail(loginHandle);
        if (!link || !info) return 0;
        int error = 0;
        // Same session as in Ordinal_32, but with no local file there is no size to announce, so
        // type and size are both 0. `info` must not be null, though its contents are not read
        // here.
        auto session = CUpgradeSession::Open(link, loginHandle, 0, 0, progress, user, &error);
        return Register(session, error);
    }, int64_t{0});
}

int Ordinal_66(int64_t loginHandle, void* info, int timeoutMs) {
    return Guard([&]() -> int {
        return InfoRead(loginHandle, wire::kInfoUpgradeCheck, -1, info, NET_SDK_UPGRADE_INFO_BYTES, timeoutMs);
    }, 0);
}

int NET_SDK_ClickMouse(int64_t loginHandle, const NET_SDK_MOUSE* mouse) {
    return Guard([&]() -> int {
        if (!mouse) return 0;
        wire::CByteWriter body;
        // The mouse record is sent byte for byte, so its layout in memory is what the device gets.
        // The null test above has to come first, as sizeof and the copy assume a real record.
        body.Bytes(mouse, sizeof(*mouse));
        return SimpleRequest(loginHandle, wire::kMouse, body.Data(), 2000) > 0 ? 1 : 0;
    }, 0);
}

}  // extern "C"
