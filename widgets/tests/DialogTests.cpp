/*
 * Runs the message box, the hint popup and the busy indicator as real widgets and checks their
 * results, timing and looks. Modal boxes are operated from a timer that fires inside exec. Hints
 * are timed with real waits, and a QPointer shows when a closed hint has deleted itself. The
 * indicator is judged by its angle and by counting dark pixels in a grabbed picture.
 */
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "widgets/CHintDialog.h"
#include "widgets/CInformation.h"
#include "widgets/CWaitingDialog.h"
#include "widgets/tests/TestSkin.h"

namespace {

// Gives null when no button has that object name; callers use the result unchecked.
QPushButton* Button(QWidget& parent, const char* name)
{
    return parent.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(MessageBox, ResultsOfItsButtonsAndOfClosing)
{
    // The result is 1 for OK and 0 for the other ways out. The close button also ends with 0 but,
    // unlike Cancel and Escape, without the rejected signal.
    struct Case {
        const char* name;
        bool cancelShown;
        std::function<void(CInformation&)> act;
        int result;
        int rejected;
    } cases[] = {
        {"OK alone", false, [](CInformation& b) { Button(b, "btnOk")->click(); }, 1, 0},
        {"OK with Cancel", true, [](CInformation& b) { Button(b, "btnOk")->click(); }, 1, 0},
        {"Cancel", true, [](CInformation& b) { Button(b, "btnCancel")->click(); }, 0, 1},
        {"close button", true, [](CInformation& b) { b.findChild<QToolButton*>("close")->click(); }, 0, 0},
        {"Escape", true, [](CInformation& b) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &b, Qt::Key_Escape); }, 0, 1},
    };
    for (const Case& c : cases) {
        CInformation box;
        box.SetText(QStringLiteral("Delete the device?"));
        if (c.cancelShown)
            box.ShowCancelButton();
        QSignalSpy rejected(&box, &QDialog::rejected);
        // exec blocks, so the action is queued beforehand and runs in the box's own event loop.
        QTimer::singleShot(0, &box, [&] {
            EXPECT_EQ(Button(box, "btnCancel")->isVisible(), c.cancelShown) << c.name;
            c.act(box);
        });
        EXPECT_EQ(box.exec(), c.result) << c.name;
        EXPECT_EQ(rejected.count(), c.rejected) << c.name;
    }
}

TEST(MessageBox, LongTextWrapsBesideTheIcon)
{
    CInformation box;
    // Puts a space after each nine letters, 22 times in 200, because a text without spaces would
    // offer no place to wrap.
    box.SetText(QString(200, QLatin1Char('x')).replace(QRegExp("(x{9})"), "\\1 "));
    auto* text = box.findChild<QLabel*>(QStringLiteral("labtext"));
    EXPECT_TRUE(text->wordWrap());
    EXPECT_EQ(text->geometry(), QRect(60, 20, 231, 81));
    EXPECT_EQ(text->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(box.size(), QSize(325, 169));
}

TEST(HintDialog, FileLinkKeepsTheFolderBeforeTheLastSeparator)
{
    // Either kind of slash separates, and the later one counts: "d:/a\b.jpg" is cut at the
    // backslash, "/pic\x/c.jpg" at the second slash. A path without a separator comes back
    // unchanged.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"C:\\rec\\day\\a.avi", "C:\\rec\\day"},
                 {"/pic/2026\\x/b.jpg", "/pic/2026\\x"},
                 {"/pic\\x/c.jpg", "/pic\\x"},
                 {"d:/a\\b.jpg", "d:/a"},
                 {"plain.jpg", "plain.jpg"}};
    for (const auto& c : cases)
        EXPECT_EQ(CHintDialog::FolderOfFile(QString::fromLatin1(c.path)), QString::fromLatin1(c.folder)) << c.path;
}

// Lists the hint's own timers in the order they became its children. The tests rely on that order:
// first the 5-second timer that begins the fade, then the 6-second one that closes.
std::vector<QTimer*> Timers(CHintDialog* hint)
{
    std::vector<QTimer*> timers;
    for (QTimer* timer : hint->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timers.push_back(timer);
    return timers;
}

TEST(HintDialog, HoverStopsFadingAndLeavingStartsTheCountAgain)
{
    TestSkin skin;
    auto* hint = new CHintDialog;
    hint->SetHint(QStringLiteral("Saved"), CHintDialog::kText);
    hint->ShowHint();
    const std::vector<QTimer*> timers = Timers(hint);
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0]->interval(), 5000);
    EXPECT_EQ(timers[1]->interval(), 6000);
    EXPECT_TRUE(timers[0]->isActive() && timers[1]->isActive());

    // Calling the slot by name starts the fade now, without the 5 seconds of waiting.
    QMetaObject::invokeMethod(hint, "myStay");   // half way through the fade
    QTest::qWait(300);
    EXPECT_LT(hint->windowOpacity(), 1.0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hint, &enter);
    EXPECT_EQ(hint->windowOpacity(), 1.0);
    EXPECT_FALSE(timers[0]->isActive() || timers[1]->isActive());
    // A fade still running would lower the opacity again in this time, so hovering must have
    // stopped it and not just reset the value.
    QTest::qWait(300);
    EXPECT_EQ(hint->windowOpacity(), 1.0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hint, &leave);
    EXPECT_TRUE(timers[0]->isActive() && timers[1]->isActive());
    // The count starts afresh from 5000 ms and does not resume; 500 ms are left for a slow
    // machine.
    EXPECT_GT(timers[0]->remainingTime(), 4500);
    // This hint has not closed, so it is deleted here.
    delete hint;
}

TEST(HintDialog, SlidesIntoTheCornerThenClosesAtSixSecondsAndIsDeleted)
{
    TestSkin skin;
    QPointer<CHintDialog> hint = new CHintDialog;
    hint->SetHint(QStringLiteral("/rec/a.avi"), CHintDialog::kFileLink);
    EXPECT_EQ(hint->FilePath(), QStringLiteral("/rec"));
    hint->ShowHint();
    const QRect reference = hint->ReferenceRect();
    // Long enough for the slide to end and far short of the closing time.
    QTest::qWait(1200);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->geometry().bottomRight(), QPoint(reference.right() - 1, reference.bottom() - 1));
    // Together with the first wait this makes 6400 ms, past the closing at 6000.
    QTest::qWait(5200);
    // Carries out a deletion still waiting in the event queue, so that the pointer is cleared
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hint.isNull());
}

TEST(HintDialog, NoLongerRemindReportsAndCloses)
{
    TestSkin skin;
    QPointer<CHintDialog> hint = new CHintDialog;
    hint->SetHint(QStringLiteral("Alarm"), CHintDialog::kNoLongerRemind);
    hint->ShowHint();
    QSignalSpy clicked(hint.data(), SIGNAL(sig_hintbutton_click()));
    QPushButton* remind = nullptr;
    // The button is looked up by the text shown, so the test needs the English texts to be loaded.
    for (QPushButton* button : hint->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("No longer remind"))
            remind = button;
    ASSERT_NE(remind, nullptr) << "the button shows its English text";
    remind->click();
    EXPECT_EQ(clicked.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hint.isNull());
}

TEST(BusyIndicator, BarSizesFollowTheSide)
{
    // Fields run outer, inner, length, width, radius. outer is (side - 1) / 2 in whole numbers, so
    // 100 gives 49; length is outer - inner, 49 - 19 = 30; radius is half the width, 9 / 2 = 4.
    const struct {
        int side;
        CWaitingDialog::Bars bars;
    } cases[] = {{35, {17, 6, 11, 3, 1}}, {100, {49, 19, 30, 9, 4}}, {32, {15, 6, 9, 3, 1}}, {33, {16, 6, 10, 3, 1}}};
    for (const auto& c : cases) {
        const CWaitingDialog::Bars b = CWaitingDialog::BarsFor(c.side);
        EXPECT_EQ(b.outer, c.bars.outer) << c.side;
        EXPECT_EQ(b.inner, c.bars.inner) << c.side;
        EXPECT_EQ(b.length, c.bars.length) << c.side;
        EXPECT_EQ(b.width, c.bars.width) << c.side;
        EXPECT_EQ(b.radius, c.bars.radius) << c.side;
    }
}

// Counts dark pixels that are not fully transparent; a white background does not count, so the
// number is 0 when no bar is drawn.
int PaintedPixels(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 40;
    return painted;
}

TEST(BusyIndicator, TurnsAndFreezesOrVanishesWhenStopped)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: white;"));
    window.resize(100, 100);
    CWaitingDialog busy(&window);
    busy.setGeometry(0, 0, 35, 35);
    window.show();
    busy.SetDisplayedWhenStopped(true);
    busy.StartAnimation();
    EXPECT_TRUE(busy.IsAnimated());
    QTest::qWait(130);
    EXPECT_NE(busy.Angle(), 0);
    // The bars turn in steps of 30 degrees, twelve to a full turn.
    EXPECT_EQ(busy.Angle() % 30, 0);
    busy.StopAnimation();
    const int frozen = busy.Angle();
    QTest::qWait(100);
    EXPECT_EQ(busy.Angle(), frozen);
    // A stopped indicator keeps its last picture while this option is on; switching it off below
    // leaves no bars.
    EXPECT_GT(PaintedPixels(busy), 0);
    busy.SetDisplayedWhenStopped(false);
    EXPECT_EQ(PaintedPixels(busy), 0);

    // A new delay leaves the state alone: a stopped indicator stays stopped and a running one goes
    // on.
    busy.SetAnimationDelay(10);
    EXPECT_FALSE(busy.IsAnimated());
    busy.StartAnimation();
    busy.SetAnimationDelay(20);
    EXPECT_TRUE(busy.IsAnimated());
    EXPECT_EQ(busy.AnimationDelay(), 20);
}

}  // namespace
