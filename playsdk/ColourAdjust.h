#pragma once
// Picture colour settings of a port: 0 .. 128 each, 64 leaves the picture as decoded.

#include <cstdint>

namespace playsdk {

struct ColourAdjust {
    int32_t brightness = 64;
    int32_t contrast = 64;
    int32_t saturation = 64;
    int32_t hue = 64;

    bool neutral() const { return brightness == 64 && contrast == 64 && saturation == 64; }
    bool operator==(const ColourAdjust& o) const {
        return brightness == o.brightness && contrast == o.contrast && saturation == o.saturation && hue == o.hue;
    }
    bool operator!=(const ColourAdjust& o) const { return !(*this == o); }
};

}  // namespace playsdk
