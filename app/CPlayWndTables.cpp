/*
 * Creates every window record up front, hands out pointers to them by index or by device and
 * channel, and deletes them at the end. The index getters answer null outside their table, and the
 * widget setters go through them, so a bad index changes nothing. The searches tell live from
 * playback by the record's state.
 */
#include "app/CPlayWndTables.h"

namespace {

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

bool ShowsChannel(const CPlayWndInfo* info, int devId, int channel)
{
    // The cast compares the signed id by its bits with the unsigned field, so -1 matches
    // 4294967295.
    return info->devId == uint32_t(devId) && info->channel == channel;
}

}  // namespace

CPlayWndTables::CPlayWndTables()
{
    // Makes 4 x 75 = 300 records, each told its own page and window: page 2, window 5 gets WndKey
    // 2005.
    for (int wnd = 0; wnd < kLiveWnds; ++wnd)
        for (int page = 0; page < kLivePages; ++page)
            LiveWnds[page][wnd] = new CPlayWndInfo(wnd, page);
    // Records from here on have page 0, so their WndKey is unique only within one table: playback
    // 3 and alarm 3 both give 3.
    for (int i = 0; i < kPlaybackWnds; ++i)
        PlaybackWnds[i] = new CPlayWndInfo(i);
    for (int i = 0; i < kAlarmWnds; ++i)
        AlarmWnds[i] = new CPlayWndInfo(i);
    CfgWnd = new CPlayWndInfo(0);
    for (int i = 0; i < kEMapWnds; ++i)
        EMapWnds[i] = new CPlayWndInfo(i);
}

CPlayWndTables::~CPlayWndTables()
{
    // Pointers handed out earlier, partner links included, dangle after this.
    for (auto& page : LiveWnds)
        for (CPlayWndInfo* info : page)
            delete info;
    for (CPlayWndInfo* info : PlaybackWnds)
        delete info;
    for (CPlayWndInfo* info : AlarmWnds)
        delete info;
    delete CfgWnd;
    for (CPlayWndInfo* info : EMapWnds)
        delete info;
}

CPlayWndInfo* CPlayWndTables::GetWndInfo(int page, int wnd) const
{
    return InRange(page, kLivePages) && InRange(wnd, kLiveWnds) ? LiveWnds[page][wnd] : nullptr;
}

void CPlayWndTables::SetWndWidget(QWidget* widget, uint64_t nativeWnd, int wnd, int page)
{
    // The arguments change places here: this method takes window then page, GetWndInfo page then
    // window. Both are int, so the compiler would not catch a mix-up.
    if (CPlayWndInfo* info = GetWndInfo(page, wnd))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::FindWndInfo(int devId, int channel) const
{
    // Without the state test, a search for device 0, channel 0 would hit the first idle record,
    // whose fields are all zero.
    for (const auto& page : LiveWnds)
        for (CPlayWndInfo* info : page)
            if (info->state == 1 && ShowsChannel(info, devId, channel))
                return info;
    return nullptr;
}

CPlayWndInfo* CPlayWndTables::GetPlaybackWndInfo(int index) const
{
    return InRange(index, kPlaybackWnds) ? PlaybackWnds[index] : nullptr;
}

void CPlayWndTables::SetPlaybackWndWidget(QWidget* widget, uint64_t nativeWnd, int index)
{
    if (CPlayWndInfo* info = GetPlaybackWndInfo(index))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::FindPlaybackWndInfo(int devId, int channel) const
{
    // Idle and live are ruled out, which leaves remote (2) and local (3) playback.
    for (CPlayWndInfo* info : PlaybackWnds)
        if (info->state != 0 && info->state != 1 && ShowsChannel(info, devId, channel))
            return info;
    return nullptr;
}

CPlayWndInfo* CPlayWndTables::GetAlarmWndInfo(int index) const
{
    return InRange(index, kAlarmWnds) ? AlarmWnds[index] : nullptr;
}

void CPlayWndTables::SetAlarmWndWidget(QWidget* widget, uint64_t nativeWnd, int index)
{
    if (CPlayWndInfo* info = GetAlarmWndInfo(index))
        info->SetWnd(widget, nativeWnd);
}

CPlayWndInfo* CPlayWndTables::GetEMapWndInfo(int index) const
{
    return InRange(index, kEMapWnds) ? EMapWnds[index] : nullptr;
}
