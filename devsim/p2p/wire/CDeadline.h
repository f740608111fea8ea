#pragma once
// A point in time some milliseconds ahead, for calls that spend one time limit over several waits.

#include <chrono>

class CDeadline {
public:
    explicit CDeadline(int timeoutMs) : m_end(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}

    // What is left of the limit, never below 0.
    int RemainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_end;
};
