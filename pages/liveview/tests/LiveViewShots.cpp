// Shows the live view's tree and dialogs in one skin, filled from a throw-away store, for screenshots.
//   liveview_shots STAGE SKIN(1|2) [page WINDOWS [views] | views]
#include <QApplication>
#include <QMenu>
#include <QSlider>
#include <QTimer>

#include <cstring>
#include <tuple>

#include "CGallerySkin.h"
#include "CImageAdjustDialog.h"
#include "CPTZwnd.h"
#include "CLiveViewWidget.h"
#include "Tessela.h"
#include "app/CPlayWndInfo.h"
#include <QComboBox>
#include <QPushButton>
#include "COrganizationswnd.h"
#include "CSaveViewDialog.h"
#include "CToollistdialog.h"
#include "CVideoGroupAddDialog.h"
#include "CViewTreeWidget.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/XMLDeviceInfo.h"
#include "store/XMLViewInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CDeviceTreeWidget.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// OrgID carries the parent's id on the way in; callers pass 0 for the top level. The returned id
// serves as the parent of further organisations or as the place of a device.
int AddOrg(const char* name, int parent)
{
    ORG_INFO org;
    org.OrgID = parent;
    std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
    return COrgDataStore::GetInstance()->AddOrg(org);
}

// Fills the store directly and connects to nothing. A non-zero login handle together with login
// state 2 makes a device count as logged in; the state is set afterwards because it needs the id
// that AddDevice returns. Type 0 also gets one extra channel.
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

// Window 0 of page 0, the active one, plays channel 1 of the recorder.
void ShowLive(int nvr)
{
    // Writes the window's state straight into the global context without opening a stream. Panels
    // that look at the active window have to be updated after this call to find a playing camera.
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->ActiveLiveWnd[0] = 0;
    CPlayWndInfo* live = context->GetWndInfo(0, 0);
    live->state = 1;
    live->devId = uint32_t(nvr);
    live->channel = 1;
}

// The views name their group by id, and ids follow the order of adding in a file without groups:
// Entrances is 0 and gets two views, Night shift is 1 and gets one. Adding the groups in another
// order would move the views.
void AddSampleViews()
{
    XMLViewInfo::AddGroup(QStringLiteral("Entrances"));
    XMLViewInfo::AddGroup(QStringLiteral("Night shift"));
    for (const char* name : {"Lobby and gate", "All doors"}) {
        SAVED_VIEW view;
        view.Groudid = QStringLiteral("0");
        view.ScreenNumber = QStringLiteral("4");
        view.Name = QString::fromLatin1(name);
        XMLViewInfo::AddView(view);
    }
    SAVED_VIEW night;
    night.Groudid = QStringLiteral("1");
    night.ScreenNumber = QStringLiteral("16");
    night.Name = QStringLiteral("Car park");
    XMLViewInfo::AddView(night);
}

// The saved-view tree, both name dialogs and the tour editor, each as the user meets it.
int ShowViews(QApplication& app, int nvr)
{
    AddSampleViews();
    CViewTreeWidget tree(0);
    tree.resize(210, 400);
    tree.move(10, 10);
    tree.show();
    tree.Tree()->setCurrentItem(tree.Tree()->topLevelItem(0)->child(1));

    CSaveViewDialog save;
    save.move(260, 10);
    // AddSampleViews has stored a view of this name already, so pressing OK brings up the hint.
    save.NameEdit()->setText(QStringLiteral("Lobby and gate"));
    save.btnOk_click();   // the hint of a name in use
    save.show();

    // A name dialog of a kind at a place, with a name typed.
    auto nameDialog = [](CVideoGroupAddDialog& dialog, int kind, int x, const char* name) {
        dialog.SetGroupKind(kind);
        dialog.resize(320, 120);
        dialog.move(x, 10);
        dialog.NameEdit()->setText(QString::fromUtf8(name));
        dialog.show();
    };
    CVideoGroupAddDialog addGroup;
    nameDialog(addGroup, CVideoGroupAddDialog::kViewGroup, 590, "Entrances");
    // Entrances is one of the sample groups, so adding it again is refused with the hint.
    addGroup.slot_btnAdd();   // the hint of a group in use
    CVideoGroupAddDialog renameView;
    renameView.SetRenameMode();
    nameDialog(renameView, CVideoGroupAddDialog::kView, 950, "All doors, ground floor");

    // Starts the view file anew, without groups. This has to come after the tree and the dialogs
    // above were filled from the sample views, and before the dialog that is to find none.
    XMLViewInfo::CreateFile();
    CSaveViewDialog noGroup;   // with no group yet
    noGroup.move(1310, 10);
    noGroup.show();

    // The tour editor is for the active window's camera, so that window is set to the recorder's
    // channel 1 first; the answers made up below carry the same device and channel.
    ShowLive(nvr);
    CToollistdialog editor(0);
    editor.resize(468, 387);
    editor.move(260, 220);
    // Index 1 here, table 2 below and the 2 in param2 of the answers mean the same tour; change
    // them together.
    editor.SetTourIndex(1);
    editor.SetTourName(QStringLiteral("Night round"));
    QTableWidget* table = editor.GetTourTable(2);
    for (int row = 0; row < 3; ++row)
        editor.btnAdd_click();
    // Goes by the table's own row count, so rows it held before the three clicks are filled as
    // well. Column 0 gets 2, 5, 8 and so on, column 1 gets 10, 15, 20.
    for (int row = 0; row < table->rowCount(); ++row) {
        table->item(row, 0)->setText(QString::number(row * 3 + 2));
        table->item(row, 1)->setText(QString::number(10 + row * 5));
    }
    // A write whose points 2 and 4 the device refused, as its answers report it.
    editor.btnOk_click();
    // No device is there to answer, so the answers are made by hand. Each repeats its request and
    // differs in the result: row 0 is point 1 with param3 2 and result 0, row 1 is point 2 with
    // param3 5 and result -1. The param3 formula must match the one that filled column 0.
    for (int row = 0; row < table->rowCount(); ++row) {
        Inner_Msg_t point{};
        point.msgId = 256;
        point.devId = uint32_t(nvr);
        point.param1 = 1;
        point.param2 = 2;
        point.param3 = row * 3 + 2;
        point.value3 = row + 1;
        Inner_Msg_t answer = point;
        answer.result = row % 2 == 1 ? -1 : 0;
        editor.OnLogicMsgAck(point, answer);
    }
    editor.show();
    // The message box is opened by the program's own code, so it is found among the top-level
    // windows by its class name and moved to a fixed place in the picture.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("CInformation") && widget->isVisible())
            widget->move(760, 440);

    // A view of a device that was deleted and of a channel the recorder no longer has.
    XMLViewInfo::AddGroup(QStringLiteral("Yard"));   // id 0 of the file made anew above
    SAVED_VIEW old;
    old.Groudid = QStringLiteral("0");
    old.ScreenNumber = QStringLiteral("4");
    old.Name = QStringLiteral("Old yard");
    // Window 0 has a channel that exists, window 1 names device 999, which the store does not
    // hold, and window 2 asks for channel 40 of a recorder added with 4 channels.
    for (const auto& [wnd, dev, channel] : {std::make_tuple(0, nvr, 0), std::make_tuple(1, 999, 0),
                                            std::make_tuple(2, nvr, 40)}) {
        SAVED_VIEW_WND w;
        w.WndNo = QString::number(wnd), w.RealPlayType = QStringLiteral("2"), w.DevID = QString::number(dev);
        w.ChannelNo = QString::number(channel), w.PlayStatus = QStringLiteral("1");
        old.WndList << w;
    }
    XMLViewInfo::AddView(old);
    CViewTreeWidget oldTree(1);
    // The view is made the current item first, because the double click below is passed an empty
    // index. This tree itself is not shown; it serves to open the view.
    oldTree.Tree()->setCurrentItem(oldTree.Tree()->findItems(old.Name, Qt::MatchExactly | Qt::MatchRecursive).value(0));
    oldTree.OnNMDblclkTree(QModelIndex());
    // The first message box already stands at (760,440), and its position is what tells it from
    // the new one. This point must stay the same as in the first loop.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("CInformation") && widget->isVisible() && widget->pos() != QPoint(760, 440))
            widget->move(760, 240);
    // The windows are locals of this function and stay up for as long as the event loop runs here.
    return app.exec();
}

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString stage = CGallerySkin::UseArguments(args);
    CTessela::SetLanguageFile(stage + "/Language/en.ini");
    // Declared before the store is loaded and kept to the end of main, so the throw-away files
    // exist while the windows use them.
    StoreTestTree files;
    COrgDataStore* store = files.LoadDefaultStore();
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->CurrentUser = QStringLiteral("admin");
    context->ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    const int hall = AddOrg("Main building", 0);
    const int yard = AddOrg("Parking", hall);
    const int nvr = AddDevice("Lobby recorder", "127.0.0.21", hall, 4, 0, 3, true);
    AddDevice("Gate camera", "127.0.0.22", yard, 1, 2, 0, true);
    // A device with an empty name that is also logged out, to show how the tree presents both.
    AddDevice("", "127.0.0.23", yard, 8, 0, 0, false);
    // Entries are keyed by device id and channel: for a recorder with id 3 the key is "3:1". This
    // one marks channel 1 as open.
    LIVE_STREAM_ENTRY shown;
    shown.OpenFlag = 1;
    store->SetStreamEntry(QStringLiteral("%1:1").arg(nvr).toStdString(), shown);

    // value() gives an empty string for an argument that is absent, so with just a stage and a
    // skin neither mode matches and the tree and dialogs below are shown.
    if (args.value(3) == QLatin1String("views"))
        return ShowViews(app, nvr);
    if (args.value(3) == QLatin1String("page")) {
        // A whole page with the PTZ section open and the given number of windows.
        auto* page = new CLiveViewWidget(0);
        page->resize(1280, 760);
        page->move(0, 0);
        // The same number sets how many titles are written below. Text that is not a number
        // becomes 0, and then no title is set.
        page->setPageNum(args.value(4).toInt());
        page->findChild<QPushButton*>(QStringLiteral("btnPTZ"))->click();
        if (args.value(5) == QLatin1String("views")) {
            AddSampleViews();
            // The page was built before the sample views existed, so its tree has to read them
            // again.
            page->ViewTree()->slot_updatetree();
            page->findChild<QPushButton*>(QStringLiteral("btnOrganizations"))->click();
        }
        // Nothing plays in these windows, so the titles are set by hand; window 0 gets Channel1.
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

    // Comes before the PTZ panels, whose UpdateWndState(0) looks at this window.
    ShowLive(nvr);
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
    // Changes the text in this panel's list directly; no camera is asked for its presets.
    ptzPresets.PresetList()->setItemText(0, QStringLiteral("1 Entrance"));
    ptzPresets.show();
    // A preset being named: the empty name shows its placeholder.
    CPTZwnd ptzNaming(0);
    ptzNaming.resize(212, 360);
    ptzNaming.move(930, 560);
    ptzNaming.UpdateWndState(0);
    ptzNaming.Button("btnicon")->click();
    ptzNaming.findChild<QPushButton*>(QStringLiteral("btnPrewsetSet"))->click();
    ptzNaming.show();
    // Page 1 was given no playing window, so this panel shows the state without a camera, beside
    // the page 0 panels.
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
    // The entries come from the tree's own rules for this recorder and are translated by key, but
    // the actions are connected to nothing, so choosing one has no effect.
    const COrgTreeMenu::Result entries = tree.MenuFor(recorder);
    for (const COrgTreeMenu::Entry& entry : entries.entries)
        menu.addAction(CInitLanguage::GetInstance()->GetString(entry.key));
    // Fires once the event loop below is running, 300 ms on, when the other windows have had time
    // to appear. popup() returns at once, and the menu captured by reference lives until exec()
    // has returned.
    QTimer::singleShot(300, [&] { menu.popup(QPoint(620, 10)); });
    return app.exec();
}
