#include "FileSource.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "AvFileSource.h"
#include "KxfrFileSource.h"
#include "KxfrHeader.h"

namespace playsdk {

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    // Pipes and devices would block the caller or never end; an empty file holds nothing to play.
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) return nullptr;
    uint8_t magic[4] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    const bool kxfr = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, kKxfrMagic, 4) == 0;
    std::fclose(file);
    if (kxfr) return KxfrFileSource::open(path);
    return AvFileSource::open(path);
}

}  // namespace playsdk
