#pragma once
// The PTZ state of one channel: position, presets and tours, changed by device PTZ codes.

#include <map>
#include <mutex>
#include <string>
#include <vector>

class CPtzState {
public:
    struct Position {
        int pan = 0, tilt = 0, zoom = 0, focus = 0, iris = 0;
    };
    // Applies one device PTZ code; 1 done, or an error code (unknown preset, unknown code).
    int Apply(int code, int valueA, int valueB, int third, bool switchOn);
    // "pan=.. tilt=.. zoom=.. focus=.. iris=.. presets=1,3 tours=1:3+4 running=0 aux=0".
    std::string Describe() const;

    static constexpr int kMaxPreset = 255;

private:
    void Move(int panStep, int tiltStep);
    int SetPreset(int number);
    int ClearPreset(int number);
    int GoPreset(int number);
    int AddTourPoint(int tour, int preset);
    int RemoveTourPoint(int tour, int preset);

    mutable std::mutex mutex_;
    Position position_;
    std::map<int, Position> presets_;
    std::map<int, std::vector<int>> tours_;
    int runningTour_ = 0;
    int mode_ = 0;
    bool aux_ = false;
};
