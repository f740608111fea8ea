#pragma once
// A backup file the record plan page could not write is named to the operator, and the save goes
// no further: no restart question, no log entry of a change that was not made.

#include <QString>

class CBackupSaveMessage {
public:
    // True for the result 0 of a store's SaveFile; otherwise shows the message and returns false.
    static bool Saved(int result, const char* path);
};
