#pragma once
// The fixed tables of window records of every grid. Made once; records never move or go away,
// so lookups need no lock and pointers stay valid for the whole run.

#include <cstdint>

#include "app/CPlayWndInfo.h"

class QWidget;

class CPlayWndTables {
public:
    static constexpr int kLivePages = 4;
    static constexpr int kLiveWnds = 75;
    static constexpr int kAlarmWnds = 75;
    static constexpr int kEMapWnds = 2;
    static constexpr int kPlaybackWnds = 9;

    CPlayWndTables();
    ~CPlayWndTables();
    CPlayWndTables(const CPlayWndTables&) = delete;
    CPlayWndTables& operator=(const CPlayWndTables&) = delete;

    CPlayWndInfo* GetWndInfo(int page, int wnd) const;
    void SetWndWidget(QWidget* widget, uint64_t nativeWnd, int wnd, int page);
    // First live record (page 0-3, then window 0-74) showing that device channel live.
    CPlayWndInfo* FindWndInfo(int devId, int channel) const;

    CPlayWndInfo* GetPlaybackWndInfo(int index) const;
    void SetPlaybackWndWidget(QWidget* widget, uint64_t nativeWnd, int index);
    // First playback record (in index order) playing back that device channel.
    CPlayWndInfo* FindPlaybackWndInfo(int devId, int channel) const;

    CPlayWndInfo* GetAlarmWndInfo(int index) const;
    void SetAlarmWndWidget(QWidget* widget, uint64_t nativeWnd, int index);

    CPlayWndInfo* GetCfgWndInfo() const { return CfgWnd; }
    CPlayWndInfo* GetEMapWndInfo(int index) const;

    // The tables, each entry owned here; read-only to everyone else.
    using LiveTable = CPlayWndInfo* [kLivePages][kLiveWnds];
    using AlarmTable = CPlayWndInfo* [kAlarmWnds];
    using EMapTable = CPlayWndInfo* [kEMapWnds];
    using PlaybackTable = CPlayWndInfo* [kPlaybackWnds];

private:
    friend class CGlobalContext;
    LiveTable LiveWnds;
    AlarmTable AlarmWnds;
    CPlayWndInfo* CfgWnd;
    EMapTable EMapWnds;
    PlaybackTable PlaybackWnds;
};
