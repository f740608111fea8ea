// The e-map in the real main window with a device in rurivi-devsim: maps built and saved on the edit
// page reach the viewer; a motion alarm linked to the e-map blinks its camera and brings its map up;
// deleting the device takes its hot spots off the maps.
#include "AlarmDevsimDevice.h"
#include "EMapPages.h"

#include <QPushButton>
#include <QTreeWidget>

#include "CEMapDlg.h"
#include "CMapLabelItem.h"
#include "CMapScene.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowEMapLink.h"
#include "logic/CPageHandlers.h"
#include "store/AlarmLinkDevice.h"
#include "store/XMLAlarmLink.h"

namespace {

class EMapRoad : public MainWindowTree {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        OpenAsAdmin();
        Program().PopEmap = true;
    }
    void TearDown() override
    {
        window.reset();
        Program().PopEmap = false;
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
    TempQtFolder pictures;
};

TEST_F(EMapRoad, ALinkedAlarmBlinksItsCameraOnItsMapAndADeletedDeviceLeavesTheMaps)
{
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kGateDevsim, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0) << "the device is added and logged in";

    auto* page = qobject_cast<CEMapEditPage*>(CGuiCenter::GetInstance()->GetEMapEditPage());
    ASSERT_NE(page, nullptr) << "the factory builds the e-map page";
    ASSERT_TRUE(EMapPlan::Build(*page, pictures, devId));
    CEMapDlg* viewer = CMainWindowEMapLink::Viewer();
    ASSERT_NE(viewer, nullptr) << "the main window keeps one viewer";
    ASSERT_EQ(viewer->StructureTree()->topLevelItemCount(), 2) << "the save made the viewer reload";
    EXPECT_EQ(viewer->StructureTree()->topLevelItem(1)->childCount(), 3);
    EXPECT_FALSE(viewer->isVisible());
    QWidget* live = CGuiCenter::GetInstance()->GetLiveViewWidget(0);
    ASSERT_NE(live, nullptr);
    auto* button = live->findChild<QPushButton*>(QStringLiteral("btnEmap"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(viewer->isVisible()) << "the live view's e-map button shows the viewer";
    viewer->hide();
    CMapView* view = viewer->MapView();
    view->ShowMapScene(EMapPlan::kHall);

    XMLAlarmLink* links = COrgDataStore::GetInstance()->GetAlarmLinkStore();
    AlarmLinkConfig* motion = links->AddDevice(uint32_t(devId), 1, 0)->AddConfig(1);
    motion->ResetSchedule();
    motion->Open = 1;
    motion->Emap = 1;
    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 1 4 0").at(0) == "OK 1"; }, 10000));
    CMapScene* yard = view->Maps().value(EMapPlan::kYard);
    ASSERT_NE(yard, nullptr);
    auto* camera = static_cast<CMapLabelItem*>(yard->GetItems()->value(CMapFile::Key(devId, 1, 1)));
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(WaitFor([&] { return camera->Blinking(); }, 10000)) << "the alarm's camera blinks";
    EXPECT_EQ(view->CurrentMap(), yard) << "its map comes up";
    EXPECT_EQ(view->Center(), QPoint(600, 300)) << "centred on the camera";
    EXPECT_EQ(yard->AlarmCount(), 1);
    EXPECT_TRUE(viewer->isVisible()) << "the viewer pops up with PopEmap";
    ASSERT_TRUE(WaitFor([&] { return camera->TextColor() == int(Qt::yellow) || camera->TextColor() == int(Qt::green); }, 5000));

    DEVICE_INFO* record = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
    ASSERT_NE(record, nullptr);
    DEVICE_INFO copy = *record;
    record->Release();
    window->DelDevice(&copy);
    ASSERT_TRUE(WaitFor([&] { return yard->GetItems()->size() == 1; }, 5000)) << "only the link stays on the shown map";
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(viewer->StructureTree()->topLevelItem(i)->childCount(), i == 0 ? 0 : 1);
    ASSERT_NE(page->MapView()->CurrentMap(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return page->MapView()->CurrentMap()->GetItems()->size() == 1; }, 5000))
        << "the edit page's map drops them too";
}

}  // namespace
