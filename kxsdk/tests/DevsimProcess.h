#pragma once
// One rurivi-devsim run for a test: its own device file, its own ports, ended with the test.

#include <cstdint>
#include <string>
#include <sys/types.h>

class DevsimProcess {
public:
    ~DevsimProcess();
    // Writes the device file (the text of a <DevSim> document) and starts the simulator on ports of
    // its own; waits until its control socket answers.
    bool Start(const std::string& deviceFile, std::string* why);
    void Stop();
    // One control-socket command; the answer lines.
    std::string Command(const std::string& line);
    // A loopback port that was free a moment ago.
    static uint16_t FreePort();

private:
    pid_t m_pid = -1;
    uint16_t m_controlPort = 0;
    std::string m_folder;
};
