#pragma once
// A module double for the router and module-thread tests: keeps every envelope its handlers see,
// answers requests with a result chosen per id, and writes its stop and its end into a journal.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "logic/CWorkerMdl.h"

// What the modules of one test did, in order; shared by all of them.
class Journal {
public:
    void Add(const std::string& line);
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

class RecordingModule : public CWorkerMdl {
public:
    RecordingModule(CProcessBase* owner, std::string name, Journal* journal = nullptr);
    ~RecordingModule() override;

    // Result of OnRequest for an id; ids not set answer -1 like every worker.
    void SetResult(uint32_t msgId, int result);
    // Every handler sleeps that long first.
    void SetHandlerDelay(int ms) { m_delayMs = ms; }

    bool Stop(uint32_t timeoutMs) override;

    std::vector<Inner_Envelope_t> Requests() const;
    std::vector<Inner_Envelope_t> Notifications() const;
    // Pairs of (response, the saved request it answers).
    std::vector<std::pair<Inner_Envelope_t, Inner_Envelope_t>> Responses() const;

protected:
    int OnRequest(const Inner_Envelope_t& envelope) override;
    int OnNotify(const Inner_Envelope_t& envelope) override;
    int OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request) override;

private:
    void Pause() const;

    std::string m_name;
    Journal* m_journal;
    std::atomic<int> m_delayMs{0};
    mutable std::mutex m_lock;
    std::map<uint32_t, int> m_results;
    std::vector<Inner_Envelope_t> m_requests;
    std::vector<Inner_Envelope_t> m_notifications;
    std::vector<std::pair<Inner_Envelope_t, Inner_Envelope_t>> m_responses;
};
