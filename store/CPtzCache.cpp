/*
 * Keeps presets, tours and run states in three tables keyed by the same string, each behind its
 * own mutex. Setters fill a table from whole lists or single entries, and getters copy out under
 * the lock, so callers hold no reference into the cache. An absent key means nothing was stored,
 * while a key with an empty list still counts as present. Tours hold copies of preset entries, so
 * a change to the preset table doesn't reach them by itself.
 */
#include "store/CPtzCache.h"

#include <algorithm>

// True also for a key whose preset list is empty, because only the key's presence is tested.
bool CPtzCache::HasPtzPresets(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    return m_presets.count(key) != 0;
}

bool CPtzCache::HasPtzTours(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    return m_tours.count(key) != 0;
}

// On false `out` is left untouched. On true only the first Count entries are written, so whatever
// lay behind them in the buffer stays.
bool CPtzCache::GetPtzPresets(const std::string& key, PTZ_PRESET_LIST& out) const
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    auto it = m_presets.find(key);
    if (it == m_presets.end())
        return false;
    // Single additions can grow the stored list past 256, so the copy is capped: 300 stored
    // presets give a Count of 256.
    const size_t count = std::min<size_t>(it->second.size(), 256);
    out.Count = static_cast<int32_t>(count);
    std::copy(it->second.begin(), it->second.begin() + count, out.Entries);
    return true;
}

bool CPtzCache::GetPtzPreset(const std::string& key, int presetNo, PTZ_PRESET_ENTRY& out) const
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    auto it = m_presets.find(key);
    if (it == m_presets.end())
        return false;
    for (const PTZ_PRESET_ENTRY& e : it->second) {
        if (e.PresetNo == presetNo) {
            out = e;
            return true;
        }
    }
    return false;
}

// Replaces the entry with the same PresetNo in place or appends a new one, which keeps numbers
// unique within a key. The caller must hold m_presetMutex; it isn't recursive, so locking here
// again would hang.
void CPtzCache::SetPresetLocked(const std::string& key, const PTZ_PRESET_ENTRY& entry)
{
    PointList& list = m_presets[key];
    for (PTZ_PRESET_ENTRY& e : list) {
        if (e.PresetNo == entry.PresetNo) {
            e = entry;
            return;
        }
    }
    list.push_back(entry);
}

// A non-empty list is merged by preset number: with 1 and 2 stored, a list of 2 and 3 leaves 1,
// the new 2, and 3.
void CPtzCache::SetPtzPresets(const std::string& key, const PTZ_PRESET_LIST& list)
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    if (list.Count <= 0) {
        // The subscript creates a missing key, so an empty report is remembered and HasPtzPresets
        // turns true.
        m_presets[key].clear();
        return;
    }
    const int count = std::min(list.Count, 256);
    for (int i = 0; i < count; ++i)
        SetPresetLocked(key, list.Entries[i]);
}

void CPtzCache::SetPtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry)
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    SetPresetLocked(key, entry);
}

// Only PresetNo of `entry` is compared. Tours keep their copies of the preset until
// RemovePresetFromTours is called.
void CPtzCache::DeletePtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry)
{
    std::lock_guard<std::mutex> lock(m_presetMutex);
    auto it = m_presets.find(key);
    if (it == m_presets.end())
        return;
    auto hit = std::find_if(it->second.begin(), it->second.end(),
                            [&](const PTZ_PRESET_ENTRY& e) { return e.PresetNo == entry.PresetNo; });
    if (hit != it->second.end())
        it->second.erase(hit);
}

void CPtzCache::AddTourPointLocked(const std::string& key, int tourNo, const PTZ_PRESET_ENTRY& point)
{
    m_tours[key][tourNo].push_back(point);
}

// Unlike the preset setter, this drops the key's old tours first, since points are appended and
// would otherwise double on a second report.
void CPtzCache::SetPtzTours(const std::string& key, const PTZ_TOUR_LIST& list)
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    m_tours.erase(key);
    // Counts beyond the buffer's room are read as the room.
    const int tours = std::min(list.Count, 32);
    for (int t = 0; t < tours; ++t) {
        const PTZ_TOUR& tour = list.Tours[t];
        const int points = std::min<int>(tour.PointCount, 64);
        for (int p = 0; p < points; ++p)
            AddTourPointLocked(key, tour.TourNo, tour.Points[p]);
    }
    // With no tours the loop stored nothing, so the bare subscript puts the key back with an empty
    // map and HasPtzTours answers true.
    if (list.Count <= 0)
        m_tours[key];
}

void CPtzCache::AddTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req)
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    AddTourPointLocked(key, req.TourNo, req.Point);
}

// Removes just the first point with that preset number, so points 1, 2, 1 become 2, 1 after
// removing 1.
void CPtzCache::RemoveTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req)
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    auto it = m_tours.find(key);
    if (it == m_tours.end())
        return;
    auto tour = it->second.find(req.TourNo);
    if (tour == it->second.end())
        return;
    auto hit = std::find_if(tour->second.begin(), tour->second.end(),
                            [&](const PTZ_PRESET_ENTRY& e) { return e.PresetNo == req.Point.PresetNo; });
    if (hit != tour->second.end())
        tour->second.erase(hit);
}

// The key stays even when its last tour goes, so HasPtzTours remains true.
void CPtzCache::DeletePtzTour(const std::string& key, int tourNo)
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    auto it = m_tours.find(key);
    if (it != m_tours.end())
        it->second.erase(tourNo);
}

// Takes every matching point out of each tour of the key: 1, 2, 1 becomes 2. The remaining points
// keep their order, and an emptied tour stays in the map.
void CPtzCache::RemovePresetFromTours(const std::string& key, const PTZ_PRESET_ENTRY& entry)
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    auto it = m_tours.find(key);
    if (it == m_tours.end())
        return;
    for (auto& tour : it->second) {
        PointList& points = tour.second;
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [&](const PTZ_PRESET_ENTRY& e) { return e.PresetNo == entry.PresetNo; }),
                     points.end());
    }
}

// Appends to `out` without clearing it and returns only this tour's count: with two entries
// already there and a tour of three points, `out` holds five and the result is 3. An unknown key
// or tour gives 0.
int CPtzCache::GetTourPoints(const std::string& key, int tourNo, std::list<PTZ_PRESET_ENTRY>& out) const
{
    std::lock_guard<std::mutex> lock(m_tourMutex);
    auto it = m_tours.find(key);
    if (it == m_tours.end())
        return 0;
    auto tour = it->second.find(tourNo);
    if (tour == it->second.end())
        return 0;
    out.insert(out.end(), tour->second.begin(), tour->second.end());
    return static_cast<int>(tour->second.size());
}

// Returns 0 when found and -1 otherwise, unlike the bool getters; on -1 `out` isn't written.
int CPtzCache::GetPtzRunState(const std::string& key, PTZ_RUN_STATE& out) const
{
    std::lock_guard<std::mutex> lock(m_runMutex);
    auto it = m_runStates.find(key);
    if (it == m_runStates.end())
        return -1;
    out = it->second;
    return 0;
}

int CPtzCache::SetPtzRunState(const std::string& key, const PTZ_RUN_STATE& state)
{
    std::lock_guard<std::mutex> lock(m_runMutex);
    m_runStates[key] = state;
    return 0;
}

// The inner block releases the preset mutex before the tour mutex is taken, so the two are never
// held together.
void CPtzCache::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_presetMutex);
        m_presets.clear();
    }
    std::lock_guard<std::mutex> lock(m_tourMutex);
    m_tours.clear();
}
