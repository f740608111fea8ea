#pragma once
// One port-server session (one handle): connects and logs in on its own thread, then carries the
// port requests and the device-state queries of its caller. The library frees a session once it
// has ended (its connection is over), so a caller making many of them holds only the live ones.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "wire/CLineConnection.h"

class CTspSession : public std::enable_shared_from_this<CTspSession> {
public:
    enum State { kNotConnected = 0, kConnecting = 1, kConnected = 2, kRefused = 3 };

    CTspSession(const std::string& address, uint16_t port, const std::string& loginName,
                const std::string& loginPassword);
    ~CTspSession();
    CTspSession(const CTspSession&) = delete;
    CTspSession& operator=(const CTspSession&) = delete;

    // Call on a session owned by a shared_ptr: the connect thread keeps it alive while it runs.
    void Start();
    // The state now; a connection the server has closed counts as not connected.
    int ConnectionState();
    // Connected and logged in no more (or never): nothing can be done with it but a new session.
    bool Ended();

    int AddPort(const std::string& deviceId, int channel, int timeoutMs, uint16_t* localPort);
    int DeletePort(uint32_t localPort);
    int ConnectMode(uint32_t localPort, int* mode);
    void SetPrivateTransport(int enable, int value);

    void ClearStateList();
    void AddStateDevice(const std::string& deviceId);
    int QueryStates(int timeoutMs, int32_t* answered);
    int DeviceState(const std::string& deviceId, uint32_t* state);

    // Sends one request and waits for its answer, skipping malformed lines. 0 or a P2P code.
    static int Exchange(CLineConnection* connection, const std::vector<std::string>& request, int timeoutMs,
                        std::vector<std::string>* answer);

private:
    void ConnectAndLogin();
    void SetState(int state);
    // Waits until the connect thread has finished, at most timeoutMs; the state then.
    int WaitForLogin(int timeoutMs);
    int Request(const std::vector<std::string>& request, int timeoutMs, std::vector<std::string>* answer);

    const std::string m_address;
    const uint16_t m_port;
    const std::string m_loginName;
    const std::string m_loginPassword;

    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    int m_state = kNotConnected;
    std::string m_stateServerAddress;
    uint16_t m_stateServerPort = 0;
    std::unique_ptr<CLineConnection> m_connection;
    std::atomic<bool> m_connectDone{false};

    std::mutex m_requestMutex;   // one request at a time on the connection

    std::mutex m_listMutex;
    std::vector<std::string> m_stateList;
    std::map<std::string, uint32_t> m_states;
    int m_privateTransport = 0;
};
