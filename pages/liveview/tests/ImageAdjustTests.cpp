/*
 * Checks which colour commands the image adjust dialog sends, read as text lines from the
 * recording host. Each test moves sliders or emits sig_setColor and then compares what Take
 * returns; an extra Take empties the list before the step under test.
 */
#include <QSlider>

#include <gtest/gtest.h>

#include "CImageAdjustDialog.h"
#include "FakeMainWindow.h"
#include "RecordingHost.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "widgets/CMainWindowLink.h"

namespace {

class ImageAdjustFixture : public ::testing::Test {
protected:
    // The link is set before a test builds its dialog and cleared before the fixture's `main` is
    // destroyed.
    void SetUp() override { CMainWindowLink::Set(&main); }
    void TearDown() override { CMainWindowLink::Set(nullptr); }
    FakeMainWindow main;
    RecordingHost host;
};

TEST_F(ImageAdjustFixture, BuildingSendsNothingAndResetEndsWithFourNeutralValues)
{
    CImageAdjustDialog dialog(1);
    EXPECT_TRUE(host.Take().isEmpty());
    dialog.Brightness()->setValue(10);
    dialog.Hue()->setValue(20);
    host.Take();
    dialog.slot_btnResetclick();
    // Brightness returns to 64 while hue is still 20, then hue follows, and the reset sends the
    // neutral values once more. With nothing to move, only that last line remains.
    EXPECT_EQ(host.Take(), (QStringList{"color 64 64 64 20", "color 64 64 64 64", "color 64 64 64 64"}));
    dialog.slot_btnResetclick();
    EXPECT_EQ(host.Take(), (QStringList{"color 64 64 64 64"}));
}

TEST_F(ImageAdjustFixture, ReportedValuesMoveTheSlidersClampedAndSendOnlyChanges)
{
    CImageAdjustDialog dialog(0);
    emit main.sig_setColor(64, 64, 64, 64);
    EXPECT_TRUE(host.Take().isEmpty());
    emit main.sig_setColor(64, 64, 64, 90);
    EXPECT_EQ(host.Take(), (QStringList{"color 64 64 64 90"}));
    emit main.sig_setColor(300, 64, 0, 90);
    // 300 is clamped to 128 and 0 to 1; each of the two sliders that move sends its own line.
    EXPECT_EQ(host.Take(), (QStringList{"color 128 64 64 90", "color 128 64 1 90"}));
}

TEST_F(ImageAdjustFixture, PreparingAsksALiveWindowAndResetsAnIdleOne)
{
    CImageAdjustDialog dialog(2);
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(2, 3);
    ASSERT_NE(record, nullptr);
    record->state = 1;
    dialog.Saturation()->setValue(30);
    host.Take();
    dialog.SetCurrentWnd(3);
    EXPECT_EQ(host.Take(), (QStringList{"getcolor"}));
    EXPECT_EQ(dialog.Saturation()->value(), 30);
    record->state = 0;
    dialog.SetCurrentWnd(3);
    EXPECT_EQ(host.Take(), (QStringList{"color 64 64 64 64"}));
    dialog.SetCurrentWnd(99);
    EXPECT_TRUE(host.Take().isEmpty());
}

}   // namespace
