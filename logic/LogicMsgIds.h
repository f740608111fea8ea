#pragma once
// Ids of the logic messages: requests and notifications of the logic modules, and the kinds of
// the notifications for the pages. A module handles the ids of its range; see ModuleForMsgId.

#include <cstdint>

#include "logic/Inner_Envelope_t.h"

enum LogicMsgId : uint32_t {
    // Router
    MSG_DEVICE_LOGGED_OUT = 101,

    // Live video, 152-199
    MSG_CLOSE_VIDEO = 152,
    MSG_CLOSE_DEVICE_VIDEOS = 154,
    MSG_SWAP_VIDEOS = 156,
    MSG_START_LOCAL_RECORD = 157,
    MSG_STOP_LOCAL_RECORD = 158,
    MSG_SWITCH_STREAM = 159,
    MSG_OPEN_VIDEO = 161,
    MSG_SNAPSHOT = 163,
    MSG_SOUND_ON = 164,
    MSG_SOUND_OFF = 165,
    MSG_SET_COLOR = 166,
    MSG_GET_COLOR = 167,
    MSG_SET_VOLUME = 168,
    MSG_GET_VOLUME = 169,
    MSG_RECTANGLE_REGION = 170,
    MSG_DIGITAL_ZOOM = 171,
    MSG_ANALYSIS_RULE = 172,
    MSG_ANALYSIS_LINE = 173,
    MSG_ANALYSIS_HUM = 174,
    MSG_CLOSE_LOGGED_OUT_VIDEOS = 176,
    MSG_INSTANT_PLAYBACK_START = 178,
    MSG_INSTANT_PLAYBACK_STOP = 179,
    MSG_INSTANT_PLAYBACK_PAUSE = 180,
    MSG_INSTANT_PLAYBACK_SEEK = 181,

    // Device login and cloud accounts, 202-249
    MSG_LOGIN_DEVICE = 202,
    MSG_DEVICE_ADDED = 203,
    MSG_DEVICE_DELETED = 204,
    MSG_DEVICE_EDITED = 205,
    MSG_LOGOUT_DEVICE = 206,
    MSG_DANA_LOGIN = 207,
    MSG_CLOUD_REGISTER_CODE = 208,
    MSG_CLOUD_REGISTER = 209,
    MSG_CLOUD_RESET_CODE = 210,
    MSG_CLOUD_RESET = 211,
    MSG_CLOUD_ADD_DEVICE = 212,
    MSG_CLOUD_REMOVE_DEVICE = 213,
    MSG_CLOUD_EDIT_DEVICE = 214,
    MSG_CLOUD_SHARE_DEVICE = 215,
    MSG_CLOUD_P2P_STATE = 216,
    MSG_OWN_CLOUD_LOGIN = 217,
    MSG_ALI_LOGIN = 218,
    MSG_RESTART_DEVICE = 219,

    // Configuration, 252-349
    MSG_PTZ_GET_PRESETS = 252,
    MSG_PTZ_SET_PRESET = 253,
    MSG_PTZ_DELETE_PRESET = 254,
    MSG_PTZ_GET_TOURS = 255,
    MSG_PTZ_ADD_TOUR_POINT = 256,
    MSG_PTZ_REMOVE_TOUR_POINT = 257,
    MSG_PTZ_DELETE_TOUR = 258,
    MSG_PTZ_DIRECTION = 259,
    MSG_PTZ_LENS = 260,
    MSG_PTZ_OTHER = 261,
    MSG_GET_DEV_CONFIG = 262,
    MSG_SET_DEV_CONFIG = 263,
    MSG_GET_CHANNEL_NAMES = 264,
    MSG_SET_CHANNEL_NAMES = 265,
    MSG_BIND_DECODER_CHANNEL = 269,
    MSG_IO_CONTROL = 273,
    MSG_SET_DEV_NET_CONFIG = 274,
    MSG_SET_NET_OVER_LAN = 275,
    MSG_MOUSE_EVENT = 276,
    MSG_UPGRADE = 277,
    MSG_SYNC_TIME = 278,
    MSG_LAN_SEARCH = 279,

    // Talk, 352-399
    MSG_START_TALK = 352,
    MSG_STOP_TALK = 353,
    MSG_STOP_LOGGED_OUT_TALK = 354,

    // Playback and download, 402-499
    MSG_SEARCH_RECORDS = 402,
    MSG_OPEN_PLAYBACK = 403,
    MSG_STOP_PLAYBACK = 404,
    MSG_PAUSE_PLAYBACK = 405,
    MSG_SEEK_PLAYBACK = 406,
    MSG_PLAYBACK_SPEED = 407,
    MSG_PLAYBACK_AUDIO = 408,
    MSG_FREEZE_FIRST = 409,
    MSG_FREEZE_SECOND = 410,
};

// Kinds of the notifications for the pages (receiver ModuleId_Page, kind MsgKind_Notify).
enum PageNotifyKind : uint32_t {
    NOTIFY_DEVICE_STATUS = 1,
    NOTIFY_DEVICE_ALARM = 2,
    NOTIFY_WINDOW_STATE = 3,
    NOTIFY_ALARM_LINKAGE = 4,
    NOTIFY_LOG_RECORD = 5,
    NOTIFY_STREAM_ERROR = 6,
    NOTIFY_STREAM_NO_DATA = 7,
    NOTIFY_STREAM_DATA_AGAIN = 8,
    NOTIFY_PLAYBACK_EVENT = 9,
    NOTIFY_CHANNEL_COUNT_CHANGED = 10,
    NOTIFY_LAN_SEARCH = 11,
    NOTIFY_RECORD_FILE_DONE = 12,
    NOTIFY_DISK_LOW = 13,
    NOTIFY_VOLUME = 14,
    NOTIFY_DECODE_PASSWORD = 15,
    NOTIFY_SNAPSHOT = 16,
    NOTIFY_DEVICE_UPDATED = 17,
    NOTIFY_COLOR = 18,
    NOTIFY_DANA_LOGIN_RESULT = 19,       // 19-27: results of 207-215 in that order
    NOTIFY_CLOUD_SHARE_RESULT = 27,
    NOTIFY_P2P_SERVER_STATE = 28,
    NOTIFY_INSTANT_PLAYBACK_OPENED = 29,
    NOTIFY_INSTANT_PLAYBACK_CLOSED = 30,
    NOTIFY_INSTANT_PLAYBACK_NO_RECORD = 31,
    NOTIFY_INSTANT_PLAYBACK_POSITION = 32,
    NOTIFY_OWN_CLOUD_IMPORT = 33,
    NOTIFY_ALI_LOGIN_RESULT = 34,
    NOTIFY_FREEZE_ALARM = 35,
    NOTIFY_PICTURES_DROPPED = 36,        // live pictures are being left out: more video than the machine can show
    NOTIFY_ALARMS_DROPPED = 37,          // alarms came faster than they could be checked; value1 their number
};

// The module whose range holds the id (signed compare); the router for every other id.
inline ModuleId_type ModuleForMsgId(uint32_t msgId)
{
    const int32_t id = int32_t(msgId);
    if (id >= 152 && id <= 199)
        return ModuleId_RealPlay;
    if (id >= 202 && id <= 249)
        return ModuleId_Login;
    if (id >= 252 && id <= 349)
        return ModuleId_Configure;
    if (id >= 352 && id <= 399)
        return ModuleId_Talk;
    if (id >= 402 && id <= 499)
        return ModuleId_Playback;
    return ModuleId_Router;
}
