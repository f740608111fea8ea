#pragma once
// A TCP socket on IPv4, owned (closed by the destructor).

#include <cstddef>
#include <cstdint>
#include <string>

namespace wire {

class CTcpSocket {
public:
    enum ConnectResult { kConnected, kRefused, kTimedOut, kBadAddress };
    // kStalled: the peer took nothing within the time-out; kCut: it took part of the data, so the
    // byte stream is out of step and the connection has to go.
    enum SendResult { kSent, kStalled, kCut, kFailed };

    CTcpSocket() = default;
    explicit CTcpSocket(int fd) : fd_(fd) {}
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // Tries until connected or `timeoutMs` has passed; a refused connection is tried again
    // every 100 ms, as a device that is still starting would be.
    ConnectResult Connect(const std::string& address, uint16_t port, uint32_t timeoutMs);
    // Sends everything within `timeoutMs`: a peer that stops reading cannot hold the caller.
    SendResult SendAll(const uint8_t* data, size_t length, int timeoutMs);
    // Bytes written but not yet taken by the peer.
    size_t Unsent() const;
    // Waits up to `timeoutMs` (-1 forever) for data; > 0 bytes read, 0 closed, -1 error, -2 timed out.
    long Receive(uint8_t* buffer, size_t size, int timeoutMs);
    // Ends both directions so that a blocked reader wakes; the descriptor stays until Close.
    void Shutdown();
    void Close();
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // A listening socket on address:port (port 0 = ephemeral); returns the fd or -1.
    static int Listen(const std::string& address, uint16_t port, uint16_t* boundPort);
    // Accepts with a wait bound; returns the fd, -1 on error, -2 on time-out, kNoDescriptor when the
    // process or system is out of descriptors (the connection waits in the backlog).
    static int Accept(int listenFd, int timeoutMs);
    static constexpr int kNoDescriptor = -3;
    static bool ParseIPv4(const std::string& address, uint32_t* networkOrder);

private:
    int fd_ = -1;
};

}  // namespace wire
