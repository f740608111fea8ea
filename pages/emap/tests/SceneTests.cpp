// The map view with its scenes, hot spots and navigator, on a document built as the edit page
// builds it: dragging and removing hot spots, links between maps, zoom, alarms and the video pop-up.
#include "EMapFixture.h"

#include <QApplication>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <mutex>

#include "CMapImageItem.h"
#include "CMapScene.h"
#include "CMapView.h"
#include "CThumbnail.h"
#include "CViewDialog.h"
#include "RecordingHost.h"
#include "app/CPlayWndInfo.h"
#include "logic/CMonitorHandle.h"

namespace {

// Picture ids, which are also the ids of their maps. SetUp numbers the pictures upward from kHall
// in the order Hall, Yard, Roof, so these three must stay consecutive.
constexpr int kHall = 10001;
constexpr int kYard = 10002;
constexpr int kRoof = 10003;

// Builds the document by hand: SetUp lists three pictures, a test adds maps with Scene, and View
// then shows the result. The order matters because View hands IMGINFO and MAPINFO to the map view
// as they are at that moment.
class MapViewTest : public EMapFixture {
protected:
    void SetUp() override
    {
        EMapFixture::SetUp();
        CMapFile::BuildSkeleton(doc);
        imgInfo = CMapFile::Section(doc, "IMGINFO");
        mapInfo = CMapFile::Section(doc, "MAPINFO");
        int id = kHall;
        for (const char* name : {"Hall", "Yard", "Roof"}) {
            Picture(QString::fromLatin1(name) + ".png");
            ASSERT_FALSE(CEditMapSourcesCopy(QString::fromLatin1(name) + ".png").isEmpty());
            auto* img = new TiXmlElement("IMG");
            img->SetAttribute("id", id++);
            img->SetAttribute("name", name);
            img->SetAttribute("image", (QString::fromLatin1(name) + ".png").toUtf8().constData());
            imgInfo->LinkEndChild(img);
        }
        // Held to the end of SetUp, since the window records and the rights belong to a global
        // that outlives the test. Resetting them keeps one test's open video or rights from the
        // next.
        std::lock_guard<std::recursive_mutex> lock(CGlobalContext::GetInstance()->WndLock);
        for (int i = 0; i < 2; ++i)
            CGlobalContext::GetInstance()->GetEMapWndInfo(i)->Reset();
        CGlobalContext::GetInstance()->ChannelRights = {{"admin", "admin"}};   // the admin is logged in
    }

    // The gate device as if logged in, so that its hot spots open video.
    bool GiveGateALogin()
    {
        DEVICE_INFO* device = store->GetDeviceInfo(gate);
        if (!device)
            return false;
        device->LoginHandle = 77;
        device->Release();
        return true;
    }

    QString CEditMapSourcesCopy(const QString& name)
    {
        QDir().mkpath(CMapFile::MapsFolder());
        const QString target = CMapFile::MapsPath(name);
        return QFile::copy(sources.Path(QStringLiteral("pictures/") + name), target) ? name : QString();
    }

    // A SCENE of map `id` with the given hot spots (IDEV: id, channel, channelType, posx, posy).
    TiXmlElement* Scene(int id, std::initializer_list<std::array<int, 5>> cameras = {})
    {
        auto* scene = new TiXmlElement("SCENE");
        scene->SetAttribute("id", id);
        for (const auto& c : cameras) {
            // The five numbers go by position: {gate, 3, 1, 50, 50} is channel 3 of type 1 at (50,
            // 50).
            auto* idev = new TiXmlElement("IDEV");
            idev->SetAttribute("id", c[0]);
            idev->SetAttribute("channel", c[1]);
            idev->SetAttribute("channelType", c[2]);
            idev->SetAttribute("posx", c[3]);
            idev->SetAttribute("posy", c[4]);
            scene->LinkEndChild(idev);
        }
        mapInfo->LinkEndChild(scene);
        return scene;
    }

    // A hot spot element outside any document: the test either passes it to a map or frees it
    // itself.
    static TiXmlElement* Camera(int devId, int channel, int type)
    {
        auto* idev = new TiXmlElement("IDEV");
        idev->SetAttribute("id", devId);
        idev->SetAttribute("channel", channel);
        idev->SetAttribute("channelType", type);
        return idev;
    }

    // A fixed size makes view coordinates repeatable. The view works on elements of `doc`, a
    // fixture member, so a view local to a test is gone before they are.
    std::unique_ptr<CMapView> View(bool editable)
    {
        auto view = std::make_unique<CMapView>(editable);
        view->resize(800, 600);
        view->show();
        view->SetMapInfo(mapInfo, imgInfo);
        return view;
    }

    static CMapLabelItem* Item(CMapScene* scene, int key)
    {
        return static_cast<CMapLabelItem*>(scene->GetItems()->value(key, nullptr));
    }

    // Goes straight to the viewport, past the window system. `button` is what changed and `held`
    // what is down afterwards: press is left/left, move none/left, release left/none.
    static void Mouse(CMapView& view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }

    TiXmlDocument doc;
    TiXmlElement* imgInfo = nullptr;
    TiXmlElement* mapInfo = nullptr;
};

// Loaded and newly placed hot spots write their position alike but differ in whether mapChanged is
// emitted; the counter `changes` tracks this through 0, 1, 2 and 3.
TEST_F(MapViewTest, DraggingAHotSpotWritesItsPositionAndItsCloseButtonRemovesIt)
{
    TiXmlElement* hall = Scene(kHall, {{gate, 0, 1, 100, 100}});
    auto view = View(true);
    view->ShowMapScene(kHall);
    CMapScene* map = view->CurrentMap();
    ASSERT_NE(map, nullptr);
    int changes = 0;
    QObject::connect(view.get(), &CMapView::mapChanged, [&] { ++changes; });

    // A hot spot read from the file: the drag lands in the document, no change is reported.
    const int loadedKey = CMapFile::Key(gate, 1, 0);
    // Key takes device, type, channel, while the SCENE rows give device, channel, type; here that
    // is type 1, channel 0.
    CMapLabelItem* loaded = Item(map, loadedKey);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Label(), "Gate:1:");
    // (20, -8) is a spot on the item above its origin and clear of the close button.
    const QPoint grip = view->mapFromScene(loaded->mapToScene(QPointF(20, -8)));
    Mouse(*view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // The view is at scale 1, so 40 and 30 pixels move the hot spot from (100, 100) to (140, 130).
    Mouse(*view, QEvent::MouseMove, grip + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    Mouse(*view, QEvent::MouseButtonRelease, grip + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    TiXmlElement* node = hall->FirstChildElement("IDEV");
    EXPECT_EQ(CMapFile::Int(node, "posx"), 140);
    EXPECT_EQ(CMapFile::Int(node, "posy"), 130);
    EXPECT_EQ(changes, 0);

    // One placed since: a click without moving rewrites the same position and reports a change.
    ASSERT_TRUE(view->AddMapItem(Camera(yard, 1, 0), 400, 300));
    EXPECT_EQ(changes, 1);
    CMapLabelItem* added = Item(map, CMapFile::Key(yard, 0, 1));
    ASSERT_NE(added, nullptr);
    // Type 0 reads as an alarm input, and channel 1 counts as the second one.
    EXPECT_EQ(added->Label(), "10.0.0.8:Alarm input 2:");
    const QPoint click = view->mapFromScene(added->mapToScene(QPointF(20, -8)));
    Mouse(*view, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    Mouse(*view, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(CMapFile::Int(added->GetNode(), "posx"), 400);
    EXPECT_EQ(changes, 2);

    // The close button: only the removal, no click.
    int clicks = 0;
    QObject::connect(map, SIGNAL(itemClicked(int)), view.get(), SLOT(update()));
    QObject::connect(map, QOverload<int>::of(&CMapScene::itemClicked), [&](int) { ++clicks; });
    const QPoint close = view->mapFromScene(added->mapToScene(added->GetCloseRect().center()));
    Mouse(*view, QEvent::MouseButtonPress, close, Qt::LeftButton, Qt::LeftButton);
    Mouse(*view, QEvent::MouseButtonRelease, close, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(map->GetItems()->contains(CMapFile::Key(yard, 0, 1)));
    EXPECT_EQ(hall->FirstChildElement("IDEV")->NextSiblingElement(), nullptr) << "its element left the map";
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(loaded->GetCloseRect().isValid());
}

// A link is refused when it points to its own map, repeats one, or directly reverses one. Longer
// circles pass: hall to yard to roof to hall is three one-way links.
TEST_F(MapViewTest, MapsLinkOnlyOneWayAndTheSameChannelOnlyOncePerMap)
{
    Scene(kHall);
    Scene(kYard);
    Scene(kRoof);
    auto view = View(true);
    TiXmlElement* hall = CMapFile::FindById(imgInfo, kHall);
    TiXmlElement* yardImg = CMapFile::FindById(imgInfo, kYard);
    TiXmlElement* roof = CMapFile::FindById(imgInfo, kRoof);
    struct Step {
        const char* what;
        int on;
        TiXmlElement* element;
        bool added;
    };
    const Step steps[] = {
        {"hall to itself", kHall, hall, false},
        {"hall to yard", kHall, yardImg, true},
        {"hall to yard again", kHall, yardImg, false},
        {"yard back to hall", kYard, hall, false},
        {"yard to roof", kYard, roof, true},
        {"roof to hall closes a circle", kRoof, hall, true},
    };
    for (const Step& step : steps) {
        view->ShowMapScene(step.on);
        EXPECT_EQ(view->AddMapItem(step.element, 10, 20), step.added) << step.what;
    }
    CMapScene* roofMap = view->Maps().value(kRoof);
    // A link's key is the map id times 1024, here 10001 × 1024 = 10241024.
    auto* link = Item(roofMap, kHall * 1024);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), CMapLabelItem::kSubMap);
    EXPECT_EQ(link->Label(), "Map:Hall");
    EXPECT_STREQ(roofMap->SceneNode()->FirstChildElement("IIMG")->Attribute("name"), "Hall");

    view->ShowMapScene(kHall);
    // A refused element stays with its maker, so the test frees this one.
    std::unique_ptr<TiXmlElement> twice(Camera(gate, 2, 1));
    EXPECT_TRUE(view->AddMapItem(Camera(gate, 2, 1), 50, 50));
    EXPECT_FALSE(view->AddMapItem(twice.get(), 60, 60)) << "the same channel twice on one map";
    view->ShowMapScene(kYard);
    EXPECT_TRUE(view->AddMapItem(Camera(gate, 2, 1), 50, 50)) << "the same channel on another map";

    // Clearing a map removes every hot spot with its element, one signal pair each.
    CMapScene* hallMap = view->Maps().value(kHall);
    // The hall now has three hot spots: the link to the yard, the gate camera and this one. The
    // counters are connected after it, so 3 and 3 come from removeAll alone.
    hallMap->AddMapItem(Camera(yard, 0, 1), 1, 1);
    int changed = 0, updated = 0;
    QObject::connect(hallMap, &CMapScene::itemChanged, [&] { ++changed; });
    QObject::connect(hallMap, &CMapScene::updateItems, [&](QMap<int, QGraphicsWidget*>&) { ++updated; });
    hallMap->removeAll();
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(updated, 3);
    EXPECT_EQ(hallMap->SceneNode()->FirstChildElement(), nullptr);
}

// Step 50 is scale 1 and each step multiplies by 1.125, so step z has scale 1.125^(z - 50); the
// slider holds z from 1 to 100.
TEST_F(MapViewTest, TheWheelTheButtonsAndTheSliderZoomInStepsBoundedByTheSlider)
{
    Scene(kHall);
    auto view = View(false);
    view->ShowMapScene(kHall);
    // An 800 × 600 picture with 500 added on each side: 800 + 1000 = 1800 and 600 + 1000 = 1600.
    EXPECT_EQ(view->sceneRect(), QRectF(-500, -500, 1800, 1600));
    // A positive delta, the wheel turned away from the user, makes the map smaller by one step.
    QWheelEvent away(QPointF(100, 100), view->mapToGlobal(QPoint(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &away);
    EXPECT_EQ(view->Zoom(), 49);
    EXPECT_NEAR(view->transform().m11(), 1 / 1.125, 1e-9);
    view->Panel().larger->click();
    view->Panel().larger->click();
    EXPECT_EQ(view->Zoom(), 51);
    view->Panel().slider->setValue(100);
    view->Panel().larger->click();
    EXPECT_EQ(view->Zoom(), 100);
    view->Panel().slider->setValue(1);
    view->Panel().smaller->click();
    EXPECT_EQ(view->Zoom(), 1);
    EXPECT_NEAR(view->transform().m11(), std::pow(1.125, -49), 1e-12);
    view->Panel().slider->setValue(50);

    // Zooming out below step 48 centres the picture; above it the centre stays.
    view->translateto(QPoint(100, 100));
    view->Panel().slider->setValue(60);
    view->Panel().smaller->click();
    EXPECT_EQ(view->Center(), QPoint(100, 100));
    // The slider goes first, because moving it down to 47 may itself centre the picture;
    // translateto then sets the centre that the step to 46 must replace.
    view->Panel().slider->setValue(47);
    view->translateto(QPoint(100, 100));
    view->Panel().smaller->click();
    EXPECT_EQ(view->Center(), QPoint(400, 300));
    // Each pan button moves the centre by 50: from (400, 300) to (450, 350).
    view->Panel().right->click();
    view->Panel().down->click();
    EXPECT_EQ(view->Center(), QPoint(450, 350));
}

// The navigator shows the picture in 200 × 150, each axis with its own scale: 200 / 1000 = 0.2 and
// 150 / 500 = 0.3, so proportions are not kept.
TEST_F(MapViewTest, TheNavigatorScalesFramesAndPicksPointsOfTheMap)
{
    CThumbnail thumb(nullptr);
    EXPECT_EQ(thumb.size(), QSize(15, 15));
    QPixmap picture(1000, 500);
    picture.fill(Qt::gray);
    thumb.SetPicture(picture);
    EXPECT_DOUBLE_EQ(thumb.XScale(), 0.2);
    EXPECT_DOUBLE_EQ(thumb.YScale(), 0.3);
    QPoint picked;
    QObject::connect(&thumb, &CThumbnail::translateto, [&](QPoint p) { picked = p; });
    // The point divided by the scales gives the map position: 100 / 0.2 = 500, 75 / 0.3 = 250.
    // Sent directly, the press arrives although the folded widget is 15 × 15.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 75), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&thumb, &press);
    EXPECT_EQ(picked, QPoint(500, 250));

    // At twice the size half of each side is visible, so the frame is 100 × 75. The middle falls
    // on (100, 75) in the thumbnail; minus half the frame that is (50, 37.5), rounded to (50, 38).
    thumb.scaled(2);
    EXPECT_EQ(thumb.FrameCorner(), QPoint(100, 75));
    thumb.translate(500, 250);
    EXPECT_EQ(thumb.FramePos(), QPoint(50, 38));
    // The frame covers the whole thumbnail again, so the middle puts its corner at (0, 0).
    thumb.scaled(0.5);
    EXPECT_EQ(thumb.FrameCorner(), QPoint(200, 150));
    thumb.translate(500, 250);
    EXPECT_EQ(thumb.FramePos(), QPoint(0, 0));

    thumb.ToggleButton()->click();
    EXPECT_EQ(thumb.size(), QSize(201, 151));
    // Folding for want of a picture and folding by the button are kept apart: the button stays
    // checked here, the next click turns it off at the same size, and the one after unfolds even
    // with a null picture.
    thumb.SetPicture(QPixmap());
    EXPECT_EQ(thumb.size(), QSize(15, 15));
    EXPECT_TRUE(thumb.ToggleButton()->isChecked()) << "a null picture folds without turning the button off";
    thumb.ToggleButton()->click();
    EXPECT_EQ(thumb.size(), QSize(15, 15));
    thumb.ToggleButton()->click();
    EXPECT_EQ(thumb.size(), QSize(201, 151));
}

TEST_F(MapViewTest, TheNavigatorDrawsTheHotSpotsWhereTheyAreNow)
{
    CThumbnail thumb(nullptr);
    QPixmap picture(1000, 500);
    picture.fill(Qt::gray);
    thumb.SetPicture(picture);
    thumb.ToggleButton()->click();
    QGraphicsWidget spot;
    spot.setPos(500, 250);
    QMap<int, QGraphicsWidget*> items{{1, &spot}};
    const auto isRed = [&thumb](QPoint at) {
        const QColor c = thumb.grab().toImage().pixelColor(at);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    const QPoint first = thumb.MapToThumb(QPoint(500, 250));
    const QPoint dotEdge(3, 0);   // the dot is a ring: its pen runs 3 pixels from the centre
    EXPECT_FALSE(isRed(first + dotEdge)) << "no hot spot yet";
    thumb.updateItems(items);
    EXPECT_TRUE(isRed(first + dotEdge));

    thumb.scaled(2);
    thumb.translate(500, 250);
    EXPECT_TRUE(isRed(first + dotEdge)) << "a zoom moves only the frame";

    // The scene's updateItems signal carries the same kind of map, so this is how a move reaches
    // the navigator. (100, 100) lands on (20, 30).
    spot.setPos(100, 100);
    thumb.updateItems(items);
    const QPoint moved = thumb.MapToThumb(QPoint(100, 100));
    EXPECT_TRUE(isRed(moved + dotEdge));
    EXPECT_FALSE(isRed(first + dotEdge)) << "the old place is drawn again without the spot";

    picture.fill(Qt::blue);
    thumb.SetPicture(picture);
    EXPECT_EQ(thumb.grab().toImage().pixelColor(QPoint(150, 20)), QColor(Qt::blue)) << "a new picture shows";
}

// Status 1 begins an alarm and 0 ends it. A map comes up for an alarm on it unless the map on
// display has one running; then the other map's alarm is dropped and not counted. The steps run in
// order on one view, and each row holds the state after it.
TEST_F(MapViewTest, AlarmsBlinkTheirHotSpotSwitchMapsAndEveryEndCountsDown)
{
    Scene(kHall, {{gate, 0, 1, 100, 100}});
    Scene(kYard, {{yard, 1, 0, 640, 480}, {gate, 3, 1, 50, 50}});
    auto view = View(false);
    view->ShowMapScene(kHall);
    CMapScene* hall = view->Maps().value(kHall);
    CMapScene* yardMap = view->Maps().value(kYard);
    CMapLabelItem* hallCamera = Item(hall, CMapFile::Key(gate, 1, 0));
    CMapLabelItem* yardInput = Item(yardMap, CMapFile::Key(yard, 0, 1));
    CMapLabelItem* yardCamera = Item(yardMap, CMapFile::Key(gate, 1, 3));
    struct Step {
        const char* what;
        int devId, channel, type, status;
        CMapScene* shown;
        bool hallBlinks, inputBlinks, cameraBlinks;
        int hallCount, yardCount;
    };
    // A repeat of a running alarm is not counted twice, and an end without a start takes nothing
    // off. Type -1 with status 0 ends what the gate has running, so the yard falls from 2 to 1 and
    // keeps the input of the other device.
    const Step steps[] = {
        {"hall camera begins", gate, 0, 1, 1, hall, true, false, false, 1, 0},
        {"again: one display", gate, 0, 1, 1, hall, true, false, false, 1, 0},
        {"yard input while hall shows an alarm", yard, 1, 0, 1, hall, true, false, false, 1, 0},
        {"a channel on no map", yard, 3, 1, 1, hall, true, false, false, 1, 0},
        {"hall camera ends", gate, 0, 1, 0, hall, false, false, false, 0, 0},
        {"yard input begins: the yard comes up", yard, 1, 0, 1, yardMap, false, true, false, 0, 1},
        {"yard camera begins", gate, 3, 1, 1, yardMap, false, true, true, 0, 2},
        {"the gate logs out", gate, 0, -1, 0, yardMap, false, true, false, 0, 1},
        {"an end with no start", gate, 3, 1, 0, yardMap, false, true, false, 0, 1},
        {"yard input ends", yard, 1, 0, 0, yardMap, false, false, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        view->on_emapAlarm(ulong(s.devId), s.channel, s.type, s.status);
        EXPECT_EQ(view->CurrentMap(), s.shown);
        EXPECT_EQ(view->scene(), s.shown) << "a map stays on display";
        EXPECT_EQ(hallCamera->Blinking(), s.hallBlinks);
        EXPECT_EQ(yardInput->Blinking(), s.inputBlinks);
        EXPECT_EQ(yardCamera->Blinking(), s.cameraBlinks);
        EXPECT_EQ(hall->AlarmCount(), s.hallCount);
        EXPECT_EQ(yardMap->AlarmCount(), s.yardCount);
    }
    EXPECT_EQ(yardInput->TextColor(), int(Qt::white));
    // No alarm is running now, so the yard may take over from the hall.
    view->ShowMapScene(kHall);
    view->on_emapAlarm(ulong(yard), 1, 0, 1);
    EXPECT_EQ(view->Center(), QPoint(640, 480)) << "the switch centres the hot spot";
}

// A user whose role lacks the preview right on channel 1 clicks its hot spot: nothing is opened and
// the pop-up says why; with the right the same click opens the video and the words are gone.
TEST_F(MapViewTest, AHotSpotWithoutThePreviewRightOpensNoVideoAndThePopUpSaysWhy)
{
    ASSERT_TRUE(GiveGateALogin());
    Scene(kHall, {{gate, 1, 1, 100, 100}});
    RecordingHost host;
    auto view = View(false);
    view->SetWndIndex(1);
    view->ShowMapScene(kHall);
    CMapScene* hall = view->CurrentMap();
    CPlayWndInfo* w = CGlobalContext::GetInstance()->GetEMapWndInfo(1);
    const int spot = CMapFile::Key(gate, 1, 1);
    const QString channel = QStringLiteral("%1:1").arg(gate);
    // The second turn shows that the words of a refusal do not linger, the third that they come
    // back once the right is gone again.
    for (const bool given : {false, true, false}) {
        SCOPED_TRACE(given ? "right given" : "right withheld");
        // Keyed `device:channel`, this replaces the admin's entry from SetUp. Of the two values, 1
        // lets the channel be opened and 30 does not.
        CGlobalContext::GetInstance()->ChannelRights = {{channel, given ? "1" : "30"}};
        host.sent.clear();
        emit hall->itemClicked(spot);   // opens
        EXPECT_TRUE(view->PopUp()->isVisible());
        if (given) {
            ASSERT_EQ(host.sent.size(), 1);
            EXPECT_EQ(host.sent[0].msgId, 161u);
            EXPECT_EQ(host.sent[0].param1, 1);
            EXPECT_EQ(w->state, 1);
            EXPECT_TRUE(view->PopUp()->Refusal().isEmpty());
        } else {
            EXPECT_TRUE(host.sent.empty());
            EXPECT_EQ(w->state, 0);
            EXPECT_EQ(view->PopUp()->Refusal(), CMonitorHandle::NoPreviewRightText());
            EXPECT_EQ(view->PopUp()->windowTitle(), CMonitorHandle::NoPreviewRightText());
        }
        host.sent.clear();
        emit hall->itemClicked(spot);   // closes
        EXPECT_EQ(host.sent.size(), given ? 1u : 0u);
        EXPECT_EQ(w->state, 0);
    }
}

TEST_F(MapViewTest, ACameraClickOpensItsVideoInThePopUpAndASecondClickClosesIt)
{
    ASSERT_TRUE(GiveGateALogin());
    constexpr int kFarDevice = 1500;   // not in the store: the pop-up opens, no video
    Scene(kHall, {{gate, 0, 1, 100, 100}, {gate, 2, 1, 200, 100}, {gate, 1, 0, 300, 100}, {kFarDevice, 0, 1, 400, 100}});
    // Made before the view and so destroyed after it: messages sent while the view goes down still
    // have a receiver.
    RecordingHost host;
    auto view = View(false);
    // Ties the view to window record 1, the one that `w` reads below and that the stop message
    // names in param2.
    view->SetWndIndex(1);
    view->ShowMapScene(kHall);
    CMapScene* hall = view->CurrentMap();
    CPlayWndInfo* w = CGlobalContext::GetInstance()->GetEMapWndInfo(1);
    const int a = CMapFile::Key(gate, 1, 0), b = CMapFile::Key(gate, 1, 2);

    emit hall->itemClicked(a);
    ASSERT_EQ(host.sent.size(), 1);
    const Inner_Msg_t open = host.sent[0];
    EXPECT_EQ(open.msgId, 161u);
    EXPECT_EQ(open.msgKind, uint32_t(MsgKind_Notify));
    EXPECT_EQ(open.devId, uint32_t(gate));
    EXPECT_EQ(open.param1, 0);
    EXPECT_EQ(open.param2, w->streamType) << "the stream asked for is the record's";
    EXPECT_EQ(open.param3, 5);
    EXPECT_EQ(open.value2, 1);
    EXPECT_EQ(open.addr1, reinterpret_cast<uint64_t>(view->PopUp()));
    EXPECT_EQ(open.addr2, uint64_t(view->PopUp()->winId()));
    EXPECT_EQ(w->state, 1);
    EXPECT_EQ(w->wndKind, 5);
    EXPECT_TRUE(view->PopUp()->isVisible());

    host.sent.clear();
    emit hall->itemClicked(b);
    // One window plays one video, so switching cameras first stops channel 0 with 152 and then
    // opens channel 2 with 161.
    ASSERT_EQ(host.sent.size(), 2);
    EXPECT_EQ(host.sent[0].msgId, 152u);
    EXPECT_EQ(host.sent[0].msgKind, uint32_t(MsgKind_Request));
    EXPECT_EQ(host.sent[0].param1, 0);
    EXPECT_EQ(host.sent[0].param2, 1) << "the e-map window's key";
    EXPECT_EQ(host.sent[0].param3, 0) << "no recording of the channel is stopped";
    EXPECT_EQ(host.sent[0].param4, 5);
    EXPECT_EQ(host.sent[0].devId, uint32_t(gate));
    EXPECT_EQ(host.sent[1].msgId, 161u);
    EXPECT_EQ(host.sent[1].param1, 2);

    host.sent.clear();
    // The camera shown is clicked again, which closes it: one stop, no new open, and the shown hot
    // spot falls back to -1.
    emit hall->itemClicked(b);
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].msgId, 152u);
    EXPECT_FALSE(view->PopUp()->isVisible());
    EXPECT_EQ(view->ShownHotSpot(), -1);
    EXPECT_EQ(w->state, 0);

    host.sent.clear();
    emit hall->itemClicked(CMapFile::Key(gate, 0, 1));
    EXPECT_FALSE(view->PopUp()->isVisible()) << "an alarm input opens no video";
    emit hall->itemClicked(CMapFile::Key(kFarDevice, 1, 0));
    EXPECT_TRUE(view->PopUp()->isVisible()) << "a camera of any device id";
    EXPECT_EQ(view->ShownHotSpot(), CMapFile::Key(kFarDevice, 1, 0));
    EXPECT_TRUE(host.sent.isEmpty()) << "a device that is not there gets no video";

    // Closed through its own menu: the next click on the same camera only forgets it.
    emit hall->itemClicked(a);
    host.sent.clear();
    view->PopUp()->slot_Closewindow();
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].msgId, 152u);
    EXPECT_FALSE(view->PopUp()->isVisible());
    host.sent.clear();
    // The view still has this camera as the one shown, so the click counts as the closing one; the
    // click after it opens afresh.
    emit hall->itemClicked(a);
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_FALSE(view->PopUp()->isVisible());
    emit hall->itemClicked(a);
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].msgId, 161u);
    // The video is still open here and the record is global, so it is put back to idle under its
    // lock for the tests that follow.
    std::lock_guard<std::recursive_mutex> lock(CGlobalContext::GetInstance()->WndLock);
    w->Reset();
}

}  // namespace
