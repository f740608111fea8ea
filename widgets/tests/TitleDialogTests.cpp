/*
 * Tests the frameless-style title dialog: dragging by its top strip, the different ways to close
 * it, its title and its skin sheet. The fixture shows a dialog and records where it ended up, and
 * DragBy replays a drag as raw press, move and release events. The remaining tests build their own
 * dialogs, either running them modally with a queued action that ends them, or constructing them
 * under a TestSkin to compare the resulting sheet.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "widgets/CSkinStyleSheet.h"
#include "widgets/CTitleDialog.h"
#include "widgets/tests/TestSkin.h"

namespace {

class TitleDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.resize(300, 200);
        dialog.move(100, 100);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Read back rather than assumed to be (100, 100), since the window system may place the
        // window elsewhere.
        start = dialog.pos();
    }

    // A press at `local` of `target`, a move of the cursor by `travel`, then a release.
    void DragBy(QWidget* target, QPoint local, QPoint travel, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        // Only the press goes to the target. A label leaves it unhandled, so Qt passes it up to
        // the dialog, whereas a button consumes it and the dialog never sees a drag begin.
        QApplication::sendEvent(target, &press);
        const QPoint dialogLocal = dialog.mapFromGlobal(global + travel);
        // A move event names no button as its cause; the held one appears only in the set of
        // pressed buttons.
        QMouseEvent move(QEvent::MouseMove, dialogLocal, global + travel, Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, dialogLocal, global + travel, button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&dialog, &release);
    }

    CTitleDialog dialog;
    QPoint start;
};

TEST_F(TitleDialogTest, MovesOnlyWhenDraggedWithTheLeftButtonInTheTopFiftyPixels)
{
    struct Case {
        int y;
        Qt::MouseButton button;
        // The strip covers y 0 to 49, so 49 still drags and 50 no longer does.
        bool moves;
    } cases[] = {{0, Qt::LeftButton, true}, {49, Qt::LeftButton, true}, {50, Qt::LeftButton, false},
                 {120, Qt::LeftButton, false}, {10, Qt::RightButton, false}};
    for (const Case& c : cases) {
        // Each case starts from the same place, because an earlier one may have moved the window.
        dialog.move(start);
        DragBy(&dialog, QPoint(150, c.y), QPoint(30, 20), c.button);
        EXPECT_EQ(dialog.pos(), c.moves ? start + QPoint(30, 20) : start) << "y " << c.y << " button " << c.button;
    }
}

TEST_F(TitleDialogTest, TitleTextDragsTheWindowButTheCloseButtonDoesNot)
{
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labtitle"));
    auto* close = dialog.findChild<QToolButton*>(QStringLiteral("close"));
    ASSERT_TRUE(label && close);
    DragBy(label, QPoint(5, 5), QPoint(-15, 12));
    EXPECT_EQ(dialog.pos(), start + QPoint(-15, 12));

    dialog.move(start);
    DragBy(close, QPoint(5, 5), QPoint(40, 40));
    EXPECT_EQ(dialog.pos(), start);
}

TEST(TitleDialog, CloseButtonEndsExecWithZeroAndNoRejectedButEscapeRejects)
{
    CTitleDialog dialog;
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Queued before exec(), which blocks; the click then runs inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QToolButton*>(QStringLiteral("close"))->click(); });
    EXPECT_EQ(dialog.exec(), 0);
    EXPECT_EQ(rejected.count(), 0);
    // Code that waits for finished or rejected does not hear of the close button; only the return
    // value 0 and the hidden window tell.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(dialog.isVisible());

    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 0);
    // Escape also returns 0 but does emit rejected, and the single count comes from this run
    // alone.
    EXPECT_EQ(rejected.count(), 1);

    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    EXPECT_EQ(dialog.exec(), 1);
}

TEST(TitleDialog, HiddenCloseButtonLeavesTheTitleCentredAndClosingStillWorks)
{
    CTitleDialog dialog;
    dialog.SetTitle(QStringLiteral("Lock"));
    dialog.SetCloseVisible(false);
    dialog.show();
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labtitle"));
    EXPECT_TRUE(dialog.findChild<QToolButton*>(QStringLiteral("close"))->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Lock"));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    QCloseEvent request;
    // Closing is asked for by a bare event and then by close(), neither of which needs the visible
    // button.
    QApplication::sendEvent(&dialog, &request);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());

    dialog.SetTitleAlignLeft();
    // Only the horizontal part changes; the title stays centred vertically.
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(TitleDialog, SkinSheetNamesPicturesOfTheSkinFolder)
{
    TestSkin skin;
    // The sheet is written before the dialog is constructed, because its style is already compared
    // right after construction. The text .*? marks the place where the skin folder goes.
    skin.Write(QStringLiteral("Qss/dialogsheet.qss"),
               "QToolButton#close { image: url(.*?/Dialog/close.png); }\n#labtitle { color: red; }");
    CTitleDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CTitleDialog"));
    EXPECT_EQ(dialog.styleSheet(), QStringLiteral("QToolButton#close { image: url(") + skin.Folder() +
                                       QStringLiteral("/Dialog/close.png); }\n#labtitle { color: red; }"));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    // The second constructor argument, false here, switches the translucent background off.
    EXPECT_FALSE(CTitleDialog(nullptr, false).testAttribute(Qt::WA_TranslucentBackground));
}

TEST(TitleDialog, MissingSheetLeavesTheDialogUnstyled)
{
    // This skin has a Qss folder but no sheet in it, which must give an empty style and not an
    // error.
    TestSkin skin;
    CTitleDialog dialog;
    EXPECT_TRUE(dialog.styleSheet().isEmpty());
    // Both markers are replaced and the letters around them stay: a.*?b.*? with /s becomes a/sb/s.
    EXPECT_EQ(CSkinStyleSheet::Resolve(QStringLiteral("a.*?b.*?"), QStringLiteral("/s")), QStringLiteral("a/sb/s"));
}

}  // namespace
