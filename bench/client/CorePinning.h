#pragma once
// Pins the benches' processes to cores: the client (and the X server it draws on) to a set of its
// own, the simulator to the cores left, so that a figure "on N cores" means what it says.

#include <sched.h>
#include <sys/types.h>

#include <vector>

class CorePinning {
public:
    // Splits the cores this process may use: the first `clientCores` for the client, the rest for
    // the simulator (the client's own when none are left). Pins the calling thread at once, so
    // every thread started after it inherits the client's cores.
    explicit CorePinning(int clientCores);

    int ClientCores() const { return int(m_client.size()); }
    int OtherCores() const { return int(m_other.size()); }
    // Every thread of `pid` on the client's or on the other cores.
    void PinToClient(pid_t pid) const { Pin(pid, m_client); }
    void PinToOther(pid_t pid) const { Pin(pid, m_other.empty() ? m_client : m_other); }

private:
    static void Pin(pid_t pid, const std::vector<int>& cores);

    std::vector<int> m_client;
    std::vector<int> m_other;
};
