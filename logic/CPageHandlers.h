#pragma once
// Where the main window's pump hands the messages of the page-side handles outside it: the live-view
// handle, the configuration bridge, the alarm processor, the playback page and the device
// configuration page's host register here when they are built. An empty entry drops the message.

#include <functional>

#include "app/Inner_Msg_t.h"

struct CPageHandlers {
    std::function<void(const Inner_Msg_t& request, const Inner_Msg_t& response)> monitorAck;
    std::function<void(const Inner_Msg_t& msg)> monitorNotify;
    std::function<void(const Inner_Msg_t& request, const Inner_Msg_t& response)> configureAck;
    std::function<void(const Inner_Msg_t& msg)> alarmPost;
    std::function<void(const Inner_Msg_t& request, const Inner_Msg_t& response)> playbackAck;
    std::function<void(const Inner_Msg_t& msg)> playbackNotify;
    std::function<void(int window, const QString& text)> playbackWndMessage;
    // Pass-through configuration: sequence number, command, reply buffer, result.
    std::function<void(uint32_t seq, int command, uint64_t buffer, int result)> remoteCfgGet;
    std::function<void(uint32_t seq, int command, uint64_t buffer, int result)> remoteCfgSet;
    // Closes a device's windows and logs it out (the live-view handle); empty: only the log-out.
    std::function<void(int devId, int64_t loginHandle, int vendor)> loginOutDevice;
    // Stops and deletes the handles at shutdown, in the order the main window calls them.
    std::function<void()> shutdown;

    static CPageHandlers& Get()
    {
        static CPageHandlers handlers;
        return handlers;
    }
};
