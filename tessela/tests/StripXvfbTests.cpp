// Under X: the client closes a cell's instant-playback strip from inside each of the strip's own
// signals, reached by a real press, move and release of the mouse.
#include "CTimePlayBackWidget.h"
#include "CVideoWidget.h"
#include "Tessela.h"
#include "TestTree.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// Qt's own code is not instrumented: with freed memory filled, a widget it uses after its deletion
// fails at once instead of reading what was left there.
extern "C" __attribute__((used)) const char* __asan_default_options()
{
    // Sets how many bytes at the start of each freed block are overwritten.
    return "max_free_fill_size=4096";
}
#endif

namespace {

enum class Control { Close, Stop, Seek };
// The two calls by which a client can get rid of the strip: closing it alone, or resetting the
// whole cell.
enum class Closing { ClosePlayBackSlider, ResetWnd };

constexpr int kCell = 1;

// Where a press grabs the control: the slider's handle, a button's centre.
QPoint GrabPoint(QWidget* control)
{
    auto* slider = qobject_cast<QSlider*>(control);
    if (!slider)
        return control->rect().center();
    // QSlider's own function for filling this option is protected, so the fields the style needs
    // are set by hand. The handle's place follows from range, value and orientation.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

}  // namespace

TEST(InstantStripUnderX, TheClientClosesTheStripFromEachOfItsSignals)
{
    struct Case {
        const char* name;
        Control control;
        Closing closing;
    };
    const Case cases[] = {
        {"close, ClosePlayBackSlider", Control::Close, Closing::ClosePlayBackSlider},
        {"stop, ClosePlayBackSlider", Control::Stop, Closing::ClosePlayBackSlider},
        {"seek, ClosePlayBackSlider", Control::Seek, Closing::ClosePlayBackSlider},
        {"close, ResetWnd", Control::Close, Closing::ResetWnd},
        {"stop, ResetWnd", Control::Stop, Closing::ResetWnd},
        {"seek, ResetWnd", Control::Seek, Closing::ResetWnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        CTessela grid(nullptr, WND_TYPE_LIVE, 4);
        grid.resize(800, 650);
        grid.SetShowWndNo(4);
        grid.show();
        // The mouse events below go to the native window, so it has to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.OpenPlayBackSlider(kCell);
        // The QPointer becomes null when the strip is deleted, which is how the deletion is
        // detected further down.
        QPointer<CTimePlayBackWidget> strip = grid.GetVideoWidget(kCell)->PlayBackStrip();
        ASSERT_TRUE(strip);
        QApplication::processEvents();   // the cell's layout places the strip

        int reports = 0;
        int seekValue = -1;
        // Runs inside the strip's own signal, while the code that emitted it is still on the
        // stack. The strip must survive until that code has returned.
        const std::function<void()> close = [&] {
            ++reports;
            if (c.closing == Closing::ClosePlayBackSlider)
                grid.ClosePlayBackSlider(kCell);
            else
                grid.ResetWnd(kCell);
        };
        QWidget* control = nullptr;
        // One pixel keeps the release on the button, so it still counts as a click. The slider is
        // dragged by half its width instead, to make sure its value changes.
        QPoint move(1, 0);
        if (c.control == Control::Close) {
            control = strip->CloseButton();
            QObject::connect(&grid, &CTessela::sig_btnCloseClick, close);
        } else if (c.control == Control::Stop) {
            control = strip->StopButton();
            QObject::connect(&grid, &CTessela::sig_btnStopClick, close);
        } else {
            control = strip->Slider();
            move = QPoint(control->width() / 2, 0);
            QObject::connect(&grid, &CTessela::sig_ReplaySeek, [&](int, int value) {
                seekValue = value;
                close();
            });
        }
        // Worked out before the press, relative to the grid, because the control may be closed by
        // the time of the release.
        const QPoint from = control->mapTo(&grid, GrabPoint(control));
        QWindow* window = grid.windowHandle();
        // Sent to the window and not to the control, so Qt finds the receiving widget itself and
        // goes through its full mouse handling, including what follows the signal.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, from + move);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + move);

        EXPECT_EQ(reports, 1);
        if (c.control == Control::Seek)
            EXPECT_GT(seekValue, 0) << "the drag moved the handle";
        // The cell must let go of the strip at once, even though the widget itself may be deleted
        // later.
        EXPECT_EQ(grid.GetVideoWidget(kCell)->PlayBackStrip(), nullptr);
        // processEvents does not handle deferred deletions in a plain test body, so they are asked
        // for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(strip.isNull()) << "the closed strip is deleted";
        grid.OpenPlayBackSlider(kCell);
        EXPECT_NE(grid.GetVideoWidget(kCell)->PlayBackStrip(), nullptr) << "the cell opens a new strip";
    }
}
