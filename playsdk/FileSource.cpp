#include "FileSource.h"

#include <cstdio>
#include <cstring>

#include "AvFileSource.h"
#include "KxfrFileSource.h"
#include "KxfrHeader.h"

namespace playsdk {

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    uint8_t magic[4] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    const bool kxfr = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, kKxfrMagic, 4) == 0;
    std::fclose(file);
    if (kxfr) return KxfrFileSource::open(path);
    return AvFileSource::open(path);
}

}  // namespace playsdk
