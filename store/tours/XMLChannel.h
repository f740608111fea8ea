#pragma once
// One channel step of a tour window: a device channel shown for a while.

class XMLChannel
{
public:
    XMLChannel();
    XMLChannel(int id, int no, int subStream, int timeSpan, int presetPos);
    virtual ~XMLChannel();

    XMLChannel* Clone() const;

    int id;          // device id of the data store
    int no;          // channel on the device, counted from 0
    int subStream;   // 1 main stream, 2 sub stream
    int timeSpan;    // seconds the step stays
    int presetPos;
};
