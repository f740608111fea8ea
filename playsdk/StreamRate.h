#pragma once
// The frame rate a video stream declares in its sequence parameters (H.264 / H.265 timing information).

#include "MediaFrame.h"

extern "C" {
#include <libavutil/rational.h>
}

namespace playsdk {

class StreamRate {
public:
    // Pictures per second of the key frame's stream; {0, 1} when its parameters tell none.
    static AVRational declared(const MediaFrame& keyFrame);
};

}  // namespace playsdk
