#pragma once
// The points of one tour written to a device, one request each, until every answer is in: which of
// them the device refused.

#include <QList>
#include <cstdint>

struct Inner_Msg_t;

class CTourPointWrite {
public:
    struct Point {
        int number;   // 1-based position in the tour
        int preset;
        int dwell;    // seconds
    };

    CTourPointWrite(uint32_t devId, int channel, int tour) : m_devId(devId), m_channel(channel), m_tour(tour) {}

    void Add(const Point& point) { m_waiting << point; }
    bool IsFor(uint32_t devId, int channel, int tour) const;
    // True when `request` is the add-point request of one of the points still waiting.
    bool Expects(const Inner_Msg_t& request) const;
    // Takes the answer of an expected point; true once no point waits any more.
    bool Answer(const Inner_Msg_t& request, int32_t result);
    const QList<Point>& Refused() const { return m_refused; }
    int Tour() const { return m_tour; }

private:
    int WaitingIndex(const Inner_Msg_t& request) const;

    uint32_t m_devId;
    int m_channel;
    int m_tour;
    QList<Point> m_waiting;
    QList<Point> m_refused;
};
