#include "CTone.h"

#include <cmath>

#include "CG711.h"

std::vector<uint8_t> CTone::ALaw(uint64_t first, size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // The phase from the sample's place within one second keeps it exact however far the block lies.
        const double inSecond = double((first + i) % kSampleRate) / kSampleRate;
        samples[i] = static_cast<int16_t>(2000.0 * std::sin(2.0 * M_PI * 440.0 * inSecond));
    }
    return CG711::EncodeALaw(samples);
}
