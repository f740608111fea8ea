#pragma once
// The P2P port server: a client logs in with the port-server name and password, then asks for a
// P2P id; the server opens a local TCP port on 127.0.0.1 that forwards to the device's real address.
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
class CPortForwarder;

class CSimP2PPortServer {
public:
    CSimP2PPortServer();
    ~CSimP2PPortServer();
    CSimP2PPortServer(const CSimP2PPortServer&) = delete;
    CSimP2PPortServer& operator=(const CSimP2PPortServer&) = delete;

    bool Start(const std::string& bindAddress, uint16_t port /*0 = ephemeral*/);
    uint16_t Port() const;
    // Closes the listening socket, every client connection and every forwarded port.
    void Stop();

    // The devices reachable through the server; may be replaced while running (open ports stay).
    void SetIdentities(const std::vector<SimCloudIdentity>& identities);
    // The login the clients must give. Empty name: any login is accepted.
    void SetLogin(const std::string& name, const std::string& password);
    // Where clients are sent for device-state queries (told at login). Port 0: no state server.
    void SetDeviceStateServer(const std::string& address, uint16_t port);

    // Number of forwarded ports open now (for the simulator's status and tests).
    size_t OpenPortCount() const;

private:
    void Serve(CLineConnection* connection);
    std::vector<std::string> Answer(CLineConnection* connection, const std::vector<std::string>& request,
                                    bool* loggedIn, std::vector<uint16_t>* sessionPorts);
    std::vector<std::string> AnswerBest(CLineConnection* connection);
    std::vector<std::string> AnswerLogin(const std::vector<std::string>& request, bool* loggedIn);
    std::vector<std::string> AnswerMap(const std::vector<std::string>& request, std::vector<uint16_t>* sessionPorts);
    std::vector<std::string> AnswerUnmap(const std::vector<std::string>& request, std::vector<uint16_t>* sessionPorts);
    std::vector<std::string> AnswerMode(const std::vector<std::string>& request);
    void ClosePort(uint16_t port);

    std::unique_ptr<CLineServer> m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, SimCloudIdentity> m_identities;
    std::string m_loginName;
    std::string m_loginPassword;
    std::string m_stateAddress;
    uint16_t m_statePort = 0;
    std::map<uint16_t, std::unique_ptr<CPortForwarder>> m_ports;
};
