#pragma once
// The kinds of pages the main window shows; what the launcher reports, the factory builds, the host's
// "VAD_SwitchTab" carries and lastPage.xml stores.

#include <QMetaType>

enum tab_type {
    TAB_NEWTAB = 0,
    TAB_LIVEVIEW = 2,
    TAB_EVENT = 5,
    TAB_PLAYBACK = 7,
    TAB_EMAP = 8,
    TAB_LOG = 9,
    TAB_DEVICECFG = 10,
    TAB_USER = 11,
    TAB_DEVICES = 12,
    TAB_TOURTASK = 13,
    TAB_EVENTCFG = 14,
    TAB_RECORDPLAN = 15,
    TAB_SYSTEMCFG = 16,
};

Q_DECLARE_METATYPE(tab_type)
