/*
 * Handlers run on the module's thread and store copies of what they get, while the test thread
 * reads those lists through getters that copy them under the same lock, so a test can poll a
 * running module. The journal has its own lock because several modules write to it from different
 * threads.
 */
#include "RecordingModule.h"

#include <chrono>
#include <thread>

void Journal::Add(const std::string& line)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(line);
}

std::vector<std::string> Journal::Lines() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

RecordingModule::RecordingModule(CProcessBase* owner, std::string name, Journal* journal)
    : CWorkerMdl(owner), m_name(std::move(name)), m_journal(journal)
{
}

RecordingModule::~RecordingModule()
{
    // Written before the base destructor runs, so RUNNING means that the thread was still going
    // when deletion began.
    if (m_journal)
        m_journal->Add("delete " + m_name + (isFinished() || !isRunning() ? " ended" : " RUNNING"));
}

void RecordingModule::SetResult(uint32_t msgId, int result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_results[msgId] = result;
}

bool RecordingModule::Stop(uint32_t timeoutMs)
{
    // Noted before the wait, so the journal shows the order in which stops begin, not when they
    // finish.
    if (m_journal)
        m_journal->Add("stop " + m_name);
    return CWorkerMdl::Stop(timeoutMs);
}

void RecordingModule::Pause() const
{
    if (m_delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
}

int RecordingModule::OnRequest(const Inner_Envelope_t& envelope)
{
    // Sleeps before taking the lock, so getters and SetResult are not held up by a slow handler.
    Pause();
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(envelope);
    auto it = m_results.find(envelope.msg.msgId);
    return it == m_results.end() ? -1 : it->second;
}

int RecordingModule::OnNotify(const Inner_Envelope_t& envelope)
{
    Pause();
    std::lock_guard<std::mutex> guard(m_lock);
    m_notifications.push_back(envelope);
    return 0;
}

int RecordingModule::OnResponse(const Inner_Envelope_t& response, const Inner_Envelope_t& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_responses.emplace_back(response, request);
    return 0;
}

std::vector<Inner_Envelope_t> RecordingModule::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<Inner_Envelope_t> RecordingModule::Notifications() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_notifications;
}

std::vector<std::pair<Inner_Envelope_t, Inner_Envelope_t>> RecordingModule::Responses() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_responses;
}
