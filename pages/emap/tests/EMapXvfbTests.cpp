// The e-map edit page and viewer of the real main window under Xvfb, in both skins, with a map of
// several hot spots, the navigator open and a camera's live video from rurivi-devsim playing in the
// pop-up; pictures are kept to look at.
#include "AlarmDevsimDevice.h"
#include "EMapPages.h"

#include <QCursor>
#include <QGraphicsWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "CEMapDlg.h"
#include "CMapScene.h"
#include "CThumbnail.h"
#include "CViewDialog.h"
#include "app/CGlobalContext.h"
#include "app/CPlayWndInfo.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowEMapLink.h"
#include "logic/CPageHandlers.h"

namespace {

// The limits leave room for colours shifted by video coding, yet keep the yard's map picture out:
// its (70, 90, 130) fails on blue and on green.
bool IsBlue(const QColor& c)
{
    return c.blue() > 170 && c.red() < 80 && c.green() < 80;
}

// Reads the screen itself, because the live video is drawn straight into the native window and a
// grab of the widget would not show it. The image can be null, which the caller has to check.
QImage ScreenPart(const QRect& rect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

// The parameter is the skin number; it selects the skin and ends up in the names of the kept
// pictures.
class EMapScreens : public MainWindowTree, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        // Chosen before the test creates its window, so that everything in it is built with this
        // skin.
        UseSkin(GetParam());
        OpenAsAdmin();
    }
    void TearDown() override
    {
        window.reset();
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    QString ShotPath(const char* what) const
    {
        // The macro is a string literal joined to the name at compile time; the viewer's picture
        // in skin 2 ends in emap_viewer_2.png.
        return QStringLiteral(RURIVI_EMAP_SHOTS "/emap_%1_%2.png").arg(QString::fromLatin1(what)).arg(GetParam());
    }
    std::unique_ptr<FatherTabWidget> window;
    TempQtFolder pictures;
};

TEST_P(EMapScreens, TheEditPageAndTheViewerShowTheMapsAndACameraPlaysInThePopUp)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kRedBlueDvr, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    window->resize(1280, 800);
    window->move(0, 0);
    window->show();
    const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0) << "the device is added and logged in";

    window->slot_TabOpen(TAB_EMAP, 1);
    auto* page = qobject_cast<CEMapEditPage*>(CGuiCenter::GetInstance()->GetEMapEditPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); }, 5000));
    ASSERT_TRUE(EMapPlan::Build(*page, pictures, devId));
    // The click passes the button's new checked state to CThumbnail::showHide, which sets the
    // navigator's size.
    page->MapView()->Thumbnail()->ToggleButton()->click();
    QTest::qWait(0);
    // Layout and paint events still waiting are handled now, so that the kept picture shows the
    // toggled navigator.
    QCoreApplication::processEvents();
    window->grab().save(ShotPath("edit"));

    CEMapDlg* viewer = CMainWindowEMapLink::Viewer();
    ASSERT_NE(viewer, nullptr);
    window->slot_ShowEmap();
    // Later steps read the viewer from the screen, so it has to be really shown there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    viewer->move(40, 20);
    CMapView* view = viewer->MapView();
    view->ShowMapScene(EMapPlan::kYard);
    view->Thumbnail()->ToggleButton()->click();
    view->Panel().smaller->click();
    CMapScene* yard = view->CurrentMap();
    ASSERT_NE(yard, nullptr);
    const int camera = CMapFile::Key(devId, 1, 1);
    QGraphicsWidget* spot = yard->GetItems()->value(camera);
    ASSERT_NE(spot, nullptr);
    // The hot spot's scene position is turned into viewport and then global coordinates, which
    // QCursor needs; the pointer rests 20 pixels below it.
    QCursor::setPos(view->viewport()->mapToGlobal(view->mapFromScene(spot->pos())) + QPoint(0, 20));
    // The scene's signal is emitted directly in place of a mouse click, so the test does not
    // depend on hitting the item.
    emit yard->itemClicked(camera);
    CViewDialog* popUp = view->PopUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popUp));
    // The video needs time to start, so the middle pixel is read again and again until it is blue;
    // a failed grab just counts as not yet.
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = ScreenPart(popUp->frameGeometry());
        return !shot.isNull() && IsBlue(shot.pixelColor(shot.width() / 2, shot.height() / 2));
    }, 15000)) << "camera 2's blue picture plays in the pop-up";
    // The united rectangle takes in both windows, even where the pop-up reaches beyond the viewer.
    ScreenPart(viewer->frameGeometry().united(popUp->frameGeometry())).save(ShotPath("viewer"));

    // The same key again, which now has to close the pop-up instead of opening it.
    emit yard->itemClicked(camera);
    EXPECT_FALSE(popUp->isVisible()) << "a second click closes the video";
}

// Applies to all tests of the fixture, also the one defined further down: two tests in two skins
// make four runs.
INSTANTIATE_TEST_SUITE_P(BothSkins, EMapScreens, ::testing::Values(1, 2));

// The edit page's pop-up is the page's: another tab hides it with the page and the video plays on,
// the page shown again shows it again, and closing the page's tab ends the video.
TEST_P(EMapScreens, ThePopUpHidesWithItsPageAndItsVideoEndsWhenThePageCloses)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kRedBlueDvr, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    window->resize(1280, 800);
    window->move(0, 0);
    window->show();
    const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0) << "the device is added and logged in";
    window->slot_TabOpen(TAB_EMAP, 1);
    auto* page = qobject_cast<CEMapEditPage*>(CGuiCenter::GetInstance()->GetEMapEditPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); }, 5000));
    ASSERT_TRUE(EMapPlan::Build(*page, pictures, devId));
    CMapView* view = page->MapView();
    view->ShowMapScene(EMapPlan::kYard);
    CMapScene* yard = view->CurrentMap();
    ASSERT_NE(yard, nullptr);
    const int camera = CMapFile::Key(devId, 1, 1);
    ASSERT_NE(yard->GetItems()->value(camera), nullptr);
    emit yard->itemClicked(camera);
    CViewDialog* popUp = view->PopUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popUp));
    // The record is found through the pop-up's index. Closing resets it in place, so this pointer
    // can still be read at the end to see the video stop.
    CPlayWndInfo* video = CGlobalContext::GetInstance()->GetEMapWndInfo(popUp->WndIndex());
    ASSERT_NE(video, nullptr);
    // Playing has to be reached first; otherwise the later checks of the state would say nothing
    // about the tab change.
    ASSERT_TRUE(WaitFor([&] { return video->state == 1; }, 15000)) << "the camera plays in the pop-up";

    window->slot_TabOpen(TAB_LOG, 1);
    ASSERT_TRUE(WaitFor([&] { return !page->isVisible(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return !popUp->isVisible(); }, 5000)) << "the pop-up stays above the log page";
    // A stop wrongly caused by the tab change might come a little late; without this pause the
    // next check could pass too early.
    QTest::qWait(100);
    EXPECT_EQ(video->state, 1) << "a page behind another tab keeps its video";

    // The page kept its tab behind the log, so it is selected by index and not opened anew.
    window->setCurrentIndex(window->indexOf(page));
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return popUp->isVisible(); }, 5000)) << "back with its page";

    emit window->tabCloseRequested(window->indexOf(page));   // its close button
    // Both have to hold together: a hidden window alone was already seen with the video still
    // playing.
    EXPECT_TRUE(WaitFor([&] { return !popUp->isVisible() && video->state == 0; }, 5000))
        << "the video of a closed page ends";
    // With the pop-up closed, no hot spot counts as shown.
    EXPECT_EQ(view->ShownHotSpot(), -1);
}



}  // namespace
