#pragma once
// One window of a tour task: the channel steps it shows one after the other, round and round.

#include <list>

class XMLChannel;

class XMLWindow
{
public:
    explicit XMLWindow(unsigned number);
    virtual ~XMLWindow();
    XMLWindow(const XMLWindow&) = delete;
    XMLWindow& operator=(const XMLWindow&) = delete;

    unsigned GetNumber() const { return m_number; }
    void SetNumber(unsigned number) { m_number = number; }

    XMLChannel* AddChannel(int id, int no, int subStream, int timeSpan, int presetPos);
    int AppendChannel(XMLChannel* channel);
    void ClearChannels();
    XMLWindow* Clone() const;

    XMLChannel* FirstChannel();
    XMLChannel* NextChannel();
    XMLChannel* RotateChannel(bool advance);

    int GetChannelCount() const;
    int GetTimeSpanSum() const;
    const std::list<XMLChannel*>& Channels() const { return m_channels; }

private:
    unsigned m_number;
    std::list<XMLChannel*> m_channels;
    std::list<XMLChannel*>::iterator m_walk;
    std::list<XMLChannel*>::iterator m_rotation;   // end() while unset
};
