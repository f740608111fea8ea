/*
 * Manages 64 window slots that the task owns, with SetWindow and SwapWindows keeping a window's
 * number equal to its slot. `windows` does not bound the filled slots: the constructor fills all
 * 64 whatever the count, while shrinking, clearing and copying can leave null ones. GetWindow can
 * therefore return null for a valid slot.
 */
#include "XMLTask.h"

#include "Utf8Field.h"
#include "XMLWindow.h"

#include <algorithm>

namespace {

// The slots a window count covers: counts from a file may lie outside 0..64.
int SlotsCovered(int count)
{
    // A count of 70 covers 64 slots, a count of -1 none.
    return std::clamp(count, 0, XMLTask::kMaxWindows);
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < XMLTask::kMaxWindows;
}

}  // namespace

XMLTask::XMLTask(unsigned id_, const char* name_, int windows_, int time_)
    : name{}, time(time_), windows(windows_), id(id_)
{
    SetName(name_);
    for (int slot = 0; slot < kMaxWindows; ++slot)
        m_slots[slot] = new XMLWindow(static_cast<unsigned>(slot));
}

XMLTask::~XMLTask()
{
    for (int slot = 0; slot < kMaxWindows; ++slot)
        ReleaseSlot(slot);
}

void XMLTask::SetName(const char* text)
{
    Utf8Field::Copy(name, sizeof name, text);
}

XMLWindow* XMLTask::GetWindow(int slot) const
{
    return IsSlot(slot) ? m_slots[slot] : nullptr;
}

int XMLTask::SetWindowCount(int count)
{
    if (count < 0 || count > kMaxWindows)
        return -1;
    const int old = SlotsCovered(windows);
    for (int slot = old; slot < count; ++slot)
        if (!m_slots[slot])
            m_slots[slot] = new XMLWindow(static_cast<unsigned>(slot));
    // Going from 9 to 4 deletes the windows in slots 4 to 8; pointers to them are dead afterwards.
    for (int slot = count; slot < old; ++slot)
        ReleaseSlot(slot);
    windows = count;
    return 0;
}

int XMLTask::SetWindow(XMLWindow* window)
{
    if (!window || window->GetNumber() >= static_cast<unsigned>(kMaxWindows))
        return -1;
    const int slot = static_cast<int>(window->GetNumber());
    // Setting the window a slot already holds must not delete it.
    if (m_slots[slot] != window) {
        ReleaseSlot(slot);
        m_slots[slot] = window;
    }
    return 0;
}

void XMLTask::ClearWindows()
{
    for (int slot = 0; slot < kMaxWindows; ++slot)
        ReleaseSlot(slot);
    windows = 0;
}

void XMLTask::SwapWindows(int a, int b)
{
    if (!IsSlot(a) || !IsSlot(b) || a == b)
        return;
    // CopyFrom places a cloned window by its number, so a number left stale here would put the
    // clone into the wrong slot.
    std::swap(m_slots[a], m_slots[b]);
    if (m_slots[a])
        m_slots[a]->SetNumber(static_cast<unsigned>(a));
    if (m_slots[b])
        m_slots[b]->SetNumber(static_cast<unsigned>(b));
}

int XMLTask::CopyFrom(const XMLTask* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;   // clearing first would destroy the windows to be copied
    if (windows != 0)
        ClearWindows();
    for (int slot = 0; slot < SlotsCovered(source->windows); ++slot)
        if (source->m_slots[slot])
            SetWindow(source->m_slots[slot]->Clone());
    id = source->id;
    SetName(source->name);
    windows = source->windows;
    time = source->time;
    return 0;
}

XMLTask* XMLTask::Clone() const
{
    // The count of 0 makes CopyFrom skip ClearWindows, so slots the source does not fill keep
    // their empty windows from the constructor.
    auto* copy = new XMLTask(0, "", 0, 10);
    copy->CopyFrom(this);
    return copy;
}

void XMLTask::ReleaseSlot(int slot)
{
    delete m_slots[slot];
    // SetWindowCount takes null as the sign to make a fresh window.
    m_slots[slot] = nullptr;
}
