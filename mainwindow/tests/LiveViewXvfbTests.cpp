// The live view page in the real main window, with the real logic layer, the staged libraries and
// rurivi-devsim: the launcher's live page opens, a double click on the device logs it in, a double
// click on its channel plays the channel's colour into the active cell.
#include "MainWindowTree.h"
#include "testsupport/ScreenPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "Tessela.h"
#include "app/CCipherKey.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "support/CDevSimProcess.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

const char* kDevices =
    "<DevSim>\n"
    "  <Device name=\"cam\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "    <Channel index=\"1\" colour=\"#1010E0\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->scrollToItem(item);
    tree->setCurrentItem(item);
    QCoreApplication::processEvents();
    // A widget's double click event comes after the press of its first click, as from the mouse.
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

class LiveViewInMainWindow : public MainWindowTree, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        UseSkin(GetParam());
        OpenAsAdmin();
    }
    void TearDown() override
    {
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
};

TEST_P(LiveViewInMainWindow, ADoubleClickedChannelPlaysInTheActiveCell)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kDevices, &why)) << why;
    const CDevSimProcess::Device cam = devsim.Find("cam");

    FatherTabWidget window;
    window.AddNewTab();
    auto* page = qobject_cast<CLiveViewWidget*>(CGuiCenter::GetInstance()->GetLiveViewWidget(0));
    ASSERT_NE(page, nullptr) << "the factory builds the live view page";
    ASSERT_EQ(window.currentWidget(), page) << "the launcher opens live view 1";
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, cam.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = cam.port;
    ASSERT_EQ(window.AddDevice(&device), 0);

    QTreeWidget* orgTree = page->OrgTree()->Tree();
    QTreeWidgetItem* gate = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        gate = orgTree->findItems("Gate", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        return gate != nullptr;
    })) << "the added device shows in the tree";
    DoubleClick(orgTree, gate);
    ASSERT_TRUE(WaitFor([&] { return gate->childCount() == 2; }, 15000)) << "logged in, its channels appear";

    const int active = Program().ActiveLiveWnd[0];
    DoubleClick(orgTree, gate->child(0));
    auto* cell = static_cast<QWidget*>(page->Grid()->GetHWND(active));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = Shot(cell);
        return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
    }, 15000)) << "the channel's red picture shows in the active cell";
    // Kept in the build folder to be looked at.
    Shot(&window).save(QStringLiteral(RURIVI_MAINWINDOW_SHOTS "/mainwindow_live_%1.png").arg(GetParam()));
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(BothSkins, LiveViewInMainWindow, ::testing::Values(1, 2));

}   // namespace
