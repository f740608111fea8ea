// The e-map in the real main window with a device in rurivi-devsim: maps built and saved on the edit
// page reach the viewer; a motion alarm linked to the e-map blinks its camera and brings its map up;
// deleting the device takes its hot spots off the maps.
#include "AlarmDevsimDevice.h"
#include "EMapPages.h"

#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include "CEMapDlg.h"
#include "CMapLabelItem.h"
#include "CMapScene.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowEMapLink.h"
#include "logic/CPageHandlers.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "store/AlarmLinkDevice.h"
#include "store/XMLAlarmLink.h"

namespace {

// Holds what one test needs. The simulator is a member too, so its object is still there when
// TearDown drops the window.
class EMapRoad : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
        // Lets an alarm bring up the viewer; TearDown switches it off again so that the setting
        // does not reach other tests.
        Program().PopEmap = true;
    }
    void TearDown() override
    {
        // The window is destroyed before the page handlers are replaced by empty ones and the base
        // fixture is torn down.
        window.reset();
        Program().PopEmap = false;
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    // rurivi-devsim's recorder, added as "Gate" to a new main window and logged in; its device id, 0
    // (with the failure told) when that cannot be done.
    int OpenWindowWithGate()
    {
        std::string why;
        if (!devsim.Start(kGateDevsim, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        window = std::make_unique<FatherTabWidget>();
        const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
        if (devId <= 0)
            ADD_FAILURE() << "the device is not added and logged in";
        // A negative result becomes 0 as well, so callers need only check for more than 0.
        return std::max(devId, 0);
    }

    CDevSimProcess devsim;
    std::unique_ptr<FatherTabWidget> window;
    TempQtFolder pictures;
};

// One pass through the whole chain, each step resting on the one before: build and save, open the
// viewer, raise the alarm, delete the device. Pointers are checked with ASSERT because the
// following lines use them.
TEST_F(EMapRoad, ALinkedAlarmBlinksItsCameraOnItsMapAndADeletedDeviceLeavesTheMaps)
{
    const int devId = OpenWindowWithGate();
    ASSERT_GT(devId, 0);

    auto* page = qobject_cast<CEMapEditPage*>(CGuiCenter::GetInstance()->GetEMapEditPage());
    ASSERT_NE(page, nullptr) << "the factory builds the e-map page";
    ASSERT_TRUE(EMapPlan::Build(*page, pictures, devId));
    CEMapDlg* viewer = CMainWindowEMapLink::Viewer();
    ASSERT_NE(viewer, nullptr) << "the main window keeps one viewer";
    ASSERT_EQ(viewer->StructureTree()->topLevelItemCount(), 2) << "the save made the viewer reload";
    // Item 1 is the yard, added second; its camera, alarm input and link to the hall make three
    // children.
    EXPECT_EQ(viewer->StructureTree()->topLevelItem(1)->childCount(), 3);
    EXPECT_FALSE(viewer->isVisible());
    QWidget* live = CGuiCenter::GetInstance()->GetLiveViewWidget(0);
    ASSERT_NE(live, nullptr);
    auto* button = live->findChild<QPushButton*>(QStringLiteral("btnEmap"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(viewer->isVisible()) << "the live view's e-map button shows the viewer";
    // Hidden again, so that finding it visible later shows the alarm's work and not the button's.
    viewer->hide();
    CMapView* view = viewer->MapView();
    // The hall is put up first; otherwise the yard might already be the current map and the switch
    // would prove nothing.
    view->ShowMapScene(EMapPlan::kHall);

    XMLAlarmLink* links = COrgDataStore::GetInstance()->GetAlarmLinkStore();
    // The link is set up before the alarm is raised, so that Open and Emap are already in place
    // when it arrives.
    AlarmLinkConfig* motion = links->AddDevice(uint32_t(devId), 1, 0)->AddConfig(1);
    motion->ResetSchedule();
    motion->Open = 1;
    motion->Emap = 1;
    // The command sits inside the condition, so it can be sent more than once until the simulator
    // answers "OK 1".
    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 1 4 0").at(0) == "OK 1"; }, 10000));
    CMapScene* yard = view->Maps().value(EMapPlan::kYard);
    ASSERT_NE(yard, nullptr);
    // Channels count from 0, so camera 2 has channel 1, the last argument; the 1 before it is the
    // channel type that EMapPlan gave the camera.
    auto* camera = static_cast<CMapLabelItem*>(yard->GetItems()->value(CMapFile::Key(devId, 1, 1)));
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(WaitFor([&] { return camera->Blinking(); }, 10000)) << "the alarm's camera blinks";
    EXPECT_EQ(view->CurrentMap(), yard) << "its map comes up";
    // The place where EMapPlan::Build put this camera.
    EXPECT_EQ(view->Center(), QPoint(600, 300)) << "centred on the camera";
    EXPECT_EQ(yard->AlarmCount(), 1);
    EXPECT_TRUE(viewer->isVisible()) << "the viewer pops up with PopEmap";
    // Either colour will do, as the check can fall at any moment of the blinking.
    ASSERT_TRUE(WaitFor([&] { return camera->TextColor() == int(Qt::yellow) || camera->TextColor() == int(Qt::green); }, 5000));

    DEVICE_INFO* record = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
    ASSERT_NE(record, nullptr);
    // The copy lets the record be released before the deletion, so the test holds no reference to
    // it while the device goes.
    DEVICE_INFO copy = *record;
    record->Release();
    window->DelDevice(&copy);
    // Camera and alarm input belong to the device, so three items become one.
    ASSERT_TRUE(WaitFor([&] { return yard->GetItems()->size() == 1; }, 5000)) << "only the link stays on the shown map";
    // The hall had only a camera and ends with no children; the yard keeps its link.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(viewer->StructureTree()->topLevelItem(i)->childCount(), i == 0 ? 0 : 1);
    ASSERT_NE(page->MapView()->CurrentMap(), nullptr);
    // Build activated the yard's tile last, so the edit page still shows the yard and one item is
    // left there too.
    EXPECT_TRUE(WaitFor([&] { return page->MapView()->CurrentMap()->GetItems()->size() == 1; }, 5000))
        << "the edit page's map drops them too";
}

// A file that cannot be opened gives empty bytes. The test below therefore asserts that the first
// reading is not empty, or two failed readings would pass as an unchanged file.
QByteArray MapInfo()
{
    QFile file(QString::fromStdString(CMapFile::FilePath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Edits left unsaved on the edit page are not lost without a word: closing its tab, or ending the
// client, asks whether to save them; OK writes map.info, Cancel goes back to what map.info holds.
TEST_F(EMapRoad, LeavingTheEditPageWithUnsavedEditsAsksWhetherToSaveThem)
{
    const int devId = OpenWindowWithGate();
    ASSERT_GT(devId, 0);
    window->slot_TabOpen(TAB_EMAP, 1);
    auto* page = qobject_cast<CEMapEditPage*>(CGuiCenter::GetInstance()->GetEMapEditPage());
    ASSERT_NE(page, nullptr);
    // A map of its own, saved: the page is the client's one and may hold maps from before.
    const QString office = CEditMapSources::CopyIntoMaps(WriteTestPicture(pictures, "office.png", 800, 600, Qt::gray));
    ASSERT_TRUE(page->AddMapSource(office, "Office", "first floor"));
    // New tiles go to the end, so the last row is the office even when the page holds earlier
    // maps.
    auto* tile = static_cast<CMyListWidgetItem*>(page->MapSourceList()->item(page->MapSourceList()->count() - 1));
    const int mapId = CMapFile::Int(tile->Element(), "id");
    page->on_mapSourceList_itemActivated(tile);
    // Saving here gives every case a clean start: Changed() is false and map.info already holds
    // the office.
    page->on_saveBtn_clicked();
    ASSERT_FALSE(page->Changed());

    enum Road { CloseTab, Exit };
    struct Case {
        const char* what;
        Road road;
        int channel;   // the camera placed on the map and left unsaved, on no other map; -1 for no edit
        bool ok;
    };
    // The cases share one page and one file, so their order counts. Channel 2 is saved by the
    // first; channel 3 is cancelled in the second and is therefore free to be placed again in the
    // last. Channels 0 and 1 are avoided because EMapPlan's maps use them. Ending the client comes
    // last, when no further case needs the window.
    const Case cases[] = {
        {"an edit, OK", CloseTab, 2, true},
        {"an edit, Cancel", CloseTab, 3, false},
        {"no edit", CloseTab, -1, true},
        {"an edit, OK, the client ends", Exit, 3, true},
    };
    const QString question = QStringLiteral("The map setting has changed,do you want to save now?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A CloseTab case takes the page out of the window, so the next one has to open it again.
        if (window->indexOf(page) < 0)
            window->slot_TabOpen(TAB_EMAP, 1);
        ASSERT_GE(window->indexOf(page), 0) << "the page has its tab";
        page->MapView()->ShowMapScene(mapId);
        const int key = CMapFile::Key(devId, 1, c.channel);
        // The height depends on the channel, 220 for 2 and 280 for 3, so the cameras do not lie on
        // each other.
        if (c.channel >= 0)
            ASSERT_TRUE(page->MapView()->AddMapItem(EMapPlan::Channel(devId, c.channel, 1), 500, 100 + 60 * c.channel));
        ASSERT_EQ(page->Changed(), c.channel >= 0);
        const QByteArray before = MapInfo();
        ASSERT_FALSE(before.isEmpty());
        {
            // Has to exist before the closing starts, since a modal box holds up that call until
            // it is answered. The block ends it before the results are checked.
            ModalAnswer answer([&](QDialog* box) { c.ok ? box->accept() : box->reject(); });
            if (c.road == CloseTab)
                emit window->tabCloseRequested(window->indexOf(page));   // its close button
            else
                window->on_closeBtn_clicked(false, false);
            ASSERT_EQ(answer.texts.size(), c.channel >= 0 ? 1 : 0) << "asked only about unsaved edits";
            if (c.channel >= 0)
                EXPECT_TRUE(answer.texts[0].endsWith(question)) << answer.texts[0].toStdString();
        }
        if (c.road == CloseTab)
            EXPECT_LT(window->indexOf(page), 0) << "the tab closes whatever the answer";
        EXPECT_FALSE(page->Changed());
        // Looked up again after the closing, because Cancel goes back to the file's content and an
        // earlier pointer might no longer be the page's map.
        CMapScene* map = page->MapView()->Maps().value(mapId);
        ASSERT_NE(map, nullptr);
        if (c.channel < 0) {
            EXPECT_EQ(MapInfo(), before) << "nothing to save, nothing written";
        } else if (c.ok) {
            EXPECT_NE(MapInfo(), before) << "OK saves the edit";
            const QByteArray camera = QStringLiteral("channel=\"%1\"").arg(c.channel).toUtf8();
            // The text must be absent before and present after; presence alone could come from an
            // earlier save.
            EXPECT_TRUE(!before.contains(camera) && MapInfo().contains(camera)) << "the camera is in map.info";
            EXPECT_TRUE(map->GetItems()->contains(key)) << "the saved camera stays on the page";
        } else {
            EXPECT_EQ(MapInfo(), before) << "Cancel writes nothing";
            EXPECT_FALSE(map->GetItems()->contains(key)) << "and drops the edit from the page";
        }
    }
}

}  // namespace
