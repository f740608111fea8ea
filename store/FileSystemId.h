#pragma once
// Which file system a path lies on. On this platform the "drive" of the record folder is its file
// system: only recordings on that file system free space there.

#include <sys/types.h>

#include <string>

class FileSystemId {
public:
    // The file system of `path`, or of the folder it is in when the file itself is gone; false when
    // neither exists (an unmounted drive, say).
    static bool Of(const std::string& path, dev_t* id);
    // True when `path` exists (the bytes of the name as they are, whatever their encoding).
    static bool Exists(const std::string& path);
};
