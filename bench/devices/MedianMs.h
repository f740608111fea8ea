#pragma once
// The median time of five runs of a step, in milliseconds; `prepare` runs before each, untimed.

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

template <typename Prepare, typename Step>
double MedianMs(Prepare prepare, Step step)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
