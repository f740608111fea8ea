#ifndef KX_PLAYAPI_RECORDS_H
#define KX_PLAYAPI_RECORDS_H
/* Records of fixed layout that cross the playback wrapper's exported interface. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Frame time of the picture on show, in local time, as PlayApi_QueryInfo kind 1 writes it. */
typedef struct PLAYAPI_FRAME_TIME {
    int32_t year;    /* full year, e.g. 2026 */
    int32_t month;   /* 1-12 */
    int32_t day;     /* 1-31 */
    int32_t hour;
    int32_t minute;
    int32_t second;
} PLAYAPI_FRAME_TIME;

/* A rectangle in picture pixels. */
typedef struct PLAYAPI_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PLAYAPI_RECT;

#ifdef __cplusplus
}  /* extern "C" */
#include <cstddef>
static_assert(sizeof(PLAYAPI_FRAME_TIME) == 24, "frame-time record is six int32");
static_assert(offsetof(PLAYAPI_FRAME_TIME, month) == 4 && offsetof(PLAYAPI_FRAME_TIME, day) == 8 &&
              offsetof(PLAYAPI_FRAME_TIME, hour) == 12 && offsetof(PLAYAPI_FRAME_TIME, minute) == 16 &&
              offsetof(PLAYAPI_FRAME_TIME, second) == 20, "frame-time field order");
static_assert(sizeof(PLAYAPI_RECT) == 16, "rectangle is four int32");
static_assert(offsetof(PLAYAPI_RECT, top) == 4 && offsetof(PLAYAPI_RECT, right) == 8 &&
              offsetof(PLAYAPI_RECT, bottom) == 12, "rectangle field order");
#endif

#endif /* KX_PLAYAPI_RECORDS_H */
