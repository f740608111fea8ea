#pragma once
// A TCP connection that carries CWireLine lines ended by '\n'. Reads are bounded in time and in
// line length, so a peer that stalls or floods cannot hang or exhaust its partner.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLineConnection {
public:
    static constexpr size_t kMaxLineLength = 512 * 1024;

    explicit CLineConnection(int socketFd);
    ~CLineConnection();
    CLineConnection(const CLineConnection&) = delete;
    CLineConnection& operator=(const CLineConnection&) = delete;

    // Connects to an IPv4 address within `timeoutMs`; null when refused, unreachable or late.
    static std::unique_ptr<CLineConnection> Connect(const std::string& address, uint16_t port, int timeoutMs);
    // The same as a plain blocking socket; -1 on failure.
    static int ConnectSocket(const std::string& address, uint16_t port, int timeoutMs);

    enum class ReadResult { Line, Malformed, Timeout, Closed };
    // Reads the next line and splits it into fields. A line that does not split, or that grows
    // past kMaxLineLength (skipped up to its end), is Malformed; the connection stays usable.
    ReadResult ReadFields(std::vector<std::string>* fields, int timeoutMs);
    bool WriteFields(const std::vector<std::string>& fields);

    static constexpr int kNoAnswer = -1;
    // Reads up to an answer line: "OK ..." gives 0, "ERR <code>" with 1 <= code <= maxCode gives the
    // code; any other line is skipped and `onSkipped` called. kNoAnswer when nothing came within
    // `timeoutMs` or the connection ended. `answer` holds the fields of the answer.
    int ReadAnswer(int timeoutMs, long maxCode, std::vector<std::string>* answer,
                   const std::function<void()>& onSkipped);
    // Sends raw bytes as they are (tests use it to play a faulty peer).
    bool WriteRaw(const std::string& bytes);

    // The address and port this side of the connection has (what the peer dialled, for a server).
    bool LocalEndpoint(std::string* address, uint16_t* port) const;

    // True when the peer has closed or the socket failed (checked without blocking).
    bool PeerClosed();
    // Wakes any blocked read and refuses further I/O; safe from another thread.
    void Shutdown();

private:
    ReadResult ReadLine(std::string* line, int timeoutMs);
    bool FillBuffer(int timeoutMs, bool* timedOut);

    int m_fd;
    std::string m_buffer;
    bool m_discarding = false;   // inside an overlong line, dropping bytes up to its end
    std::mutex m_writeMutex;
};
