#pragma once
// How many days each log keeps its rows.

struct LogRetention {
    // Used when Config.ini holds no readable value: a missing setting must keep the logs, not
    // empty them at every login. The settings dialog should show this value for a missing key.
    static constexpr int kDefaultDays = 30;

    int alarmDays = kDefaultDays;
    int operationDays = kDefaultDays;
};
