#pragma once
// Writes the length of a finished fragmented MP4 into its movie header, which was written empty at the
// start (so that a file cut short still plays up to its last fragment).

#include <cstdint>
#include <string>

namespace playsdk {

class Mp4Duration {
public:
    // False when the file has no movie header to hold it.
    static bool write(const std::string& path, uint64_t durationMs);
};

}  // namespace playsdk
