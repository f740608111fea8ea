// End to end under Xvfb: flat-colour H.264 streams in KXFR frames, fed through the staged wrapper into the
// real play library, come out as that colour in real X windows.
#include "KxfrTestStream.h"
#include "TestWindow.h"
#include "WrapperUnderTest.h"

#include "CClipEncoder.h"
#include "CKxFrameWriter.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <thread>

#include <X11/Xlib.h>  // after gtest: its macros would clash

namespace {
// Xvfb resets when its last client leaves; the play library's connections last only as long as the
// windows it draws into, so one stays open for the whole run.
struct ServerHeld {
    ServerHeld() : display(XOpenDisplay(nullptr)) {}
    ~ServerHeld()
    {
        if (display)
            XCloseDisplay(display);
    }
    Display* display;
};
const ServerHeld g_serverHeld;
}  // namespace

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kBufferSize = 7680000;
constexpr uint32_t kRealTime = 0;
const Rgb kRed{230, 30, 30};
const Rgb kBlue{30, 30, 230};
const Rgb kGreen{30, 200, 30};
const Rgb kGrey{128, 128, 128};   // the windows' own background

bool Near(const Rgb& a, const Rgb& b)
{
    return std::abs(a.red - b.red) < 48 && std::abs(a.green - b.green) < 48 && std::abs(a.blue - b.blue) < 48;
}

::testing::AssertionResult ShowsWithin(const TestWindow& window, const Rgb& expected, std::chrono::seconds limit,
                                       double x = 0.5, double y = 0.5)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Rgb seen{};
    do {
        seen = window.ColourAt(x, y);
        if (Near(seen, expected))
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return ::testing::AssertionFailure() << "window shows " << seen.red << "," << seen.green << "," << seen.blue;
}

class PlaybackIntoWindows : public ::testing::Test {
protected:
    PlaybackIntoWindows() : wrapper(std::string(PLAYAPI_STAGED_SDK_DIR)) {}

    void SetUp() override
    {
        ASSERT_TRUE(wrapper.Loaded()) << platform::LastLibraryError();
        display = TestWindow::OpenDisplay();
        ASSERT_NE(display, nullptr) << "no X display";
    }

    void TearDown() override
    {
        for (const uint32_t port : opened) {
            PLAYAPI(wrapper, PlayApi_StopPlay)(port);
            PLAYAPI(wrapper, PlayApi_CloseStream)(port);
        }
        windows.clear();
        TestWindow::CloseDisplay(display);
    }

    TestWindow& AddWindow(int x, int y)
    {
        windows.push_back(std::make_unique<TestWindow>(display, x, y, kWidth, kHeight));
        return *windows.back();
    }

    // Opens a live stream port drawing into `window` and feeds it `colour` frames.
    void PlayColour(uint32_t port, uint64_t window, const Rgb& colour)
    {
        const std::vector<uint8_t> stream = KxfrTestStream::Encode(colour, kWidth, kHeight, 50, 10);
        ASSERT_FALSE(stream.empty()) << "no libx264 encoder";
        ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_OpenStreamEx)(port, kBufferSize, kRealTime, nullptr, 0, 0));
        opened.push_back(port);
        ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_StartPlay)(port, window));
        Feed(port, stream);
    }

    // Fed in uneven pieces, as a network would hand them over.
    void Feed(uint32_t port, const std::vector<uint8_t>& stream)
    {
        size_t at = 0;
        size_t piece = 1000;
        while (at < stream.size()) {
            const size_t length = std::min(piece, stream.size() - at);
            ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_InputData)(port, stream.data() + at, uint32_t(length), 0));
            at += length;
            piece = piece * 7 % 5003 + 1;
        }
    }

    WrapperUnderTest wrapper;
    _XDisplay* display = nullptr;
    std::vector<std::unique_ptr<TestWindow>> windows;
    std::vector<uint32_t> opened;
};

}  // namespace

TEST_F(PlaybackIntoWindows, TwoPortsDrawTheirColoursIntoTwoWindows)
{
    TestWindow& left = AddWindow(0, 0);
    TestWindow& right = AddWindow(400, 0);
    ASSERT_TRUE(Near(left.CentreColour(), kGrey));
    PlayColour(1, left.Handle(), kRed);
    PlayColour(2, right.Handle(), kBlue);
    EXPECT_TRUE(ShowsWithin(left, kRed, std::chrono::seconds(20)));
    EXPECT_TRUE(ShowsWithin(right, kBlue, std::chrono::seconds(20)));

    int32_t width = 0, height = 0;
    EXPECT_TRUE(PLAYAPI(wrapper, PlayApi_GetPictureSize)(1, &width, &height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);

    // The frames were stamped with the present time; the frame time comes back as local time.
    PLAYAPI_FRAME_TIME shown{};
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_QueryInfo)(1, 1, &shown, int32_t(sizeof shown)));
    std::tm local{};
    local.tm_year = shown.year - 1900;
    local.tm_mon = shown.month - 1;
    local.tm_mday = shown.day;
    local.tm_hour = shown.hour;
    local.tm_min = shown.minute;
    local.tm_sec = shown.second;
    local.tm_isdst = -1;
    EXPECT_LT(std::abs(double(std::mktime(&local) - std::time(nullptr))), 300.0);
}

// What the device simulator streams: its own encoder's clip (field, moving bar, caption) in its own KXFR frames.
TEST_F(PlaybackIntoWindows, ASimulatorClipDrawsTheChannelColour)
{
    const ClipSpec spec{1, kWidth, kHeight, 25, 2, 0xE6A01E, "CH 3 Gate"};
    std::vector<EncodedFrame> clip;
    std::string error;
    ASSERT_TRUE(CClipEncoder::Encode(spec, &clip, &error)) << error;
    const uint64_t startMs = uint64_t(std::time(nullptr)) * 1000;
    std::vector<uint8_t> stream;
    for (const EncodedFrame& frame : clip) {
        const std::vector<uint8_t> packed = CKxFrameWriter::Pack(frame.codec, frame.kind, startMs + frame.offsetMs,
                                                                 frame.width, frame.height, frame.payload.data(),
                                                                 uint32_t(frame.payload.size()));
        ASSERT_FALSE(packed.empty());
        stream.insert(stream.end(), packed.begin(), packed.end());
    }
    TestWindow& window = AddWindow(800, 0);
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_OpenStreamEx)(6, kBufferSize, kRealTime, nullptr, 0, 0));
    opened.push_back(6);
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_StartPlay)(6, window.Handle()));
    Feed(6, stream);
    // The caption sits top left and the bar runs along the bottom: the field shows in the middle and right.
    const Rgb orange{0xE6, 0xA0, 0x1E};
    EXPECT_TRUE(ShowsWithin(window, orange, std::chrono::seconds(20)));
    EXPECT_TRUE(ShowsWithin(window, orange, std::chrono::seconds(20), 0.8, 0.3));
    EXPECT_TRUE(ShowsWithin(window, orange, std::chrono::seconds(20), 0.3, 0.6));
}

// The main window shows the whole picture (green left, blue right); a region showing the right half fills
// a second window with blue.
TEST_F(PlaybackIntoWindows, ADisplayRegionDrawsASecondPicture)
{
    TestWindow& main = AddWindow(0, 300);
    TestWindow& second = AddWindow(400, 300);
    const PLAYAPI_RECT rightHalf{kWidth / 2, 0, kWidth, kHeight};
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_OpenStreamEx)(3, kBufferSize, kRealTime, nullptr, 0, 0));
    opened.push_back(3);
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_StartPlay)(3, main.Handle()));
    ASSERT_TRUE(PLAYAPI(wrapper, PlayApi_SetDisplayRegion)(3, 1, &rightHalf, second.Handle(), 1));
    Feed(3, KxfrTestStream::EncodeHalves(kGreen, kBlue, kWidth, kHeight, 50, 10));
    EXPECT_TRUE(ShowsWithin(main, kGreen, std::chrono::seconds(20), 0.25));
    EXPECT_TRUE(ShowsWithin(main, kBlue, std::chrono::seconds(20), 0.75));
    EXPECT_TRUE(ShowsWithin(second, kBlue, std::chrono::seconds(20), 0.25));
    EXPECT_TRUE(ShowsWithin(second, kBlue, std::chrono::seconds(20), 0.75));
}

TEST_F(PlaybackIntoWindows, AHandleThatIsNoWindowDrawsNothing)
{
    TestWindow& bystander = AddWindow(0, 600);
    TestWindow& real = AddWindow(400, 600);
    const uint64_t notAWindow = 0x7FFFFFF0;
    PlayColour(4, notAWindow, kRed);
    PlayColour(5, real.Handle(), kBlue);
    // The other port still draws, so the library lives on after the bad handle ...
    EXPECT_TRUE(ShowsWithin(real, kBlue, std::chrono::seconds(20)));
    // ... and the bad one still decodes, drawing nowhere.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int32_t width = 0, height = 0;
    while (width != kWidth && std::chrono::steady_clock::now() < deadline) {
        PLAYAPI(wrapper, PlayApi_GetPictureSize)(4, &width, &height);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_TRUE(Near(bystander.CentreColour(), kGrey));
}
