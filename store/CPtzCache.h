/*
 * Declares a cache that guards its tables with separate mutexes, so work on presets doesn't block
 * work on tours or run states. Public methods take the lock they need themselves, and none holds
 * two at once.
 */
#pragma once
// PTZ presets, tours and run states per channel key, cached as the device reports them.

#include "store/PtzRecords.h"

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CPtzCache {
public:
    bool HasPtzPresets(const std::string& key) const;
    bool HasPtzTours(const std::string& key) const;
    bool GetPtzPresets(const std::string& key, PTZ_PRESET_LIST& out) const;
    bool GetPtzPreset(const std::string& key, int presetNo, PTZ_PRESET_ENTRY& out) const;
    void SetPtzPresets(const std::string& key, const PTZ_PRESET_LIST& list);
    void SetPtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    void DeletePtzPreset(const std::string& key, const PTZ_PRESET_ENTRY& entry);

    void SetPtzTours(const std::string& key, const PTZ_TOUR_LIST& list);
    void AddTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req);
    void RemoveTourPoint(const std::string& key, const PTZ_TOUR_POINT_REQ& req);
    void DeletePtzTour(const std::string& key, int tourNo);
    void RemovePresetFromTours(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    int GetTourPoints(const std::string& key, int tourNo, std::list<PTZ_PRESET_ENTRY>& out) const;

    int GetPtzRunState(const std::string& key, PTZ_RUN_STATE& out) const;
    int SetPtzRunState(const std::string& key, const PTZ_RUN_STATE& state);

    void Clear();

private:
    using PointList = std::vector<PTZ_PRESET_ENTRY>;
    // The Locked helpers expect the caller to hold the mutex of the table they change.
    void SetPresetLocked(const std::string& key, const PTZ_PRESET_ENTRY& entry);
    void AddTourPointLocked(const std::string& key, int tourNo, const PTZ_PRESET_ENTRY& point);

    mutable std::mutex m_presetMutex;
    // Within one key's list each PresetNo occurs at most once.
    std::map<std::string, PointList> m_presets;
    mutable std::mutex m_tourMutex;
    // Channel key, then tour number, then points in the order they were added; the same preset may
    // occur several times in a tour.
    std::map<std::string, std::map<int, PointList>> m_tours;
    mutable std::mutex m_runMutex;
    std::map<std::string, PTZ_RUN_STATE> m_runStates;
};
