// A scripted stand-in of the device network library for error paths a real device cannot produce.

#include "kxsdk/tests/NetSdkDouble.h"

#include "devsim/netsdk/NetSdkModule.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// in a build that hides symbols.
#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// All that tests script and all that calls leave behind. The exported functions take the lock
// before touching it; the helpers below rely on their caller holding it.
struct State {
    std::mutex lock;
    // Scripted answers by ordinal. An ordinal without an entry uses the fallback its function
    // passes to ResultOf.
    std::map<int, int64_t> results;
    // Must stay 408 bytes long, since login and SetLogin copy that many without looking at the
    // size.
    std::vector<uint8_t> deviceInfo = std::vector<uint8_t>(408, 0);
    int loginError = 0;
    // Keyed by command and channel; channel -1000 serves the channels that have no record of their
    // own.
    std::map<std::pair<int, int>, std::vector<uint8_t>> records;
    std::map<int, int> readResults;
    std::map<int, int> writeResults;
    std::map<int, std::vector<uint8_t>> lastWrites;
    std::map<int, int> counts;
    std::vector<std::string> log;
    std::map<int64_t, std::pair<NetSdkDataCallback, void*>> dataCallbacks;
    NetSdkMessageCallback messageCallback = nullptr;
    void* messageUser = nullptr;
};

// A function-local static is built on first use, under the language's thread-safe initialisation,
// so an early call does not depend on the order of static constructors.
State& S()
{
    static State state;
    return state;
}

// The lock must already be held: std::mutex is not recursive, so taking it again here would
// deadlock. A scripted 0 counts as an answer and is not replaced by the fallback.
int64_t ResultOf(int ordinal, int64_t fallback)
{
    const auto found = S().results.find(ordinal);
    return found == S().results.end() ? fallback : found->second;
}

// Needs the lock held. The space is added only when there is text, so ordinal 1 logs "1" while a
// read logs something like "10 31 -1 4096 1000".
void Note(int ordinal, const std::string& text)
{
    S().counts[ordinal]++;
    S().log.push_back(std::to_string(ordinal) + (text.empty() ? "" : " " + text));
}

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer text is cut to 255 characters, since vsnprintf keeps room for the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Copies the scripted record into the buffer; the read's result.
int ServeRead(int key, int channel, void* buffer, int size, int fallback)
{
    auto& records = S().records;
    // A record for the exact channel wins; the one stored under -1000 is tried only when there is
    // none.
    auto found = records.find({key, channel});
    if (found == records.end())
        found = records.find({key, -1000});
    // Copies the shorter of buffer and record and leaves the rest of a larger buffer untouched.
    // This does not depend on the result, so a read scripted to fail can still deliver bytes.
    if (found != records.end() && buffer && size > 0)
        std::memcpy(buffer, found->second.data(), std::min<size_t>(size_t(size), found->second.size()));
    const auto result = S().readResults.find(key);
    return result == S().readResults.end() ? fallback : result->second;
}

}  // namespace

// Brings back the defaults, including a zeroed login record of full length, so nothing scripted or
// logged by one test reaches the next.
DOUBLE_EXPORT void NetSdkDouble_Reset()
{
    std::lock_guard<std::mutex> guard(S().lock);
    State& s = S();
    s.results.clear();
    s.deviceInfo.assign(408, 0);
    s.loginError = 0;
    s.records.clear();
    s.readResults.clear();
    s.writeResults.clear();
    s.lastWrites.clear();
    s.counts.clear();
    s.log.clear();
    s.dataCallbacks.clear();
    s.messageCallback = nullptr;
    s.messageUser = nullptr;
}

DOUBLE_EXPORT void NetSdkDouble_SetResult(int ordinal, int64_t result)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().results[ordinal] = result;
}

// The caller must supply 408 readable bytes; they are copied, so its buffer may go afterwards.
DOUBLE_EXPORT void NetSdkDouble_SetLogin(const void* deviceInfo408, int errorCode)
{
    std::lock_guard<std::mutex> guard(S().lock);
    std::memcpy(S().deviceInfo.data(), deviceInfo408, 408);
    S().loginError = errorCode;
}

// Stores a copy and replaces an earlier record for the same command and channel. Ordinals 13, 45,
// 57 and 59 look under their negated number, which keeps them apart from positive device commands.
DOUBLE_EXPORT void NetSdkDouble_SetRecord(int devCommand, int channel, const void* data, int size)
{
    std::lock_guard<std::mutex> guard(S().lock);
    const auto* bytes = static_cast<const uint8_t*>(data);
    S().records[{devCommand, channel}] = std::vector<uint8_t>(bytes, bytes + size);
}

DOUBLE_EXPORT void NetSdkDouble_SetReadResult(int devCommand, int result)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().readResults[devCommand] = result;
}

DOUBLE_EXPORT void NetSdkDouble_SetWriteResult(int devCommand, int result)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().writeResults[devCommand] = result;
}

// Returns the full length even if less was copied: after a write of 48 bytes, a size of 16 copies
// 16 and returns 48. A write without bytes also gives 0, just like no write at all.
DOUBLE_EXPORT int NetSdkDouble_LastWrite(int devCommand, void* out, int size)
{
    std::lock_guard<std::mutex> guard(S().lock);
    const auto found = S().lastWrites.find(devCommand);
    if (found == S().lastWrites.end())
        return 0;
    std::memcpy(out, found->second.data(), std::min<size_t>(size_t(size), found->second.size()));
    return int(found->second.size());
}

DOUBLE_EXPORT int NetSdkDouble_CallCount(int ordinal)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // operator[] adds a zero entry for an ordinal not called yet, so the answer is then 0.
    return S().counts[ordinal];
}

DOUBLE_EXPORT int NetSdkDouble_CallLog(char* out, int size)
{
    std::lock_guard<std::mutex> guard(S().lock);
    std::string text;
    for (const auto& line : S().log)
        text += line + "\n";
    // One byte is held back for the terminator. A null out only measures, so a caller can ask for
    // the length first and then pass a buffer of that length plus one.
    if (out && size > 0) {
        std::memset(out, 0, size_t(size));
        std::memcpy(out, text.data(), std::min<size_t>(text.size(), size_t(size) - 1));
    }
    return int(text.size());
}

DOUBLE_EXPORT bool NetSdkDouble_Deliver(int64_t stream, uint32_t type, const void* data, uint32_t length)
{
    // The callback is copied out under the lock and called after it is released. It may call an
    // ordinal itself, for example to stop the stream, and that would deadlock while the lock is
    // held.
    std::pair<NetSdkDataCallback, void*> target{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> guard(S().lock);
        const auto found = S().dataCallbacks.find(stream);
        if (found == S().dataCallbacks.end())
            return false;
        target = found->second;
    }
    // Value-initialised, so the callback sees zero in the fields that are not set here.
    NET_SDK_FRAME frame{};
    frame.type = type;
    frame.data = static_cast<const uint8_t*>(data);
    frame.length = length;
    target.first(stream, &frame, target.second);
    return true;
}

DOUBLE_EXPORT void NetSdkDouble_FireMessage(int64_t value1, int64_t value2, uint32_t value3)
{
    // Both values are read under one lock, so they belong together, and the call happens outside
    // it for the same reason as in Deliver.
    NetSdkMessageCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        callback = S().messageCallback;
        user = S().messageUser;
    }
    if (callback)
        callback(value1, value2, value3, user);
}

// ---- The ordinals ----

DOUBLE_EXPORT int Ordinal_1(NetSdkMessageCallback callback, void* user)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(1, "");
    const int result = int(ResultOf(1, 1));
    // Kept only on success, so a scripted failure leaves any earlier callback in place.
    if (result > 0) {
        S().messageCallback = callback;
        S().messageUser = user;
    }
    return result;
}

DOUBLE_EXPORT int Ordinal_2(void)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(2, "");
    // Clearing the callback alone is enough: FireMessage tests it before it uses the user pointer.
    S().messageCallback = nullptr;
    return 1;
}

DOUBLE_EXPORT int Ordinal_3(void)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(3, "");
    return int(ResultOf(3, -11307));
}

DOUBLE_EXPORT int Ordinal_4(uint32_t timeoutMs, uint32_t tries)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(4, Format("%u %u", timeoutMs, tries));
    return int(ResultOf(4, 1));
}

DOUBLE_EXPORT int Ordinal_7(NetSdkEventCallback, void*)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(7, "");
    return int(ResultOf(7, 1));
}

// Handle, device record and error word are answered independently of each other. A test can
// therefore script a handle of 0 with an error, and the record is still copied out.
DOUBLE_EXPORT int64_t Ordinal_5(const char* address, uint16_t port, const char* user, const char*,
                                NET_SDK_DEVICEINFO* deviceInfo, int, int* error, uint32_t waitMs, int waitFlag, int)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(5, Format("%s %u %s %u %d", address, port, user, waitMs, waitFlag));
    const int64_t handle = ResultOf(5, 0x5001);
    if (deviceInfo)
        std::memcpy(deviceInfo, S().deviceInfo.data(), 408);
    if (error)
        *error = S().loginError;
    return handle;
}

DOUBLE_EXPORT int Ordinal_6(int64_t login)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(6, Format("%lld", static_cast<long long>(login)));
    // Answers 1 regardless of SetResult, as ordinals 2 and 63 do; only the note shows that the
    // call took place.
    return 1;
}

DOUBLE_EXPORT int Ordinal_8(int64_t login)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(8, Format("%lld", static_cast<long long>(login)));
    return int(ResultOf(8, 1));
}

DOUBLE_EXPORT int Ordinal_9(int64_t login)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(9, Format("%lld", static_cast<long long>(login)));
    return int(ResultOf(9, 1));
}

DOUBLE_EXPORT int Ordinal_62(const char* address)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // A null address is logged as empty text, since a std::string cannot be built from a null
    // pointer.
    Note(62, address ? address : "");
    return int(ResultOf(62, 0));
}

DOUBLE_EXPORT int Ordinal_63(const char* address)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(63, address ? address : "");
    return 1;
}

DOUBLE_EXPORT int Ordinal_10(int64_t, int devCommand, int channel, void* buffer, int size, int* returned,
                             int timeoutMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(10, Format("%d %d %d %d", devCommand, channel, size, timeoutMs));
    const int result = ServeRead(devCommand, channel, buffer, size, 1);
    // On success this reports the size asked for, not the record's. A 16-byte record read into
    // 4096 bytes reports 4096, with the last 4080 bytes left as the caller had them.
    if (returned)
        *returned = result > 0 ? size : 0;
    return result;
}

DOUBLE_EXPORT int Ordinal_11(int64_t, int devCommand, int channel, const void* buffer, int size, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(11, Format("%d %d %d %d", devCommand, channel, size, timeoutMs));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Only the latest write of a command is kept, whatever its channel. A null buffer or a size of
    // 0 is stored as an empty record.
    S().lastWrites[devCommand] = bytes && size > 0 ? std::vector<uint8_t>(bytes, bytes + size)
                                                   : std::vector<uint8_t>();
    const auto found = S().writeResults.find(devCommand);
    return found == S().writeResults.end() ? 1 : found->second;
}

DOUBLE_EXPORT int Ordinal_13(int64_t, const void*, void* buffer, int size, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(13, Format("%d %d", size, timeoutMs));
    // Passing -1000 as the channel goes straight to the any-channel record, since this call has no
    // channel of its own.
    return ServeRead(-13, -1000, buffer, size, 1);
}

DOUBLE_EXPORT int Ordinal_36(int64_t, int code, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(36, Format("%d %d", code, timeoutMs));
    return int(ResultOf(36, 1));
}

DOUBLE_EXPORT int Ordinal_45(int64_t, void* record)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(45, "");
    // The call carries no size, so the record's fixed size bounds the copy and the caller's buffer
    // has to be at least that long.
    return ServeRead(-45, -1000, record, NET_SDK_BIT_RATES_BYTES, 1);
}

DOUBLE_EXPORT int Ordinal_57(int64_t, void* record)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(57, "");
    return ServeRead(-57, -1000, record, NET_SDK_DEVICE_KIND_BYTES, 1);
}

DOUBLE_EXPORT int Ordinal_59(int64_t, int channel, void* record, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(59, Format("%d %d", channel, timeoutMs));
    // Unlike ordinals 45 and 57 this read has a channel, so single channels can be given different
    // records.
    return ServeRead(-59, channel, record, NET_SDK_CHANNEL_STATUS_BYTES, 1);
}

DOUBLE_EXPORT int64_t Ordinal_14(int64_t, const NET_SDK_STREAM_REQUEST* request, int waitMs)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // The request is read without a null check, so callers must pass a valid one.
    Note(14, Format("%u %u %u %u %d", request->channel, request->streamKind, request->linkValue, request->reserved,
                    waitMs));
    return ResultOf(14, 0x1401);
}

DOUBLE_EXPORT int Ordinal_15(int64_t stream)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(15, Format("%lld", static_cast<long long>(stream)));
    return int(ResultOf(15, 1));
}

DOUBLE_EXPORT int Ordinal_19(int64_t stream, NetSdkDataCallback callback, void* user)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(19, Format("%lld", static_cast<long long>(stream)));
    const int result = int(ResultOf(19, 1));
    // One callback for each stream: registering again replaces the earlier one, and a scripted
    // failure registers nothing.
    if (result > 0)
        S().dataCallbacks[stream] = {callback, user};
    return result;
}

DOUBLE_EXPORT int Ordinal_20(int64_t stream, NetSdkDataCallback, void*)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(20, Format("%lld", static_cast<long long>(stream)));
    const int result = int(ResultOf(20, 1));
    // Removal goes by stream alone, whatever callback is passed. If the result is scripted as a
    // failure the entry stays, and Deliver still reaches it.
    if (result > 0)
        S().dataCallbacks.erase(stream);
    return result;
}

DOUBLE_EXPORT int Ordinal_35(int64_t, int channel, int code, int valueA, int valueB, int third, uint8_t switchFlag)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(35, Format("%d %d %d %d %d %u", channel, code, valueA, valueB, third, switchFlag));
    return int(ResultOf(35, 1));
}

DOUBLE_EXPORT int Ordinal_56(int64_t, int channel, int streamClass)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(56, Format("%d %d", channel, streamClass));
    return int(ResultOf(56, 1));
}

// The talk callback is not stored, so the double has no way to deliver talk data back.
DOUBLE_EXPORT int64_t Ordinal_38(int64_t, NetSdkTalkCallback, void*, uint32_t a, uint32_t b)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(38, Format("%u %u", a, b));
    return ResultOf(38, 0x3801);
}

DOUBLE_EXPORT int Ordinal_39(int64_t, const char*, uint32_t length)
{
    std::lock_guard<std::mutex> guard(S().lock);
    // Only the length is logged; the bytes themselves are dropped.
    Note(39, Format("%u", length));
    return int(ResultOf(39, 1));
}

DOUBLE_EXPORT int Ordinal_40(int64_t, uint32_t a)
{
    std::lock_guard<std::mutex> guard(S().lock);
    Note(40, Format("%u", a));
    return int(ResultOf(40, 1));
}
