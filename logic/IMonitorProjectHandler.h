#pragma once
// What a tour runner asks of the page that shows the tour: which windows it must leave alone, what
// a window holds, and the opening and closing of video in a window.

#include <cstdint>

#include <QString>

class XMLChannel;

class IMonitorProjectHandler {
public:
    virtual ~IMonitorProjectHandler() = default;

    virtual bool IsWndBusy(int wnd) = 0;
    // Prepares the page for a task of `count` windows.
    virtual int ResetWnds(int count) = 0;
    // "device:channel" of what the window holds; empty when the window does not exist.
    virtual void GetWndChannelKey(QString& key, int wnd) = 0;
    virtual int OpenWndVideo(const XMLChannel* step, int wnd) = 0;
    virtual int CloseWndVideo(uint32_t deviceId, uint32_t channel, int wnd) = 0;
};
