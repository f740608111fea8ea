// Shows the live view's tree and dialogs in one skin, filled from a throw-away store, for screenshots.
//   liveview_shots STAGE SKIN(1|2)
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include <cstring>

#include "CGallerySkin.h"
#include "CImageAdjustDialog.h"
#include "CPTZwnd.h"
#include "CLiveViewWidget.h"
#include "Tessela.h"
#include "app/CPlayWndInfo.h"
#include <QComboBox>
#include <QPushButton>
#include "COrganizationswnd.h"
#include "CVideoGroupAddDialog.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

int AddOrg(const char* name, int parent)
{
    ORG_INFO org;
    org.OrgID = parent;
    std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
    return COrgDataStore::GetInstance()->AddOrg(org);
}

int AddDevice(const char* name, const char* address, int org, int channels, int devType, int devFac, bool loggedIn)
{
    DEVICE_INFO device;
    std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
    std::strncpy(device.Adress, address, sizeof(device.Adress) - 1);
    device.OrgID = org;
    device.TotalChannel = channels;
    device.DevType = devType;
    device.DevFac = devFac;
    device.AlarmOutChannel = 2;
    device.ExtraChannel = devType == 0 ? 1 : 0;
    device.LoginHandle = loggedIn ? 9 : 0;
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int id = store->AddDevice(&device, false);
    store->SetDevLoginState(id, loggedIn ? 2 : 0);
    return id;
}

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString stage = args.value(1);
    const int style = args.value(2).toInt() == 2 ? 2 : 1;
    CGallerySkin::UseLanguage(stage);
    CGallerySkin::Use(stage, CGallerySkin::kSkins[style - 1]);
    CTessela::SetLanguageFile(stage + "/Language/en.ini");
    StoreTestTree files;
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->CurrentUser = QStringLiteral("admin");
    context->ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    const int hall = AddOrg("Main building", 0);
    const int yard = AddOrg("Parking", hall);
    const int nvr = AddDevice("Lobby recorder", "127.0.0.21", hall, 4, 0, 3, true);
    AddDevice("Gate camera", "127.0.0.22", yard, 1, 2, 0, true);
    AddDevice("", "127.0.0.23", yard, 8, 0, 0, false);
    LIVE_STREAM_ENTRY shown;
    shown.OpenFlag = 1;
    store->SetStreamEntry(QStringLiteral("%1:1").arg(nvr).toStdString(), shown);

    if (args.value(3) == QLatin1String("page")) {
        // A whole page with the PTZ section open and the given number of windows.
        auto* page = new CLiveViewWidget(0);
        page->resize(1280, 760);
        page->move(0, 0);
        page->setPageNum(args.value(4).toInt());
        page->findChild<QPushButton*>(QStringLiteral("btnPTZ"))->click();
        for (int wnd = 0; wnd < args.value(4).toInt(); ++wnd)
            page->Grid()->SetTitle(wnd, QStringLiteral("Lobby recorder - Channel%1").arg(wnd + 1));
        page->show();
        return app.exec();
    }
    COrganizationswnd tree(0);
    tree.setWindowTitle(QStringLiteral("Organisation tree"));
    tree.resize(210, 520);
    tree.move(10, 10);
    tree.show();
    QTreeWidgetItem* recorder = tree.Tree()->findItems(QStringLiteral("Lobby recorder"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    tree.Tree()->setCurrentItem(recorder);

    CImageAdjustDialog image(0);
    image.move(260, 10);
    image.Hue()->setValue(90);
    image.show();

    context->ActiveLiveWnd[0] = 0;
    CPlayWndInfo* live = context->GetWndInfo(0, 0);
    live->state = 1;
    live->devId = uint32_t(nvr);
    live->channel = 1;
    CPTZwnd ptz(0);
    ptz.move(10, 560);
    ptz.UpdateWndState(0);
    ptz.show();
    CPTZwnd ptzMore(0);
    ptzMore.move(240, 560);
    ptzMore.UpdateWndState(0);
    ptzMore.resize(212, 360);
    ptzMore.Button("btnicon")->click();
    ptzMore.FunctionList()->setCurrentIndex(3);
    ptzMore.show();
    CPTZwnd ptzPresets(0);
    ptzPresets.resize(212, 360);
    ptzPresets.move(700, 560);
    ptzPresets.UpdateWndState(0);
    ptzPresets.Button("btnicon")->click();
    ptzPresets.PresetList()->setItemText(0, QStringLiteral("1 Entrance"));
    ptzPresets.show();
    CPTZwnd ptzIdle(1);
    ptzIdle.move(470, 560);
    ptzIdle.UpdateWndState(0);
    ptzIdle.show();

    CVideoGroupAddDialog group;
    group.resize(320, 120);
    group.move(260, 260);
    group.show();

    CVideoGroupAddDialog rename;
    rename.SetRenameMode();
    rename.resize(320, 120);
    rename.move(620, 260);
    rename.show();

    // The menu of the logged-in recorder, as a right click shows it.
    QMenu menu;
    const COrgTreeMenu::Result entries = tree.MenuFor(recorder);
    for (const COrgTreeMenu::Entry& entry : entries.entries)
        menu.addAction(CInitLanguage::GetInstance()->GetString(entry.key));
    QTimer::singleShot(300, [&] { menu.popup(QPoint(620, 10)); });
    return app.exec();
}
