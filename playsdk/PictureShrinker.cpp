#include "PictureShrinker.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <tmmintrin.h>
#define PLAYSDK_GATHER_SSSE3 1
#define PLAYSDK_HALVE_AVX2 1
#endif

namespace playsdk {

namespace {
// Bytes read past the end of a halved row by the vector gather.
constexpr size_t kRowSlack = 32;

#if defined(PLAYSDK_GATHER_SSSE3)
// Eight target pixels at a time: each chunk's pixels lie within 16 source bytes from its base.
__attribute__((target("ssse3"))) void GatherPairsSsse3(const uint8_t* in, uint8_t* out, const int32_t* bases,
                                                         const uint8_t (*masks)[16], int chunks) {
    for (int c = 0; c < chunks; ++c) {
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks[c]));
        const uint8_t* base = in + bases[c];
        const __m128i first = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base)), mask);
        const __m128i second = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 1)), mask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8 * c), _mm_avg_epu8(first, second));
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif
}  // namespace

#if defined(__SSE2__)
namespace {
// The means of the 32 pixels in `a` then `b`, taken in pairs: 16 pixels. `down` is 1 in every byte to
// round down, 0 to round up.
inline __m128i HalvePixels(__m128i a, __m128i b, __m128i down) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i even = _mm_packus_epi16(_mm_and_si128(a, lowBytes), _mm_and_si128(b, lowBytes));
    const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    // The mean rounded up, less one where it was rounded and should have been rounded down.
    const __m128i rounded = _mm_and_si128(_mm_xor_si128(even, odd), down);
    return _mm_sub_epi8(_mm_avg_epu8(even, odd), rounded);
}

inline __m128i Load16(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
}  // namespace
#endif

#if defined(PLAYSDK_HALVE_AVX2)
namespace {
// HalvePixels on both 128-bit lanes: each lane's result holds its own pairs of `a`, then of `b`.
__attribute__((target("avx2"))) inline __m256i HalvePixelsAvx2(__m256i a, __m256i b, __m256i down) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i even = _mm256_packus_epi16(_mm256_and_si256(a, lowBytes), _mm256_and_si256(b, lowBytes));
    const __m256i odd = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
    const __m256i rounded = _mm256_and_si256(_mm256_xor_si256(even, odd), down);
    return _mm256_sub_epi8(_mm256_avg_epu8(even, odd), rounded);
}

// halveRow and quarterRow 32 target pixels at a time; they return how many were done.
__attribute__((target("avx2"))) int HalveRowAvx2(const uint8_t* in, uint8_t* out, int count, bool roundUp) {
    const __m256i down = _mm256_set1_epi8(roundUp ? 0 : 1);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i* at = reinterpret_cast<const __m256i*>(in + 2 * i);
        // The lanes leave groups of eight pixels in the order 0 2 | 1 3.
        const __m256i halves = HalvePixelsAvx2(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1), down);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(halves, 0xD8));
    }
    return i;
}

__attribute__((target("avx2"))) int QuarterRowAvx2(const uint8_t* in, uint8_t* out, int count, bool roundUp) {
    const __m256i first = _mm256_set1_epi8(roundUp ? 0 : 1), second = _mm256_set1_epi8(roundUp ? 1 : 0);
    // The lanes leave groups of four pixels in the order 0 2 4 6 | 1 3 5 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i* at = reinterpret_cast<const __m256i*>(in + 4 * i);
        const __m256i left = HalvePixelsAvx2(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1), first);
        const __m256i right = HalvePixelsAvx2(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3), first);
        const __m256i quarters = _mm256_permutevar8x32_epi32(HalvePixelsAvx2(left, right, second), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), quarters);
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
}  // namespace
#endif

void PictureShrinker::halveRow(const uint8_t* in, uint8_t* out, int count, bool roundUp) {
    int i = 0;
#if defined(PLAYSDK_HALVE_AVX2)
    if (HasAvx2()) i = HalveRowAvx2(in, out, count, roundUp);
#endif
#if defined(__SSE2__)
    const __m128i down = _mm_set1_epi8(roundUp ? 0 : 1);
    for (; i + 16 <= count; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), HalvePixels(Load16(in + 2 * i), Load16(in + 2 * i + 16), down));
#endif
    const int up = roundUp ? 1 : 0;
    for (; i < count; ++i) out[i] = uint8_t((in[2 * i] + in[2 * i + 1] + up) >> 1);
}

void PictureShrinker::quarterRow(const uint8_t* in, uint8_t* out, int count, bool roundUp) {
    int i = 0;
#if defined(PLAYSDK_HALVE_AVX2)
    if (HasAvx2()) i = QuarterRowAvx2(in, out, count, roundUp);
#endif
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(roundUp ? 0 : 1), second = _mm_set1_epi8(roundUp ? 1 : 0);
    for (; i + 16 <= count; i += 16) {
        const uint8_t* at = in + 4 * i;
        const __m128i left = HalvePixels(Load16(at), Load16(at + 16), first);
        const __m128i right = HalvePixels(Load16(at + 32), Load16(at + 48), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), HalvePixels(left, right, second));
    }
#endif
    const int up = roundUp ? 1 : 0;
    for (; i < count; ++i) {
        const int a = (in[4 * i] + in[4 * i + 1] + up) >> 1, b = (in[4 * i + 2] + in[4 * i + 3] + up) >> 1;
        out[i] = uint8_t((a + b + 1 - up) >> 1);
    }
}

void PictureShrinker::plan(RowPlan& row, int sourceWidth, int targetWidth) {
    if (row.sourceWidth == sourceWidth && row.targetWidth == targetWidth) return;
    row.sourceWidth = sourceWidth;
    row.targetWidth = targetWidth;
    row.halvings = 0;
    row.halvedWidth = sourceWidth;
    while (row.halvedWidth / 2 >= targetWidth) {
        row.halvedWidth /= 2;
        ++row.halvings;
    }
    row.left.resize(size_t(targetWidth));
    // A row one pixel wide has no second pixel: it is read twice.
    const int64_t last = std::max(0, row.halvedWidth - 2);
    for (int x = 0; x < targetWidth; ++x) {
        // floor((x + 0.5) * halved / target - 0.5): the pixel left of the target pixel's centre
        const int64_t left = (int64_t(2 * x + 1) * row.halvedWidth - targetWidth) / (2 * int64_t(targetWidth));
        row.left[size_t(x)] = int32_t(std::clamp<int64_t>(left, 0, last));
    }
    // The vector gather's chunks: a step of less than two keeps eight pixels within 16 source bytes.
    row.chunkBases.clear();
    row.chunkMasks.clear();
    if (row.halvings == 0 || row.halvedWidth == targetWidth) return;
    for (int x0 = 0; x0 + 8 <= targetWidth; x0 += 8) {
        std::array<uint8_t, 16> mask;
        mask.fill(0x80);  // zero
        for (int j = 0; j < 8; ++j) mask[size_t(j)] = uint8_t(row.left[size_t(x0 + j)] - row.left[size_t(x0)]);
        row.chunkBases.push_back(row.left[size_t(x0)]);
        row.chunkMasks.push_back(mask);
    }
}

void PictureShrinker::shrinkRow(const uint8_t* in, uint8_t* out, const RowPlan& row) {
    const bool exact = row.halvedWidth == row.targetWidth;
    int width = row.sourceWidth;
    for (int h = 0, pass = 0; h < row.halvings; ++pass) {
        // Two halvings in one pass where two are left: the row between them stays in registers.
        const int steps = row.halvings - h >= 2 ? 2 : 1;
        uint8_t* next = exact && h + steps == row.halvings ? out : halved_[pass & 1].data();
        // Rounded up and down in turn, so that repeated halving does not brighten the picture.
        const bool roundUp = h % 2 == 0;
        if (steps == 2) {
            quarterRow(in, next, width / 4, roundUp);
            width /= 4;
        } else {
            halveRow(in, next, width / 2, roundUp);
            width /= 2;
        }
        in = next;
        h += steps;
    }
    if (!exact) {
        const int32_t* __restrict left = row.left.data();
        const uint8_t* __restrict first = in;
        const uint8_t* __restrict second = in + (width > 1 ? 1 : 0);
        uint8_t* __restrict to = out;
        const int count = row.targetWidth;
        int x = 0;
#if defined(PLAYSDK_GATHER_SSSE3)
        if (!row.chunkBases.empty() && HasSsse3()) {
            const int chunks = int(row.chunkBases.size());
            GatherPairsSsse3(in, out, row.chunkBases.data(),
                             reinterpret_cast<const uint8_t(*)[16]>(row.chunkMasks.data()), chunks);
            x = 8 * chunks;
        }
#endif
        for (; x < count; ++x) to[x] = uint8_t((first[left[x]] + second[left[x]] + 1) >> 1);
    } else if (row.halvings == 0) {
        std::memcpy(out, in, size_t(width));
    }
}

namespace {
// The source row nearest the centre of target row `y`.
const uint8_t* SourceRow(const PictureShrinker::Plane& source, int y, int targetHeight) {
    const int64_t nearest =
        std::min<int64_t>((int64_t(2 * y + 1) * source.height) / (2 * int64_t(targetHeight)), source.height - 1);
    return source.pixels + nearest * source.stride;
}
}  // namespace

void PictureShrinker::shrinkPlane(const Plane& source, const Output& target, const RowPlan& row) {
    const uint8_t* in = SourceRow(source, 0, target.height);
    for (int y = 0; y < target.height; ++y) {
        // The rows read lie far apart, beyond what the processor fetches ahead by itself: the next one
        // is asked for while this one is worked on.
        const uint8_t* next = y + 1 < target.height ? SourceRow(source, y + 1, target.height) : nullptr;
        if (next)
            for (int x = 0; x < source.width; x += 64) __builtin_prefetch(next + x);
        shrinkRow(in, target.pixels + int64_t(y) * target.stride, row);
        in = next;
    }
}

void PictureShrinker::shrink(const Plane source[3], const Output target[3]) {
    plan(rows_[0], source[0].width, target[0].width);
    plan(rows_[1], source[1].width, target[1].width);
    for (auto& buffer : halved_) buffer.resize(size_t(source[0].width / 2 + 1) + kRowSlack);
    for (int i = 0; i < 3; ++i) shrinkPlane(source[i], target[i], rows_[i ? 1 : 0]);
}

}  // namespace playsdk
