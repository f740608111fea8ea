#pragma once
// userlist.xml: a list of user names with numeric ids, read at login.

#include "store/UserNameInfo.h"

#include <cstdint>
#include <map>
#include <string>

class XMLUserList {
public:
    // 0 read; -101 no path; -102 cannot be opened or parsed; -201 no Userinfo;
    // -401 GlobalID without ID or a User without UserID; -402 a User without UserName.
    int LoadFile(const std::string& path);

    const std::map<uint32_t, USER_NAME_INFO>& Entries() const { return m_entries; }
    uint32_t NextId() const { return m_nextId; }

private:
    std::map<uint32_t, USER_NAME_INFO> m_entries;
    uint32_t m_nextId = 1;
};
