#pragma once
// Timing helpers for the store benchmarks: run a step many times and report the median.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

template <typename Step>
double MedianMicroseconds(int runs, Step step)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        step(i);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

inline void Report(const char* what, double micros, double targetMicros)
{
    std::printf("%-52s median %10.3f us   target %9.1f us   %s\n", what, micros, targetMicros,
                micros <= targetMicros ? "ok" : "OVER");
}
