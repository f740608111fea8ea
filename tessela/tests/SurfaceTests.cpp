// The video surface and its picture label: aspect fit, PTZ by mouse, rectangles, remote-control
// messages, texts and which dragged tree items a cell takes.
#include "CTreeItemDropRule.h"
#include "QMyLabel.h"
#include "QSubWidget.h"
#include "TestTree.h"
#include "widgets/CDeviceTreeWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

// The tick source is installed as a plain function pointer, which cannot capture anything, so the
// time a test sets has to live outside the fixture.
uint32_t g_fakeTick = 0;
uint32_t FakeTick() { return g_fakeTick; }

class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest()
    {
        surface = std::make_unique<QSubWidget>(nullptr, 7);
        surface->resize(400, 300);
        surface->show();
        QApplication::processEvents();
    }
    // The tick source belongs to the class and outlives this surface. Clearing it here keeps
    // FakeTick from leaking into the tests that run later.
    ~SurfaceTest() override { QSubWidget::SetTickSource(nullptr); }

    QMyLabel* Label() const { return surface->PictureLabel(); }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event: a press includes its own button, a
        // release no longer does.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, Label()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(Label(), &event);
    }
    void Press(QPoint at) { Send(QEvent::MouseButtonPress, at); }
    void Release(QPoint at) { Send(QEvent::MouseButtonRelease, at); }
    void Move(QPoint at)
    {
        // No button causes a move, so the event names none and only reports the left one as held.
        QMouseEvent event(QEvent::MouseMove, at, Label()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Label(), &event);
    }

    // Declared before the surface because members are built in this order and destroyed in
    // reverse: the layout manager instance that TestTree sets up is there before the surface is
    // made and until after it is gone.
    TestTree tree;
    std::unique_ptr<QSubWidget> surface;
};

}  // namespace

TEST_F(SurfaceTest, AspectModesFitThePictureLabel)
{
    struct Case {
        WndScase mode;
        QRect label;
    };
    // The surface of 400 x 300 leaves 398 x 298 inside a border of one pixel, and the label is
    // centred in that. For 16:9 the height is 398 * 9 / 16 = 223 and the top is 1 + (298 - 223) /
    // 2 = 38. For 1:1 the side is 298 and the left is 1 + (398 - 298) / 2 = 51.
    const Case cases[] = {
        {SCASE_16_9, QRect(1, 38, 398, 223)}, {SCASE_4_3, QRect(1, 1, 398, 298)}, {SCASE_9_16, QRect(117, 1, 166, 298)},
        {SCASE_FILL, QRect(1, 1, 398, 298)},  {SCASE_1_1, QRect(51, 1, 298, 298)},
    };
    for (const Case& c : cases) {
        surface->setScaseType(c.mode);
        EXPECT_EQ(Label()->geometry(), c.label) << c.mode;
    }
    // Without a known video size the stream mode fills the area. Once 1920 x 1080 is reported, the
    // label must move at once to the 16:9 place, with no second call of setScaseType.
    surface->setScaseType(SCASE_STREAM);
    EXPECT_EQ(Label()->geometry(), QRect(1, 1, 398, 298));
    surface->slot_VideoResize(1920, 1080);
    EXPECT_EQ(Label()->geometry(), QRect(1, 38, 398, 223));
}

TEST(SurfaceDirections, SectorsAroundTheCentre)
{
    struct Case {
        int dx, dy, direction;
    };
    // dy grows downwards, as in widget coordinates. The codes are 1 up, 2 down, 3 left, 4 right, 5
    // up left, 6 down left, 7 up right and 8 down right. Offsets close to an axis count as that
    // axis, so (10, 1) is 4 while (10, 10) is 8. The cases with dx 0 have no slope, and (0, 0)
    // falls to 1.
    const Case cases[] = {{10, 1, 4}, {1, 10, 2}, {10, 10, 8}, {-10, 1, 3}, {-10, 10, 6}, {-10, -10, 5},
                          {-1, -10, 1}, {10, -10, 7}, {0, 5, 2}, {0, -5, 1}, {-5, 0, 3}, {5, 0, 4}, {0, 0, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(QSubWidget::GetDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST_F(SurfaceTest, PtzDragStartsAndStopsCommands)
{
    surface->SetFunctionParam(1);
    QSignalSpy ptz(surface.get(), SIGNAL(sig_sendPtzCommand(int,int)));
    const QPoint centre = Label()->rect().center();
    Move(centre);   // hovering only changes the cursor
    EXPECT_EQ(ptz.count(), 0);
    Press(centre);
    Release(centre);
    ASSERT_EQ(ptz.count(), 2);
    // The second number is 0 for start and 1 for stop. A press on the centre sends command 0,
    // which is none of the direction codes 1 to 8.
    EXPECT_EQ(ptz[0], (QList<QVariant>{0, 0}));
    EXPECT_EQ(ptz[1], (QList<QVariant>{0, 1}));

    ptz.clear();
    Press(centre);
    QMouseEvent surfacePress(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface.get(), &surfacePress);   // the press the label passes on
    Move(QPoint(centre.x() + 150, centre.y()));
    Move(QPoint(-5, centre.y()));
    Move(QPoint(-6, centre.y()));
    // The drag to the right starts 4 without stopping 0 first. The two moves left of the label
    // together give just the stops of 4 and 0: direction 3 never starts, and no stop is sent
    // twice.
    const QList<QList<QVariant>> expected = {{0, 0}, {4, 0}, {4, 1}, {0, 1}};
    // A fatal check, since the loop below indexes the spy and would run past its end if signals
    // were missing.
    ASSERT_EQ(ptz.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ptz[i], expected[i]) << i;
}

TEST_F(SurfaceTest, RectangleWithoutMoveReportsItsStartOnly)
{
    surface->SetFunctionParam(2);
    QSignalSpy region(surface.get(), SIGNAL(sig_selectRegion(int,QPoint,QPoint)));
    QSignalSpy feedback(surface.get(), SIGNAL(sig_RectanglePoint(int,QPoint,QPoint)));
    Press(QPoint(20, 30));
    Release(QPoint(20, 30));
    ASSERT_EQ(region.count(), 1);
    // With no move between press and release there is no end point, which is reported as (-1, -1),
    // a position outside the label. The feedback signal carries two zero points in the same case.
    EXPECT_EQ(region[0], (QList<QVariant>{7, QPoint(20, 30), QPoint(-1, -1)}));
    ASSERT_EQ(feedback.count(), 1);
    EXPECT_EQ(feedback[0], (QList<QVariant>{7, QPoint(0, 0), QPoint(0, 0)}));
    // Parameter 5 counts as a rectangle mode as well as 2.
    surface->SetFunctionParam(5);
    EXPECT_TRUE(surface->IsRectangleMode());
}

TEST_F(SurfaceTest, RemoteControlMovesAreThrottledByTheTickCount)
{
    QSubWidget::SetTickSource(&FakeTick);
    surface->SetRemoteControl(true);
    QSignalSpy messages(surface.get(), SIGNAL(sig_sendMouseMsg(int,int,QPoint)));
    g_fakeTick = 1000;
    Press(QPoint(5, 5));
    QMouseEvent surfacePress(QEvent::MouseButtonPress, QPoint(6, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface.get(), &surfacePress);
    // A move is sent only when more than 100 ticks have passed since the last one sent. After the
    // move at 1000, a gap of exactly 100 is still held back and 101 goes through. The move at 1150
    // is measured from 1101, so its gap is 49. The first move goes out although the press has the
    // same tick.
    const std::pair<uint32_t, bool> moves[] = {{1000, true}, {1050, false}, {1100, false}, {1101, true}, {1150, false}};
    // Starts at 1 for the label's press. The press given to the surface itself must add no
    // message.
    int sent = 1;
    for (const auto& [tick, expectSent] : moves) {
        g_fakeTick = tick;
        Move(QPoint(9, 9));
        sent += expectSent ? 1 : 0;
        EXPECT_EQ(messages.count(), sent) << tick;
    }
    Release(QPoint(9, 9));
    Send(QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
    Send(QEvent::MouseButtonRelease, QPoint(3, 3), Qt::RightButton);
    // The first number is 0 for the left button, 1 for the right and 3 for a move; the second is 0
    // for down and 1 for up or a move. Button messages are not throttled.
    const QList<QList<QVariant>> expected = {{0, 0, QPoint(5, 5)}, {3, 1, QPoint(9, 9)}, {3, 1, QPoint(9, 9)},
                                             {0, 1, QPoint(9, 9)}, {1, 0, QPoint(3, 3)}, {1, 1, QPoint(3, 3)}};
    ASSERT_EQ(messages.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i], expected[i]) << i;
    // The tick counter wraps; the gap is taken unsigned.
    g_fakeTick = 0xFFFFFFF0u;
    QSubWidget::SetTickSource(&FakeTick);
    QApplication::sendEvent(surface.get(), &surfacePress);
    Move(QPoint(1, 1));
    // 0x60 - 0xFFFFFFF0 is 112 in unsigned 32-bit arithmetic, which is above 100, so this move is
    // sent like the one before the wrap.
    g_fakeTick = 0x60;
    Move(QPoint(1, 1));
    EXPECT_EQ(messages.count(), expected.size() + 2);
}

TEST_F(SurfaceTest, MessageTextsAndTheirColour)
{
    // A fixed size keeps the three pictures comparable, whatever the layout of the surface would
    // give the label.
    Label()->setFixedSize(320, 240);
    QImage before(Label()->size(), QImage::Format_RGB32);
    Label()->render(&before);
    surface->SetText("Motion");
    QImage red(Label()->size(), QImage::Format_RGB32);
    Label()->render(&red);
    surface->SetTourCell();
    QImage white(Label()->size(), QImage::Format_RGB32);
    Label()->render(&white);
    // Counts exact matches with the alpha byte masked out. Blended pixels at the edges of letters
    // do not count, so the checks ask for more than 50 pixels and not for an exact number.
    auto count = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    EXPECT_GT(count(red, qRgb(255, 0, 0)), 50);
    // Shows that the red comes from the text and was not in the picture before.
    EXPECT_EQ(count(before, qRgb(255, 0, 0)), 0);
    EXPECT_GT(count(white, qRgb(255, 255, 255)), 50);
    EXPECT_TRUE(QMyLabel::HasBackground());
}

TEST(TreeItemDrops, OnlyChannelsOfThisProgramsTreesQualify)
{
    CDeviceTreeWidget organisation;
    QTreeWidgetItem* channel = new QTreeWidgetItem(&organisation);
    QTreeWidgetItem* camera = new QTreeWidgetItem(&organisation);
    QTreeWidgetItem* group = new QTreeWidgetItem(&organisation);
    QTreeWidgetItem* bare = new QTreeWidgetItem(&organisation);
    // The trees store the address of a record as a number, so these arrays must stay alive while
    // the rule may read them. The first value is the level: 2 for a channel, 1 for a device.
    const int32_t channelRecord[2] = {2, 0}, deviceRecord[2] = {1, 0};
    channel->setData(0, CDeviceTreeWidget::kRecordRole, qlonglong(reinterpret_cast<intptr_t>(channelRecord)));
    camera->setData(0, CDeviceTreeWidget::kRecordRole, qlonglong(reinterpret_cast<intptr_t>(deviceRecord)));
    // Camera and group share one device record and differ only in the icon kind: 3 qualifies, 1
    // does not.
    camera->setData(0, CDeviceTreeWidget::kIconKindRole, 3);
    group->setData(0, CDeviceTreeWidget::kRecordRole, qlonglong(reinterpret_cast<intptr_t>(deviceRecord)));
    group->setData(0, CDeviceTreeWidget::kIconKindRole, 1);
    QTreeWidget loggedIn;
    QTreeWidgetItem* loggedChannel = new QTreeWidgetItem(&loggedIn);
    loggedChannel->setData(0, CDeviceTreeWidget::kKindRole, 2);
    // An item of a tree that is not the organisation tree, carrying a number under the record role.
    QTreeWidget other;
    QTreeWidgetItem* foreign = new QTreeWidgetItem(&other);
    // The number is no address of a record. The rule has to reject the item by its tree before it
    // follows the number.
    foreign->setData(0, CDeviceTreeWidget::kRecordRole, qlonglong(0x1234));

    struct Case {
        const char* name;
        QString tag;
        QTreeWidgetItem* item;
        QTreeWidget* source;
        bool tour;
        bool qualifies;
    };
    const Case cases[] = {
        {"channel", "0", channel, &organisation, false, true},
        {"camera device", "0", camera, &organisation, false, true},
        {"other device", "0", group, &organisation, false, false},
        {"no record", "0", bare, &organisation, false, false},
        {"saved views", "1", channel, &organisation, false, false},
        {"logged-in channel on a tour cell", "2", loggedChannel, &loggedIn, true, true},
        {"logged-in channel elsewhere", "2", loggedChannel, &loggedIn, false, false},
        {"record address from a foreign tree", "0", foreign, &other, false, false},
        {"item not dragged by its source", "0", channel, &loggedIn, false, false},
        {"no source", "0", channel, nullptr, false, false},
    };
    for (const Case& c : cases) {
        // The rule compares the item with what its source is dragging, which is the current item
        // there. In the case with the wrong source, the channel belongs to another tree than the
        // one asked.
        if (c.source)
            c.source->setCurrentItem(c.item);
        const QTreeWidgetItem* result = CTreeItemDropRule::Qualifying(c.tag, c.item, c.source, c.tour);
        EXPECT_EQ(result != nullptr, c.qualifies) << c.name;
    }
}

TEST_F(SurfaceTest, WheelZoomStartsOnceAndStopsOnTheTimer)
{
    surface->SetFunctionParam(1);
    QSignalSpy ptz(surface.get(), SIGNAL(sig_sendPtzCommand(int,int)));
    // One notch of a wheel is 120 units. Up gives command 9 and down gives 10.
    auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(10, 10), Label()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Label(), &event);
    };
    wheel(120);
    wheel(120);
    wheel(-120);
    wheel(120);
    // The second notch up adds nothing because 9 is already running. A change of direction stops
    // the running command before the other starts.
    const QList<QList<QVariant>> started = {{9, 0}, {9, 1}, {10, 0}, {10, 1}, {9, 0}};
    ASSERT_EQ(ptz.count(), started.size());
    for (int i = 0; i < started.size(); ++i)
        EXPECT_EQ(ptz[i], started[i]) << i;
    // Runs the event loop until the next signal, which is the stop that comes with no further
    // wheel event.
    EXPECT_TRUE(ptz.wait(2500));
    EXPECT_EQ(ptz.last(), (QList<QVariant>{9, 1}));
    surface->SetFunctionParam(0);
    wheel(120);
    // Five signals from the wheel and one from the timer: with parameter 0 the last notch sends
    // nothing.
    EXPECT_EQ(ptz.count(), started.size() + 1);
}
