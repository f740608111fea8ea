#include "app/CPlayWndTables.h"

namespace {

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

bool ShowsChannel(const CPlayWndInfo* info, int devId, int channel)
{
    return info->devId == uint32_t(devId) && info->channel == channel;
}

}  // namespace

CPlayWndTables::CPlayWndTables()
{
    for (int wnd = 0; wnd < kLiveWnds; ++wnd)
        for (int page = 0; page < kLivePages; ++page)
            m_liveWnds[page][wnd] = new CPlayWndInfo(wnd, page);
    for (int i = 0; i < kPlaybackWnds; ++i)
        m_playbackWnds[i] = new CPlayWndInfo(i);
    for (int i = 0; i < kAlarmWnds; ++i)
        m_alarmWnds[i] = new CPlayWndInfo(i);
    m_cfgWnd = new CPlayWndInfo(0);
    for (int i = 0; i < kEMapWnds; ++i)
        m_eMapWnds[i] = new CPlayWndInfo(i);
}

CPlayWndTables::~CPlayWndTables()
{
    for (auto& page : m_liveWnds)
        for (CPlayWndInfo* info : page)
            delete info;
    for (CPlayWndInfo* info : m_playbackWnds)
        delete info;
    for (CPlayWndInfo* info : m_alarmWnds)
        delete info;
    delete m_cfgWnd;
    for (CPlayWndInfo* info : m_eMapWnds)
        delete info;
}

CPlayWndInfo* CPlayWndTables::GetWndInfo(int page, int wnd) const
{
    return InRange(page, kLivePages) && InRange(wnd, kLiveWnds) ? m_liveWnds[page][wnd] : nullptr;
}

void CPlayWndTables::SetWndWidget(QWidget* widget, uint64_t nativeWnd, int wnd, int page)
{
    if (CPlayWndInfo* info = GetWndInfo(page, wnd))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::FindWndInfo(int devId, int channel) const
{
    for (const auto& page : m_liveWnds)
        for (CPlayWndInfo* info : page)
            if (info->state == 1 && ShowsChannel(info, devId, channel))
                return info;
    return nullptr;
}

CPlayWndInfo* CPlayWndTables::GetPlaybackWndInfo(int index) const
{
    return InRange(index, kPlaybackWnds) ? m_playbackWnds[index] : nullptr;
}

void CPlayWndTables::SetPlaybackWndWidget(QWidget* widget, uint64_t nativeWnd, int index)
{
    if (CPlayWndInfo* info = GetPlaybackWndInfo(index))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::FindPlaybackWndInfo(int devId, int channel) const
{
    for (CPlayWndInfo* info : m_playbackWnds)
        if (info->state != 0 && info->state != 1 && ShowsChannel(info, devId, channel))
            return info;
    return nullptr;
}

CPlayWndInfo* CPlayWndTables::GetAlarmWndInfo(int index) const
{
    return InRange(index, kAlarmWnds) ? m_alarmWnds[index] : nullptr;
}

void CPlayWndTables::SetAlarmWndWidget(QWidget* widget, uint64_t nativeWnd, int index)
{
    if (CPlayWndInfo* info = GetAlarmWndInfo(index))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::GetEMapWndInfo(int index) const
{
    return InRange(index, kEMapWnds) ? m_eMapWnds[index] : nullptr;
}
