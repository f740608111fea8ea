/*
 * Keeps one channel's camera position and changes it in memory as numbered codes arrive. Apply
 * takes the mutex and hands the work to the private helpers, which touch the shared state without
 * locking, so they may run only under Apply's lock. Tour points refer to presets by number, and
 * the helpers keep each point on a stored preset. Describe takes the same lock and turns the state
 * into one line of text.
 */
#include "CPtzState.h"

#include <algorithm>
#include <sstream>

#include "NetSdkModule.h"

namespace {
int Clamp(int value, int low, int high) { return std::max(low, std::min(high, value)); }
}

void CPtzState::Move(int panStep, int tiltStep) {
    // The inner remainder can be negative in C++, so a turn is added before the second one. Pan 10
    // with step -20 gives -10, then 3590, which keeps pan in 0..3599.
    position_.pan = ((position_.pan + panStep) % 3600 + 3600) % 3600;
    position_.tilt = Clamp(position_.tilt + tiltStep, -900, 900);
}

int CPtzState::SetPreset(int number) {
    if (number < 1 || number > kMaxPreset) return NET_SDK_ERR_BAD_ARGUMENT;
    presets_[number] = position_;
    return 1;
}

int CPtzState::ClearPreset(int number) {
    if (presets_.erase(number) == 0) return NET_SDK_ERR_BAD_ARGUMENT;
    // Tours drop the cleared preset too, so no point is left without a position. A tour emptied
    // this way stays in the map and is still described.
    for (auto& tour : tours_) tour.second.erase(std::remove(tour.second.begin(), tour.second.end(), number), tour.second.end());
    return 1;
}

int CPtzState::GoPreset(int number) {
    auto found = presets_.find(number);
    if (found == presets_.end()) return NET_SDK_ERR_BAD_ARGUMENT;
    position_ = found->second;
    return 1;
}

int CPtzState::AddTourPoint(int tour, int preset) {
    if (tour < 1 || tour > 32 || presets_.count(preset) == 0) return NET_SDK_ERR_BAD_ARGUMENT;
    tours_[tour].push_back(preset);
    return 1;
}

int CPtzState::RemoveTourPoint(int tour, int preset) {
    auto found = tours_.find(tour);
    if (found == tours_.end()) return NET_SDK_ERR_BAD_ARGUMENT;
    auto& points = found->second;
    auto point = std::find(points.begin(), points.end(), preset);
    if (point == points.end()) return NET_SDK_ERR_BAD_ARGUMENT;
    // Removes only the first match; a preset added twice to a tour keeps its later point.
    points.erase(point);
    return 1;
}

int CPtzState::Apply(int code, int a, int b, int /*third*/, bool switchOn) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Used by the moves only: 0 still moves one step. Preset and tour codes take the raw `a`.
    const int speed = Clamp(a, 1, 128);
    switch (code) {
    case 0: Move(0, speed); return 1;          // up
    case 1: Move(0, -speed); return 1;         // down
    case 2: Move(-speed, 0); return 1;         // left
    case 3: Move(speed, 0); return 1;          // right
    case 4: Move(-speed, speed); return 1;     // up-left
    case 5: Move(-speed, -speed); return 1;    // down-left
    case 6: Move(speed, speed); return 1;      // up-right
    case 7: Move(speed, -speed); return 1;     // down-right
    case 8: position_.zoom = Clamp(position_.zoom + 1, 0, 100); return 1;
    case 9: position_.zoom = Clamp(position_.zoom - 1, 0, 100); return 1;
    case 10: position_.focus += 1; return 1;
    case 11: position_.focus -= 1; return 1;
    case 12: position_.iris += 1; return 1;
    case 13: position_.iris -= 1; return 1;
    case 17: return SetPreset(a);
    case 18: return ClearPreset(a);
    case 19: return GoPreset(a);
    case 20: runningTour_ = a > 0 ? a : 1; return 1;
    case 21: runningTour_ = 0; return 1;
    case 22: case 23: case 24: case 25: case 32: case 35: mode_ = code; return 1;
    case 26: return AddTourPoint(a, b);
    case 27: return RemoveTourPoint(a, b);
    // 29 switches on whatever the flag says; 28 follows `switchOn`.
    case 28: case 29: aux_ = code == 29 || switchOn; return 1;
    case 30:
        if (tours_.erase(a) == 0) return NET_SDK_ERR_BAD_ARGUMENT;
        // A deleted tour must not stay marked as running.
        if (runningTour_ == a) runningTour_ = 0;
        return 1;
    default:
        return NET_SDK_ERR_NOT_SUPPORTED;
    }
}

std::string CPtzState::Describe() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::ostringstream out;
    out << "pan=" << position_.pan << " tilt=" << position_.tilt << " zoom=" << position_.zoom
        << " focus=" << position_.focus << " iris=" << position_.iris << " presets=";
    bool first = true;
    for (const auto& preset : presets_) {
        out << (first ? "" : ",") << preset.first;
        first = false;
    }
    out << " tours=";
    first = true;
    for (const auto& tour : tours_) {
        out << (first ? "" : ",") << tour.first << ":";
        for (size_t i = 0; i < tour.second.size(); ++i) out << (i ? "+" : "") << tour.second[i];
        first = false;
    }
    out << " running=" << runningTour_ << " aux=" << (aux_ ? 1 : 0);
    return out.str();
}
