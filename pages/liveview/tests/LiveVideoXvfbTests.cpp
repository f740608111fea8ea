// The live page with the real logic layer and rurivi-devsim: a double click on a tree channel logs
// the device in, opens the channel in the active window and draws its video into the grid's cell.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "CGallerySkin.h"
#include "CLiveViewHandleHost.h"
#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "CPTZwnd.h"
#include "widgets/CPTZButtons.h"
#include "widgets/CPushButton.h"
#include "LivePage.h"
#include <QTest>

#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "logic/CDecodeChannelManager.h"
#include "logic/CSdkManager.h"
#include "logic/LogicMsgIds.h"
#include "logic/LogicMsgText.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

// Channel 0 is red and channel 1 blue, so a red cell shows that the double-clicked channel is
// playing and not its neighbour. The main and sub sizes are repeated in the test body, where
// marked points are scaled from picture to cell; change them together.
const char* kDevices =
    "<DevSim>\n"
    "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "    <Channel index=\"1\" colour=\"#1010E0\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

// The main window's part of the host: its send operation is the test page's.
class TestHost : public CLiveViewHandleHost {
public:
    // The host keeps a reference to the page and hands the address of its handle to the base
    // class, so the page has to outlive the host.
    explicit TestHost(LivePage& page) : CLiveViewHandleHost(&page.Handle()), m_page(page) {}
    // Messages go out through the test page, which is why the test can read back in logic.sent
    // what the live view asked for.
    void SendLogicMsg(Inner_Msg_t& msg) override { m_page.SendLogicMsg(&msg); }
    void EmitSetActiveWnd(int) override {}
    void ShowEmap() override {}
    void ShowRemoteConfigure(DEVICE_INFO*) override {}
    int AddGroupOrg(ORG_INFO&) override { return 0; }
    int EditGroupOrg(ORG_INFO&) override { return 0; }
    void DelGroupOrg(ORG_INFO) override {}
    void EmitDropDevice(long, long) override {}
    void EmitDropGroup(long, long) override {}
    void RefreshLocalDeviceTable() override {}
    void EmitFreshRtMonitor(int) override {}
    void StartTour(XMLPlan*) override {}
    void StopTour() override {}
    void GetDevConfig(int) override {}
    void GetChannelName(int) override {}
    void IoControl(int, int, int, bool) override {}

private:
    LivePage& m_page;
};

// The simulator's #E01010 is 224, 16, 16 and passes; #1010E0 fails on red and blue, white fails on
// green, black fails on red. The margins let a picture pass whose colours came through slightly
// changed.
bool IsRed(const QColor& c)
{
    return c.red() > 170 && c.green() < 80 && c.blue() < 80;
}

// Pumps the logic messages and the page's events until `done` holds; false after `ms`.
bool RunUntil(LivePage& logic, const std::function<bool()>& done, int ms)
{
    // The time is counted in rounds of 50, not measured: 10000 allows at most 200 rounds. `done`
    // is tested again after the Qt events ran, so it must still hold then, and since it is called
    // repeatedly it should change nothing. With `ms` at 0 it is not tried at all.
    for (int waited = 0; waited < ms; waited += 50) {
        logic.PumpUntil(done, 50);
        QApplication::processEvents();
        if (done())
            return true;
    }
    return false;
}

// The picture is grabbed from the screen by the cell's window id, so it includes video drawn
// straight into the native window, which rendering the widget through Qt would miss. A failed grab
// counts as not red.
bool CellIsRed(QWidget* cell)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
    return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
}

// No red at the centre and the four quarter points of the cell.
bool CellHasNoRed(QWidget* cell)
{
    // Not the plain opposite of CellIsRed: a failed grab gives false here too, so a wait for
    // either state cannot end on a missing picture.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
    if (shot.isNull())
        return false;
    // The pairs are quarters of the width and height: in a 400x200 cell they are (200,100),
    // (100,50), (300,50), (100,150) and (300,150).
    for (const auto& [x, y] : {std::pair{2, 2}, {1, 1}, {3, 1}, {1, 3}, {3, 3}})
        if (IsRed(shot.pixelColor(shot.width() * x / 4, shot.height() * y / 4)))
            return false;
    return true;
}

// `at` is in pixels of the cell. A point outside the grabbed picture gives false before any pixel
// is read.
bool CellIsGreenAt(QWidget* cell, QPoint at)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(cell->winId()).toImage();
    if (shot.isNull() || !shot.rect().contains(at))
        return false;
    const QColor c = shot.pixelColor(at);
    return c.green() > 200 && c.red() < 60 && c.blue() < 60;
}

// The parameter is an index into CGallerySkin::kSkins.
class LiveVideo : public ::testing::TestWithParam<int> {};

TEST_P(LiveVideo, ADoubleClickedChannelPlaysInTheActiveCell)
{
    const CGallerySkin::Skin& skin = CGallerySkin::kSkins[GetParam()];
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
    StoreTestTree files;
    XMLDeviceInfo::CreateDefaultFile();
    // The tests of both skins can run in one process, and the store is a singleton. Releasing it
    // here makes LoadAll start from this run's fresh files instead of the devices an earlier run
    // added.
    COrgDataStore::ReleaseInstance();
    COrgDataStore::GetInstance()->LoadAll();
    const char* stage = std::getenv("RURIVI_STAGE");
    ASSERT_NE(stage, nullptr);
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->CurrentUser = QStringLiteral("admin");
    context->ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    CGallerySkin::Use(QString(stage), skin);
    CTessela::SetLanguageFile(QString(stage) + "/Language/en.ini");
    // From here to the host, each object holds pointers or references to the ones declared before
    // it. Destruction runs in reverse, so host and page go before the decoders, and the decoders
    // before the SDK manager; keep this order of declaration.
    auto sdk = std::make_unique<CSdkManager>(QString(stage) + "/bin", CNetSdkWrapper::P2PServer{});
    sdk->LoadAll();
    auto decoders = std::make_unique<CDecodeChannelManager>(sdk.get(), context);
    ASSERT_TRUE(decoders->SetChannelCount(150));
    LivePage logic(*context, CLiveServices{sdk.get(), decoders.get(), context});
    TestHost host(logic);
    CLiveViewHost::Set(&host);

    // Address and port come from the running simulator, while user and password must match
    // kDevices. The tree shows the device under the stored name Gate, not the simulator's name
    // cam.
    const CDevSimProcess::Device cam = devsim.Find("cam");
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, cam.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = cam.port;
    const int devId = COrgDataStore::GetInstance()->AddDevice(&device, false);
    ASSERT_GT(devId, 0);
    {
        // The inner block destroys the live view while the host it calls into is still set and
        // alive.
        CLiveViewWidget page(0);
        page.resize(1000, 600);
        page.show();
        // The checks below read pixels off the screen, so the page has to be showing before
        // anything is grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Log in from the tree, then the channels appear.
        QTreeWidget* tree = page.OrgTree()->Tree();
        QTreeWidgetItem* gate = tree->findItems("Gate", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(gate, nullptr);
        tree->setCurrentItem(gate);
        page.OrgTree()->OnNMDblclkTree1(tree->currentIndex());
        ASSERT_TRUE(logic.PumpUntil([&] { return COrgDataStore::GetInstance()->GetDevLoginState(devId) == 2; }));
        // The tree is told of the login by hand with message 1, and it then has to list the
        // device's two channels.
        Inner_Msg_t loggedIn{};
        loggedIn.msgId = 1;
        loggedIn.devId = uint32_t(devId);
        page.OrgTree()->slot_OnLogicMsgNotify(loggedIn);
        ASSERT_EQ(gate->childCount(), 2);
        tree->setCurrentItem(gate->child(0));
        page.OrgTree()->OnNMDblclkTree1(tree->currentIndex());
        CPlayWndInfo* wnd = context->GetWndInfo(0, 0);
        ASSERT_TRUE(logic.PumpUntil([&] { return wnd->state == 1 && logic.HasWndState(0, 0); }));
        auto* cell = static_cast<QWidget*>(page.Grid()->GetHWND(0));
        EXPECT_TRUE(RunUntil(logic, [&] { return CellIsRed(cell); }, 10000)) << "the channel's red picture shows";

        // Region enlargement: a rectangle marked over the caption box of the picture (black and white,
        // top left) fills the cell; the message carries the points and the cell's size.
        context->ActiveLiveWnd[0] = 0;
        int cellWidth = 0;
        int cellHeight = 0;
        page.Grid()->GetWindowRect(0, cellWidth, cellHeight);
        // Stream type 2 is taken as the 160x96 sub stream, anything else as the 320x180 main
        // stream.
        const QSize picture = wnd->streamType == 2 ? QSize(160, 96) : QSize(320, 180);
        // Scales a point of the picture to the cell, rounding down: with a 320x180 picture in a
        // 640x360 cell, (40,19) becomes (80,38).
        auto inCell = [&](int x, int y) {
            return QPoint(x * cellWidth / picture.width(), y * cellHeight / picture.height());
        };
        emit page.Grid()->sig_SelectRegion(0, inCell(5, 5), inCell(40, 19));
        ASSERT_FALSE(logic.sent.empty());
        const Inner_Msg_t zoom = logic.sent.back();
        EXPECT_EQ(zoom.msgId, uint32_t(MSG_DIGITAL_ZOOM));
        EXPECT_EQ(zoom.devId, uint32_t(devId));
        EXPECT_EQ(zoom.param1, 0);
        EXPECT_EQ(zoom.param3, 1);
        EXPECT_EQ(zoom.value2, 0);
        EXPECT_EQ(zoom.addr2, wnd->nativeWnd);
        EXPECT_EQ(MsgPoint(zoom.text1), inCell(5, 5));
        EXPECT_EQ(MsgPoint(zoom.text2), inCell(40, 19));
        EXPECT_EQ(MsgPoint(zoom.text3), QPoint(cellWidth, cellHeight));
        EXPECT_TRUE(RunUntil(logic, [&] { return CellHasNoRed(cell); }, 10000)) << "the caption box fills the cell";
        QGuiApplication::primaryScreen()->grabWindow(page.winId())
            .save(QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_zoom_%1.png").arg(skin.folder));
        // An empty rectangle ends the zoom.
        emit page.Grid()->sig_SelectRegion(0, QPoint(), QPoint());
        // param3 tells the two requests apart: 1 with a marked rectangle, 0 with an empty one.
        EXPECT_EQ(logic.sent.back().param3, 0);
        EXPECT_TRUE(RunUntil(logic, [&] { return CellIsRed(cell); }, 10000)) << "the whole picture again";
        // The rectangle being drawn is outlined in the picture.
        emit page.Grid()->sig_RectanglePoint(0, QPoint(cellWidth / 4, cellHeight / 4),
                                             QPoint(cellWidth * 3 / 4, cellHeight * 3 / 4));
        const Inner_Msg_t outline = logic.sent.back();
        EXPECT_EQ(outline.msgId, uint32_t(MSG_RECTANGLE_REGION));
        EXPECT_EQ(MsgPoint(outline.text1), QPoint(cellWidth / 4, cellHeight / 4));
        EXPECT_EQ(MsgPoint(outline.text2), QPoint(cellWidth * 3 / 4, cellHeight * 3 / 4));
        // The left edge runs at a quarter of the width, from a quarter to three quarters of the
        // height, so the point halfway down lies on it: in a 400x200 cell, (100,100) on the line
        // from (100,50) to (100,150).
        EXPECT_TRUE(RunUntil(logic, [&] { return CellIsGreenAt(cell, QPoint(cellWidth / 4, cellHeight / 2)); }, 10000))
            << "the outline's left edge";
        emit page.Grid()->sig_RectanglePoint(0, QPoint(), QPoint());

        // The pad steers the camera of the active window: the simulator's PTZ state moves.
        context->ActiveLiveWnd[0] = 0;
        auto ptzState = [&] { return devsim.Control("ptz cam 0").back(); };
        const std::string before = ptzState();
        // Taken before the button signal, so that the wait below can tell the new answer from
        // earlier ones.
        const size_t answers = logic.answers.size();
        emit page.PtzPanel()->Pad()->m_pBtnRight->sig_btnClick(3, 0);
        EXPECT_TRUE(RunUntil(logic, [&] { return logic.HasAnswer(259, answers); }, 10000));
        // The state is read between the two button signals, before the one with 1 goes out.
        EXPECT_NE(ptzState(), before) << before;
        emit page.PtzPanel()->Pad()->m_pBtnRight->sig_btnClick(3, 1);
        // The result is ignored on purpose: this gives a second answer up to about five seconds to
        // arrive before the connection is dropped.
        RunUntil(logic, [&] { return logic.answers.size() > answers + 1; }, 5000);

        // A dropped device comes back and the page's reconnect passes play its window again.
        devsim.Control("fault cam drop");
        // The loss has to be seen first. Until the window is marked as waiting, it still has state
        // 1, and the check for its return below would pass at once on the old stream.
        ASSERT_TRUE(RunUntil(logic, [&] { return wnd->reconnectWait; }, 10000));
        page.slot_startReconnectTimer();
        EXPECT_TRUE(RunUntil(logic, [&] { return !wnd->reconnectWait && wnd->state == 1; }, 20000));
        EXPECT_TRUE(RunUntil(logic, [&] { return CellIsRed(cell); }, 10000)) << "plays again after the drop";
        // Kept in the build folder to be looked at.
        QGuiApplication::primaryScreen()->grabWindow(page.winId())
            .save(QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_video_%1.png").arg(skin.folder));
        page.Grid()->hide();
    }
    CLiveViewHost::Set(nullptr);
    // The style sheet belongs to the application and would otherwise carry over into the next
    // skin's run.
    qApp->setStyleSheet(QString());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, LiveVideo, ::testing::Values(0, 1));

}   // namespace
