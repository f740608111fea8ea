// The library as callers get it: loaded at run time, calls found by ordinal, and unloaded again.

#include <gtest/gtest.h>

#include <atomic>

#include "PlaySdkModule.h"
#include "TestMedia.h"
#include "TestWindow.h"
#include "platform/Platform.h"

using namespace playsdk_test;

namespace {

// Xlib keeps one error handler for the whole process, so this counts errors from whichever
// connection they are passed on for.
std::atomic<int> g_ownErrors{0};
// Returning lets the test go on; Xlib's default handler would end the process.
int OwnHandler(Display*, XErrorEvent*) {
    g_ownErrors++;
    return 0;
}

// Fn comes from decltype of the declared call, which takes its signature without calling it. The
// cast is unchecked, so type and ordinal must name the same call.
template <typename Fn>
Fn Resolve(void* library, int ordinal) {
    return reinterpret_cast<Fn>(platform::GetProcAddress(library, ordinal));
}

}  // namespace

TEST(PlaySdkLoad, PlaysByOrdinalAndLeavesNoErrorHandlerBehindWhenUnloaded) {
    TestWindow window(0, 0, 160, 120);
    ASSERT_TRUE(window.ok());
    Display* own = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, own);
    // Set before the library is loaded, so that this is the handler the library finds and has to
    // leave in place.
    XSetErrorHandler(&OwnHandler);

    void* library = platform::LoadLibrary(PLAYSDK_LIBRARY);
    ASSERT_NE(nullptr, library) << platform::LastLibraryError();
    auto openStream = Resolve<decltype(&Ordinal_17)>(library, 17);
    auto input = Resolve<decltype(&Ordinal_18)>(library, 18);
    auto closeStream = Resolve<decltype(&Ordinal_19)>(library, 19);
    auto start = Resolve<decltype(&Ordinal_3)>(library, 3);
    auto stop = Resolve<decltype(&Ordinal_4)>(library, 4);
    ASSERT_TRUE(openStream && input && closeStream && start && stop);
    for (const char* name : {"PLAY_SDK_SetPEARule", "PLAY_SDK_SetAnalysiLine", "PLAY_SDK_SetHum", "PLAY_SDK_NOPlay",
                             "PLAY_SDK_GetH265", "PLAY_SDK_RectangleRegion"})
        EXPECT_NE(nullptr, platform::GetProcAddress(library, name)) << name;

    StreamSpec spec;
    spec.colour = Rgb{240, 240, 30};
    ASSERT_EQ(1, openStream(5, nullptr, 0, 7680000));
    ASSERT_EQ(1, start(5, window.id()));
    const auto data = Concatenate(EncodeStream(spec));
    ASSERT_EQ(1, input(5, data.data(), uint32_t(data.size())));
    EXPECT_TRUE(window.waitForColour(80, 60, spec.colour));

    // An error on another connection still reaches that connection's own handler.
    XMapWindow(own, 0x1FFFFFF);
    // XMapWindow only queues its request; XSync returns once the server has answered, so the error
    // is counted before the check.
    XSync(own, False);
    EXPECT_EQ(1, g_ownErrors);

    stop(5);
    closeStream(5);
    ASSERT_TRUE(platform::FreeLibrary(library));
    // XSetErrorHandler returns the handler it replaces, so setting the same one again reads which
    // was installed.
    EXPECT_EQ(&OwnHandler, XSetErrorHandler(&OwnHandler));
    XCloseDisplay(own);
}
