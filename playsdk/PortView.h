#pragma once
// What a port's session needs of the port's settings for one picture: a copy taken under the port's lock.

#include <array>
#include <cstdint>

#include "ColourAdjust.h"
#include "PlaySdkModule.h"

namespace playsdk {

struct DisplayRegion {
    uint64_t window = 0;  // region 0: the main window
    PLAY_RECT rect{};     // part of the picture, all zero for the whole
    bool enabled = false;
};

struct PortView {
    std::array<DisplayRegion, PLAY_MAX_REGIONS> regions{};
    PLAY_RECT outline{};
    ColourAdjust colour;
    uint16_t volume = 0xFFFF;
    PLAY_DisplayCallBack display = nullptr;
    uint64_t displayUser = 0;
    PLAY_DrawCallBack draw = nullptr;
    uint64_t drawUser = 0;
    PLAY_FileEndCallBack fileEnd = nullptr;
    uint64_t fileEndUser = 0;
    PLAY_FileRefCallBack fileRef = nullptr;
    uint64_t fileRefUser = 0;
    PLAY_DecodePasswordCallBack decodePassword = nullptr;
    uint64_t decodePasswordUser = 0;
};

}  // namespace playsdk
