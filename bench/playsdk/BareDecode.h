#pragma once
// The reference of the play library benches: the same KXFR frames decoded by bare libavcodec,
// nothing drawn.

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVPacket;

// A single-threaded, low-delay H.264 decoder, as a live port has it; null when none can be opened.
AVCodecContext* OpenBareDecoder();
// Sends one KXFR frame's payload (after its 32-byte header) to `decoder`.
void SendKxfrFrame(AVCodecContext* decoder, AVPacket* packet, const std::vector<uint8_t>& frame);

// Decodes the clip `rounds` times with one decoder thread; returns the pictures decoded.
int BareDecode(const std::vector<std::vector<uint8_t>>& clip, int rounds);

// CPU ms per frame of bare decoding with `streams` decoders side by side, as the ports run.
double BareDecodeCpuPerFrameMs(const std::vector<std::vector<uint8_t>>& clip, int streams, int rounds);
