/*
 * Each run of a step is timed separately on the steady clock and the sorted times give the
 * figures; the two Report forms print them with a verdict against a target.
 */
#pragma once
// Timing helpers for the store benchmarks: run a step many times and report the median (and the
// minimum, the figure a busy machine disturbs least).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

struct Timing {
    double min = 0;
    double median = 0;
};

// `runs` must be at least 1, as front() needs an element. The step receives its run number from 0.
// For an even count the upper middle time is taken: 50 runs give times[25].
template <typename Step>
Timing TimeMicroseconds(int runs, Step step)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        step(i);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::sort(times.begin(), times.end());
    return Timing{times.front(), times[times.size() / 2]};
}

template <typename Step>
double MedianMicroseconds(int runs, Step step)
{
    return TimeMicroseconds(runs, step).median;
}

inline void Report(const char* what, double micros, double targetMicros)
{
    std::printf("%-52s median %10.3f us   target %9.1f us   %s\n", what, micros, targetMicros,
                micros <= targetMicros ? "ok" : "OVER");
}

// The median alone decides the verdict; the minimum is only printed.
inline void Report(const char* what, const Timing& timing, double targetMicros)
{
    std::printf("%-70s min / median %9.3f / %9.3f us   target %9.1f us   %s\n", what, timing.min, timing.median,
                targetMicros, timing.median <= targetMicros ? "ok" : "OVER");
}
