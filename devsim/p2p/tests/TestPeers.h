#pragma once
// Peers the stand-in tests talk to: a device that echoes what it gets, and a scripted server that
// answers every request line with fixed bytes (to play a faulty service).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "wire/CLineServer.h"

class EchoDevice {
public:
    EchoDevice();
    ~EchoDevice();
    uint16_t Port() const { return m_port; }

private:
    void Run();
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

class ScriptedServer {
public:
    // Each request line, on whatever connection, gets the next answer of the script (raw bytes,
    // line breaks included); after the last one the server stays silent.
    explicit ScriptedServer(std::vector<std::string> answers);
    uint16_t Port() const { return m_server.Port(); }

private:
    std::vector<std::string> m_answers;
    std::atomic<size_t> m_next{0};
    CLineServer m_server;
};

// A port that accepts connections (the kernel completes them) but never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    uint16_t Port() const { return m_port; }

private:
    int m_listenFd = -1;
    uint16_t m_port = 0;
};

// A loopback port with nothing listening on it.
uint16_t ClosedPort();

// Sends `text` to 127.0.0.1:port and reads back as many bytes; "" on failure.
std::string RoundTrip(uint16_t port, const std::string& text);
bool CanConnect(uint16_t port);
