#pragma once
// The host's end of the control channel as a test drives it: raw bytes out, raw bytes back.

#include <string>

class CChannelPeer {
public:
    ~CChannelPeer();
    // Keeps trying until the client listens at `path` or `ms` have passed.
    bool Connect(const std::string& path, int ms);
    bool Send(const std::string& bytes);
    // As Send, but false also when the client has not taken the bytes within `ms`.
    bool SendWithin(const std::string& bytes, int ms);
    // True once the client has closed the connection, within `ms`; what it sends meanwhile is dropped.
    bool WaitClosed(int ms);
    // What arrives within `ms`; stops early once `until` has been seen (when not empty).
    std::string Read(int ms, const std::string& until = std::string());
    void Close();

private:
    int m_fd = -1;
};
