#pragma once
// The cloud account service: best-server answers, login, registration and password reset with
// codes, the device lists of an account (groups and devices, page by page) and device edits.
// Wire format: devsim/cloud/PROTOCOL.md.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SimCloudAccount.h"
#include "p2p/server/SimCloudIdentity.h"

class CLineServer;
class CLineConnection;

class CSimCloudServer {
public:
    CSimCloudServer();
    ~CSimCloudServer();
    CSimCloudServer(const CSimCloudServer&) = delete;
    CSimCloudServer& operator=(const CSimCloudServer&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port /*0 = ephemeral*/);
    uint16_t Port() const;
    void Stop();

    // The devices the account lists refer to (credentials and addresses come from here).
    void SetIdentities(const std::vector<SimCloudIdentity>& identities);
    // Replaces every account; sessions of accounts that are gone end.
    void SetAccounts(const std::vector<SimCloudAccount>& accounts);

    // The registration or reset code last sent to an account ("" when none): the simulator's
    // stand-in for the mail a real service sends. Never logged.
    std::string PendingCode(const std::string& account) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
