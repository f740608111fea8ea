// Drawing into real X windows under Xvfb, read back with XGetImage.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "PlaySdkModule.h"
#include "TestMedia.h"
#include "TestWindow.h"

using namespace playsdk_test;

namespace {

struct Counter {
    std::atomic<int> pictures{0};
};

void CountPictures(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint64_t user) {
    reinterpret_cast<Counter*>(user)->pictures++;
}

// A live stream port showing `spec` in `window`; frames fed in pieces of odd sizes.
class LivePort {
public:
    LivePort(uint32_t port, uint64_t window, const StreamSpec& spec) : port_(port) {
        open_ = Ordinal_17(port, nullptr, 0, 7680000) && Ordinal_33(port, PLAY_STREAM_REALTIME) &&
                Ordinal_26(port, &CountPictures, reinterpret_cast<uint64_t>(&counter_)) && Ordinal_3(port, window);
        data_ = Concatenate(EncodeStream(spec));
    }
    ~LivePort() {
        Ordinal_4(port_);
        Ordinal_19(port_);
    }
    bool open() const { return open_; }
    void feed() {
        for (size_t at = 0; at < data_.size();) {
            const size_t piece = std::min<size_t>(777, data_.size() - at);
            Ordinal_18(port_, data_.data() + at, uint32_t(piece));
            at += piece;
        }
    }
    int pictures() const { return counter_.pictures; }

private:
    uint32_t port_;
    bool open_ = false;
    std::vector<uint8_t> data_;
    Counter counter_;
};

const Rgb kRed{220, 30, 30}, kBlue{30, 40, 220}, kGreen{30, 200, 60};

// Xvfb starts afresh whenever its last client leaves, refusing connections meanwhile; the library's
// connections come and go with the windows it draws into, so the tests hold one for the whole run.
class KeepServer : public ::testing::Environment {
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }
    Display* display_ = nullptr;
};
const auto* const g_keepServer = ::testing::AddGlobalTestEnvironment(new KeepServer);

}  // namespace

TEST(PlaySdkDraw, StreamDrawsItsColourIntoTheWindow) {
    TestWindow window(0, 0, 320, 240);
    ASSERT_TRUE(window.ok());
    StreamSpec spec;
    spec.colour = kRed;
    LivePort port(1, window.id(), spec);
    ASSERT_TRUE(port.open());
    EXPECT_TRUE(Near(window.pixel(160, 120), Rgb{0, 0, 0}, 0));
    port.feed();
    // Scaled to the whole window: corners and centre.
    EXPECT_TRUE(window.waitForColour(160, 120, kRed));
    EXPECT_TRUE(window.waitForColour(5, 5, kRed));
    EXPECT_TRUE(window.waitForColour(314, 234, kRed));
    int w = 0, h = 0;
    EXPECT_EQ(1, Ordinal_38(1, &w, &h));
    EXPECT_EQ(160, w);
    EXPECT_EQ(128, h);
    EXPECT_EQ(0, PLAY_SDK_GetH265(1));
}

// The colour a picture of `rgb` takes with its hue turned by `degrees` (the chroma plane of limited-range
// BT.601 turned around grey, as the test streams are coded).
Rgb HueTurned(Rgb rgb, double degrees) {
    const double y = 16 + 0.257 * rgb.r + 0.504 * rgb.g + 0.098 * rgb.b;
    const double u = -0.148 * rgb.r - 0.291 * rgb.g + 0.439 * rgb.b;
    const double v = 0.439 * rgb.r - 0.368 * rgb.g - 0.071 * rgb.b;
    const double a = degrees * M_PI / 180;
    const double tu = u * std::cos(a) - v * std::sin(a), tv = u * std::sin(a) + v * std::cos(a);
    const double l = 1.164 * (y - 16);
    auto clamp = [](double c) { return int(std::lround(std::min(255.0, std::max(0.0, c)))); };
    return Rgb{clamp(l + 1.596 * tv), clamp(l - 0.392 * tu - 0.813 * tv), clamp(l + 2.017 * tu)};
}

// Hue turns the shown colours: -90 degrees at 0, +90 at 128, half of that at 32 and 96; at 64 the picture
// is the one drawn without any setting. Scaled and drawn at its own size alike.
TEST(PlaySdkDraw, HueTurnsTheShownColoursByItsAngle) {
    const Rgb orange{210, 120, 40};
    const struct {
        int32_t hue;
        double degrees;
    } cases[] = {{0, -90}, {128, 90}, {32, -45}, {96, 45}, {64, 0}};
    uint32_t number = 60;
    for (const auto& size : {std::pair<int, int>{320, 240}, std::pair<int, int>{160, 128}}) {
        TestWindow window(0, 0, size.first, size.second);
        ASSERT_TRUE(window.ok());
        StreamSpec spec;
        spec.colour = orange;
        Rgb plain{};
        {
            LivePort port(number++, window.id(), spec);
            ASSERT_TRUE(port.open());
            port.feed();
            ASSERT_TRUE(window.waitForColour(size.first / 2, size.second / 2, orange));
            plain = window.pixel(size.first / 2, size.second / 2);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(size.first) + " wide, hue " + std::to_string(c.hue));
            LivePort port(number, window.id(), spec);
            ASSERT_TRUE(port.open());
            ASSERT_EQ(1, Ordinal_77(number, 0, 64, 64, 64, c.hue));
            port.feed();
            const Rgb want = c.hue == 64 ? plain : HueTurned(orange, c.degrees);
            EXPECT_TRUE(window.waitForColour(size.first / 2, size.second / 2, want, c.hue == 64 ? 0 : 16))
                << "want " << want.r << "," << want.g << "," << want.b;
            const Rgb seen = window.pixel(size.first / 2, size.second / 2);
            EXPECT_TRUE(Near(seen, want, c.hue == 64 ? 0 : 16)) << seen.r << "," << seen.g << "," << seen.b;
            ++number;
        }
    }
}

namespace {
// The time of the picture a port showed last.
void KeepPictureTime(int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t stamp, int32_t, uint64_t user) {
    *reinterpret_cast<std::atomic<int32_t>*>(user) = stamp;
}
}  // namespace

// A played-back picture is scaled as soon as it is decoded and sent at its time: what changes in between
// (the window's size, the colours) still shows in that very picture.
TEST(PlaySdkDraw, APacedPictureShowsWhatChangedWhileItWaitedForItsTime) {
    const Rgb orange{210, 120, 40}, blue{40, 60, 210};
    const struct {
        const char* change;
        std::function<void(TestWindow&, uint32_t)> make;
        int x, y;  // a pixel of the picture after the change
        Rgb want;
    } cases[] = {
        {"the window grew", [](TestWindow& w, uint32_t) { w.resize(320, 240); }, 300, 220, blue},
        {"the hue turned", [](TestWindow&, uint32_t port) { Ordinal_77(port, 0, 64, 64, 64, 0); }, 80, 60,
         HueTurned(blue, -90)},
    };
    uint32_t number = 90;  // ports no other test has set colours of
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        TestWindow window(0, 300, 160, 120);
        ASSERT_TRUE(window.ok());
        StreamSpec spec;
        spec.frames = 3;
        spec.fps = 1;  // the second picture waits a second for its time
        spec.paint = [&](int i, int, int) { return i == 0 ? orange : blue; };
        const std::vector<uint8_t> data = Concatenate(EncodeStream(spec));
        const int32_t second = int32_t(uint32_t(spec.startMs + 1000)), third = int32_t(uint32_t(spec.startMs + 2000));
        std::atomic<int32_t> shown{0};
        ASSERT_TRUE(Ordinal_17(number, nullptr, 0, 7680000) && Ordinal_33(number, PLAY_STREAM_FILE) &&
                    Ordinal_26(number, &KeepPictureTime, reinterpret_cast<uint64_t>(&shown)) &&
                    Ordinal_3(number, window.id()));
        ASSERT_TRUE(Ordinal_18(number, data.data(), uint32_t(data.size())));
        ASSERT_TRUE(window.waitForColour(80, 60, orange));
        c.make(window, number);
        ASSERT_TRUE(WaitFor([&] { return shown == second || shown == third; }));
        EXPECT_TRUE(window.waitForColour(c.x, c.y, c.want, 16, 600));
        EXPECT_EQ(second, shown.load()) << "looked at after the third picture";
        Ordinal_4(number);
        Ordinal_19(number);
        ++number;
    }
}

TEST(PlaySdkDraw, WindowWithAlphaChannelGetsOpaquePictures) {
    TestWindow window(700, 300, 160, 120, true);
    if (!window.ok()) GTEST_SKIP() << "no 32-bit visual on this server";
    StreamSpec spec;
    spec.colour = kBlue;
    LivePort port(21, window.id(), spec);
    ASSERT_TRUE(port.open());
    port.feed();
    EXPECT_TRUE(window.waitForColour(80, 60, kBlue));
    EXPECT_EQ(255, window.alpha(80, 60));
}

TEST(PlaySdkDraw, TwoPortsDrawIntoTwoWindows) {
    TestWindow left(0, 300, 200, 150), right(400, 300, 200, 150);
    StreamSpec red, blue;
    red.colour = kRed;
    blue.colour = kBlue;
    blue.h265 = true;
    LivePort a(2, left.id(), red), b(3, right.id(), blue);
    ASSERT_TRUE(a.open() && b.open());
    a.feed();
    b.feed();
    EXPECT_TRUE(left.waitForColour(100, 75, kRed));
    EXPECT_TRUE(right.waitForColour(100, 75, kBlue));
    EXPECT_EQ(1, PLAY_SDK_GetH265(3));
}

TEST(PlaySdkDraw, DisplayRegionsShowSecondPictureAndZoom) {
    TestWindow main(0, 500, 240, 180), second(300, 500, 160, 120);
    StreamSpec spec;
    spec.paint = [](int, int x, int) { return x < 80 ? kGreen : kBlue; };  // left half green, right half blue
    LivePort port(4, main.id(), spec);
    ASSERT_TRUE(port.open());
    PLAY_RECT whole{0, 0, 0, 0};
    ASSERT_EQ(1, Ordinal_61(4, 1, &whole, second.id(), 1));
    port.feed();
    EXPECT_TRUE(main.waitForColour(30, 90, kGreen));
    EXPECT_TRUE(main.waitForColour(210, 90, kBlue));
    EXPECT_TRUE(second.waitForColour(20, 60, kGreen));
    EXPECT_TRUE(second.waitForColour(140, 60, kBlue));

    // Region 0 zoomed to the right half: the main window turns blue all over; the second stays whole.
    PLAY_RECT rightHalf{96, 16, 150, 112};
    ASSERT_EQ(1, Ordinal_61(4, 0, &rightHalf, 0, 1));
    port.feed();
    EXPECT_TRUE(main.waitForColour(10, 90, kBlue));
    EXPECT_TRUE(second.waitForColour(20, 60, kGreen));

    // Region 1 switched off, zoom ended: the second window keeps its last picture, the main one is whole again.
    ASSERT_EQ(1, Ordinal_61(4, 1, nullptr, 0, 0));
    ASSERT_EQ(1, Ordinal_61(4, 0, nullptr, 0, 0));
    port.feed();
    EXPECT_TRUE(main.waitForColour(30, 90, kGreen));
    EXPECT_EQ(0, Ordinal_61(4, PLAY_MAX_REGIONS, &whole, second.id(), 1));
}

TEST(PlaySdkDraw, HandleThatIsNoWindowDrawsNothingAndDecodingGoesOn) {
    TestWindow bystander(0, 700, 160, 120);
    StreamSpec spec;
    spec.colour = kGreen;
    // Handles as callers may pass them: an XID nobody created, a widget pointer, a tiny number.
    const uint64_t handles[] = {0x1ABCDEF, 0x7F1234567890ull, 7};
    uint32_t port = 10;
    for (uint64_t handle : handles) {
        SCOPED_TRACE(handle);
        LivePort bogus(port, handle, spec);
        ASSERT_TRUE(bogus.open());
        bogus.feed();
        EXPECT_TRUE(WaitFor([&] { return bogus.pictures() >= 1; }));
        const std::string path = MakeTempDir() + "/still.jpg";
        EXPECT_EQ(1, Ordinal_82(port, path.c_str(), PLAY_PIC_JPEG));
        ++port;
    }
    // The library's X connection still works for a real window.
    LivePort real(port, bystander.id(), spec);
    real.feed();
    EXPECT_TRUE(bystander.waitForColour(80, 60, kGreen));
}

TEST(PlaySdkDraw, WindowThatGoesAwayStopsDrawingWithoutHarm) {
    StreamSpec spec;
    spec.colour = kBlue;
    auto window = std::make_unique<TestWindow>(600, 0, 160, 120);
    LivePort port(20, window->id(), spec);
    port.feed();
    EXPECT_TRUE(window->waitForColour(80, 60, kBlue));
    window.reset();  // destroyed under the library's feet
    const int before = port.pictures();
    port.feed();
    EXPECT_TRUE(WaitFor([&] { return port.pictures() > before; }));
}

// While a window is unmapped or wholly covered its pictures are decoded and reported, not drawn; once it
// shows again, they are drawn again.
TEST(PlaySdkDraw, WindowHiddenAndShownAgainGetsPicturesAgain) {
    auto window = std::make_unique<TestWindow>(800, 0, 160, 120);
    ASSERT_TRUE(window->ok());
    StreamSpec spec;
    spec.colour = kRed;
    LivePort port(22, window->id(), spec);
    ASSERT_TRUE(port.open());
    port.feed();
    ASSERT_TRUE(window->waitForColour(80, 60, kRed));

    std::unique_ptr<TestWindow> cover;
    const struct {
        const char* how;
        std::function<void()> hide, show;
        int x;  // where the picture is looked for
    } ways[] = {
        {"unmapped", [&] { window->hide(); }, [&] { window->show(); }, 80},
        {"covered by a window of its place and size",
         [&] { cover = std::make_unique<TestWindow>(800, 0, 160, 120); }, [&] { cover.reset(); }, 80},
        // Mapped again (so black) under a window over its left half: the right half still gets pictures.
        {"half covered",
         [&] {
             cover = std::make_unique<TestWindow>(800, 0, 80, 120);
             window->hide();
             window->show();
         },
         [] {}, 120},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.hide();
        const int before = port.pictures();
        port.feed();
        ASSERT_TRUE(WaitFor([&] { return port.pictures() > before && Ordinal_46(22) == 0; }));
        way.show();
        port.feed();
        EXPECT_TRUE(window->waitForColour(way.x, 60, kRed));
    }
}

namespace {
// Three green pictures of a camera-sized stream, encoded once per size.
const std::vector<uint8_t>& GreenStream(int width, int height) {
    static std::map<std::pair<int, int>, std::vector<uint8_t>> streams;
    auto& data = streams[{width, height}];
    if (data.empty()) {
        StreamSpec spec;
        spec.width = width;
        spec.height = height;
        spec.frames = 3;
        spec.colour = kGreen;
        data = Concatenate(EncodeStream(spec));
    }
    return data;
}
}  // namespace

// Every window size draws, down to a single pixel, from sources up to 4K: full screen, grid cells and thin strips.
TEST(PlaySdkDraw, EveryWindowSizeDrawsFromLargeSources) {
    struct Size {
        int width, height;
    };
    const Size sources[] = {{1920, 1080}, {3840, 2160}};
    const Size windows[] = {{1, 1},     {2, 2},     {3, 1},     {160, 90},  {240, 100}, {640, 150},
                            {1920, 200}, {384, 216}, {320, 180}, {274, 154}, {1920, 1},  {1, 1080},
                            {1920, 1080}};
    uint32_t port = 100;
    for (const Size& source : sources) {
        const std::vector<uint8_t>& data = GreenStream(source.width, source.height);
        for (const Size& size : windows) {
            SCOPED_TRACE(std::to_string(source.width) + "x" + std::to_string(source.height) + " into " +
                         std::to_string(size.width) + "x" + std::to_string(size.height));
            TestWindow window(0, 0, size.width, size.height);
            ASSERT_TRUE(window.ok());
            ASSERT_EQ(1, Ordinal_17(port, nullptr, 0, 7680000));
            Counter counter;
            ASSERT_EQ(1, Ordinal_26(port, &CountPictures, reinterpret_cast<uint64_t>(&counter)));
            ASSERT_EQ(1, Ordinal_3(port, window.id()));
            ASSERT_EQ(1, Ordinal_18(port, data.data(), uint32_t(data.size())));
            EXPECT_TRUE(window.waitForColour(size.width / 2, size.height / 2, kGreen));
            EXPECT_TRUE(window.waitForColour(size.width - 1, size.height - 1, kGreen));  // the right edge too
            EXPECT_TRUE(WaitFor([&] { return counter.pictures >= 3; }));
            Ordinal_4(port);
            Ordinal_19(port);
            ++port;
        }
    }
}

TEST(PlaySdkDraw, RandomResizesWhileDrawing) {
    TestWindow window(0, 0, 640, 360);
    ASSERT_TRUE(window.ok());
    const std::vector<uint8_t>& data = GreenStream(1920, 1080);
    ASSERT_EQ(1, Ordinal_17(120, nullptr, 0, 7680000));
    Counter counter;
    ASSERT_EQ(1, Ordinal_26(120, &CountPictures, reinterpret_cast<uint64_t>(&counter)));
    ASSERT_EQ(1, Ordinal_3(120, window.id()));
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        while (feeding) {
            Ordinal_18(120, data.data(), uint32_t(data.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::mt19937 random(7);
    for (int i = 0; i < 150; ++i) {
        // Mostly small and thin windows, where ratios are steepest.
        const int width = 1 + int(random() % (i % 3 ? 300 : 1920));
        const int height = 1 + int(random() % (i % 2 ? 120 : 1080));
        window.resize(width, height);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    window.resize(200, 100);
    const int before = counter.pictures;
    EXPECT_TRUE(WaitFor([&] { return counter.pictures > before + 2; }));
    EXPECT_TRUE(window.waitForColour(100, 50, kGreen));
    feeding = false;
    feeder.join();
    Ordinal_4(120);
    Ordinal_19(120);
}
