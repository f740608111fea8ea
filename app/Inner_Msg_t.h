#pragma once
// The logic message: one fixed record copied whole between the pages and the logic modules.
// Zero-fill before use; every field a message does not use stays zero.

#include <cstddef>
#include <cstdint>

#include <QMetaType>

enum MsgKind_type : uint32_t {
    MsgKind_Request = 0,
    MsgKind_Response = 1,
    MsgKind_Notify = 2,
};

struct Inner_Msg_t {
    uint32_t msgId;
    uint32_t msgKind;      // MsgKind_type
    uint32_t seq;          // request number; a response carries its request's number
    int32_t result;
    int32_t param1;        // most often the channel
    int32_t param2;
    int32_t param3;
    int32_t param4;
    uint64_t addr1;        // pointer-sized values: widgets, buffers, callbacks
    uint64_t addr2;
    uint64_t addr3;
    uint64_t addr4;
    uint32_t devId;
    int32_t value1;
    int32_t value2;
    int32_t value3;
    int32_t value4;
    int32_t value5;
    uint64_t userPtr;
    char text1[256];       // zero-terminated UTF-8, or the raw bytes of a fixed record
    char text2[256];
    char text3[256];
    uint32_t contextId;
};

static_assert(sizeof(Inner_Msg_t) == 872, "Inner_Msg_t is 872 bytes");
static_assert(offsetof(Inner_Msg_t, msgId) == 0, "layout");
static_assert(offsetof(Inner_Msg_t, msgKind) == 4, "layout");
static_assert(offsetof(Inner_Msg_t, seq) == 8, "layout");
static_assert(offsetof(Inner_Msg_t, result) == 12, "layout");
static_assert(offsetof(Inner_Msg_t, param1) == 16, "layout");
static_assert(offsetof(Inner_Msg_t, param2) == 20, "layout");
static_assert(offsetof(Inner_Msg_t, param3) == 24, "layout");
static_assert(offsetof(Inner_Msg_t, param4) == 28, "layout");
static_assert(offsetof(Inner_Msg_t, addr1) == 32, "layout");
static_assert(offsetof(Inner_Msg_t, addr2) == 40, "layout");
static_assert(offsetof(Inner_Msg_t, addr3) == 48, "layout");
static_assert(offsetof(Inner_Msg_t, addr4) == 56, "layout");
static_assert(offsetof(Inner_Msg_t, devId) == 64, "layout");
static_assert(offsetof(Inner_Msg_t, value1) == 68, "layout");
static_assert(offsetof(Inner_Msg_t, value2) == 72, "layout");
static_assert(offsetof(Inner_Msg_t, value3) == 76, "layout");
static_assert(offsetof(Inner_Msg_t, value4) == 80, "layout");
static_assert(offsetof(Inner_Msg_t, value5) == 84, "layout");
static_assert(offsetof(Inner_Msg_t, userPtr) == 88, "layout");
static_assert(offsetof(Inner_Msg_t, text1) == 96, "layout");
static_assert(offsetof(Inner_Msg_t, text2) == 352, "layout");
static_assert(offsetof(Inner_Msg_t, text3) == 608, "layout");
static_assert(offsetof(Inner_Msg_t, contextId) == 864, "layout");

Q_DECLARE_METATYPE(Inner_Msg_t)
