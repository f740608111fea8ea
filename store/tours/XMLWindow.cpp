/*
 * Owns the channel steps of one window and keeps two separate positions in them: one for
 * FirstChannel and NextChannel, one for RotateChannel. Listing the steps therefore does not move
 * the rotation. Appending leaves both positions valid, as std::list iterators survive insertion;
 * clearing has to reset both.
 */
#include "XMLWindow.h"

#include "ListWalk.h"
#include "XMLChannel.h"

#include <iterator>

XMLWindow::XMLWindow(unsigned number) : m_number(number), m_walk(m_channels.end()), m_rotation(m_channels.end()) {}

XMLWindow::~XMLWindow()
{
    ClearChannels();
}

XMLChannel* XMLWindow::AddChannel(int id, int no, int subStream, int timeSpan, int presetPos)
{
    auto* channel = new XMLChannel(id, no, subStream, timeSpan, presetPos);
    m_channels.push_back(channel);
    return channel;
}

int XMLWindow::AppendChannel(XMLChannel* channel)
{
    if (!channel)
        return -1;
    // From here on the window owns the channel and deletes it in ClearChannels.
    m_channels.push_back(channel);
    return 0;
}

void XMLWindow::ClearChannels()
{
    for (XMLChannel* channel : m_channels)
        delete channel;
    m_channels.clear();
    m_walk = m_channels.end();
    m_rotation = m_channels.end();
}

XMLWindow* XMLWindow::Clone() const
{
    // The copy's positions stay at end(), so its rotation begins at the first step whatever this
    // window was showing.
    auto* copy = new XMLWindow(m_number);
    for (const XMLChannel* channel : m_channels)
        copy->m_channels.push_back(channel->Clone());
    return copy;
}

XMLChannel* XMLWindow::FirstChannel()
{
    return ListWalk::First(m_channels, m_walk);
}

XMLChannel* XMLWindow::NextChannel()
{
    return ListWalk::Next(m_channels, m_walk);
}

XMLChannel* XMLWindow::RotateChannel(bool advance)
{
    if (m_channels.empty())
        return nullptr;
    // An unset rotation, the last step and advance == false all lead to the first step; false
    // restarts the round and does not repeat the current step.
    if (advance && m_rotation != m_channels.end() && std::next(m_rotation) != m_channels.end())
        ++m_rotation;
    else
        m_rotation = m_channels.begin();
    return *m_rotation;
}

int XMLWindow::GetChannelCount() const
{
    return static_cast<int>(m_channels.size());
}

int XMLWindow::GetTimeSpanSum() const
{
    // Summed without the walk cursor, so a walk in progress is not disturbed.
    int sum = 0;
    for (const XMLChannel* channel : m_channels)
        sum += channel->timeSpan;
    return sum;
}
