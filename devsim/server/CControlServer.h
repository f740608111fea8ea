#pragma once
// The control socket: a line protocol on 127.0.0.1 with which tests and the run command add and
// remove devices, raise alarms, inject faults and look at PTZ state. One command per line; the
// answer is "OK ..." or "ERR <reason>" (after "device ..." lines for "list").

#include <cstdint>
#include <string>
#include <vector>

#include "CTcpAcceptor.h"

class CSimulator;

class CControlServer {
public:
    explicit CControlServer(CSimulator& simulator);
    ~CControlServer();
    bool Start(uint16_t port, uint16_t* boundPort);
    void Stop();
    // One command line to its answer lines.
    std::vector<std::string> Execute(const std::string& line);

    static constexpr size_t kMaxLine = 64 * 1024;

private:
    std::vector<std::string> List();
    std::vector<std::string> Fault(const std::vector<std::string>& words);
    std::vector<std::string> Alarm(const std::vector<std::string>& words);

    CSimulator& simulator_;
    CTcpAcceptor acceptor_;
};
