/*
 * Keeps the schedule items of one project in a list that owns them. FirstItem and NextItem share
 * the stored cursor, so whatever deletes items must also move the cursor off them.
 */
#include "XMLProject.h"

#include "ListWalk.h"
#include "Utf8Field.h"
#include "XMLItemTask.h"

XMLProject::XMLProject(const char* name_) : name{}, m_cursor(m_items.end())
{
    SetName(name_);
}

XMLProject::~XMLProject()
{
    ClearItems();
}

void XMLProject::SetName(const char* text)
{
    Utf8Field::Copy(name, sizeof name, text);
}

XMLItemTask* XMLProject::AddItem(int id, int beginTime, int endTime)
{
    auto* item = new XMLItemTask(id, beginTime, endTime);
    m_items.push_back(item);
    return item;
}

// A plan may have several items, so the loop goes on after a hit. The result is 0 even when
// nothing matched.
int XMLProject::RemovePlanItems(int planId)
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->id != planId) {
            ++it;
            continue;
        }
        if (m_cursor == it)
            m_cursor = m_items.end();
        delete *it;
        // erase() returns the item after the removed one, so the loop must not step again.
        it = m_items.erase(it);
    }
    return 0;
}

XMLItemTask* XMLProject::FirstItem()
{
    return ListWalk::First(m_items, m_cursor);
}

XMLItemTask* XMLProject::NextItem()
{
    return ListWalk::Next(m_items, m_cursor);
}

void XMLProject::ClearItems()
{
    for (XMLItemTask* item : m_items)
        delete item;
    m_items.clear();
    m_cursor = m_items.end();
}
