// The channel page of libConfigure.so in the device configuration tab, under Xvfb, with a recorder in
// rurivi-devsim: the page shows the chosen channel's live picture while it is open and stops it when it
// closes, and again once a device that dropped, or that "Log in again" logged in anew, is back.
#include "DeviceConfigFixture.h"
#include "testsupport/ScreenPicture.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/CPlayWndInfo.h"
#include "logic/CDeviceRef.h"
#include "widgets/CLoginDeviceTree.h"

#include <QTreeWidgetItemIterator>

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

// Whether the page's tree of logged-in devices lists the device, as the user sees it.
bool TreeLists(CDeviceConfig* config, int devId)
{
    auto* tree = config->findChild<CLoginDeviceTree*>();
    for (QTreeWidgetItemIterator it(tree ? tree->findChild<QTreeWidget*>() : nullptr); *it; ++it)
        if ((*it)->data(0, CLoginDeviceTree::kKindRole).toInt() == CLoginDeviceTree::kDevice &&
            (*it)->data(0, CLoginDeviceTree::kIdRole).toInt() == devId)
            return true;
    return false;
}

int64_t LoginHandleOf(int devId)
{
    CDeviceRef device{uint32_t(devId)};
    return device ? device->LoginHandleNow() : 0;
}

TEST_F(DevicePreview, TheChannelPageShowsItsChannelLiveAndAgainOnceItsDeviceIsBack)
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

    // The device drops and leaves the page's tree until it is back and chosen again; logins are refused
    // meanwhile, so the client's own reconnect waits for the test.
    tabs->setCurrentWidget(channels);
    ASSERT_EQ(devsim.Control("fault dvr refuse-login -11303").at(0), "OK");
    ASSERT_EQ(devsim.Control("fault dvr drop").at(0), "OK");
    ASSERT_TRUE(WaitFor([&] { return !TreeLists(config, devId); }, 30000)) << "the drop was not noticed";
    ASSERT_EQ(devsim.Control("fault dvr clear").at(0), "OK");
    ASSERT_TRUE(WaitFor([&] { return TreeLists(config, devId); }, 60000))
        << "the device is not back";
    ASSERT_EQ(OpenPage(), config);
    EXPECT_TRUE(config->Host()->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return wnd->state == 1 && ShowsRed(channels->Preview()); }, 30000))
        << "the preview does not come back with the device";

    // "Log in again" gives the device a new login, and the page's preview comes back on it.
    const int64_t before = LoginHandleOf(devId);
    channels->ReloginButton()->click();
    ASSERT_TRUE(WaitFor([&] {
        const int64_t now = LoginHandleOf(devId);
        return now != 0 && now != before && COrgDataStore::GetInstance()->GetDevLoginState(devId) == 2;
    }, 60000)) << "the device is not logged in again";
    channels->Reload();
    EXPECT_FALSE(channels->Status()->property("failed").toBool()) << channels->Status()->text().toStdString();
    EXPECT_TRUE(WaitFor([&] { return wnd->state == 1 && ShowsRed(channels->Preview()); }, 30000))
        << "the preview does not come back after the new login";
}

}  // namespace
