#pragma once
// The staged client under a storm of alarms from rurivi-devsim, measured as its host sees it: a
// 16-channel recorder handed over on the control channel, every raised alarm logged
// (Alarm/AcceptAll), the event list shown, the recorder's alarm inputs switched on and off in turn
// at a given rate (half the lines begin an alarm, half end one), heartbeats on the control channel
// timed from send to echo, and the client's resident memory sampled while it runs.

#include <atomic>
#include <string>
#include <vector>

#include "CChannelPeer.h"
#include "CStagedTree.h"
#include "CTreeProcess.h"
#include "support/CDevSimProcess.h"

class CAlarmStormRun {
public:
    static constexpr int kChannels = 16;

    struct Figures {
        std::vector<double> delaysMs;   // send to echo of each answered heartbeat
        int heartbeats = 0;
        int unanswered = 0;
        double rssBeforeMiB = 0;        // before the storm
        double rssAfterMiB = 0;         // once the client has taken the whole storm in
        double rssSlopeMiBPerS = 0;     // over the storm, least squares
        int begun = 0;                  // alarms begun by the recorder
        int logged = 0;                 // rows the alarm log gained
        int toldNotLogged = 0;          // alarms the operation log says were not logged
        int tellings = 0;               // operation-log rows that say so
        bool running = false;           // the client still ran at the end
    };

    // `style` 1 or 2 picks the skin.
    explicit CAlarmStormRun(int style = 1);
    ~CAlarmStormRun();

    // Empty when the client runs with the recorder logged in and the event list shown; else what failed.
    std::string Start();
    // `rate` alarm lines a second for `seconds`, a heartbeat every `beatMs`; then waits up to `settleMs`
    // for the log to take every begun alarm and the last heartbeats to come back.
    Figures Storm(int rate, int seconds, int beatMs = 50, int settleMs = 60000);

    // The client's output (its last part), for a failure message.
    std::string ClientLog() const;
    const CStagedTree& Tree() const { return m_tree; }
    pid_t ClientPid() const { return m_client.Pid(); }

private:
    int LoggedRows() const;
    // The rows of the operation log that tell of alarms not logged, and the sum of their numbers.
    void ToldNotLogged(int* rows, int* alarms) const;
    double ResidentMiB() const;
    bool ListenerReady();

    CStagedTree m_tree;
    CTreeProcess m_client{m_tree};
    CDevSimProcess m_devsim;
    CChannelPeer m_host;
    int m_control = -1;              // a control connection to the simulator kept open for the storm
    bool m_on[kChannels] = {};
    long m_lines = 0;
};
