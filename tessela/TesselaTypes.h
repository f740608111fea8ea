#pragma once
// The enumerations of the grid library's interface, shared by the client and the library.

enum _WND_TYPE {
    WND_TYPE_LIVE = 0,
    WND_TYPE_ALARM = 1,
    WND_TYPE_PLAYBACK = 2,
    WND_TYPE_TOUR = 3,
};

enum __WND_SHOW_MODE {
    SHOW_MODE_PAGE = 0,        // every cell of the page at its layout rectangle
    SHOW_MODE_SINGLE = 1,      // the layout has one window per page
    SHOW_MODE_MAXIMISED = 2,   // one cell fills the display area
};

// Aspect mode of a cell's video, width : height.
enum WndScase {
    SCASE_STREAM = 0,
    SCASE_FILL = 1,
    SCASE_1_1 = 2,
    SCASE_4_3 = 3,
    SCASE_3_4 = 4,
    SCASE_5_4 = 5,
    SCASE_4_5 = 6,
    SCASE_16_9 = 7,
    SCASE_9_16 = 8,
    SCASE_64_9 = 9,
    SCASE_9_64 = 10,
};

enum PlaybackViewType {
    PLAYBACK_VIEW_FILE = 0,
    PLAYBACK_VIEW_TIME = 1,
};

enum WndMessage_type {
    WND_MSG_SPEED = 1,
    WND_MSG_TITLE = 3,
    WND_MSG_SECOND_TITLE = 4,
    WND_MSG_VIDEO_TEXT = 5,
};

enum Btn_type_EX {
    BTN_STOP = 0,
    BTN_LOCAL_RECORD = 1,
    BTN_SNAPSHOT = 3,
    BTN_AUDIO = 4,
    BTN_INSTANT_PLAYBACK = 5,
    BTN_DIGITAL_ZOOM = 6,
    BTN_PREVIOUS_PAGE = 7,
    BTN_NEXT_PAGE = 8,
    BTN_CLOSE_VIDEO = 9,
    BTN_SAVE_VIEW = 10,
    BTN_REMOTE_CONTROL = 12,
    BTN_OPEN_FILE = 13,
    BTN_PLAY_PAUSE = 14,
    BTN_FAST = 15,
    BTN_SLOW = 16,
    BTN_CONFIGURATION = 17,
    BTN_SWITCH_BAR = 18,
    BTN_WINDOWS_1 = 19,
    BTN_WINDOWS_4 = 20,
    BTN_WINDOWS_6 = 21,
    BTN_WINDOWS_8 = 22,
    BTN_WINDOWS_9 = 23,
    BTN_DOWNLOAD = 24,
    BTN_FREEZE_STOP = 25,
    BTN_FREEZE_PLAY = 26,
    BTN_TITLE_STOP = 27,
    BTN_CLIP = 28,
};

#ifdef __cplusplus
#include <QMetaType>
Q_DECLARE_METATYPE(Btn_type_EX)
Q_DECLARE_METATYPE(WndMessage_type)
Q_DECLARE_METATYPE(WndScase)
#endif
