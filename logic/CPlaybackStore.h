#pragma once
// What a record search or a playback leaves behind between one logic message and the next: the
// page puts a search condition or a playback under an id and sends only the id; the playback
// module looks it up and stores search results back under the query id. Each map has its own lock
// and no operation takes two. Entries are deleted only on the GUI thread, after the module has
// answered the request that ends them, so the pointers the finds return stay valid meanwhile.

#include <cstdint>
#include <map>

#include <mutex>

#include "logic/Series_Play_Info_t.h"
#include "logic/Time_Play_Info_t.h"
#include "logic/VG_Record_Result_Info.h"
#include "store/RecordQueryCond.h"

class CPlaybackStore {
public:
    static CPlaybackStore* GetInstance();

    CPlaybackStore() = default;
    // Frees the record arrays of the results still stored.
    ~CPlaybackStore();
    CPlaybackStore(const CPlaybackStore&) = delete;
    CPlaybackStore& operator=(const CPlaybackStore&) = delete;

    int SetQueryCondition(uint32_t queryId, const RECORD_QUERY_COND* condition);
    int GetQueryCondition(uint32_t queryId, RECORD_QUERY_COND* out);
    int SetQueryStartTime(uint32_t queryId, uint32_t time);
    int DelQueryCondition(uint32_t queryId);

    // Frees nothing: a caller replacing a result deletes the old one first.
    int SetRecordResult(uint32_t queryId, const VG_Record_Result_Info* result);
    // The copy shares the stored array: not to be freed, nor used after the next answer of the id.
    int GetRecordResult(uint32_t queryId, VG_Record_Result_Info* out);
    int DelRecordResult(uint32_t queryId);
    // The lowest query id whose first record is of that device channel.
    bool HasRecordResult(uint32_t deviceId, uint32_t channel);
    bool FindRecordResult(uint32_t deviceId, uint32_t channel, VG_Record_Result_Info* out);

    int SetFilePlayInfo(uint32_t playId, const Series_Play_Info_t* info);
    int DelFilePlayInfo(uint32_t playId);
    Series_Play_Info_t* FindFilePlayInfo(uint32_t playId);
    int SetFilePlaySdk(uint32_t playId, int32_t playSdk);

    int SetTimePlayInfo(uint32_t playId, const Time_Play_Info_t* info);
    int DelTimePlayInfo(uint32_t playId);
    Time_Play_Info_t* FindTimePlayInfo(uint32_t playId);

    // The playback page's stream choice: 0 main, 1 sub.
    uint32_t streamType = 0;

private:
    const VG_Record_Result_Info* FirstResultOf(uint32_t deviceId, uint32_t channel) const;

    std::map<uint32_t, RECORD_QUERY_COND> m_conditions;
    std::map<uint32_t, VG_Record_Result_Info> m_results;
    std::mutex m_queryLock;   // a std::mutex: ThreadSanitizer sees it
    std::map<uint32_t, Series_Play_Info_t> m_filePlays;
    std::mutex m_fileLock;
    std::map<uint32_t, Time_Play_Info_t> m_timePlays;
    std::mutex m_timeLock;
};
