#pragma once
// The queue element of the logic modules: a logic message and the modules it goes between.

#include <cstddef>
#include <cstdint>

#include "app/Inner_Msg_t.h"

// Sender and receiver of an envelope.
enum ModuleId_type : uint32_t {
    ModuleId_Router = 0,
    ModuleId_RealPlay = 1,
    ModuleId_Talk = 2,
    ModuleId_Playback = 3,
    ModuleId_Configure = 4,
    ModuleId_Page = 6,
    ModuleId_Login = 7,
};

struct Inner_Envelope_t {
    Inner_Msg_t msg;
    uint32_t senderId;     // ModuleId_type
    uint32_t receiverId;   // ModuleId_type
};

static_assert(sizeof(Inner_Envelope_t) == 880, "Inner_Envelope_t is 880 bytes");
static_assert(offsetof(Inner_Envelope_t, msg) == 0, "layout");
static_assert(offsetof(Inner_Envelope_t, senderId) == 872, "layout");
static_assert(offsetof(Inner_Envelope_t, receiverId) == 876, "layout");
