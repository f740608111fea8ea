// A scripted double of the play library: every call is written to a log as "name(args)" and answers what the
// test scripted for it (1 unless told otherwise). Built as libPlaySdkModule.so beside a copy of the wrapper.
#include "playsdk/PlaySdkModule.h"

#include "DoubleLogFormat.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// Guards the log, its copy, the scripted results and the position, since calls may arrive from
// several threads.
std::mutex g_lock;
std::string g_log;
// Owns the text handed out by PlayDouble_TakeLog, so the returned pointer outlives the emptied
// log.
std::string g_logCopy;
// Keyed by the name used in the log, such as "17" or "PLAY_SDK_GetH265". A name without an entry
// answers 1.
std::map<std::string, int64_t> g_results;
float g_position = 0.0f;

// Function and data pointers alike, through the one printer the tests share.
template <typename Function>
std::string Hex(Function function)
{
    // The leading :: selects the shared printer; without it this template would call itself
    // endlessly.
    return ::Hex(reinterpret_cast<const void*>(function));
}

// Shows at most the first eight bytes, with no mark for the rest, so callers log the length
// separately. Null gives "null", while a length of 0 gives "[]".
std::string Bytes(const void* data, uint32_t length)
{
    if (!data)
        return "null";
    std::string text = "[";
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < length && i < 8; ++i) {
        // Room for two digits and the terminating NUL.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text + "]";
}

// Null stays unquoted, so it cannot be confused with an empty path or with a path spelled "null".
std::string Text(const char* path)
{
    return path ? Quoted(path) : "null";
}

// Prints the contents and not the address, so a caller may pass on a converted copy of its
// rectangle.
std::string Rect(const PLAY_RECT* rect)
{
    if (!rect)
        return "null";
    std::ostringstream text;
    text << "{" << rect->left << "," << rect->top << "," << rect->right << "," << rect->bottom << "}";
    return text.str();
}

template <typename T>
std::string Arg(T value)
{
    std::ostringstream text;
    // Unary plus promotes a uint8_t to int; without it the stream would write a pause flag of 1 as
    // the character with code 1.
    text << +value;   // bytes as numbers
    return text.str();
}

// Being a non-template exact match, this is preferred over the template for floats. NaN is spelled
// out because a stream may print it with a sign; 0.75 prints as "0.75" and 0 as "0".
std::string Arg(float value)
{
    if (std::isnan(value))
        return "nan";
    std::ostringstream text;
    text << value;
    return text.str();
}

// Ends the recursion below, and also serves calls without arguments, which log as "15()". It must
// be declared first for the template to find it.
void Join(std::ostringstream&) {}

template <typename First, typename... Rest>
void Join(std::ostringstream& out, const First& first, const Rest&... rest)
{
    // The parts are already text at this point; a comma follows only while others remain, so none
    // trails before the closing bracket.
    out << first;
    if (sizeof...(rest) > 0)
        out << ",";
    Join(out, rest...);
}

// Logs the call and gives its scripted result.
template <typename... Args>
int64_t Call(const std::string& name, const Args&... args)
{
    // The entry is put together before the lock is taken, so the lock covers just the shared
    // state.
    std::ostringstream entry;
    entry << name << "(";
    Join(entry, args...);
    entry << ")";
    std::lock_guard<std::mutex> guard(g_lock);
    // Separates entries without a leading space, so a single call's log equals its entry exactly.
    if (!g_log.empty())
        g_log += " ";
    g_log += entry.str();
    // Looked up after logging, so a call scripted to fail still appears in the log.
    const auto scripted = g_results.find(name);
    return scripted == g_results.end() ? 1 : scripted->second;
}

// Narrows the 64-bit scripted value for exports that return int32_t. Those with unsigned results
// cast on their own, and call 95 keeps the full width.
int32_t Answer(int64_t result)
{
    return static_cast<int32_t>(result);
}

}  // namespace

extern "C" {

// Test control.
void PlayDouble_Reset()
{
    // Returns to the defaults: empty log, answer 1 for each call, position 0. g_logCopy is left
    // alone, so text taken earlier stays readable.
    std::lock_guard<std::mutex> guard(g_lock);
    g_log.clear();
    g_results.clear();
    g_position = 0.0f;
}

void PlayDouble_Script(const char* call, int64_t result)
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Stays in force for repeated calls until it is replaced or reset. The name is not checked, so
    // a misspelt one simply has no effect.
    g_results[call] = result;
}

void PlayDouble_ScriptPosition(float position)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_position = position;
}

// The calls since the last reset, separated by spaces; the log is then emptied.
const char* PlayDouble_TakeLog()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // Copy and clear happen under one lock, so a call from another thread lands either in this log
    // or in the next.
    g_logCopy = g_log;
    g_log.clear();
    // Valid until the next take, which overwrites the copy; a caller that needs the text longer
    // has to copy it.
    return g_logCopy.c_str();
}

// The numbered functions log under their number alone: opening "/f.h264" on port 3 gives
// 1(3,"/f.h264").
int32_t Ordinal_1(uint32_t port, const char* path) { return Answer(Call("1", Arg(port), Text(path))); }
int32_t Ordinal_2(uint32_t port) { return Answer(Call("2", Arg(port))); }
int32_t Ordinal_13(uint32_t port, PLAY_FileEndCallBack callback, uint64_t user)
{
    return Answer(Call("13", Arg(port), Hex(callback), Arg(user)));
}
int32_t Ordinal_52(uint32_t port, PLAY_FileRefCallBack callback, uint64_t user)
{
    return Answer(Call("52", Arg(port), Hex(callback), Arg(user)));
}

int32_t Ordinal_3(uint32_t port, uint64_t window) { return Answer(Call("3", Arg(port), Arg(window))); }
int32_t Ordinal_4(uint32_t port) { return Answer(Call("4", Arg(port))); }
int32_t Ordinal_5(uint32_t port, uint8_t pause) { return Answer(Call("5", Arg(port), Arg(pause))); }
int32_t Ordinal_6(uint32_t port) { return Answer(Call("6", Arg(port))); }
int32_t Ordinal_7(uint32_t port) { return Answer(Call("7", Arg(port))); }
int32_t Ordinal_8(uint32_t port) { return Answer(Call("8", Arg(port))); }
int32_t Ordinal_9(uint32_t port) { return Answer(Call("9", Arg(port))); }
int32_t Ordinal_10(uint32_t port, float position) { return Answer(Call("10", Arg(port), Arg(position))); }
float Ordinal_11(uint32_t port)
{
    // The integer result is dropped, because the answer is the scripted position. Call has
    // released g_lock by the time it is taken below; holding it across the call would deadlock, as
    // std::mutex is not recursive.
    Call("11", Arg(port));
    std::lock_guard<std::mutex> guard(g_lock);
    return g_position;
}
int32_t Ordinal_36(uint32_t port) { return Answer(Call("36", Arg(port))); }
int32_t Ordinal_100(uint32_t port, uint64_t window) { return Answer(Call("100", Arg(port), Arg(window))); }

// The 16-bit parameter matches what the volume test expects: a value of 65535 at most can arrive
// here.
int32_t Ordinal_14(uint32_t port, uint16_t volume) { return Answer(Call("14", Arg(port), Arg(volume))); }
// Returns all 32 bits as scripted, which lets a test see whether the wrapper masks the value
// itself.
uint32_t Ordinal_44(uint32_t port) { return static_cast<uint32_t>(Call("44", Arg(port))); }
int32_t Ordinal_15(void) { return Answer(Call("15")); }
int32_t Ordinal_16(uint32_t port) { return Answer(Call("16", Arg(port))); }
int32_t Ordinal_41(uint32_t port) { return Answer(Call("41", Arg(port))); }

int32_t Ordinal_17(uint32_t port, const void* header, uint32_t headerLength, uint32_t bufferSize)
{
    // Logs the header's bytes as well as its length, so a wrong pointer shows even when the length
    // is right.
    return Answer(Call("17", Arg(port), Bytes(header, headerLength), Arg(headerLength), Arg(bufferSize)));
}
int32_t Ordinal_18(uint32_t port, const void* data, uint32_t length)
{
    return Answer(Call("18", Arg(port), Bytes(data, length), Arg(length)));
}
int32_t Ordinal_19(uint32_t port) { return Answer(Call("19", Arg(port))); }
int32_t Ordinal_26(uint32_t port, PLAY_DisplayCallBack callback, uint64_t user)
{
    return Answer(Call("26", Arg(port), Hex(callback), Arg(user)));
}
int32_t Ordinal_33(uint32_t port, uint32_t mode) { return Answer(Call("33", Arg(port), Arg(mode))); }
int32_t Ordinal_50(uint32_t port, uint32_t frames) { return Answer(Call("50", Arg(port), Arg(frames))); }

int32_t Ordinal_38(uint32_t port, int32_t* width, int32_t* height)
{
    // Outputs are filled before the answer is looked up, so they are written even when the call is
    // scripted to give 0.
    if (width) *width = 704;
    if (height) *height = 576;
    return Answer(Call("38", Arg(port)));
}
uint32_t Ordinal_46(uint32_t port) { return static_cast<uint32_t>(Call("46", Arg(port))); }
int32_t Ordinal_47(uint32_t port) { return Answer(Call("47", Arg(port))); }
int32_t Ordinal_70(uint32_t port, uint32_t bufferKind) { return Answer(Call("70", Arg(port), Arg(bufferKind))); }
uint32_t Ordinal_71(uint32_t port, uint32_t bufferKind)
{
    return static_cast<uint32_t>(Call("71", Arg(port), Arg(bufferKind)));
}
int32_t Ordinal_77(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                   int32_t hue)
{
    return Answer(Call("77", Arg(port), Arg(region), Arg(brightness), Arg(contrast), Arg(saturation), Arg(hue)));
}
int32_t Ordinal_78(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                   int32_t* hue)
{
    // Each pointer is tested separately, so a caller may leave out some of the outputs. The four
    // fixed values differ so that they can be told apart.
    if (brightness) *brightness = 11;
    if (contrast) *contrast = 22;
    if (saturation) *saturation = 33;
    if (hue) *hue = 44;
    return Answer(Call("78", Arg(port), Arg(region)));
}
int32_t Ordinal_82(uint32_t port, const char* path, uint32_t pictureType)
{
    return Answer(Call("82", Arg(port), Text(path), Arg(pictureType)));
}

int32_t Ordinal_83(uint32_t port, const char* path, uint32_t recordType)
{
    return Answer(Call("83", Arg(port), Text(path), Arg(recordType)));
}
int32_t Ordinal_84(uint32_t port) { return Answer(Call("84", Arg(port))); }
int32_t Ordinal_88(PLAY_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                   uint32_t samplesPerBlock, uint64_t user)
{
    // Recording belongs to no port, so the entry starts with the callback.
    return Answer(Call("88", Hex(callback), Arg(bitsPerSample), Arg(samplesPerSecond), Arg(samplesPerBlock),
                       Arg(user)));
}
int32_t Ordinal_89(void) { return Answer(Call("89")); }

int32_t Ordinal_56(void* unused) { return Answer(Call("56", Hex(unused))); }
int32_t Ordinal_61(uint32_t port, uint32_t region, const PLAY_RECT* rect, uint64_t window, int32_t enable)
{
    return Answer(Call("61", Arg(port), Arg(region), Rect(rect), Arg(window), Arg(enable)));
}
int32_t Ordinal_67(uint32_t port, PLAY_DrawCallBack callback, uint64_t user)
{
    return Answer(Call("67", Arg(port), Hex(callback), Arg(user)));
}
// Passes the scripted value on in full, so a test can place bits above the low 32 and check that
// the wrapper drops them.
uint64_t Ordinal_95(uint32_t port) { return static_cast<uint64_t>(Call("95", Arg(port))); }

int32_t PLAY_SDK_SetPEARule(uint32_t port, uint8_t enable, const void* block1, uint32_t size1, const void* block2,
                            int32_t size2, const void* block3, int32_t size3)
{
    // Blocks are logged as addresses, not contents: the wrapper is expected to pass the caller's
    // own pointers on, each followed by its size.
    return Answer(Call("PLAY_SDK_SetPEARule", Arg(port), Arg(enable), Hex(block1), Arg(size1), Hex(block2),
                       Arg(size2), Hex(block3), Arg(size3)));
}
int32_t PLAY_SDK_SetAnalysiLine(uint32_t port, uint8_t enable, uint32_t value1, uint32_t value2, const void* block1,
                                int32_t size1, const void* block2, int32_t size2)
{
    return Answer(Call("PLAY_SDK_SetAnalysiLine", Arg(port), Arg(enable), Arg(value1), Arg(value2), Hex(block1),
                       Arg(size1), Hex(block2), Arg(size2)));
}
int32_t PLAY_SDK_SetHum(uint32_t port, uint8_t flag, const void* record, uint32_t length)
{
    return Answer(Call("PLAY_SDK_SetHum", Arg(port), Arg(flag), Hex(record), Arg(length)));
}
// Takes no port, so the entry holds the value alone, as in PLAY_SDK_NOPlay(9).
int32_t PLAY_SDK_NOPlay(uint32_t value) { return Answer(Call("PLAY_SDK_NOPlay", Arg(value))); }
int32_t PLAY_SDK_GetH265(uint32_t port) { return Answer(Call("PLAY_SDK_GetH265", Arg(port))); }
int32_t PLAY_SDK_RectangleRegion(uint32_t port, const PLAY_RECT* rect)
{
    return Answer(Call("PLAY_SDK_RectangleRegion", Arg(port), Rect(rect)));
}
int32_t PLAY_SDK_SetDecodePasswordCallBack(uint32_t port, PLAY_DecodePasswordCallBack callback, uint64_t user)
{
    return Answer(Call("PLAY_SDK_SetDecodePasswordCallBack", Arg(port), Hex(callback), Arg(user)));
}
int32_t PLAY_SDK_SetDecodeKey(uint32_t port, const char* password, uint32_t length)
{
    // Logged as counted bytes and not as a C string, so a NUL inside the password stays visible:
    // "ab\0c" with length 4 gives [61620063].
    return Answer(Call("PLAY_SDK_SetDecodeKey", Arg(port), Bytes(password, length), Arg(length)));
}

}  // extern "C"
