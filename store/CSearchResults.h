/*
 * Shares one set of search results between threads: a mutex guards both the lists and the cursor,
 * and results go in and out by copy.
 */
#pragma once
// Devices found by the search on the local network, filed by vendor id.

#include "store/DeviceConfigRecords.h"
#include "store/DeviceInfo.h"
#include "store/SearchDeviceInfo.h"
#include "store/ThreadCursor.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

class CSearchResults {
public:
    void ClearSearchResults();
    void AddSearchResult(const SEARCH_DEVICE_INFO& result);
    int GetFirstSearchResult(SEARCH_DEVICE_INFO& out, int vendorId);
    int GetNextSearchResult(SEARCH_DEVICE_INFO& out, int vendorId);
    // Takes the address from inout and overwrites the whole record on a hit; returns -1 and leaves
    // it unchanged otherwise.
    int GetSearchResult(SEARCH_DEVICE_INFO& inout) const;
    int FillDeviceFromSearch(DEVICE_INFO& device) const;
    int UpdateSearchResultAddress(const char* oldAddress, const VG_NET_CONFIGURE& config);
    int UpdateSearchResultNetConfig(const char* address, const VG_CONFIG_NET_COMMON& config);

private:
    using ResultList = std::vector<SEARCH_DEVICE_INFO>;
    // Call with m_mutex held; it isn't recursive, so these helpers must not lock it themselves.
    SEARCH_DEVICE_INFO* FindLocked(const char* address);
    const SEARCH_DEVICE_INFO* FindLocked(const char* address) const;
    static SEARCH_DEVICE_INFO* FindIn(ResultList& list, const char* address);

    mutable std::mutex m_mutex;
    std::map<int, ResultList> m_results;
    ThreadCursor<std::pair<int, size_t>> m_cursor;   // vendor and index of the last result given
};
