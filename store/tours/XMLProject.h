#pragma once
// A day schedule: which plan runs from which minute of the day.

#include <list>

class XMLItemTask;

class XMLProject
{
public:
    static constexpr int kNameSize = 64;   // 63 bytes of UTF-8 and the terminating zero

    explicit XMLProject(const char* name);
    virtual ~XMLProject();
    XMLProject(const XMLProject&) = delete;
    XMLProject& operator=(const XMLProject&) = delete;

    void SetName(const char* text);
    XMLItemTask* AddItem(int id, int beginTime, int endTime);
    int RemovePlanItems(int planId);
    XMLItemTask* FirstItem();
    XMLItemTask* NextItem();
    void ClearItems();
    const std::list<XMLItemTask*>& Items() const { return m_items; }

    char name[kNameSize];

private:
    std::list<XMLItemTask*> m_items;
    std::list<XMLItemTask*>::iterator m_cursor;
};
