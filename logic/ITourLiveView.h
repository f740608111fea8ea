#pragma once
// The live-view operations a tour drives (those of the live-view handle), called on the GUI thread.

#include <cstdint>

class ITourLiveView {
public:
    virtual ~ITourLiveView() = default;
    virtual void OpenVideo(uint32_t devId, uint32_t channel, uint32_t streamType, int32_t wndKey, uint32_t wndKind,
                           uint32_t autoSwitch) = 0;
    virtual void CloseVideo(int32_t wndKey, uint32_t wndKind) = 0;
    virtual void ChangeShowWnd(int32_t count) = 0;
};
