#pragma once
// The reference of the play library benches: the same KXFR frames decoded by bare libavcodec,
// nothing drawn.

#include <cstdint>
#include <vector>

// Decodes the clip `rounds` times with one decoder thread; returns the pictures decoded.
int BareDecode(const std::vector<std::vector<uint8_t>>& clip, int rounds);

// CPU ms per frame of bare decoding with `streams` decoders side by side, as the ports run.
double BareDecodeCpuPerFrameMs(const std::vector<std::vector<uint8_t>>& clip, int streams, int rounds);
