#pragma once
// Remote record search: the client's query turned into the network library's condition, paged by
// time through 64-file answers, and the answers turned into the client's file records.

#include "kxsdk/CNetSdkApi.h"
#include "store/RecordFileInfo.h"
#include "store/RecordQueryCond.h"

#include <cstdint>
#include <vector>

namespace kxsdk {

class CRecordSearch {
public:
    CRecordSearch(const CNetSdkApi& api, const RECORD_QUERY_COND& query);

    // The condition of the query: channel, record type, stream word and the window as local times.
    static SDK_TIME_COND ConditionOf(const RECORD_QUERY_COND& query);

    // Every page of the window, up to the query's maximum rows. -1 when the first device request
    // failed, otherwise the number of files in `results`.
    int32_t CollectAll(std::vector<RECORD_FILE_INFO>* results);

    // One request without paging, as the synchronous export answers it: the file count (maximum
    // rows 0) or 1 (otherwise) when the device found files, else 0.
    int32_t CountOnce();

    // Appends the answer's files that fall in the query's window to `results`, up to `room` files
    // in all; `lastEnd` gets the end of the last file looked at.
    static void TakePage(const RECORD_QUERY_COND& query, const SDK_RECORD_FILE* answers, int count, size_t room,
                         std::vector<RECORD_FILE_INFO>* results, uint32_t* lastEnd);

private:
    const CNetSdkApi& m_api;
    const RECORD_QUERY_COND m_query;
};

}  // namespace kxsdk
