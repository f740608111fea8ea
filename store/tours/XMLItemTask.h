#pragma once
// One item of a day schedule: the plan to run from a minute of the day.

class XMLItemTask
{
public:
    XMLItemTask(int id, int beginTime, int endTime);
    virtual ~XMLItemTask();

    int id;          // plan id
    int beginTime;   // minute of the day, 0-1439
    int endTime;
};
