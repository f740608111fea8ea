// A real stream end to end: rurivi-devsim streams a channel, the staged device-access library
// delivers it through the network binding, a decode channel of the manager decodes it through the
// play binding into real X windows (its main window and a second region).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/CCipherKey.h"
#include "app/CGlobalContext.h"
#include "kxsdk/ClientRecords.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"
#include "support/CDevSimProcess.h"
#include "testsupport/TempQtFolder.h"
// Last: Xlib's macros clash with the headers above.
#include "TestWindow.h"

namespace {

// The user value is the CDecodeChannel pointer handed to StartRealPlay, so that channel has to
// stay alive until the stream is stopped. Blocks go straight into it, whatever the second argument
// says.
int FeedChannel(int64_t, uint32_t, const void* data, uint32_t length, uint64_t user)
{
    reinterpret_cast<CDecodeChannel*>(user)->InputData(0, data, int(length), 0);
    return 1;
}

}  // namespace

TEST(LiveDecodeXvfb, ADevicesStreamIsDrawnIntoItsWindowAndASecondRegion)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start("<DevSim>\n"
                             "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"2\""
                             " analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
                             "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
                             "  </Device>\n"
                             "</DevSim>\n",
                             &why))
        << why;
    const CDevSimProcess::Device cam = devsim.Find("cam");

    TempQtFolder tree;
    tree.MakeFolder("bin");
    tree.MakeFolder("Organization");
    CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
    CGlobalContext context(tree.Path("bin"));
    const char* stage = std::getenv("RURIVI_STAGE");
    // With the variable unset, the null pointer would become an empty string and the libraries
    // would be looked for in "/bin".
    ASSERT_NE(stage, nullptr);
    CSdkManager sdk(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
    sdk.LoadAll();
    CNetSdkWrapper* net = sdk.GetNetSdk(0);
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(net->Initialised());
    CDecodeChannelManager channels(&sdk, &context);
    ASSERT_TRUE(channels.SetChannelCount(150));

    kxsdk::LoginInfoRecord info{};
    int32_t error = 256;
    const int64_t login = net->LoginDevice(cam.address.c_str(), uint32_t(cam.port), "admin", "pw", &info, &error, 0);
    ASSERT_NE(login, 0) << "error " << error;

    // The main window has the stream's own size, 320x180. The second starts at x 400, clear of the
    // first one's right edge at 320, and its 160x90 keeps the same shape.
    playsdk_test::TestWindow main(0, 0, 320, 180);
    playsdk_test::TestWindow second(400, 0, 160, 90);
    ASSERT_TRUE(main.ok());
    int port = -1;
    ASSERT_EQ(channels.GetFreePort(&port), 0);
    CDecodeChannel* channel = channels.GetChannel(port);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->OpenStream(0, 0, true));
    ASSERT_TRUE(channel->AddDisplayWnd(1, main.id(), 0));
    ASSERT_TRUE(channel->StartPlay(main.id()));
    // Marks the port as taken; the matching call with true near the end brings the used count back
    // to 0.
    channels.SetPortFree(port, false);
    // Added after StartPlay, so this covers a region that joins a channel already playing.
    ASSERT_TRUE(channel->AddDisplayWnd(2, second.id(), 0));

    // Started last, because blocks may arrive as soon as the stream is open and the channel must
    // be ready for them.
    const int64_t stream =
        net->StartRealPlay(login, 0, 0, 0, 0, &FeedChannel, reinterpret_cast<uint64_t>(channel), &error);
    ASSERT_NE(stream, 0) << "error " << error;
    // The configured colour #E01010. It is sampled at each window's centre: (160, 90) in 320x180
    // and (80, 45) in 160x90.
    const playsdk_test::Rgb red{0xE0, 0x10, 0x10};
    EXPECT_TRUE(main.waitForColour(160, 90, red, 40, 30000));
    EXPECT_TRUE(second.waitForColour(80, 45, red, 40, 30000));

    // The feed ends before the channel is closed, since FeedChannel still writes to it through a
    // bare pointer.
    net->StopRealPlay(stream, 0, 0);
    EXPECT_TRUE(channel->StopPlay(0, false));
    EXPECT_TRUE(channel->CloseStream(0));
    channels.SetPortFree(port, true);
    EXPECT_EQ(channels.GetUsedPortCount(), 0);
    net->Logout(login);
}
