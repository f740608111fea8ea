/*
 * Drives a video tour from a thread that takes one step about every second. A step first decides
 * whether the current task's time is up, then goes through the task's windows and opens the next
 * channel where the dwell time has passed. It works on its own copy of the task, so the plan is
 * locked only while the next task is found and cloned. m_lock covers a whole step and the clean-up
 * in Stop, which begins only after the thread has ended.
 */
#include "logic/CProcessMonitorProject.h"

#include <algorithm>
#include <ctime>

#include "CTourPlanLock.h"
#include "XMLChannel.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "logic/IMonitorProjectHandler.h"

namespace {

// Joins id and no with a colon, for example "12:3", to compare with the key the handler reports
// for a window.
QString KeyOf(const XMLChannel* step)
{
    return QString("%1:%2").arg(step->id).arg(step->no);
}

}  // namespace

CProcessMonitorProject::CProcessMonitorProject(IMonitorProjectHandler* handler)
    : m_handler(handler), m_clock([] { return uint32_t(time(nullptr)); })
{
}

CProcessMonitorProject::~CProcessMonitorProject()
{
    delete m_task;
}

void CProcessMonitorProject::SetPlan(XMLPlan* plan, bool resetWnds)
{
    m_plan = plan;
    m_resetWnds = resetWnds;
    // The next step starts again from the plan's first task; a task copy still held stays until
    // SetTask replaces it.
    m_changed = true;
    m_firstStep = true;
}

bool CProcessMonitorProject::Start()
{
    m_stop = false;
    start(QThread::InheritPriority);
    return true;
}

bool CProcessMonitorProject::Stop()
{
    m_stop = true;
    // Waits without m_lock, since the thread needs that lock to finish its step and to read the
    // flag. The wait can include the rest of a one-second sleep.
    wait();
    // The last step's lock: Qt's wait orders the step before the drop where the thread sanitizer cannot
    // see it, the lock where it can.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_task) {
        CloseTourWindows();
        DropTask();
    }
    return true;
}

void CProcessMonitorProject::run()
{
    for (;;) {
        {
            // The thread's last look at the flag is under the lock that Stop takes after its wait.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stop)
                return;
        }
        RunStep(m_clock());
        msleep(kStepMs);
    }
}

void CProcessMonitorProject::RunStep(uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The task comes first, so a newly chosen task has its windows opened in the same step.
    if (m_plan)
        StepTask(now);
    if (m_task)
        StepWindows(now);
}

void CProcessMonitorProject::StepTask(uint32_t now)
{
    if (m_firstStep) {
        m_taskStart = now;
        m_taskPos = -1;
        // With no task to copy, m_firstStep stays true and the plan is tried again on the next
        // step.
        XMLTask* first = CopyNextTask(0);
        if (!first) {
            DropTask();
            return;
        }
        SetTask(first, true);
        m_firstStep = false;
        return;
    }
    // A task with time 60 begun at 1000 stays through 1059 and is replaced at 1060.
    if (!m_task || now - m_taskStart < uint32_t(m_task->time))
        return;
    XMLTask* next = CopyNextTask(m_task->GetId());
    // Needs the old task, whose steps name the videos to close, so it runs before SetTask deletes
    // it. The channel pointers in the tables come from that task's windows too, hence the
    // clearing.
    CloseTourWindows();
    ClearWindowTables();
    if (!next) {
        DropTask();
        m_firstStep = true;
        return;
    }
    SetTask(next, true);
    m_changed = true;
    m_taskStart = now;
}

XMLTask* CProcessMonitorProject::CopyNextTask(unsigned currentId)
{
    // The pages change the plan under this lock; the runner keeps its own place in it, since the
    // plan's cursor is shared with every walk the pages make.
    CTourPlanLock guard;
    const XMLTask* next = m_plan->FollowingTask(currentId, m_taskPos);
    return next ? next->Clone() : nullptr;
}

void CProcessMonitorProject::SetTask(XMLTask* copy, bool resetWnds)
{
    delete m_task;
    m_task = copy;
    m_resetWnds = resetWnds;
    m_changed = true;
}

void CProcessMonitorProject::DropTask()
{
    delete m_task;
    m_task = nullptr;
}

void CProcessMonitorProject::ClearWindowTables()
{
    std::fill(std::begin(m_switchTimes), std::end(m_switchTimes), 0u);
    std::fill(std::begin(m_currentChannels), std::end(m_currentChannels), nullptr);
}

int CProcessMonitorProject::TaskWindowCount() const
{
    // Limits the count to 0 to 64: a task asking for 100 windows gets 64, which stays inside the
    // tables of 75 entries.
    return m_task ? std::clamp(m_task->windows, 0, kTaskWindows) : 0;
}

void CProcessMonitorProject::StepWindows(uint32_t now)
{
    if (m_changed) {
        if (m_resetWnds)
            m_handler->ResetWnds(m_task->windows);
        m_changed = false;
        // Forgetting the current channels gives each window a dwell of 0, so its first channel
        // opens without delay.
        ClearWindowTables();
    }
    for (int wnd = 0; wnd < TaskWindowCount(); ++wnd)
        StepWindow(wnd, now);
}

void CProcessMonitorProject::StepWindow(int wnd, uint32_t now)
{
    if (m_handler->IsWndBusy(wnd))
        return;
    const uint32_t elapsed = now - m_switchTimes[wnd];
    QString key;
    m_handler->GetWndChannelKey(key, wnd);
    XMLChannel* current = m_currentChannels[wnd];
    // No channel yet means no waiting. An empty key, a window showing nothing, gives 10 seconds in
    // place of the step's own time, so a step of 60 seconds that fails to show is left after 10.
    const uint32_t dwell = !current ? 0 : key.isEmpty() ? kUnknownDwell : uint32_t(current->timeSpan);
    if (elapsed < dwell)
        return;
    XMLWindow* window = m_task->GetWindow(wnd);
    XMLChannel* next = window ? window->RotateChannel(true) : nullptr;
    if (!next)
        return;
    if (next == current) {
        // A window of one channel: reopen only what is gone.
        if (key.isEmpty()) {
            m_handler->OpenWndVideo(next, wnd);
            m_switchTimes[wnd] = now;
        } else if (key == KeyOf(next)) {
            // Still showing, so only the dwell restarts. If the key names another channel, neither
            // branch runs and the window is left as it is.
            m_switchTimes[wnd] = now;
        }
        return;
    }
    m_handler->OpenWndVideo(next, wnd);
    m_currentChannels[wnd] = next;
    m_switchTimes[wnd] = now;
}

void CProcessMonitorProject::CloseTourWindows()
{
    for (int wnd = 0; wnd < TaskWindowCount(); ++wnd) {
        if (m_handler->IsWndBusy(wnd))
            continue;
        XMLWindow* window = m_task->GetWindow(wnd);
        if (!window)
            continue;
        // Asks for every step of the window to be closed, not just the current one. Busy windows
        // were passed over above, as in StepWindow.
        for (XMLChannel* step = window->FirstChannel(); step; step = window->NextChannel())
            m_handler->CloseWndVideo(uint32_t(step->id), uint32_t(step->no), wnd);
    }
}
