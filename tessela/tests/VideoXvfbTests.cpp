// Under X: the picture label of a cell is a real X window whose id stays while the grid lives, and the
// play library draws a live stream of rurivi-devsim into it.
#include "CVideoWidget.h"
#include "Tessela.h"
#include "TestTree.h"
#include "XWindowProbe.h"
#include "kxsdk/ClientRecords.h"
#include "kxsdk/tests/KxsdkLibrary.h"
#include "platform/Platform.h"
#include "playapi/KX_PlayApiSdk.h"
#include "support/CDevSimProcess.h"
#include "widgets/CDeviceTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// Lets a QVariant hold the item pointer, which the signal spy needs to record it. The macro
// specialises a Qt template and so must stand outside any namespace.
Q_DECLARE_METATYPE(QTreeWidgetItem*)

namespace {

constexpr uint32_t kPort = 3;
constexpr uint32_t kBufferSize = 7680000;
// The same colour as #C03030 in the simulator's settings below; the two must change together.
const XWindowProbe::Colour kDoor{0xC0, 0x30, 0x30};

std::string Stage()
{
    const char* stage = std::getenv("RURIVI_STAGE");
    return stage ? stage : ".";
}

bool Near(const XWindowProbe::Colour& a, const XWindowProbe::Colour& b)
{
    // Leaves room for the losses of video coding: red may be 145 to 239, green and blue 1 to 95.
    // Black fails, and so does the -1 of a colour that could not be read.
    return std::abs(a.red - b.red) < 48 && std::abs(a.green - b.green) < 48 && std::abs(a.blue - b.blue) < 48;
}

// Runs the event loop until condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        // Waits with the event loop running, so that painting, timers and queued signals go on
        // meanwhile.
        QTest::qWait(50);
    }
    // Asks once more, so that a condition met during the last wait still counts.
    return condition();
}

template <typename Function>
Function Bind(void* library, const char* name)
{
    return reinterpret_cast<Function>(platform::GetProcAddress(library, name));
}
// Takes the function type from the header and the symbol from the name. decltype does not evaluate
// its operand, so the test needs no link to the library, but s_play must be loaded before any use.
#define PLAYAPI(name) Bind<decltype(&::name)>(s_play, #name)

void* s_play = nullptr;

int FeedPlayLibrary(int64_t, uint32_t, const void* data, uint32_t length, uint64_t port)
{
    // The SDK hands back the user value given to Kvxn_StartRealPlay, here the play port, so the
    // data goes to the port that was opened for it.
    PLAYAPI(PlayApi_InputData)(uint32_t(port), data, length, 0);
    return 0;
}

class CellWindowTest : public ::testing::Test {
protected:
    // The setup is here and not in a constructor because the fatal assertions return from the
    // function, which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(probe.Open()) << "no X display";
        grid = std::make_unique<CTessela>(nullptr, WND_TYPE_LIVE, 16);
        grid->resize(800, 650);
        grid->SetShowWndNo(4);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    // winId() creates the native window if the widget has none yet, so the result alone does not
    // prove that the server knows it; the probe checks that.
    uint64_t LabelWindow(int n) const { return static_cast<QWidget*>(grid->GetHWND(n))->winId(); }

    TestTree tree;
    XWindowProbe probe;
    std::unique_ptr<CTessela> grid;
};

}  // namespace

TEST_F(CellWindowTest, TheLabelIsARealWindowThatKeepsItsId)
{
    const uint64_t window = LabelWindow(0);
    ASSERT_NE(window, 0u);
    // The probe has a connection of its own and sees only what the server has received, so Qt gets
    // a chance to send its pending requests first.
    QApplication::processEvents();
    EXPECT_TRUE(probe.Exists(window));
    EXPECT_TRUE(WaitFor([&] { return probe.Viewable(window); }, 5));
    // The changes build on each other in this order, for example full screen on and then off. Some
    // may hide cell 0, so the loop asks only for the same id and an existing window, and Viewable
    // waits until the end.
    const std::function<void()> changes[] = {
        [&] { grid->resize(1000, 700); },
        [&] { grid->SetShowWndNo(1); },
        [&] { grid->SetShowWndNo(9); },
        [&] { grid->slot_dbWndClick(0, 0); },
        [&] { grid->ChangeFull(true); },
        [&] { grid->ChangeFull(false); },
        [&] { grid->setMousMsg(0, true); },
        [&] { grid->setMousMsg(0, false); },
        [&] { grid->OnNextPage(); grid->OnPreviePage(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        QTest::qWait(100);
        EXPECT_EQ(LabelWindow(0), window) << "change " << i;
        EXPECT_TRUE(probe.Exists(window)) << "change " << i;
    }
    EXPECT_TRUE(WaitFor([&] { return probe.Viewable(window); }, 5));
}

TEST_F(CellWindowTest, TheLiveStreamOfAChannelShowsItsColourAlsoAfterAResize)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start("<DevSim>\n"
                             "  <Device name=\"dvr\" address=\"127.0.0.1\" user=\"admin\" password=\"pass1\" type=\"0\""
                             " analog=\"2\" main=\"320x240\" sub=\"160x120\" fps=\"25\">\n"
                             "    <Channel index=\"0\" name=\"Door\" colour=\"#C03030\"/>\n"
                             "  </Device>\n"
                             "</DevSim>\n",
                             &why))
        << why;
    KxsdkLibrary kx;
    ASSERT_TRUE(kx.Open(Stage() + "/bin/SDK/libKXSDK.so", &why)) << why;
    s_play = platform::LoadLibrary(Stage() + "/bin/SDK/libKX_PlayApiSdk.so");
    ASSERT_NE(s_play, nullptr) << platform::LastLibraryError();
    ASSERT_TRUE(kx.Kvxn_InitSDK(1));

    // As the client does: painting of the label off, the label's window handed to the play library.
    grid->EnableRefresh(0, false);
    const uint64_t window = LabelWindow(0);
    // The port is opened and playing before the stream starts, because the callback may deliver
    // data from then on.
    ASSERT_TRUE(PLAYAPI(PlayApi_OpenStreamEx)(kPort, kBufferSize, 0, nullptr, 0, 0));
    ASSERT_TRUE(PLAYAPI(PlayApi_StartPlay)(kPort, window));
    kxsdk::LoginInfoRecord info{};
    int32_t error = 0;
    const int64_t login = kx.Kvxn_LoginDevice("127.0.0.1", uint16_t(devsim.Find("dvr").port), "admin", "pass1", &info,
                                              &error, 0);
    ASSERT_NE(login, 0) << error;
    const int64_t stream = kx.Kvxn_StartRealPlay(login, 0, 0, 0, 0, &FeedPlayLibrary, kPort, &error);
    ASSERT_NE(stream, 0) << error;

    XWindowProbe::Colour seen;
    // Keeps the last colour in seen, so that a failure prints what was really on the window.
    auto showsDoor = [&] {
        seen = probe.ColourAt(window, 0.75, 0.5);
        return Near(seen, kDoor);
    };
    EXPECT_TRUE(WaitFor(showsDoor, 30)) << seen.red << "," << seen.green << "," << seen.blue;

    grid->SetShowWndNo(1);
    int width = 0, height = 0;
    // The grid is 800 wide and showed four cells, so a width above 700 means that the X window
    // itself has grown to the single cell.
    EXPECT_TRUE(WaitFor([&] {
        probe.Size(window, width, height);
        return width > 700;
    }, 5)) << width;
    // The play library still draws to the id it got at the start, so a new window here would leave
    // it without a target.
    EXPECT_EQ(LabelWindow(0), window);
    // The grown window is drawn whole by the next frames (25 a second): no stale part stays.
    const auto resized = std::chrono::steady_clock::now();
    auto wholeDoor = [&] {
        seen = probe.ColourAt(window, 0.75, 0.5);
        // The second point lies near the lower right corner, in the part that the growth added.
        const XWindowProbe::Colour corner = probe.ColourAt(window, 0.98, 0.98);
        return Near(seen, kDoor) && Near(corner, kDoor);
    };
    // Waits longer than the one second allowed below, so that a slow run still prints the time it
    // took.
    EXPECT_TRUE(WaitFor(wholeDoor, 10)) << seen.red << "," << seen.green << "," << seen.blue;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - resized);
    std::printf("whole picture %lld ms after the resize\n", static_cast<long long>(took.count()));
    EXPECT_LT(took.count(), 1000);

    // The source stops first, so that the port is not closed while the stream is still feeding it.
    kx.Kvxn_StopRealPlay(stream, 0, 0);
    kx.Kvxn_Logout(login);
    PLAYAPI(PlayApi_StopPlay)(kPort);
    PLAYAPI(PlayApi_CloseStream)(kPort);
    kx.Kvxn_UnInitSDK();
}

TEST_F(CellWindowTest, AChannelDraggedFromTheOrganisationTreeLandsOnTheCell)
{
    // The spy looks up argument types by name at run time, so the pointer type is registered
    // before the spy is made.
    qRegisterMetaType<QTreeWidgetItem*>();
    CDeviceTreeWidget tree;
    tree.resize(200, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem* channel = new QTreeWidgetItem(&tree, QStringList{"Door"});
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    channel->setIcon(0, QIcon(icon));
    // The item keeps only the address, so the record is static and outlives it.
    static const int32_t record[2] = {CDeviceTreeWidget::kLevelChannel, 0};
    channel->setData(0, CDeviceTreeWidget::kRecordRole, qlonglong(reinterpret_cast<intptr_t>(record)));
    tree.setCurrentItem(channel);

    QSignalSpy drops(grid.get(), SIGNAL(sig_DragEvent(QTreeWidgetItem*,int)));
    QWidget* label = static_cast<QWidget*>(grid->GetHWND(2));
    bool accepted = false;
    // Set before the mouse moves, because starting a drag blocks in an event loop of its own, and
    // only a timer gets its turn inside it. If no drag has begun, accepted stays false and the
    // test fails.
    QTimer::singleShot(100, [&] {
        QDrag* drag = tree.findChild<QDrag*>();
        if (drag) {
            const QPoint at = label->rect().center();
            QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            // Cleared first, so that an accepted event can only be the label's doing.
            enter.ignore();
            QApplication::sendEvent(label, &enter);
            accepted = enter.isAccepted();
            QDropEvent drop(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(label, &drop);
        }
        // Ends the drag's event loop, so that the sendEvent of the move below returns.
        QDrag::cancel();
    });
    const QPoint at = tree.visualItemRect(channel).center();
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, at);
    // 30 pixels is beyond Qt's default start distance for a drag.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 0), tree.viewport()->mapToGlobal(at + QPoint(30, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &move);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);
    // Long enough for the timer of 100 ms to fire here if no drag loop has run it.
    QTest::qWait(200);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].value<QTreeWidgetItem*>(), channel);
    EXPECT_EQ(drops[0][1].toInt(), 2);
}
