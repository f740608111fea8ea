#pragma once
// One tour plan: its tasks in tour order.

#include <cstdint>
#include <list>

class XMLTask;

class XMLPlan
{
public:
    static constexpr int kNameSize = 71;   // 70 bytes of UTF-8 and the terminating zero

    XMLPlan(int8_t id, const char* name);
    ~XMLPlan();
    XMLPlan(const XMLPlan&) = delete;
    XMLPlan& operator=(const XMLPlan&) = delete;

    int GetId() const { return id; }
    // Copies the name, cut at a character boundary to fit the field.
    void SetName(const char* text);

    int AddTask(XMLTask* task);
    int RemoveTask(unsigned taskId);
    void SwapTasks(int i, int j);
    XMLTask* FirstTask();
    XMLTask* NextTask();
    // The task that follows the one with `taskId` (the first after the last), without the shared
    // cursor. When that task is gone, the one now at `position` follows it. `position` becomes the
    // position of the task returned; null for a plan without tasks.
    XMLTask* FollowingTask(unsigned taskId, int& position) const;
    const std::list<XMLTask*>& Tasks() const { return m_tasks; }

    int8_t id;
    char name[kNameSize];

private:
    std::list<XMLTask*> m_tasks;
    std::list<XMLTask*>::iterator m_cursor;
    uint32_t m_taskCounter;
};
