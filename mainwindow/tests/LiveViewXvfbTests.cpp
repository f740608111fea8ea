// The live view page in the real main window, with the real logic layer, the staged libraries and
// rurivi-devsim: the launcher's live page opens, a double click on the device logs it in, a double
// click on its channel plays the channel's colour into the active cell; an enciphered channel asks
// for its password first.
#include "DevsimClientParts.h"
#include "MainWindowTree.h"
#include "testsupport/ScreenPicture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "CDecodePasswordDialog.h"
#include "CLiveViewWidget.h"
#include "COrganizationswnd.h"
#include "QMyLabel.h"
#include "Tessela.h"
#include "app/CCipherKey.h"
#include "app/CInitLanguage.h"
#include "logic/CDecodeChannelManager.h"
#include "mainwindow/CGuiCenter.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/CSkinStyleSheet.h"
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

const char* kEncipheredDevices =
    "<DevSim>\n"
    "  <Device name=\"vault\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"1\" main=\"320x180\" sub=\"160x96\" fps=\"10\" streamPassword=\"open sesame\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "  </Device>\n"
    "</DevSim>\n";

// Some red in the window's picture on screen: its red message, where no picture is drawn.
bool ShowsRedText(QWidget* cell)
{
    const QImage shot = Shot(cell);
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); ++x)
            if (IsRed(shot.pixelColor(x, y)))
                return true;
    return false;
}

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

    // Adds the simulated device under `name` and logs it in with a double click in the tree; its item once
    // its `channels` show, null (with the failure told) otherwise.
    static QTreeWidgetItem* AddAndLogIn(FatherTabWidget& window, QTreeWidget* orgTree,
                                        const CDevSimProcess::Device& simulated, const char* name, int channels)
    {
        DEVICE_INFO device = DevsimDeviceRecord(simulated, name);
        if (window.AddDevice(&device) != 0) {
            ADD_FAILURE() << "the device is not added";
            return nullptr;
        }
        QTreeWidgetItem* item = nullptr;
        if (!WaitFor([&] {
                item = orgTree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
                return item != nullptr;
            })) {
            ADD_FAILURE() << "the added device does not show in the tree";
            return nullptr;
        }
        DoubleClick(orgTree, item);
        if (!WaitFor([&] { return item->childCount() == channels; }, 15000)) {
            ADD_FAILURE() << "logged in, its channels do not appear";
            return nullptr;
        }
        return item;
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

    QTreeWidget* orgTree = page->OrgTree()->Tree();
    QTreeWidgetItem* gate = AddAndLogIn(window, orgTree, cam, "Gate", 2);
    ASSERT_NE(gate, nullptr);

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

// The road a user takes: the channel of a device whose stream is enciphered is opened from the tree; its
// window says it needs the password and a dialog asks for it; a wrong one is asked for again at once, the
// right one brings the picture.
TEST_P(LiveViewInMainWindow, AnEncipheredChannelAsksForItsPasswordUntilTheRightOneShowsThePicture)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kEncipheredDevices, &why)) << why;
    const CDevSimProcess::Device vault = devsim.Find("vault");

    FatherTabWidget window;
    window.AddNewTab();
    auto* page = qobject_cast<CLiveViewWidget*>(CGuiCenter::GetInstance()->GetLiveViewWidget(0));
    ASSERT_NE(page, nullptr);
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTreeWidget* orgTree = page->OrgTree()->Tree();
    QTreeWidgetItem* item = AddAndLogIn(window, orgTree, vault, "Vault", 1);
    ASSERT_NE(item, nullptr);

    // A window whose number is not the play port its stream gets: the port's windows are looked up.
    page->Grid()->SetActiveWnd(2);
    ASSERT_TRUE(WaitFor([&] { return Program().ActiveLiveWnd[0] == 2; }));
    const int active = 2;
    DoubleClick(orgTree, item->child(0));
    auto* cell = qobject_cast<QMyLabel*>(static_cast<QWidget*>(page->Grid()->GetHWND(active)));
    ASSERT_NE(cell, nullptr);
    auto asking = [&] {
        CDecodePasswordDialog* dialog = page->PasswordDialog(active);
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return asking() != nullptr; }, 30000)) << "the window asks for the password";
    QPointer<CDecodePasswordDialog> first = asking();
    int port = -1;
    for (int p = 0; p < CDecodeChannelManager::kPortSlots && port < 0; ++p)
        if (CDecodeChannel* channel = CDecodeChannelManager::GetInstance()->GetChannel(p);
            channel && channel->HasDisplayWnd(reinterpret_cast<uint64_t>(static_cast<QWidget*>(cell))))
            port = p;
    ASSERT_GE(port, 0);
    ASSERT_NE(port, active) << "the test would not tell a port from a window";
    EXPECT_EQ(first->linePassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(first->labHint->isVisible()) << "no password was given yet";
    EXPECT_EQ(cell->Text(), CInitLanguage::GetInstance()->GetString("Main.Please input right decode password!"));
    EXPECT_TRUE(WaitFor([&] { return ShowsRedText(cell); })) << "the window's message is on screen";

    first->linePassword->setText(QStringLiteral("open sesame!"));
    QTest::mouseClick(first->btnOk, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return asking() != nullptr && asking() != first.data(); }, 30000))
        << "a wrong password is asked for again at once";
    CDecodePasswordDialog* again = asking();
    EXPECT_TRUE(again->labHint->isVisible()) << "saying the last one was wrong";
    EXPECT_TRUE(again->linePassword->text().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return ShowsRedText(cell); })) << "the message is back on screen";
    // Kept in the build folder to be looked at: the dialog as the user meets it, under the skin's
    // application-wide sheet as the start-up sets it.
    qApp->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
    QApplication::processEvents();
    again->grab().save(QStringLiteral(RURIVI_MAINWINDOW_SHOTS "/decode_password_%1.png").arg(GetParam()));
    Shot(&window).save(QStringLiteral(RURIVI_MAINWINDOW_SHOTS "/decode_password_window_%1.png").arg(GetParam()));
    qApp->setStyleSheet(QString());

    again->linePassword->setText(QStringLiteral("open sesame"));
    QTest::mouseClick(again->btnOk, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = Shot(cell);
        return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
    }, 30000)) << "the right password brings the channel's red picture";
    EXPECT_EQ(asking(), nullptr) << "and nothing asks any more";
    EXPECT_TRUE(cell->Text().isEmpty()) << "the window's message went with the right password";
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(BothSkins, LiveViewInMainWindow, ::testing::Values(1, 2));

}   // namespace
