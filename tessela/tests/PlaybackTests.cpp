// The playback tool bar, its picture buttons and sliders, and the 24-hour time line.
#include "CLinSliderWidget.h"
#include "CPictureIcon.h"
#include "CPlaybackSliderWidget.h"
#include "CPlaybackToolBar.h"
#include "CShapeWidget.h"
#include "CTimePlayBackWidget.h"
#include "CTimerLine.h"
#include "CTimerSlider.h"
#include "CVideoPicButton.h"
#include "Tessela.h"
#include "TestTree.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Starts each test with a shown playback grid of nine windows, four of them on display, and keeps
// its tool bar at hand.
class PlaybackBarTest : public ::testing::Test {
protected:
    PlaybackBarTest() : grid(std::make_unique<CTessela>(nullptr, WND_TYPE_PLAYBACK, 9))
    {
        grid->resize(1000, 700);
        grid->SetShowWndNo(4);
        grid->show();
        // Handles the events that showing the grid has queued, so the tests start from a settled
        // layout.
        QApplication::processEvents();
        bar = grid->PlaybackToolBar();
    }
    const CPlaybackToolBarUi& Ui() const { return bar->Ui(); }

    // Members are built in the order they are declared and destroyed in reverse. The tree
    // therefore stands before the grid is created and outlives it, so it must stay above the grid.
    TestTree tree;
    std::unique_ptr<CTessela> grid;
    // Taken from the grid and not deleted here; it is of use only as long as the grid lives.
    CPlaybackToolBar* bar = nullptr;
};

// The delta is in Qt's eighths of a degree, where 120 is one notch of a common wheel. sendEvent
// delivers at once, so the effect can be checked on the next line.
void WheelOn(QWidget* widget, int delta, QPoint at)
{
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

}  // namespace

TEST_F(PlaybackBarTest, DisablingClearsPlayRecordProgressAndTheTimeLine)
{
    Ui().m_playBtn->setChecked(true);
    Ui().m_saveBtn->setChecked(true);
    Ui().m_audioBtn->setChecked(true);
    grid->SetActiveWnd(0);
    grid->SetProgressValue(0, 400);
    short h = 10, m = 0, s = 0;
    grid->SetTimerSliderPose(h, m, s);
    // The time line takes one colour for each second of the day, hence 86400 entries.
    std::vector<unsigned int> day(86400, 0xff2f6fb0u);
    grid->SetTimerPeriod(day.data());

    // The first flag governs playback, the second sound. Turning playback off must also reset what
    // it showed, while the audio button stays checked.
    grid->SetToolBtnEnable(false, true);
    EXPECT_FALSE(Ui().m_playBtn->isChecked());
    EXPECT_FALSE(Ui().m_saveBtn->isChecked());
    EXPECT_TRUE(Ui().m_audioBtn->isChecked());
    EXPECT_EQ(Ui().m_fileTypeWidget->value(), 0);
    // The start values differ from the expected ones, -1 against 0 and 0 against 23:59:59, so
    // variables left unwritten would fail the check.
    short h1 = -1, m1 = -1, s1 = -1, h2 = 0, m2 = 0, s2 = 0;
    grid->GetSelectedTime(h1, m1, s1, h2, m2, s2);
    EXPECT_EQ((std::vector<short>{h1, m1, s1, h2, m2, s2}), (std::vector<short>{0, 0, 0, 23, 59, 59}));
    // ASSERT stops at the first wrong second; EXPECT could print 86400 failures.
    for (unsigned int colour : Ui().m_timerTypeWidget->DayColours())
        ASSERT_EQ(colour, 0x80808080u);
    for (QWidget* off : std::vector<QWidget*>{Ui().m_playBtn, Ui().m_stopBtn, Ui().m_quickBtn, Ui().m_slowBtn,
                                              Ui().m_saveBtn, Ui().m_clipBtn, Ui().m_screenshotBtn, Ui().m_fileTypeWidget})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Opening a file, downloading, the window counts, full screen and the time line don't depend
    // on the playback flag and stay usable.
    for (QWidget* on : std::vector<QWidget*>{Ui().m_audioBtn, Ui().m_audioSlider, Ui().m_openBtn, Ui().m_downloadBtn,
                                             Ui().m_btn1, Ui().m_btn4, Ui().m_btn9, Ui().btnPVplayer, Ui().m_timerTypeWidget})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();

    // With the flags swapped, the audio button loses its check as well as its enabled state, and
    // the playback controls come back.
    grid->SetToolBtnEnable(true, false);
    EXPECT_FALSE(Ui().m_audioBtn->isChecked());
    EXPECT_FALSE(Ui().m_audioBtn->isEnabled());
    EXPECT_FALSE(Ui().m_audioSlider->isEnabled());
    EXPECT_TRUE(Ui().m_playBtn->isEnabled());
    EXPECT_TRUE(Ui().m_fileTypeWidget->isEnabled());
}

TEST_F(PlaybackBarTest, ButtonsReportTheirCodes)
{
    grid->SetActiveWnd(1);
    QSignalSpy buttons(grid.get(), SIGNAL(sig_OnWndBtnClick(int,Btn_type_EX)));
    QSignalSpy download(grid.get(), SIGNAL(sig_btnDownload_click()));
    QSignalSpy full(bar, SIGNAL(wndfullScreen()));
    const std::pair<QAbstractButton*, Btn_type_EX> presses[] = {
        {Ui().m_stopBtn, BTN_STOP},  {Ui().m_playBtn, BTN_PLAY_PAUSE}, {Ui().m_quickBtn, BTN_FAST},
        {Ui().m_slowBtn, BTN_SLOW},  {Ui().m_saveBtn, BTN_LOCAL_RECORD}, {Ui().m_clipBtn, BTN_CLIP},
        {Ui().m_openBtn, BTN_OPEN_FILE}, {Ui().m_screenshotBtn, BTN_SNAPSHOT}, {Ui().m_audioBtn, BTN_AUDIO},
        {Ui().m_btn1, BTN_WINDOWS_1}, {Ui().m_btn9, BTN_WINDOWS_9}};
    for (const auto& [button, code] : presses) {
        button->click();
        ASSERT_FALSE(buttons.isEmpty()) << button->objectName().toStdString();
        // Argument 1 of the signal is the code; argument 0 is the window. takeLast also removes
        // the report, so a press that reported twice would leave an entry behind and fail the
        // isEmpty check below.
        EXPECT_EQ(buttons.takeLast()[1].value<Btn_type_EX>(), code);
    }
    EXPECT_TRUE(Ui().m_playBtn->isChecked());
    Ui().m_downloadBtn->click();
    EXPECT_EQ(download.count(), 1);
    Ui().btnPVplayer->click();
    EXPECT_EQ(full.count(), 1);
    // Downloading and full screen have signals of their own and must not show up as button codes
    // too.
    EXPECT_TRUE(buttons.isEmpty());
    // Takes back the full-screen view that the click above asked for, before the fixture is torn
    // down.
    grid->ChangeFull(false);
}

TEST_F(PlaybackBarTest, FreezeAlternatesAndTheViewSwitchTurnsTheView)
{
    QSignalSpy codes(bar, SIGNAL(wndBtnClicked(Btn_type_EX)));
    Ui().m_btnFreezePlay->click();
    // The texts appear as their keys, because a key without a translation is returned unchanged.
    EXPECT_EQ(Ui().m_btnFreezePlay->text(), "PlayBack.FreezeStop");
    Ui().m_btnFreezePlay->click();
    EXPECT_EQ(Ui().m_btnFreezePlay->text(), "PlayBack.FreezePlay");
    // View 1 is the time line and view 0 the file slider. One press of the switch goes from 1 to
    // 0.
    EXPECT_EQ(bar->ViewType(), 1);
    Ui().m_typeBtn->click();
    EXPECT_EQ(bar->ViewType(), 0);
    EXPECT_FALSE(Ui().m_fileTypeWidget->isHidden());
    EXPECT_TRUE(Ui().m_timerTypeWidget->isHidden());
    ASSERT_EQ(codes.count(), 3);
    EXPECT_EQ(codes[0][0].value<Btn_type_EX>(), BTN_FREEZE_STOP);
    EXPECT_EQ(codes[1][0].value<Btn_type_EX>(), BTN_FREEZE_PLAY);
    EXPECT_EQ(codes[2][0].value<Btn_type_EX>(), BTN_SWITCH_BAR);
    grid->ChangePlaybackViewType(PLAYBACK_VIEW_TIME);
    EXPECT_TRUE(Ui().m_fileTypeWidget->isHidden());
    // 5 is neither of the two views, and the time line must not stay on show for it.
    bar->ChangeViewType(5);
    EXPECT_TRUE(Ui().m_timerTypeWidget->isHidden());
}

TEST_F(PlaybackBarTest, StatesFromTheClient)
{
    grid->SetActiveWnd(2);
    // Window 2 is active, so a state meant for window 3 must not alter the shared bar.
    grid->SetWndBtnState(3, BTN_PLAY_PAUSE, 1);
    EXPECT_FALSE(Ui().m_playBtn->isChecked());
    grid->SetWndBtnState(2, BTN_PLAY_PAUSE, 1);
    EXPECT_TRUE(Ui().m_playBtn->isChecked());
    EXPECT_EQ(bar->HoverText(Ui().m_playBtn), "Tessela.Pause");
    // 7 is not a play state the button knows, so the button keeps the state it had.
    grid->SetWndBtnState(2, BTN_PLAY_PAUSE, 7);
    EXPECT_TRUE(Ui().m_playBtn->isChecked());
    // For recording, 2 shows the button as checked and -1 disables it.
    grid->SetWndBtnState(2, BTN_LOCAL_RECORD, 2);
    EXPECT_TRUE(Ui().m_saveBtn->isChecked());
    grid->SetWndBtnState(2, BTN_LOCAL_RECORD, -1);
    EXPECT_FALSE(Ui().m_saveBtn->isEnabled());

    grid->SetSpeedInfo(2, 2048);
    EXPECT_EQ(bar->HoverText(Ui().m_quickBtn), "Tessela.Quick2X");
    EXPECT_EQ(bar->HoverText(Ui().m_audioSlider), "");

    QSignalSpy volume(grid.get(), SIGNAL(sig_VoiceChanged(int,int)));
    grid->SetVoiceValue(2, 3);
    grid->SetVoiceValue(2, 5);
    // Window 4 is not the active one, so its volume is not reported and the count stays at two.
    grid->SetVoiceValue(4, 9);
    ASSERT_EQ(volume.count(), 2);
    EXPECT_EQ(volume[1], (QList<QVariant>{2, 5}));
    EXPECT_EQ(Ui().m_audioSlider->toolTip(), "5");
    // The slider does not go below 1: a volume of 0 is shown at position 1.
    grid->SetVoiceValue(2, 0);
    EXPECT_EQ(Ui().m_audioSlider->value(), 1);
}

TEST_F(PlaybackBarTest, AProgressHeldByTheUserIsNotMoved)
{
    grid->SetActiveWnd(0);
    QSignalSpy moved(grid.get(), SIGNAL(sig_SliderMoved(int,int)));
    grid->ChangePlaybackViewType(PLAYBACK_VIEW_FILE);
    grid->SetProgressValue(0, 300);
    // The signal is emitted by hand to mark the slider as held without a mouse. From here until
    // the release, progress from the client is dropped, so the 500 below leaves the slider at 300.
    emit Ui().m_fileTypeWidget->Slider()->sliderPressed();
    grid->SetProgressValue(0, 500);
    EXPECT_EQ(Ui().m_fileTypeWidget->value(), 300);
    // Stands in for the drag. Only the release reports a position, so exactly one signal arrives,
    // carrying window 0 and 420.
    Ui().m_fileTypeWidget->setValue(420);
    emit Ui().m_fileTypeWidget->Slider()->sliderReleased();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0], (QList<QVariant>{0, 420}));
    // Progress for a window other than the active one leaves the slider alone.
    grid->SetProgressValue(5, 10);
    EXPECT_EQ(Ui().m_fileTypeWidget->value(), 420);
}

TEST(FileSlider, ScaleAndSliderPlaces)
{
    CLinSliderWidget slider;
    slider.SetRange(0, 1000);
    slider.resize(400, 50);
    // grab() renders the widget without showing it, which brings the slider's geometry up to date
    // before it is measured. It is needed again after the scale changes.
    slider.grab();
    // Of 400 pixels, 16 stay free on the left and 360 go to the slider, which leaves 24 on the
    // right. Without the scale the slider gains 8 pixels.
    EXPECT_EQ(slider.Slider()->geometry().topLeft(), QPoint(16, 15));
    EXPECT_EQ(slider.Slider()->width(), 360);
    slider.SetScale(false, 0);
    slider.grab();
    EXPECT_EQ(slider.Slider()->width(), 368);
}

TEST(PictureButtons, StatesWithoutAFile)
{
    CVideoPicButton button;
    button.setCheckable(true);
    button.SetPicture("Missing", true, "none.Conf");
    // The second argument asks for pictures of the checked state too: 0 to 3 are for unchecked, 4
    // to 7 for checked. The eight entries exist even when the file does not.
    ASSERT_EQ(button.Pictures().size(), 8);
    EXPECT_EQ(button.ShownState(), 0);
    button.click();
    // The click checks the button, so the state is 4 + 2. Leaving gives 4 + 0 and disabling gives
    // 4 + 3.
    EXPECT_EQ(button.ShownState(), 6);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.ShownState(), 4);
    button.SetPicEnabled(false);
    EXPECT_EQ(button.ShownState(), 7);
    EXPECT_FALSE(button.isEnabled());
    button.SetPicEnabled(true);
    EXPECT_EQ(button.ShownState(), 4);

    CVideoPicButton plain;
    plain.SetPicture("Missing", false, "none.Conf");
    plain.setCheckable(true);
    plain.setChecked(true);
    EXPECT_EQ(plain.Pictures().size(), 4);
    // Without checked pictures there is no offset of 4, so a checked and disabled button shows 3
    // and not 7.
    plain.SetPicEnabled(false);
    EXPECT_EQ(plain.ShownState(), 3);
    CVideoPicButton never;
    never.SetPicEnabled(false);
    // -1 means that no picture was ever set. Disabling still has to work on the button itself.
    EXPECT_EQ(never.ShownState(), -1);
    EXPECT_FALSE(never.isEnabled());
}

TEST(PictureIcon, MissingFileNamesTheIconsFolder)
{
    CPictureIcon icon;
    icon.SetPicture("up", false, "none.Conf");
    // With no picture found the icon size is zero, not the default size of the style.
    EXPECT_EQ(icon.iconSize(), QSize(0, 0));
}

TEST(InstantStrip, AHeldSliderDropsPositionsAndTheStopToggles)
{
    CTimePlayBackWidget strip;
    QSignalSpy seeks(&strip, SIGNAL(sig_ReplaySeek(int)));
    QSignalSpy stops(&strip, SIGNAL(sig_btnStopClick(bool)));
    strip.SetSliderPos(100, 0);
    EXPECT_FALSE(strip.Slider()->toolTip().isEmpty());
    emit strip.Slider()->sliderPressed();
    // The slider is held, so this position is dropped and the slider stays at 100 until the user
    // moves it. Only the release reports a seek.
    strip.SetSliderPos(700, 0);
    EXPECT_EQ(strip.Slider()->value(), 100);
    strip.Slider()->setValue(250);
    emit strip.Slider()->sliderReleased();
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks[0][0].toInt(), 250);
    // The strip remembers whether it is stopped: the first click reports true, the second false.
    strip.StopButton()->click();
    strip.StopButton()->click();
    ASSERT_EQ(stops.count(), 2);
    EXPECT_TRUE(stops[0][0].toBool());
    EXPECT_FALSE(stops[1][0].toBool());
}

class TimeLineTest : public ::testing::Test {
protected:
    TimeLineTest()
    {
        // 960 pixels for 86400 seconds makes one pixel 90 seconds, so noon lies at 480. The
        // positions expected in these tests depend on this width.
        widget.resize(960, 50);
        widget.show();
        QApplication::processEvents();
        ruler = widget.Ruler();
        ruler->grab();   // the first paint lays the strip and the thumb out
    }
    // The integer division can drop half a pixel, which is why callers compare with a tolerance of
    // 1.
    int ThumbCentre() const { return ruler->Thumb()->x() + ruler->Thumb()->width() / 2; }

    TestTree tree;
    CPlaybackSliderWidget widget;
    CTimerSlider* ruler = nullptr;
};

TEST_F(TimeLineTest, TheEndOfTheDayReadsAsItsLastSecond)
{
    // 24:00:00 is accepted as a position and puts the thumb at the right end, but the time read
    // back stays within the day.
    widget.SetTimerSliderPose(24, 0, 0);
    short h, m, s, eh, em, es;
    widget.GetSelectedTime(h, m, s, eh, em, es);
    EXPECT_EQ((std::vector<short>{h, m, s}), (std::vector<short>{23, 59, 59}));
    EXPECT_NEAR(ThumbCentre(), 960, 1);
    widget.SetTimerSliderPose(24, 0, 1);
    widget.GetSelectedTime(h, m, s, eh, em, es);
    EXPECT_EQ(h, 23);
    widget.SetTimerSliderPose(12, 0, 0);
    EXPECT_NEAR(ThumbCentre(), 480, 1);
}

TEST_F(TimeLineTest, ZoomLevelsAndTheirBounds)
{
    struct Case {
        double ratio;
        int intervals;
    };
    // A level starts exactly at its ratio: 1.69 still has 48 intervals of 30 minutes, 1.7 has 120
    // of 12 minutes. At 192 the day is cut into 2880 intervals of 30 seconds.
    for (const Case& c : {Case{1, 48}, Case{1.69, 48}, Case{1.7, 120}, Case{3.4, 144}, Case{5.3, 288}, Case{8, 1440},
                          Case{16, 1440}, Case{191.9, 1440}, Case{192, 2880}})
        EXPECT_EQ(CTimerSlider::LevelFor(c.ratio).intervals, c.intervals) << c.ratio;
    // Ratios 8 and 16 have the same number of intervals; the deeper ticks are what changes at 16.
    EXPECT_TRUE(CTimerSlider::LevelFor(16).deepTicks);
    EXPECT_FALSE(CTimerSlider::LevelFor(15.9).deepTicks);
    EXPECT_EQ(CTimerSlider::TickLabel(7 * 3600 + 300), "7:05");
    EXPECT_EQ(CTimerSlider::TickLabel(86400), "24:00");
    EXPECT_EQ(ruler->RulerEnd(), 960);

    // Half a notch does not zoom, and a full notch outwards can't make the ruler narrower than its
    // widget.
    WheelOn(ruler, 60, QPoint(100, 10));
    EXPECT_EQ(ruler->width(), 960);
    WheelOn(ruler, -120, QPoint(100, 10));
    EXPECT_EQ(ruler->width(), 960);
    EXPECT_EQ(ruler->x(), 0);
    WheelOn(ruler, 120, QPoint(480, 10));
    EXPECT_EQ(ruler->width(), 1920);
    // The moment under the pointer stays in place. Pixel 480 of 960 becomes pixel 960 of 1920, so
    // the ruler has to shift by 480 to the left.
    EXPECT_EQ(ruler->x(), -480);
    // Far more notches than needed, to show that the ratio stops exactly at the limit.
    for (int notch = 0; notch < 400; ++notch)
        WheelOn(ruler, 120, QPoint(480, 10));
    EXPECT_EQ(ruler->ZoomRatio(), CTimerSlider::kMaxZoom);
}

TEST_F(TimeLineTest, DraggingStopsAtTheEndsAndReportsOnRelease)
{
    QSignalSpy chosen(&widget, SIGNAL(sig_SliderMoved()));
    CShapeWidget* thumb = ruler->Thumb();
    ASSERT_GT(thumb->width(), 1) << "thumb picture missing";
    const QPoint grip(thumb->width() / 2, thumb->height() / 2);
    QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, grip);
    // The local position stays at the grip and only the global one moves 5000 pixels to the right,
    // so the drag has to follow the global position. That is far beyond the 960 pixels of the
    // ruler, and the thumb must stop at the end.
    QMouseEvent move(QEvent::MouseMove, grip, thumb->mapToGlobal(grip) + QPoint(5000, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    EXPECT_EQ(chosen.count(), 0);
    widget.SetTimerSliderPose(1, 0, 0);   // held: ignored
    QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(chosen.count(), 1);
    short h, m, s, eh, em, es;
    widget.GetSelectedTime(h, m, s, eh, em, es);
    EXPECT_EQ((std::vector<short>{h, m, s}), (std::vector<short>{23, 59, 59}));
}

TEST_F(TimeLineTest, ADoubleClickOnTheStripJumpsThere)
{
    QSignalSpy moved(ruler, SIGNAL(sig_SliderMoved(int)));
    QSignalSpy doubled(ruler, SIGNAL(sig_MouseDbCLick(int)));
    QSignalSpy chosen(&widget, SIGNAL(sig_SliderMoved()));
    QTest::mouseDClick(ruler->Strip(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 5));
    ASSERT_EQ(moved.count(), 1);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(moved[0][0], doubled[0][0]);
    EXPECT_NEAR(ThumbCentre(), 500, 1);
    // The ruler reports the jump through its own two signals; the outer widget does not pass it on
    // as a choice made by dragging.
    EXPECT_EQ(chosen.count(), 0);
}

TEST(TimeLineStrip, RunsOfEqualColour)
{
    CTimerLine strip;
    strip.SetCount(86400);
    std::vector<unsigned int> day(86400, 0x80808080u);
    strip.SetTimerPeriod(day.data());
    auto runs = strip.Runs(960);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].left, 0);
    EXPECT_EQ(runs[0].right, 960);
    day.back() = 0xffe5534bu;
    strip.SetTimerPeriod(day.data());
    runs = strip.Runs(960);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].colour, 0xffe5534bu);
    EXPECT_EQ(runs[1].right, 960);
    // The last second covers only a ninetieth of a pixel. It still gets the whole last pixel, 959
    // to 960, so that it can be seen.
    EXPECT_EQ(runs[1].left, 959);
    // Runs narrower than a pixel add nothing after a wider one.
    for (int s = 1000; s < 1010; s += 2)
        day[s] = 0xff2f6fb0u;
    strip.SetTimerPeriod(day.data());
    // The five coloured seconds all fall within pixel 11, as 1000 / 90 is 11.1 and 1008 / 90 is
    // 11.2. Drawn one by one, the day would have 12 runs.
    EXPECT_LE(strip.Runs(960).size(), 4u);
    // A strip that was given neither a count nor colours must yield no runs.
    CTimerLine empty;
    EXPECT_TRUE(empty.Runs(960).empty());
}
