#pragma once
// The log benches' timing: the fastest and the median of a run repeated.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace logbench {

struct Times {
    double min, median;   // ms
};

inline Times Measure(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

}  // namespace logbench
