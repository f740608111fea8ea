#pragma once
// Instructions per shown picture where no processor counter can be read (virtual machines): one port
// shows every picture of the clip in a grid cell (playback pacing, so nothing is dropped however slow
// the run), and one bare decoder decodes the same clip. Meant to run under callgrind, counting only
// the feeding, the port's thread and the bare decoder:
//   xvfb-run -a -s "-screen 0 1920x1080x24" valgrind --tool=callgrind --toggle-collect='FeedClip(*'
//     --toggle-collect='playsdk::PlaySession::run()' --toggle-collect='BareDecode(*'
//     build/bench/playsdk/playsdk_bench 1 1 icount 16
// then compare the inclusive counts of FeedClip + PlaySession::run against BareDecode.

#include <cstdint>
#include <vector>

// Shows the clip once in a window of one cell of an N-grid; returns the pictures drawn.
int ShowClipInCell(const std::vector<std::vector<uint8_t>>& clip, int streams);
