// The channel page of libConfigure.so in the device configuration tab, under Xvfb, with a recorder in
// rurivi-devsim: the page shows the chosen channel's live picture while it is open and stops it when it
// closes, and its "Log in again" brings back a device that dropped.
#include "DeviceConfigFixture.h"
#include "testsupport/ScreenPicture.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/CPlayWndInfo.h"

namespace {

const char* const kRedBlueRecorder =
    "<DevSim>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"320x180\" fps=\"10\">\n"
    "    <Channel index=\"0\" name=\"Cam1\" colour=\"#1010E0\"/>\n"
    "    <Channel index=\"1\" name=\"Cam2\" colour=\"#E01010\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

using DevicePreview = DeviceConfigTest;

TEST_F(DevicePreview, TheChannelPageShowsItsChannelLiveAndLogsADroppedDeviceInAgain)
{
    StartRecorder(2, kRedBlueRecorder);
    CDeviceConfig* config = OpenPage();
    ASSERT_NE(config, nullptr);
    auto* channels = ShowPage<CChannelPage>(config);
    ASSERT_NE(channels, nullptr);
    channels->Channel()->setCurrentIndex(1);
    emit channels->Channel()->activated(1);
    CPlayWndInfo* wnd = CGlobalContext::GetInstance()->GetCfgWndInfo();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(WaitFor([&] { return wnd->state == 1 && wnd->channel == 1; }, 10000)) << "no preview was opened";
    EXPECT_TRUE(WaitFor([&] { return ShowsRed(channels->Preview()); }, 20000)) << "the red channel does not show";

    // Another page of the library: the preview is closed.
    auto* tabs = config->Host()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->indexOf(channels) == 0 ? 1 : 0);
    EXPECT_TRUE(WaitFor([&] { return wnd->state == 0; }, 5000)) << "the preview stays open";

    // The device drops; the page's button logs it in again.
    tabs->setCurrentWidget(channels);
    COrgDataStore* store = COrgDataStore::GetInstance();
    // Logins are refused until the page's button: the client's own reconnect cannot bring the device
    // back between two looks at its state.
    ASSERT_EQ(devsim.Control("fault dvr refuse-login -11303").at(0), "OK");
    ASSERT_EQ(devsim.Control("fault dvr drop").at(0), "OK");
    ASSERT_TRUE(WaitFor([&] { return store->GetDevLoginState(devId) != 2; }, 30000)) << "the drop was not noticed";
    ASSERT_EQ(devsim.Control("fault dvr clear").at(0), "OK");
    channels->ReloginButton()->click();
    EXPECT_TRUE(WaitFor([&] { return store->GetDevLoginState(devId) == 2; }, 60000)) << "the device is not back";
    channels->Reload();
    EXPECT_FALSE(channels->Status()->property("failed").toBool()) << channels->Status()->text().toStdString();
    EXPECT_TRUE(WaitFor([&] { return wnd->state == 1 && ShowsRed(channels->Preview()); }, 60000))
        << "the preview does not come back with the device";
}

}  // namespace
