/*
 * Listens on the device's address and gives each accepted socket to a connection object that
 * serves the client. The acceptor thread admits new connections and reaps ended ones; other
 * threads reach them through the lists that mutex_ guards, while restartMutex_ guards the thread
 * of a delayed restart. Alarm listeners are held weakly, so registering for alarms does not keep
 * an ended connection alive. Stop ends the device's own threads first and the connections after
 * them.
 */
#include "CSimDevice.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <unistd.h>

#include "CDeviceConnection.h"
#include "platform/Platform.h"
#include "wire/CTcpSocket.h"
#include "wire/CWireMessage.h"

CSimDevice::CSimDevice(const DeviceSpec& spec, CStreamPump& pump)
    : spec_(spec), pump_(pump), records_(spec), recordings_(spec) {
    // At least one state, so that Ptz(0) has an answer even when the spec counts no channels.
    for (int i = 0; i < std::max(1, spec.TotalChannels()); ++i) ptz_.push_back(std::make_unique<CPtzState>());
}

CSimDevice::~CSimDevice() { Stop(); }

bool CSimDevice::Start(std::string* error) {
    listenFd_ = wire::CTcpSocket::Listen(spec_.address, spec_.port, &port_);
    if (listenFd_ < 0) {
        *error = "device " + spec_.name + ": cannot listen on " + spec_.address + ":" + std::to_string(spec_.port);
        return false;
    }
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return true;
}

// The acceptor goes first: once it is joined, nothing adds to connections_ or uses listenFd_ any
// more. The connections are swapped out under the lock but stopped outside it, so a thread that is
// just calling SetAlarmListener is not held up by this one. A second call finds nothing left to
// stop.
void CSimDevice::Stop() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    {
        std::lock_guard<std::mutex> lock(restartMutex_);
        // Joining under restartMutex_ cannot deadlock, since the restarter takes only mutex_, in
        // DropConnections.
        if (restarter_.joinable()) restarter_.join();
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
        listenFd_ = -1;
    }
    std::vector<std::shared_ptr<CDeviceConnection>> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections.swap(connections_);
        alarmListeners_.clear();
    }
    for (auto& connection : connections) connection->Stop();
}

CPtzState* CSimDevice::Ptz(int channel) {
    if (channel < 0 || channel >= static_cast<int>(ptz_.size())) return nullptr;
    return ptz_[static_cast<size_t>(channel)].get();
}

void CSimDevice::AcceptLoop() {
    bool outOfDescriptors = false;
    while (!stop_) {
        // Stop joins this thread before it closes the socket, so Accept has to come back by itself
        // for stop_ to be seen.
        int fd = wire::CTcpSocket::Accept(listenFd_, 200);
        // Ended connections give their descriptors back before the next one is taken.
        Reap();
        if (fd == -2) continue;
        if (fd < 0) {
            // Out of descriptors (or a passing error): the client waits in the backlog until
            // connections end; the device never stops accepting.
            if (fd == wire::CTcpSocket::kNoDescriptor && !outOfDescriptors)
                platform::OutputDebugString("rurivi-devsim: device " + spec_.name + ": out of file descriptors");
            // Remembers the shortage, so that one lasting many turns is logged once; another
            // result re-arms the message.
            outOfDescriptors = fd == wire::CTcpSocket::kNoDescriptor;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        outOfDescriptors = false;
        Admit(fd);
    }
}

void CSimDevice::Admit(int fd) {
    // Only the acceptor thread gets here, so the list cannot grow between this check and the
    // push_back. Ended connections still waiting for Reap do not count.
    if (ConnectionCount() >= kMaxConnections) {
        platform::OutputDebugString("rurivi-devsim: device " + spec_.name + ": connection refused, too many clients");
        close(fd);
        return;
    }
    auto connection = std::make_shared<CDeviceConnection>(fd, this);
    // Listed before it answers anything, so that a drop right after the login reaches it.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connections_.push_back(connection);
    }
    if (connection->Start()) return;
    platform::OutputDebugString("rurivi-devsim: device " + spec_.name + ": no thread for a new connection, refused");
    // Reaped (and closed) with the others that ended.
}

void CSimDevice::Reap() {
    std::vector<std::shared_ptr<CDeviceConnection>> dead;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Gathers the live connections in front, without keeping their order, so the ended ones
        // form one tail to cut off. They are stopped after the lock is released.
        auto split = std::partition(connections_.begin(), connections_.end(),
                                    [](const std::shared_ptr<CDeviceConnection>& c) { return c->Alive(); });
        dead.assign(split, connections_.end());
        connections_.erase(split, connections_.end());
    }
    for (auto& connection : dead) connection->Stop();
}

void CSimDevice::SetAlarmListener(const std::shared_ptr<CDeviceConnection>& connection, bool listening) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops expired entries along with this connection's own, so registering twice still leaves
    // one entry and one copy of each alarm.
    alarmListeners_.erase(std::remove_if(alarmListeners_.begin(), alarmListeners_.end(),
                                         [&](const std::weak_ptr<CDeviceConnection>& w) {
                                             auto c = w.lock();
                                             return !c || c == connection;
                                         }),
                          alarmListeners_.end());
    if (listening) alarmListeners_.push_back(connection);
}

int CSimDevice::RaiseAlarm(int channel, uint32_t code, uint32_t state) {
    uint32_t event[3] = {static_cast<uint32_t>(channel), code, state};
    auto message = wire::CWireMessage::Build(wire::kEvent, 0, reinterpret_cast<const uint8_t*>(event), sizeof(event));
    std::vector<std::shared_ptr<CDeviceConnection>> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Turns the weak entries into owning ones, so the listeners stay alive while they are
        // pushed to without the lock.
        for (auto& weak : alarmListeners_)
            if (auto c = weak.lock()) listeners.push_back(c);
    }
    int reached = 0;
    if (faults_.silent) return 0;
    for (auto& connection : listeners)
        if (connection->Push(message, false)) ++reached;
    return reached;
}

void CSimDevice::DropConnections() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The connections stay listed here; the acceptor's next Reap removes those no longer alive.
    for (auto& connection : connections_) connection->Drop();
}

void CSimDevice::RestartSoon() {
    std::lock_guard<std::mutex> lock(restartMutex_);
    // A restart still pending is waited for, up to its 500 ms, because assigning to a joinable
    // std::thread would terminate the program.
    if (restarter_.joinable()) restarter_.join();
    try {
        restarter_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            platform::OutputDebugString("rurivi-devsim: device " + spec_.name + " restarts");
            DropConnections();
        });
    } catch (const std::system_error&) {
        DropConnections();  // no thread to wait with: restart at once
    }
}

size_t CSimDevice::ConnectionCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(),
                                             [](const std::shared_ptr<CDeviceConnection>& c) { return c->Alive(); }));
}

uint64_t CSimDevice::DroppedFrames() {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t dropped = 0;
    // Counts listed connections only, so the frames of a reaped one leave the sum.
    for (auto& connection : connections_) dropped += connection->DroppedFrames();
    return dropped;
}

void CSimDevice::NoteStreamOpen(int64_t nowMs) {
    if (liveStreams_ == 0) firstOpenMs_ = nowMs;
    lastOpenMs_ = nowMs;
}

void CSimDevice::NoteOpensWaiting(int waiting) {
    int most = mostOpensWaiting_;
    // A failed exchange reloads `most`. With 3 stored and 5 waiting, 5 is written; if another
    // thread stored 7 meanwhile, 5 > 7 ends the loop and 7 stays.
    while (waiting > most && !mostOpensWaiting_.compare_exchange_weak(most, waiting)) {
    }
}
