/*
 * Keeps search conditions, search results and playback descriptions in maps keyed by id, copying
 * each structure in on a set. Conditions and results share one lock, while file playbacks and time
 * playbacks each have their own. The getters copy an entry out under the lock; the two playback
 * finds hand out a pointer into the map instead. Looking up an id that is not stored gives -1,
 * false or null and adds nothing.
 */
#include "logic/CPlaybackStore.h"

#include <mutex>

namespace {

// Uses find rather than operator[], which would insert an empty entry for an unknown id. The
// pointer leads into the map's own node and survives inserts and erasures of other ids. The caller
// holds the map's lock.
template <typename Map>
typename Map::mapped_type* Find(Map& map, uint32_t id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

CPlaybackStore* CPlaybackStore::GetInstance()
{
    // A heap object behind a static pointer: no destructor runs for it at program exit, so threads
    // still alive then can go on using it. The language makes the first initialisation happen once
    // even when threads race here.
    static CPlaybackStore* store = new CPlaybackStore;
    return store;
}

CPlaybackStore::~CPlaybackStore()
{
    for (auto& entry : m_results)
        delete[] entry.second.records;
}

int CPlaybackStore::SetQueryCondition(uint32_t queryId, const RECORD_QUERY_COND* condition)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    m_conditions[queryId] = *condition;
    return 0;
}

int CPlaybackStore::GetQueryCondition(uint32_t queryId, RECORD_QUERY_COND* out)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    const RECORD_QUERY_COND* condition = Find(m_conditions, queryId);
    if (!condition)
        return -1;
    *out = *condition;
    return 0;
}

int CPlaybackStore::SetQueryStartTime(uint32_t queryId, uint32_t time)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    RECORD_QUERY_COND* condition = Find(m_conditions, queryId);
    if (!condition)
        return -1;
    condition->startTime = time;
    return 0;
}

int CPlaybackStore::DelQueryCondition(uint32_t queryId)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    // Erasing an absent id counts as success here, unlike DelRecordResult, which answers -1.
    m_conditions.erase(queryId);
    return 0;
}

int CPlaybackStore::SetRecordResult(uint32_t queryId, const VG_Record_Result_Info* result)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    // Copies the structure but not the array behind its records pointer. The store frees that
    // array with delete[], so it must come from new[] and must not be freed by the caller
    // afterwards.
    m_results[queryId] = *result;
    return 0;
}

int CPlaybackStore::GetRecordResult(uint32_t queryId, VG_Record_Result_Info* out)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    const VG_Record_Result_Info* result = Find(m_results, queryId);
    if (!result)
        return -1;
    *out = *result;
    return 0;
}

int CPlaybackStore::DelRecordResult(uint32_t queryId)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    auto it = m_results.find(queryId);
    if (it == m_results.end())
        return -1;
    // The entry holds the store's only pointer to the array, so the array goes first. Copies
    // handed out earlier dangle from here on.
    delete[] it->second.records;
    m_results.erase(it);
    return 0;
}

// Called with m_queryLock held; the pointer is good only while the caller keeps it. The map runs
// in ascending id order, so if queries 3 and 7 both match, 3 wins. Only the first record is
// compared, and it stands for the whole result.
const VG_Record_Result_Info* CPlaybackStore::FirstResultOf(uint32_t deviceId, uint32_t channel) const
{
    for (const auto& entry : m_results) {
        const VG_Record_Result_Info& result = entry.second;
        // An empty result has no first record to compare, so it never matches.
        if (result.count <= 0 || !result.records)
            continue;
        const RECORD_FILE_INFO& first = result.records[0];
        if (uint32_t(first.devID) == deviceId && first.channelNo == channel)
            return &result;
    }
    return nullptr;
}

bool CPlaybackStore::HasRecordResult(uint32_t deviceId, uint32_t channel)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    return FirstResultOf(deviceId, channel) != nullptr;
}

bool CPlaybackStore::FindRecordResult(uint32_t deviceId, uint32_t channel, VG_Record_Result_Info* out)
{
    std::lock_guard<std::mutex> lock(m_queryLock);
    const VG_Record_Result_Info* found = FirstResultOf(deviceId, channel);
    if (!found)
        return false;
    *out = *found;
    return true;
}

int CPlaybackStore::SetFilePlayInfo(uint32_t playId, const Series_Play_Info_t* info)
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    m_filePlays[playId] = *info;
    return 0;
}

int CPlaybackStore::DelFilePlayInfo(uint32_t playId)
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return m_filePlays.erase(playId) ? 0 : -1;
}

Series_Play_Info_t* CPlaybackStore::FindFilePlayInfo(uint32_t playId)
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    return Find(m_filePlays, playId);
}

int CPlaybackStore::SetFilePlaySdk(uint32_t playId, int32_t playSdk)
{
    std::lock_guard<std::mutex> lock(m_fileLock);
    Series_Play_Info_t* info = Find(m_filePlays, playId);
    if (!info)
        return -1;
    // Changed in place, so a pointer obtained earlier from FindFilePlayInfo sees the new value.
    info->playSdk = playSdk;
    return 0;
}

int CPlaybackStore::SetTimePlayInfo(uint32_t playId, const Time_Play_Info_t* info)
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    m_timePlays[playId] = *info;
    return 0;
}

int CPlaybackStore::DelTimePlayInfo(uint32_t playId)
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    return m_timePlays.erase(playId) ? 0 : -1;
}

Time_Play_Info_t* CPlaybackStore::FindTimePlayInfo(uint32_t playId)
{
    std::lock_guard<std::mutex> lock(m_timeLock);
    return Find(m_timePlays, playId);
}
