#pragma once
// The device wire protocol between libNetSdkModule and rurivi-devsim (see devsim/PROTOCOL.md).
// Every message: a 16-byte header, then the body. Little-endian.

#include <cstddef>
#include <cstdint>

namespace wire {

struct WireHeader {
    char magic[4];          // "KXDP"
    uint16_t type;          // MessageType; answers have kAnswerBit set
    uint16_t flags;         // 0
    uint32_t sequence;      // request number, echoed by the answer; stream/session id for pushed data
                            // (ids are chosen by the client in the open request, unique per connection)
    uint32_t bodyLength;    // bytes after the header
};
static_assert(sizeof(WireHeader) == 16, "wire header");
static_assert(offsetof(WireHeader, sequence) == 8, "wire sequence");
static_assert(offsetof(WireHeader, bodyLength) == 12, "wire body length");

constexpr char kMagic[4] = {'K', 'X', 'D', 'P'};
constexpr uint32_t kMaxBody = 16u * 1024u * 1024u;
constexpr uint16_t kAnswerBit = 0x8000;

// Search datagrams (UDP).
constexpr char kSearchMagic[4] = {'K', 'X', 'D', 'S'};
constexpr uint32_t kSearchRequest = 1;
constexpr uint32_t kSearchAnswer = 2;
constexpr uint32_t kSetNetRequest = 3;
constexpr uint32_t kSetNetAnswer = 4;

enum MessageType : uint16_t {
    kLogin = 1,           // user[32] password[32]            -> status, device information (408)
    kLogout = 2,          //                                  -> status
    kKeepAlive = 3,       //                                  -> status
    kAlarmOpen = 4,       //                                  -> status
    kAlarmClose = 5,      //                                  -> status
    kConfigRead = 10,     // i32 cmd, i32 ch, u32 size        -> status (> 0: length), record
    kConfigWrite = 11,    // i32 cmd, i32 ch, u32 size, data  -> status
    kConfigReadV2 = 12,   // i32 cmd, i32 ch, u32 condLen, u32 size, cond -> status, record
    kInfoRead = 13,       // u32 what, i32 ch                 -> status, record
    kDeviceControl = 14,  // i32 code                         -> status
    kStreamOpen = 20,     // u32 id, u32 ch, u32 kind, u32 link -> status
    kStreamClose = 21,    // u32 stream id                    -> status
    kKeyFrame = 22,       // u32 ch, u32 class                -> status
    kStreamAudio = 23,    // u32 stream id, u32 enable        -> status
    kFrame = 24,          // pushed, sequence = stream or playback id: one KXFR frame
    kRecordSearch = 30,   // SDK_TIME_COND (92)               -> status, u32 count, count x SDK_RECORD_FILE
    kPlaybackOpen = 31,   // u32 id, u32 mode, SDK_RECORD_FILE | SDK_TIME_COND -> status, u32 total
    kPlaybackControl = 32,// u32 id, i32 code, i32 value     -> status
    kPlaybackClose = 33,  // u32 id                           -> status
    kProgress = 34,       // pushed, sequence = id: u32 total, u32 current
    kDownloadOpen = 35,   // u32 id, u32 mode, SDK_RECORD_FILE | SDK_TIME_COND -> status, u32 total bytes
    kDownloadData = 36,   // pushed, sequence = id: file bytes
    kSessionEnd = 37,     // pushed, sequence = id: playback, download or upgrade finished
    kDownloadClose = 38,  // u32 id                           -> status
    kPtz = 40,            // i32 ch, code, a, b, third, u32 switch -> status
    kRecordControl = 41,  // u32 start, i32 ch, i32 type      -> status
    kMouse = 42,          // NET_SDK_MOUSE (12)               -> status
    kTalkOpen = 50,       // u32 id, u32 a, u32 b              -> status
    kTalkData = 51,       // both ways, sequence = talk id: one audio block
    kTalkClose = 52,      // u32 talk id                      -> status
    kUpgradeOpen = 60,    // u32 id, u32 type, u32 length      -> status
    kEvent = 61,          // pushed: NET_SDK_EVENT (12)
    // Cloud account service (its own TCP port, one request per connection).
    kCloudLogin = 70,     // u32 kind, account[64], password[64]          -> status (code), session[32]
    kCloudList = 71,      // u32 kind, session[32], u32 start, u32 count  -> status, u32 n, entries
    kCloudAction = 72,    // u32 action, session[32], text[128] x 3, u32 value -> status
};

// What kInfoRead asks for.
enum InfoKind : uint32_t {
    kInfoQueryList = 1,
    kInfoBitRates = 2,
    kInfoDeviceKind = 3,
    kInfoChannelStatus = 4,
    kInfoUpgradeCheck = 5,
};

// Playback and download modes.
enum SessionMode : uint32_t { kByFile = 1, kByTime = 2 };

constexpr uint32_t kTextField = 32;   // user and password fields of the login
constexpr uint32_t kCloudTextField = 64;
constexpr uint32_t kCloudActionText = 128;
constexpr uint32_t kCloudSessionField = 32;

enum CloudKind : uint32_t { kCloudDana = 1, kCloudAli = 2 };
enum CloudAction : uint32_t {
    kActionRegister = 1,
    kActionRegisterCheck = 2,
    kActionForgetPassword = 3,
    kActionForgetPasswordCheck = 4,
    kActionAddDevice = 5,
    kActionRemoveDevice = 6,
    kActionEditDevice = 7,
    kActionShareDevice = 8,
};

}  // namespace wire
