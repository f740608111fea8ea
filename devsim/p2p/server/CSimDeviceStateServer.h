#pragma once
// The device-state server: answers, for a list of P2P ids, which devices are online.
// Wire format: devsim/p2p/PROTOCOL.md.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimCloudIdentity.h"

class CLineServer;
class CLineConnection;

class CSimDeviceStateServer {
public:
    CSimDeviceStateServer();
    ~CSimDeviceStateServer();
    CSimDeviceStateServer(const CSimDeviceStateServer&) = delete;
    CSimDeviceStateServer& operator=(const CSimDeviceStateServer&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port /*0 = ephemeral*/);
    uint16_t Port() const;
    void Stop();

    // May be replaced while running; the next query sees the new states.
    void SetIdentities(const std::vector<SimCloudIdentity>& identities);

private:
    void Serve(CLineConnection* connection);
    std::vector<std::string> Answer(const std::vector<std::string>& request) const;

    std::unique_ptr<CLineServer> m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, bool> m_online;
};
