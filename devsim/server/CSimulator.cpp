/*
 * Builds the simulated world in order: clips, devices, search responder, account, P2P and cloud
 * servers, then the alarm thread. The devices live in a map guarded by mutex_; callers get shared
 * pointers, so a device removed meanwhile stays valid for whoever still holds it. Adding or
 * removing a device passes a fresh identity list to the optional servers that exist. Stop takes
 * things down from the alarm thread to the pump, and the destructor calls it, which also cleans up
 * after a Start that failed halfway.
 */
#include "CSimulator.h"

#include <chrono>
#include <ctime>

#include "CAccountService.h"
#include "CClipLibrary.h"
#include "CLanSearchResponder.h"
#include "CSimCloudServer.h"
#include "CSimDevice.h"
#include "CSimDeviceStateServer.h"
#include "CSimP2PPortServer.h"
#include "CStreamPump.h"
#include "platform/Platform.h"

CSimulator::CSimulator(const SimulatorSpec& spec) : spec_(spec), pump_(std::make_unique<CStreamPump>()) {}

CSimulator::~CSimulator() { Stop(); }

// Collects two specs per channel, one for each value of the flag, and prepares them in a single
// call: two devices of four channels give 16 specs.
void CSimulator::PrepareClips(const std::vector<DeviceSpec>& devices) {
    std::vector<ClipSpec> specs;
    for (const auto& device : devices) {
        for (const auto& c : device.channels) {
            specs.push_back(CClipLibrary::SpecOf(c, false));
            specs.push_back(CClipLibrary::SpecOf(c, true));
        }
    }
    CClipLibrary::Instance().Prepare(specs);
}

bool CSimulator::Start(std::string* error) {
    PrepareClips(spec_.devices);
    // AddDevice publishes identities each time, but no server exists yet, so these calls reach
    // nobody; StartServers publishes the whole list at its end.
    for (const auto& device : spec_.devices)
        if (!AddDevice(device, error)) return false;
    // The responder gets a function, not a list, so it can ask for the devices as they are at that
    // moment, including ones added later.
    search_ = std::make_unique<CLanSearchResponder>([this] { return Devices(); });
    if (!search_->Start(spec_.searchPort, &searchPort_)) {
        *error = "cannot bind the search port " + std::to_string(spec_.searchPort);
        return false;
    }
    if (!StartServers(error)) return false;
    alarmThread_ = std::thread([this] { AlarmLoop(); });
    return true;
}

bool CSimulator::StartServers(std::string* error) {
    accounts_ = std::make_unique<CAccountService>(spec_.accounts);
    if (!accounts_->Start(spec_.accountPort, &accountPort_)) {
        *error = "cannot listen on the account port " + std::to_string(spec_.accountPort);
        return false;
    }
    if (spec_.p2pEnabled) {
        state_ = std::make_unique<CSimDeviceStateServer>();
        p2p_ = std::make_unique<CSimP2PPortServer>();
        // The state server starts first, because its port is passed on to the P2P server below.
        if (!state_->Start("127.0.0.1", spec_.statePort) || !p2p_->Start("127.0.0.1", spec_.p2pPort)) {
            *error = "cannot start the P2P servers";
            return false;
        }
        p2p_->SetLogin(spec_.p2pLogin, spec_.p2pPassword);
        p2p_->SetDeviceStateServer("127.0.0.1", state_->Port());
    }
    if (spec_.cloudEnabled) {
        cloud_ = std::make_unique<CSimCloudServer>();
        if (!cloud_->Start("127.0.0.1", spec_.cloudPort)) {
            *error = "cannot start the cloud account service";
            return false;
        }
        std::vector<SimCloudAccount> accounts;
        for (const auto& account : spec_.accounts)
            if (account.kind == "cloud") accounts.push_back(account.account);
        cloud_->SetAccounts(accounts);
    }
    PublishIdentities();
    return true;
}

// Builds the complete list anew on each call. The device pointers are copied under the lock and
// read after it; a device without a P2P id is left out, and an offline one carries port 0 because
// it was not started.
void CSimulator::PublishIdentities() {
    std::vector<SimCloudIdentity> identities;
    std::vector<std::shared_ptr<CSimDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : devices_) devices.push_back(entry.second);
    }
    // Offline devices too: the servers know them and answer that they cannot be reached.
    for (auto& device : devices) {
        const DeviceSpec& s = device->Spec();
        if (s.p2pId.empty()) continue;
        identities.push_back(SimCloudIdentity{s.p2pId, s.address, device->Port(), s.user, s.password, s.online});
    }
    if (p2p_) p2p_->SetIdentities(identities);
    if (state_) state_->SetIdentities(identities);
    if (cloud_) cloud_->SetIdentities(identities);
}

void CSimulator::Stop() {
    stopAlarms_ = true;
    // The alarm thread works on the devices, so it ends before they do.
    if (alarmThread_.joinable()) alarmThread_.join();
    if (search_) search_->Stop();
    if (accounts_) accounts_->Stop();
    if (p2p_) p2p_->Stop();
    if (state_) state_->Stop();
    if (cloud_) cloud_->Stop();
    std::map<std::string, std::shared_ptr<CSimDevice>> devices;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        devices.swap(devices_);
    }
    for (auto& device : devices) device.second->Stop();
    devices.clear();
    // Last, because each device holds a reference to the pump.
    pump_->Stop();
}

bool CSimulator::AddDevice(const DeviceSpec& spec, std::string* error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (devices_.count(spec.name)) {
            *error = "device " + spec.name + " exists";
            return false;
        }
    }
    // A device added while running streams at once like those of the file: its clips are encoded first
    // (kept ones are reused), not on a stream open that the client would time out on.
    PrepareClips({spec});
    auto device = std::make_shared<CSimDevice>(spec, *pump_);
    // An offline device is known to the P2P servers but does not listen.
    if (spec.online && !device->Start(error)) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        devices_[spec.name] = device;
    }
    PublishIdentities();
    return true;
}

bool CSimulator::RemoveDevice(const std::string& name) {
    std::shared_ptr<CSimDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = devices_.find(name);
        if (found == devices_.end()) return false;
        device = found->second;
        // Taken off the map first, so no new lookup finds it while it stops. Stopping happens
        // outside the lock and leaves the other devices reachable meanwhile.
        devices_.erase(found);
    }
    device->Stop();
    PublishIdentities();
    return true;
}

std::shared_ptr<CSimDevice> CSimulator::Find(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = devices_.find(name);
    return found == devices_.end() ? nullptr : found->second;
}

// Online devices only, which keeps offline ones out of the LAN search and the alarm schedules;
// Find returns both kinds.
std::vector<std::shared_ptr<CSimDevice>> CSimulator::Devices() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<CSimDevice>> list;
    for (auto& entry : devices_)
        if (entry.second->Spec().online) list.push_back(entry.second);
    return list;
}

uint16_t CSimulator::AccountPort() const { return accountPort_; }
// The optional servers exist only when the spec enables them; without one its port reads 0.
uint16_t CSimulator::P2PPort() const { return p2p_ ? p2p_->Port() : 0; }
uint16_t CSimulator::StatePort() const { return state_ ? state_->Port() : 0; }
uint16_t CSimulator::CloudPort() const { return cloud_ ? cloud_->Port() : 0; }
size_t CSimulator::OpenP2PPorts() const { return p2p_ ? p2p_->OpenPortCount() : 0; }

void CSimulator::RequestQuit() {
    std::lock_guard<std::mutex> lock(quitMutex_);
    // The flag stays set, so a quit requested before Wait is not lost: Wait then returns at once.
    quit_ = true;
    quitWake_.notify_all();
}

void CSimulator::Wait() {
    std::unique_lock<std::mutex> lock(quitMutex_);
    quitWake_.wait(lock, [&] { return quit_; });
}

void CSimulator::AlarmLoop() {
    // Alarm schedules: each becomes active at every multiple of its period and clears after its
    // duration. Checked twice a second.
    std::map<std::pair<std::string, size_t>, bool> active;
    while (!stopAlarms_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        for (auto& device : Devices()) {
            const auto& alarms = device->Spec().alarms;
            for (size_t i = 0; i < alarms.size(); ++i) {
                const AlarmSchedule& alarm = alarms[i];
                // With a period of 60 and a duration of 10, the alarm is on while now % 60 is 0 to
                // 9, by the wall clock. The cap at one second less than the period makes a long
                // alarm clear too: a duration of 60 is cut to 59, so second 59 is off and the next
                // period raises it again.
                bool on = now % alarm.everySeconds < std::min(alarm.durationSeconds, alarm.everySeconds - 1);
                // A new entry starts as false, so an alarm that is off at first sends nothing.
                bool& was = active[{device->Spec().name, i}];
                if (on == was) continue;
                was = on;
                // State 0 announces the start of the alarm, 1 its end.
                device->RaiseAlarm(alarm.channel, alarm.code, on ? 0 : 1);
            }
        }
    }
}
