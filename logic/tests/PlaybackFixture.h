/*
 * Connects CPlaybackServices to test objects, so that module and sessions run without a device, a
 * real clock or a desktop viewer. Requests for vendor 0 go to the wrapper over the network double,
 * and netDouble opens the same library to read its log and drive its callbacks. Device lookups,
 * time and opened files are answered from members that a test can change or inspect. The static
 * builders supply matching records and play requests for the one known device. Locks and an atomic
 * clock guard the state shared with module threads.
 */
#pragma once
// The playback module and its sessions over the playback network double and the play double:
// a device record per test, an injected clock, and an owner that keeps everything the module sends.

#include <atomic>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DoubleLibrary.h"
#include "PageSide.h"
#include "PlayTree.h"
#include "WaitFor.h"
#include "logic/CDecodeSoftChannel.h"
#include "logic/CNetSdkWrapper.h"
#include "logic/CPlayBackMdl.h"
#include "logic/CPlaybackStore.h"
#include "logic/LogicMsgIds.h"
#include "store/DeviceInfo.h"

// Seconds since 1970 of a local date and time.
inline uint32_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // With -1 mktime decides by itself whether daylight saving applies; a fixed 0 would shift
    // summer times by an hour. The result depends on the time zone of the machine.
    parts.tm_isdst = -1;
    return uint32_t(mktime(&parts));
}

class PlaybackFixture {
public:
    static constexpr uint32_t kDevice = 12;
    static constexpr int64_t kLogin = 7001;

    PlaybackFixture()
        : net(0, PLAYBACK_NET_DOUBLE_LIB, "", CNetSdkWrapper::P2PServer{}),
          netDouble(PLAYBACK_NET_DOUBLE_LIB, "PlaybackDouble_Log", "PlaybackDouble_Reset")
    {
        netDouble.Reset();
        device.ID = int32_t(kDevice);
        device.LoginHandle = kLogin;
        device.DevFac = 0;
        device.RefCount = 1;
        // The callbacks capture this, so whatever uses the services must be gone before the
        // fixture is.
        services.netSdk = [this](int vendor) { return vendor == 0 ? &net : nullptr; };
        services.channel = [this](int index) { return Channel(index); };
        services.store = &store;
        services.findDevice = [this](uint32_t id) -> DEVICE_INFO* {
            if (id != kDevice || !deviceKnown)
                return nullptr;
            // Each successful lookup takes one more reference, on top of the 1 set above for the
            // fixture's own member.
            device.AddRef();
            return &device;
        };
        services.now = [this] { return now.load(); };
        services.openFile = [this](const std::string& path) {
            std::lock_guard<std::mutex> guard(openedLock);
            opened.push_back(path);
        };
        services.recordFormat = [] { return 2; };
    }

    // Creates the channel at the first request for an index and returns the same pointer after
    // that. The map keeps ownership, and the lock stops two threads from creating one index twice.
    CDecodeChannel* Channel(int index)
    {
        std::lock_guard<std::mutex> guard(channelLock);
        auto& slot = channels[index];
        if (!slot)
            slot = std::make_unique<CDecodeSoftChannel>(index, play.sdk.get());
        return slot.get();
    }

    std::vector<std::string> Calls() const { return netDouble.Lines(); }
    std::string LastCall() const
    {
        const auto lines = Calls();
        return lines.empty() ? "" : lines.back();
    }
    // Compares whole lines, so a call with the right name but other arguments does not count.
    bool HasCall(const std::string& line) const
    {
        for (const std::string& call : Calls())
            if (call == line)
                return true;
        return false;
    }

    // Fn must be the exact function pointer type of the named export, since the name alone carries
    // no signature.
    template <typename Fn>
    Fn Control(const char* name) const
    {
        return netDouble.Function<Fn>(name);
    }

    static RECORD_FILE_INFO File(uint32_t start, uint32_t end, int32_t size)
    {
        RECORD_FILE_INFO record{};
        record.devID = int32_t(kDevice);
        record.channelNo = 1;
        record.startTime = start;
        record.endTime = end;
        record.fileSize = size;
        // The [R] in the name is what CPlaybackHandle::GetRecordType reads as type 3; recordType
        // itself stays 0.
        std::strcpy(record.filePath, "ch01_[R]_0001.h264");
        return record;
    }
    static Series_Play_Info_t FilePlay(uint32_t playId, std::vector<RECORD_FILE_INFO> records)
    {
        Series_Play_Info_t info;
        info.playId = playId;
        info.devId = kDevice;
        info.channel = 1;
        info.window = 2;
        info.nativeWnd = 0;
        info.records = std::move(records);
        return info;
    }
    static Time_Play_Info_t TimePlay(uint32_t playId, uint32_t dayStart, uint32_t begin, uint32_t end)
    {
        Time_Play_Info_t info{};
        info.playId = playId;
        info.dayStart = dayStart;
        info.begin = begin;
        info.end = end;
        info.devId = kDevice;
        info.channel = 1;
        info.window = 3;
        // Appears in the network double's log in decimal, as 83886081.
        info.nativeWnd = 0x5000001;
        return info;
    }

    // The channels hold a raw pointer to play.sdk, so play is declared before them and destroyed
    // after them.
    PlayTree play;
    CNetSdkWrapper net;
    DoubleLibrary netDouble;
    DEVICE_INFO device;
    bool deviceKnown = true;
    CPlaybackStore store;
    CPlaybackServices services;
    std::atomic<uint32_t> now{1700000000};
    // Must be held to read opened as well, because the module may add to it from its own thread.
    std::mutex openedLock;
    std::vector<std::string> opened;
    std::mutex channelLock;
    std::map<int, std::unique_ptr<CDecodeChannel>> channels;
};

// Records the events a session reports.
class EventLog : public IPlaybackListener {
public:
    // Keeps event and value only; the session pointer is dropped, so the log stays valid after the
    // session is gone.
    void OnPlaybackEvent(int32_t event, CPlaybackSession*, uint32_t value) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.emplace_back(event, value);
    }
    // Returns a copy made under the lock, so a test can walk it while more events arrive.
    std::vector<std::pair<int32_t, uint32_t>> Events()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, uint32_t>> m_events;
};
