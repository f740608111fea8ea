#pragma once
// Organisation (device group) records of the data store.

#include <cstdint>
#include <vector>

struct ORG_INFO {
    int32_t OrgID = 0;                 // parent organisation; the root has id 0 and parent 0
    int32_t ID = 0;                    // 0 asks for a new id when added
    void* TreeItem = nullptr;          // the organisation tree's item, kept in memory only
    char OrgName[64] = {};
    std::vector<int32_t> ChildList;    // direct child organisations, in the order they were linked
    int32_t OrgType = 0;
};

// A video channel placed in an organisation (element Video of data.xml).
struct VIDEO_CHANNEL_INFO {
    int32_t ID = 0;          // device id
    int32_t OrgID = 0;
    int32_t ChannelNo = 0;
};
static_assert(sizeof(VIDEO_CHANNEL_INFO) == 12, "VIDEO_CHANNEL_INFO layout");

// One device of an organisation listing.
struct ORG_DEVICE_ITEM {
    int32_t DevID = 0;
    int32_t OrgID = 0;
    int64_t LoginHandle = 0;
    int32_t DevFac = 0;
    int32_t LoginState = 0;
};
static_assert(sizeof(ORG_DEVICE_ITEM) == 24, "ORG_DEVICE_ITEM layout");
