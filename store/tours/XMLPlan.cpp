/*
 * Keeps a plan's tasks in a list that owns them: AddTask takes over the pointer and numbers the
 * task, and RemoveTask or the destructor deletes it. FirstTask and NextTask share one stored
 * cursor, so two walks over the same plan disturb each other. FollowingTask works from an id and a
 * position instead.
 */
#include "XMLPlan.h"

#include "ListWalk.h"
#include "Utf8Field.h"
#include "XMLTask.h"

#include <iterator>
#include <utility>

XMLPlan::XMLPlan(int8_t id_, const char* name_) : id(id_), name{}, m_cursor(m_tasks.end()), m_taskCounter(0)
{
    SetName(name_);
}

XMLPlan::~XMLPlan()
{
    for (XMLTask* task : m_tasks)
        delete task;
}

void XMLPlan::SetName(const char* text)
{
    Utf8Field::Copy(name, sizeof name, text);
}

int XMLPlan::AddTask(XMLTask* task)
{
    if (!task)
        return -1;
    // Replaces the id the task came with. Removal does not lower the counter: after 1, 2, 3 and
    // the removal of 2, the next task gets 4.
    task->id = ++m_taskCounter;
    m_tasks.push_back(task);
    return 0;
}

int XMLPlan::RemoveTask(unsigned taskId)
{
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if ((*it)->GetId() != taskId)
            continue;
        if (m_cursor == it)
            m_cursor = m_tasks.end();   // a walk standing on the removed task ends
        delete *it;
        m_tasks.erase(it);
        return 0;
    }
    return -1;
}

void XMLPlan::SwapTasks(int i, int j)
{
    const int count = static_cast<int>(m_tasks.size());
    if (i < 0 || j < 0 || i >= count || j >= count || i == j)
        return;
    // The tasks keep their ids, so ids stay unique within the plan.
    std::swap(*std::next(m_tasks.begin(), i), *std::next(m_tasks.begin(), j));
}

XMLTask* XMLPlan::FirstTask()
{
    return ListWalk::First(m_tasks, m_cursor);
}

XMLTask* XMLPlan::NextTask()
{
    return ListWalk::Next(m_tasks, m_cursor);
}

XMLTask* XMLPlan::FollowingTask(unsigned taskId, int& position) const
{
    if (m_tasks.empty())
        return nullptr;
    const int count = static_cast<int>(m_tasks.size());
    int next = position;
    int index = 0;
    for (const XMLTask* task : m_tasks) {
        if (task->GetId() == taskId) {
            next = index + 1;
            break;
        }
        ++index;
    }
    // Ids 1, 3, 4 and taskId 4 give next = 3, which equals count and wraps to 0.
    position = next >= 0 && next < count ? next : 0;
    return *std::next(m_tasks.begin(), position);
}
