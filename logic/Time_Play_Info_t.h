#pragma once
// A playback or download by time of one device channel; copied byte for byte.

#include <cstdint>

class QWidget;

struct Time_Play_Info_t {
    uint32_t playId;
    uint32_t unused1;
    uint32_t dayStart;           // playback: midnight of the day; download: begin of the range
    uint32_t begin;
    uint32_t end;
    uint32_t unused2;
    uint32_t devId;
    uint32_t channel;
    uint32_t window;
    QWidget* wndWidget;
    uint64_t nativeWnd;
};
