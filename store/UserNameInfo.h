#pragma once
// One entry of the user-name list (userlist.xml).

#include <cstdint>

struct USER_NAME_INFO {
    char UserName[256] = {};
    uint32_t UserID = 0;
};
static_assert(sizeof(USER_NAME_INFO) == 260, "USER_NAME_INFO layout");
