#pragma once
// The client's windows that play a stream, live or played back, measured as the user sees them: the
// pictures each window draws (the play library's draw callback) and the CPU the client and its X server
// spend on them.

#include <cstdint>
#include <vector>

class CDecodeChannel;
class CPlaySdkWrapper;

class PlayingWindows {
public:
    struct Span {
        double cpuPerPictureMs = 0;   // the client's and the X server's
        double xServerShare = 0;      // of that CPU, the X server's
        uint64_t shown = 0;           // pictures drawn in all windows
        uint64_t lost = 0;            // pictures the windows did not show
        double worstShare = 0;        // of the pictures sent, the smallest part one window showed
        double residentMb = 0;
        double switchesPerPicture = 0;   // the client's context switches, threads that end uncounted
    };

    // The decode channels that play into a window, by their play port.
    static std::vector<CDecodeChannel*> Channels();
    static CPlaySdkWrapper* Play();
    // Windows showing a picture: the play library has one on show for their decode channel.
    static int WithAPicture();
    // The `windows` playing windows after two seconds to settle, over `seconds` of pictures sent at `fps`
    // each, the client's own event loop running.
    static Span Measure(int windows, double seconds, int fps);
    // The client's own event loop, blocked until its next event as when it runs by itself (a loop that
    // polls would add its own CPU to the client's).
    static void RunEventLoopFor(int ms);
};
