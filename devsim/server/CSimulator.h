#pragma once
// The simulated device world: the devices of the device file, the stream pump, the LAN search
// responder, the alarm schedules, the account services and the P2P servers.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceSpec.h"

class CSimDevice;
class CStreamPump;
class CLanSearchResponder;
class CAccountService;
class CSimP2PPortServer;
class CSimDeviceStateServer;
class CSimCloudServer;

class CSimulator {
public:
    explicit CSimulator(const SimulatorSpec& spec);
    ~CSimulator();
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // Encodes the clips, opens every socket. False with `error` when something cannot listen.
    bool Start(std::string* error);
    void Stop();

    bool AddDevice(const DeviceSpec& spec, std::string* error);
    bool RemoveDevice(const std::string& name);
    std::shared_ptr<CSimDevice> Find(const std::string& name);
    std::vector<std::shared_ptr<CSimDevice>> Devices();

    uint16_t SearchPort() const { return searchPort_; }
    CAccountService* Accounts() { return accounts_.get(); }
    uint16_t AccountPort() const;
    uint16_t P2PPort() const;
    uint16_t StatePort() const;
    uint16_t CloudPort() const;
    // Ports the P2P port server has open now (0 without one).
    size_t OpenP2PPorts() const;

    // Ends Wait (the control socket's "quit").
    void RequestQuit();
    void Wait();

private:
    void PrepareClips(const std::vector<DeviceSpec>& devices);
    bool StartServers(std::string* error);
    void PublishIdentities();
    void AlarmLoop();

    SimulatorSpec spec_;
    std::unique_ptr<CStreamPump> pump_;
    std::unique_ptr<CLanSearchResponder> search_;
    std::unique_ptr<CAccountService> accounts_;
    std::unique_ptr<CSimP2PPortServer> p2p_;
    std::unique_ptr<CSimDeviceStateServer> state_;
    std::unique_ptr<CSimCloudServer> cloud_;
    uint16_t searchPort_ = 0;
    uint16_t accountPort_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<CSimDevice>> devices_;
    std::mutex quitMutex_;
    std::condition_variable quitWake_;
    bool quit_ = false;
    std::atomic<bool> stopAlarms_{false};
    std::thread alarmThread_;
};
