// The exported calls: each finds its port and forwards; nothing thrown inside leaves the library.

#include <algorithm>
#include <string>

#include "AudioCapture.h"
#include "PlaySdkModule.h"
#include "PlaySession.h"
#include "PortTable.h"

using playsdk::ColourAdjust;
using playsdk::PlayPort;
using playsdk::PlaySession;
using playsdk::PortTable;

namespace {

// The type of `failure` fixes Result, and whatever `body` returns is converted to it. Passing 0
// makes it int, 0u unsigned, 0.0f float, so the constant must have the type the exported call
// returns.
template <typename Result, typename Body>
Result Guarded(Result failure, Body body) {
    try {
        return body();
    } catch (...) {
        // These functions are called through a C interface, where a caller may have no way to
        // handle a C++ exception; each one turns into the failure value here.
        return failure;
    }
}

// Runs `body` with the port; `failure` when the port number is out of range.
template <typename Result, typename Body>
Result OnPort(uint32_t number, Result failure, Body body) {
    // The lookup runs inside Guarded too, so an exception from the port table ends as `failure`
    // just like one from `body`.
    return Guarded(failure, [&]() -> Result {
        PlayPort* port = PortTable::instance().port(number);
        return port ? body(*port) : failure;
    });
}

// Runs `body` with the port's open session; `failure` when nothing is open.
template <typename Result, typename Body>
Result OnSession(uint32_t number, Result failure, Body body) {
    return OnPort(number, failure, [&](PlayPort& port) -> Result {
        // This local shared_ptr keeps the session alive until `body` returns, even if another
        // thread closes the port meanwhile. Calling through the port without holding it would lose
        // that.
        std::shared_ptr<PlaySession> session = port.session();
        return session ? body(*session) : failure;
    });
}

int32_t AsResult(bool value) { return value ? 1 : 0; }

}  // namespace

extern "C" {

int32_t Ordinal_1(uint32_t port, const char* path) {
    // Only null is refused here; an empty path goes on to openFile, unlike in the picture and
    // record calls, which refuse both.
    if (!path) return 0;
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.openFile(path)); });
}

int32_t Ordinal_2(uint32_t port) { return OnPort(port, 0, [](PlayPort& p) { return AsResult(p.closeFile()); }); }

int32_t Ordinal_3(uint32_t port, uint64_t window) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.start(window)); });
}

int32_t Ordinal_4(uint32_t port) { return OnPort(port, 0, [](PlayPort& p) { return AsResult(p.stop()); }); }

int32_t Ordinal_5(uint32_t port, uint8_t pause) {
    // Any nonzero value pauses, not just 1.
    return OnSession(port, 0, [&](PlaySession& s) { return AsResult(s.pause(pause != 0)); });
}

// 0 means either that nothing is open or that the top speed is already reached; the caller cannot
// tell which from the result.
int32_t Ordinal_6(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.faster()); }); }

int32_t Ordinal_7(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.slower()); }); }

int32_t Ordinal_8(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.stepForward()); }); }

// 1 says that the step was accepted, not that the earlier picture is on show: the session's thread
// does the work later. On the first picture of a file the step is accepted and changes nothing but
// the pause.
int32_t Ordinal_9(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.stepBack()); }); }

// Like the steps, this only leaves a request. Negative positions and NaN give 0, and values above
// 1.0 count as 1.0.
int32_t Ordinal_10(uint32_t port, float position) {
    return OnSession(port, 0, [&](PlaySession& s) { return AsResult(s.setPosition(position)); });
}

// The failure value must be 0.0f: with a plain 0 the result type would be int, and a position of
// 0.75 would come back as 0.
float Ordinal_11(uint32_t port) { return OnSession(port, 0.0f, [](PlaySession& s) { return s.position(); }); }

// Callbacks are set on the port, not on its session, so this call needs only a valid port number
// and reaches the port with nothing open as well.
int32_t Ordinal_13(uint32_t port, PLAY_FileEndCallBack callback, uint64_t user) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setFileEndCallback(callback, user)); });
}

int32_t Ordinal_14(uint32_t port, uint16_t volume) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setVolume(volume)); });
}

int32_t Ordinal_15(void) {
    return Guarded(0, [] { return AsResult(PortTable::instance().stopAllSound()); });
}

// This goes to the table rather than to the port because sound belongs to one port at a time;
// sessions compare their number with the table's sound port before they play a block.
int32_t Ordinal_16(uint32_t port) {
    return Guarded(0, [&] { return AsResult(PortTable::instance().playSound(port)); });
}

int32_t Ordinal_17(uint32_t port, const void*, uint32_t, uint32_t bufferSize) {
    // The header carries nothing for our streams: frames describe themselves.
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.openStream(bufferSize)); });
}

int32_t Ordinal_18(uint32_t port, const void* data, uint32_t length) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.input(data, length)); });
}

int32_t Ordinal_19(uint32_t port) { return OnPort(port, 0, [](PlayPort& p) { return AsResult(p.closeStream()); }); }

int32_t Ordinal_26(uint32_t port, PLAY_DisplayCallBack callback, uint64_t user) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setDisplayCallback(callback, user)); });
}

int32_t Ordinal_33(uint32_t port, uint32_t mode) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setStreamMode(mode)); });
}

// 1 means that the redraw was requested. It happens later on the session's thread, and not at all
// when no picture has been shown yet.
int32_t Ordinal_36(uint32_t port) {
    return OnSession(port, 0, [](PlaySession& s) {
        s.refresh();
        return 1;
    });
}

int32_t Ordinal_38(uint32_t port, int32_t* width, int32_t* height) {
    // Both pointers are needed, even by a caller who wants only one of the two sizes.
    if (!width || !height) return 0;
    return OnSession(port, 0, [&](PlaySession& s) {
        s.pictureSize(width, height);
        // A width of 0 counts as failure, so a caller must look at the result before using the two
        // values. With nothing open they are left untouched.
        return AsResult(*width > 0);
    });
}

int32_t Ordinal_41(uint32_t port) {
    return Guarded(0, [&] { return AsResult(PortTable::instance().stopSoundOf(port)); });
}

uint32_t Ordinal_44(uint32_t port) {
    return OnPort(port, 0u, [](PlayPort& p) { return uint32_t(p.volume()); });
}

uint32_t Ordinal_46(uint32_t port) { return OnSession(port, 0u, [](PlaySession& s) { return s.sourceRemain(); }); }

// Besides emptying the source this makes the session's thread flush the video decoder, since later
// frames could refer to pictures that are gone.
int32_t Ordinal_47(uint32_t port) {
    return OnSession(port, 0, [](PlaySession& s) {
        s.resetSource();
        return 1;
    });
}

int32_t Ordinal_50(uint32_t port, uint32_t frames) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setDisplayFrames(frames)); });
}

int32_t Ordinal_52(uint32_t port, PLAY_FileRefCallBack callback, uint64_t user) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setFileRefCallback(callback, user)); });
}

int32_t Ordinal_56(void*) { return 1; }

int32_t Ordinal_61(uint32_t port, uint32_t region, const PLAY_RECT* rect, uint64_t window, int32_t enable) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setDisplayRegion(region, rect, window, enable != 0)); });
}

int32_t Ordinal_67(uint32_t port, PLAY_DrawCallBack callback, uint64_t user) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setDrawCallback(callback, user)); });
}

int32_t Ordinal_70(uint32_t port, uint32_t bufferKind) {
    return OnSession(port, 0, [&](PlaySession& s) { return AsResult(s.resetBuffer(bufferKind)); });
}

// 0 is ambiguous: an empty buffer, an unknown kind and a port with nothing open all give it. Kinds
// 5 and 6 can be read here but are refused by ordinal 70.
uint32_t Ordinal_71(uint32_t port, uint32_t bufferKind) {
    return OnSession(port, 0u, [&](PlaySession& s) { return s.bufferValue(bufferKind); });
}

int32_t Ordinal_77(uint32_t port, uint32_t region, int32_t brightness, int32_t contrast, int32_t saturation,
                   int32_t hue) {
    return OnPort(port, 0, [&](PlayPort& p) {
        // The four values travel in one struct, so the port gets them in a single call. Their
        // range is not checked here.
        ColourAdjust colour;
        colour.brightness = brightness;
        colour.contrast = contrast;
        colour.saturation = saturation;
        colour.hue = hue;
        return AsResult(p.setColour(region, colour));
    });
}

int32_t Ordinal_78(uint32_t port, uint32_t region, int32_t* brightness, int32_t* contrast, int32_t* saturation,
                   int32_t* hue) {
    if (!brightness || !contrast || !saturation || !hue) return 0;
    return OnPort(port, 0, [&](PlayPort& p) {
        ColourAdjust colour;
        // The outputs are written only after the port has delivered, so on a 0 result all four
        // keep what the caller had in them.
        if (!p.colour(region, &colour)) return 0;
        *brightness = colour.brightness;
        *contrast = colour.contrast;
        *saturation = colour.saturation;
        *hue = colour.hue;
        return 1;
    });
}

int32_t Ordinal_82(uint32_t port, const char* path, uint32_t pictureType) {
    if (!path || !*path) return 0;
    // Unlike the steps and the redraw, this runs on the caller's thread: the file has been
    // written, or has failed, by the time it returns. It also gives 0 when there is no picture
    // yet.
    return OnSession(port, 0, [&](PlaySession& s) { return AsResult(s.catchPicture(path, pictureType)); });
}

int32_t Ordinal_83(uint32_t port, const char* path, uint32_t recordType) {
    if (!path || !*path) return 0;
    return OnSession(port, 0, [&](PlaySession& s) { return AsResult(s.startRecord(path, recordType)); });
}

int32_t Ordinal_84(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.stopRecord()); }); }

int32_t Ordinal_88(PLAY_AudioRecordCallBack callback, uint32_t bitsPerSample, uint32_t samplesPerSecond,
                   uint32_t samplesPerBlock, uint64_t user) {
    return Guarded(0, [&] {
        // No port number is involved: the capture is one shared instance, and ordinal 89 closes
        // that same instance.
        return AsResult(playsdk::AudioCapture::instance().open(callback, bitsPerSample, samplesPerSecond, samplesPerBlock, user));
    });
}

int32_t Ordinal_89(void) {
    return Guarded(0, [] { return AsResult(playsdk::AudioCapture::instance().close()); });
}

uint64_t Ordinal_95(uint32_t port) {
    // Whole seconds, with the rest cut off: 90,500 ms gives 90. The failure value is spelled
    // uint64_t(0) so that the result is not narrowed to int.
    return OnSession(port, uint64_t(0), [](PlaySession& s) { return s.frameTimeMs() / 1000; });
}

int32_t Ordinal_100(uint32_t port, uint64_t window) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.changeWindow(window)); });
}

// Analysis overlays come in the device's own record layout; the picture is shown without them.
int32_t PLAY_SDK_SetPEARule(uint32_t port, uint8_t, const void*, uint32_t, const void*, int32_t, const void*, int32_t) {
    // The overlay blocks are not read, so null or odd sizes do no harm; 1 says only that the port
    // number is in range.
    return OnPort(port, 0, [](PlayPort&) { return 1; });
}

int32_t PLAY_SDK_SetAnalysiLine(uint32_t port, uint8_t, uint32_t, uint32_t, const void*, int32_t, const void*, int32_t) {
    return OnPort(port, 0, [](PlayPort&) { return 1; });
}

int32_t PLAY_SDK_SetHum(uint32_t port, uint8_t, const void*, uint32_t) {
    return OnPort(port, 0, [](PlayPort&) { return 1; });
}

int32_t PLAY_SDK_NOPlay(uint32_t) { return 1; }

// 0 covers both another codec and nothing open. For a stream the answer follows the H.264 and
// H.265 frames as they arrive; for a file it is first set when the session is made.
int32_t PLAY_SDK_GetH265(uint32_t port) { return OnSession(port, 0, [](PlaySession& s) { return AsResult(s.isH265()); }); }

int32_t PLAY_SDK_RectangleRegion(uint32_t port, const PLAY_RECT* rect) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setOutline(rect)); });
}

int32_t PLAY_SDK_SetDecodePasswordCallBack(uint32_t port, PLAY_DecodePasswordCallBack callback, uint64_t user) {
    return OnPort(port, 0, [&](PlayPort& p) { return AsResult(p.setDecodePasswordCallback(callback, user)); });
}

int32_t PLAY_SDK_SetDecodeKey(uint32_t port, const char* password, uint32_t length) {
    // Null with length 0 is the valid way to forget the password. Null with a length is refused,
    // since the string below would otherwise be built from more bytes than the empty literal has.
    if (!password && length) return 0;
    return OnPort(port, 0, [&](PlayPort& p) {
        // Built from an explicit length, so the password needs no terminating zero and may contain
        // zero bytes; the caller must provide `length` readable bytes.
        std::string text(password ? password : "", length);
        const bool set = p.setDecodePassword(text);
        std::fill(text.begin(), text.end(), '\0');  // a secret: not left behind in freed memory
        return AsResult(set);
    });
}

}  // extern "C"
