/*
 * Ticks off the answers to add-point requests. WaitingIndex finds the waiting point by tour,
 * number and preset; Answer takes it out of the waiting list and keeps it as refused when the
 * result is not 0.
 */
#include "CTourPointWrite.h"

#include "app/Inner_Msg_t.h"
#include "logic/LogicMsgIds.h"

bool CTourPointWrite::IsFor(uint32_t devId, int channel, int tour) const
{
    return devId == m_devId && channel == m_channel && tour == m_tour;
}

int CTourPointWrite::WaitingIndex(const Inner_Msg_t& request) const
{
    if (request.msgId != MSG_PTZ_ADD_TOUR_POINT || !IsFor(request.devId, request.param1, request.param2))
        return -1;
    for (int i = 0; i < m_waiting.size(); ++i)
        if (m_waiting[i].number == request.value3 && m_waiting[i].preset == request.param3)
            return i;
    return -1;
}

bool CTourPointWrite::Expects(const Inner_Msg_t& request) const
{
    return WaitingIndex(request) >= 0;
}

bool CTourPointWrite::Answer(const Inner_Msg_t& request, int32_t result)
{
    const int index = WaitingIndex(request);
    // An unmatched request changes nothing and just reports whether the write is already complete.
    if (index < 0)
        return m_waiting.isEmpty();
    const Point point = m_waiting.takeAt(index);
    if (result != 0)
        m_refused << point;
    return m_waiting.isEmpty();
}
