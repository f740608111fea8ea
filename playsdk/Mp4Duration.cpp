/*
 * Walks the top-level boxes of an MP4 file to "moov", loads that box whole, overwrites the
 * duration fields in memory and writes the same number of bytes back to the same place. Since no
 * box changes size, everything after it keeps its offset. PatchMovie() visits the nested boxes
 * through ForEachBox(), whose bounds come from BoxAt(), and converts milliseconds to the timescale
 * that applies to each field.
 */
#include "Mp4Duration.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace playsdk {

namespace {

// MP4 numbers are big-endian: bytes 00 00 03 E8 read as 1000.
uint64_t Read(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

void Put(uint8_t* p, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) p[i] = uint8_t(v);
}

// A box inside `data`: where its contents start and end.
struct Box {
    size_t body, end;
    char type[5];
};

bool BoxAt(const std::vector<uint8_t>& data, size_t at, size_t limit, Box* box) {
    // The 8 bytes are a 32-bit size, which counts this header too, and a four-character type.
    if (at + 8 > limit) return false;
    const uint64_t size = Read(&data[at], 4);
    // A size below 8 would not move the walk past its own header; refusing it guarantees that
    // ForEachBox() ends. This also stops at the special sizes 0 (to the end) and 1 (64-bit size
    // follows).
    if (size < 8 || at + size > limit) return false;
    std::memcpy(box->type, &data[at + 4], 4);
    box->type[4] = 0;
    box->body = at + 8;
    box->end = at + size_t(size);
    return true;
}

// Sets the duration field of a full box whose fields start with creation and modification times;
// `beforeDuration` counts the 32-bit fields between those times and the duration.
void SetDuration(std::vector<uint8_t>& data, const Box& box, int beforeDuration, uint64_t durationMs,
                 uint64_t timescale) {
    // Version 1 boxes store both times and the duration in 64 bits, version 0 in 32. The timescale
    // stays 32 bits in either.
    const bool wide = data[box.body] == 1;
    const size_t at = box.body + 4 + (wide ? 16 : 8) + size_t(beforeDuration) * 4;
    if (at + (wide ? 8 : 4) > box.end) return;
    // 2500 ms at a timescale of 90000 gives 225000 ticks.
    const uint64_t ticks = durationMs * timescale / 1000;
    Put(&data[at], wide ? ticks : std::min<uint64_t>(ticks, 0xFFFFFFFFu), wide ? 8 : 4);
}

uint64_t TimescaleOf(const std::vector<uint8_t>& data, const Box& box) {
    const bool wide = data[box.body] == 1;
    const size_t at = box.body + 4 + (wide ? 16 : 8);
    return at + 4 <= box.end ? Read(&data[at], 4) : 0;
}

// Calls `each` for every box directly inside [from, to).
template <typename Each>
void ForEachBox(const std::vector<uint8_t>& data, size_t from, size_t to, Each each) {
    Box box;
    for (size_t at = from; BoxAt(data, at, to, &box); at = box.end) each(box);
}

// Two passes, because "tkhd" and "mehd" count in the movie timescale, which is known only once
// "mvhd" has been read. "mdhd" carries a timescale of its own. The walk starts at 8, behind the
// header of "moov" itself.
void PatchMovie(std::vector<uint8_t>& moov, uint64_t durationMs) {
    uint64_t movieScale = 0;
    ForEachBox(moov, 8, moov.size(), [&](const Box& box) {
        if (!std::strcmp(box.type, "mvhd")) {
            movieScale = TimescaleOf(moov, box);
            SetDuration(moov, box, 1, durationMs, movieScale);
        }
    });
    ForEachBox(moov, 8, moov.size(), [&](const Box& box) {
        if (!std::strcmp(box.type, "mvex"))
            ForEachBox(moov, box.body, box.end, [&](const Box& inner) {
                if (std::strcmp(inner.type, "mehd")) return;
                const bool wide = moov[inner.body] == 1;
                if (inner.body + 4 + (wide ? 8 : 4) <= inner.end)
                    Put(&moov[inner.body + 4], durationMs * movieScale / 1000, wide ? 8 : 4);
            });
        if (std::strcmp(box.type, "trak")) return;
        ForEachBox(moov, box.body, box.end, [&](const Box& part) {
            if (!std::strcmp(part.type, "tkhd")) SetDuration(moov, part, 2, durationMs, movieScale);
            if (!std::strcmp(part.type, "mdia"))
                ForEachBox(moov, part.body, part.end, [&](const Box& media) {
                    if (!std::strcmp(media.type, "mdhd"))
                        SetDuration(moov, media, 1, durationMs, TimescaleOf(moov, media));
                });
        });
    });
}

}  // namespace

bool Mp4Duration::write(const std::string& path, uint64_t durationMs) {
    // Opened for update: the existing contents stay and can be overwritten in place.
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    bool written = false;
    uint8_t header[8];
    for (long at = 0; std::fseek(file, at, SEEK_SET) == 0 && std::fread(header, 1, 8, file) == 8;) {
        const uint64_t size = Read(header, 4);
        if (size < 8 || size > (64u << 20)) break;  // no large boxes come before the movie header
        if (std::memcmp(header + 4, "moov", 4) == 0) {
            std::vector<uint8_t> moov(size);
            if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(moov.data(), 1, moov.size(), file) != moov.size())
                break;
            PatchMovie(moov, durationMs);
            // Reading moved the position to the end of the box, and C requires a reposition
            // between reading and writing the same stream.
            written = std::fseek(file, at, SEEK_SET) == 0 &&
                      std::fwrite(moov.data(), 1, moov.size(), file) == moov.size();
            break;
        }
        at += long(size);
    }
    // Closing comes first so that it happens on every path; it also flushes buffered bytes, so a
    // late write error still returns false.
    return std::fclose(file) == 0 && written;
}

}  // namespace playsdk
