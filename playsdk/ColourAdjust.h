#pragma once
// Picture colour settings of a port: 0 .. 128 each, 64 leaves the picture as decoded. Hue turns the
// colours around the grey axis, from -90 degrees at 0 to +90 at 128.

#include <cstdint>

namespace playsdk {

struct ColourAdjust {
    int32_t brightness = 64;
    int32_t contrast = 64;
    int32_t saturation = 64;
    int32_t hue = 64;

    // Brightness, contrast and saturation, which the colour conversion applies; hue is turned apart.
    bool neutral() const { return brightness == 64 && contrast == 64 && saturation == 64; }
    bool turnsHue() const { return hue != 64; }
    double hueDegrees() const { return (hue - 64) * 90.0 / 64.0; }
    bool operator==(const ColourAdjust& o) const {
        return brightness == o.brightness && contrast == o.contrast && saturation == o.saturation && hue == o.hue;
    }
    bool operator!=(const ColourAdjust& o) const { return !(*this == o); }
};

}  // namespace playsdk
