#pragma once
// One simulated recorder or camera: its listening socket on its loopback address, its client
// connections, records, recordings, PTZ state, alarms and injected faults.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CDeviceRecordStore.h"
#include "CPtzState.h"
#include "CRecordingCatalog.h"
#include "DeviceFaults.h"
#include "DeviceSpec.h"

class CDeviceConnection;
class CStreamPump;

class CSimDevice {
public:
    CSimDevice(const DeviceSpec& spec, CStreamPump& pump);
    ~CSimDevice();
    CSimDevice(const CSimDevice&) = delete;
    CSimDevice& operator=(const CSimDevice&) = delete;

    bool Start(std::string* error);
    void Stop();

    const DeviceSpec& Spec() const { return spec_; }
    uint16_t Port() const { return port_; }
    CDeviceRecordStore& Records() { return records_; }
    const CRecordingCatalog& Recordings() const { return recordings_; }
    CPtzState* Ptz(int channel);
    DeviceFaults& Faults() { return faults_; }
    CStreamPump& Pump() { return pump_; }

    // Sends the event to every connection that opened the alarm channel; the number reached.
    int RaiseAlarm(int channel, uint32_t code, uint32_t state);
    // Ends every client connection at once.
    void DropConnections();
    // Ends them after a short while, as a restarting device does (after answering).
    void RestartSoon();
    size_t ConnectionCount();
    uint64_t DroppedFrames();
    // Live streams open on all its connections, as the connections open and close them.
    int LiveStreams() const { return liveStreams_; }
    void CountLiveStreams(int change)
    {
        liveStreams_ += change;
        if (change > 0) liveStreamsOpened_ += change;
    }
    // Live streams opened since the device started.
    int LiveStreamsOpened() const { return liveStreamsOpened_; }
    // A live-stream open arrived; a device without live streams starts a new spread of opens.
    void NoteStreamOpen(int64_t nowMs);
    // Live-stream opens a connection has taken and not yet answered.
    void NoteOpensWaiting(int waiting);
    // The most opens waiting at once, ever; the milliseconds from the first to the last open of the spread.
    int MostOpensWaiting() const { return mostOpensWaiting_; }
    int64_t OpenSpreadMs() const { return lastOpenMs_ - firstOpenMs_; }

    // Firmware upgrades the device took, and the length of the last image.
    void CountUpgrade(uint32_t bytes) { ++upgrades_; lastFirmwareBytes_ = bytes; }
    int Upgrades() const { return upgrades_; }
    uint32_t LastFirmwareBytes() const { return lastFirmwareBytes_; }

    // Registration of the connections that opened the alarm channel.
    void SetAlarmListener(const std::shared_ptr<CDeviceConnection>& connection, bool listening);

    static constexpr size_t kMaxConnections = 1024;

private:
    void AcceptLoop();
    // Takes a new client, unless the device has as many as it serves.
    void Admit(int fd);
    void Reap();

    DeviceSpec spec_;
    CStreamPump& pump_;
    CDeviceRecordStore records_;
    CRecordingCatalog recordings_;
    std::vector<std::unique_ptr<CPtzState>> ptz_;
    DeviceFaults faults_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> liveStreams_{0};
    std::atomic<int> liveStreamsOpened_{0};
    std::atomic<int> mostOpensWaiting_{0};
    std::atomic<int64_t> firstOpenMs_{0};
    std::atomic<int64_t> lastOpenMs_{0};
    std::atomic<int> upgrades_{0};
    std::atomic<uint32_t> lastFirmwareBytes_{0};
    std::thread acceptor_;
    std::mutex restartMutex_;
    std::thread restarter_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<CDeviceConnection>> connections_;
    std::vector<std::weak_ptr<CDeviceConnection>> alarmListeners_;
};
