#pragma once
// Starts rurivi-devsim from the staged tree with a device file of the test's own, on ephemeral
// ports, and ends it when the object goes.

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class CDevSimProcess {
public:
    struct Device {
        std::string address;
        int port = 0;
    };
    ~CDevSimProcess();
    // Writes `deviceXml` (the <DevSim> document) and waits until the simulator is ready.
    bool Start(const std::string& deviceXml, std::string* error);
    // A resource limit (RLIMIT_*) the next Start gives the simulator.
    void SetLimit(int resource, unsigned long soft, unsigned long hard) { limits_.push_back({resource, soft, hard}); }
    void Stop();
    int ControlPort() const { return controlPort_; }
    pid_t Pid() const { return pid_; }
    int SearchPort() const { return searchPort_; }
    int AccountPort() const { return accountPort_; }
    int P2PPort() const { return p2pPort_; }
    // The port of the own-cloud service, from the simulator's list (0 when it runs none).
    int CloudPort() const;
    Device Find(const std::string& name) const;
    // One command on the control socket; its answer lines.
    std::vector<std::string> Control(const std::string& command) const;
    // Sends the lines on one connection to 127.0.0.1:port; the answer line of each. With `keep`
    // the connection stays open and its descriptor goes there (the caller closes it).
    static std::vector<std::string> Converse(int port, const std::vector<std::string>& lines, int* keep = nullptr);

    static std::string StageDir();
    // A loopback port that was free a moment ago (one where nothing answers).
    static uint16_t FreePort();

private:
    bool ReadReady(int fd, std::string* error);
    void ParseLine(const std::string& line);

    pid_t pid_ = -1;
    struct Limit {
        int resource;
        unsigned long soft, hard;
    };
    std::vector<Limit> limits_;
    std::string directory_;
    int controlPort_ = 0, searchPort_ = 0, accountPort_ = 0, p2pPort_ = 0;
    std::map<std::string, Device> devices_;
};
