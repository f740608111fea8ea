/*
 * Searches a device for recorded files in a time window and converts the answers to client
 * records. CollectAll asks page by page, lets TakePage filter and convert each answer, and moves
 * the window's start past the last file seen until a page is short, the window or row limit is
 * reached, or a request fails. CountOnce sends a single request and reports only a number.
 */
#include "kxsdk/CRecordSearch.h"

#include "kxsdk/SdkTimeRoutines.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace kxsdk {

namespace {

constexpr int kSearchTimeoutMs = 5000;
constexpr int32_t kPictureRecordTypes = 20;

// Leaves the date out: 01:02:03 gives 3723 on any day.
int SecondOfDay(const SDK_FILE_TIME& t)
{
    return (t.hour * 60 + t.minute) * 60 + t.second;
}

bool DateAfter(const SDK_FILE_TIME& later, const SDK_FILE_TIME& earlier)
{
    // Compares year, then month, then day, so 1 January follows 31 December of the year before.
    return std::tie(later.year, later.month, later.day) > std::tie(earlier.year, earlier.month, earlier.day);
}

RECORD_FILE_INFO ClientRecordOf(const RECORD_QUERY_COND& query, const SDK_RECORD_FILE& answer, uint32_t start,
                                uint32_t end)
{
    RECORD_FILE_INFO record{};
    record.devID = query.devID;
    record.bPicture = query.recordType >= kPictureRecordTypes ? 1 : 0;
    record.recordType = uint8_t(query.recordType);
    record.channelNo = uint8_t(answer.channel);
    record.startTime = start;
    record.endTime = end;
    std::memcpy(record.filePath, answer.fileName, sizeof answer.fileName);
    // The device's name is copied at full width and may lack a terminator, so one is added behind
    // it.
    record.filePath[sizeof answer.fileName] = '\0';
    record.fileSize = answer.fileSize;
    return record;
}

}  // namespace

// The query is copied, but the API table is held by reference and must outlive this object.
CRecordSearch::CRecordSearch(const CNetSdkApi& api, const RECORD_QUERY_COND& query) : m_api(api), m_query(query) {}

SDK_TIME_COND CRecordSearch::ConditionOf(const RECORD_QUERY_COND& query)
{
    SDK_TIME_COND condition{};
    condition.channel = query.channelNo;
    condition.recordType = query.recordType;
    condition.streamWord = int32_t(query.streamType);
    TimeToSdkTime(&condition.start, query.startTime);
    TimeToSdkTime(&condition.end, query.endTime);
    return condition;
}

void CRecordSearch::TakePage(const RECORD_QUERY_COND& query, const SDK_RECORD_FILE* answers, int count, size_t room,
                             std::vector<RECORD_FILE_INFO>* results, uint32_t* lastEnd)
{
    // The device's count is trusted only as far as the page buffer reaches.
    const int usable = std::min(count, int(NET_SDK_RECORDS_PER_PAGE));
    for (int j = 0; j < usable && results->size() < room; ++j) {
        const SDK_RECORD_FILE& answer = answers[j];
        const uint32_t start = SdkFileTimeToTime(answer.start);
        const uint32_t end = SdkFileTimeToTime(answer.end);
        *lastEnd = end;
        // An end time of day not before the start is taken as a file within one day. From 23:50 to
        // 00:10 the values are 85800 and 600, so the date decides in the other branch; if the end
        // date is not later either, the file is dropped.
        if (SecondOfDay(answer.end) >= SecondOfDay(answer.start)) {
            // Files that end at or before the window's start are left out.
            if (end > query.startTime)
                results->push_back(ClientRecordOf(query, answer, start, end));
        } else if (DateAfter(answer.end, answer.start)) {
            // Crosses midnight: the file is taken as reaching to the end of the window.
            results->push_back(ClientRecordOf(query, answer, start, query.endTime));
        }
    }
}

int32_t CRecordSearch::CollectAll(std::vector<RECORD_FILE_INFO>* results)
{
    // A negative maximum becomes 0 here, since converting it straight to size_t would give a huge
    // limit.
    const size_t room = size_t(std::max(m_query.maxRows, 0));
    std::vector<SDK_RECORD_FILE> page(NET_SDK_RECORDS_PER_PAGE);
    SDK_TIME_COND condition = ConditionOf(m_query);
    // Stays -1 until a page has been taken, so a failure on the first request differs from an
    // empty result. A failure on a later page returns the files gathered so far.
    int32_t total = -1;
    uint32_t pageStart = m_query.startTime;
    while (total < m_query.maxRows) {
        std::fill(page.begin(), page.end(), SDK_RECORD_FILE{});
        int count = 0;
        if (m_api.searchRecords(int64_t(m_query.LoginHandle), &condition, page.data(), NET_SDK_RECORD_PAGE_BYTES,
                                &count, kSearchTimeoutMs) <= 0)
            break;
        uint32_t lastEnd = 0;
        TakePage(m_query, page.data(), count, room, results, &lastEnd);
        total = int32_t(results->size());
        // A page of fewer than the full number of files is the last one.
        if (count < NET_SDK_RECORDS_PER_PAGE || lastEnd > m_query.endTime)
            break;
        // A device that does not move on past the page would otherwise be asked forever.
        if (lastEnd < pageStart)
            break;
        // The next page starts one second after the last file's end: an end of 1000 gives a start
        // of 1001, and the other condition fields stay the same.
        pageStart = lastEnd + 1;
        TimeToSdkTime(&condition.start, pageStart);
    }
    return total;
}

int32_t CRecordSearch::CountOnce()
{
    SDK_TIME_COND condition = ConditionOf(m_query);
    std::vector<SDK_RECORD_FILE> page(NET_SDK_RECORDS_PER_PAGE);
    const int length = m_query.maxRows == 0 ? 0 : 64;
    int count = 0;
    const int result = m_api.searchRecords(int64_t(m_query.LoginHandle), &condition, page.data(), length, &count,
                                           kSearchTimeoutMs);
    // A failed request and an empty answer both give 0, so the caller can't tell them apart.
    if (result <= 0 || count <= 0)
        return 0;
    return m_query.maxRows == 0 ? count : 1;
}

}  // namespace kxsdk
