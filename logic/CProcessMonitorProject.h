#pragma once
// Runs a tour plan once a second: each task stays for its time, and each window of a task shows
// its channel steps one after the other, each for its dwell time. The opening and closing of video
// is the handler's. SetPlan, Start and Stop run on the page thread while no step runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include <QThread>

class IMonitorProjectHandler;
class XMLChannel;
class XMLPlan;
class XMLTask;

class CProcessMonitorProject : public QThread {
public:
    static constexpr int kWindows = 75;
    static constexpr int kTaskWindows = 64;
    static constexpr unsigned long kStepMs = 1000;
    static constexpr uint32_t kUnknownDwell = 10;

    explicit CProcessMonitorProject(IMonitorProjectHandler* handler);
    // Frees the task copy; the owner stops the thread first.
    ~CProcessMonitorProject() override;

    void SetPlan(XMLPlan* plan, bool resetWnds);
    bool Start();
    // Waits for the loop, then closes the tour's windows and drops the task.
    bool Stop();
    // Seconds since 1970; the system clock unless a test sets its own.
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }

    // One step at `now` (what the thread does every second).
    void RunStep(uint32_t now);
    const XMLTask* Task() const { return m_task; }

protected:
    void run() override;

private:
    void StepTask(uint32_t now);
    void StepWindows(uint32_t now);
    void StepWindow(int wnd, uint32_t now);
    // A copy of the task after `currentId` in the plan (the first at the start), taken under the
    // tour plan lock (0, which no task of a plan has, gives the first); null for a plan without tasks.
    XMLTask* CopyNextTask(unsigned currentId);
    void SetTask(XMLTask* copy, bool resetWnds);
    void DropTask();
    void CloseTourWindows();
    void ClearWindowTables();
    int TaskWindowCount() const;

    XMLPlan* m_plan = nullptr;
    XMLTask* m_task = nullptr;
    uint32_t m_taskStart = 0;
    int m_taskPos = -1;   // position in the plan of the task the copy came from
    uint32_t m_switchTimes[kWindows] = {};
    XMLChannel* m_currentChannels[kWindows] = {};
    bool m_changed = true;
    bool m_firstStep = true;
    std::atomic<bool> m_stop{false};
    bool m_resetWnds = true;
    std::mutex m_lock;
    IMonitorProjectHandler* m_handler;
    std::function<uint32_t()> m_clock;
};
