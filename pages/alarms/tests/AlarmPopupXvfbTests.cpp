// A motion alarm raised on a device in rurivi-devsim opens the linked channel's live video in the
// alarm video pop-up of the real main window, under Xvfb, in both skins; pictures are kept to look at.
#include "AlarmDevsimDevice.h"
#include "testsupport/ScreenPicture.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "CAlarmVideoDlg.h"
#include "CDefTimeSet.h"
#include "CDefenceTimeWidget.h"
#include <QPushButton>

#include "CEventCfg.h"
#include "CEventWidget.h"
#include "CLinkPolicyTable.h"

#include <QTabWidget>
#include <QTreeWidgetItem>
#include "CTimeWidget.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include "mainwindow/CConfigureHandle.h"
#include <QListWidget>
#include "app/CCipherKey.h"
#include "login/CFirstRunSetup.h"
#include "widgets/CSkinStyleSheet.h"

#include <QTest>
#include <QVBoxLayout>
#include "Tessela.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowAlarmLink.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "widgets/CPortTable.h"

namespace {

class AlarmPopup : public MainWindowTree, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        MainWindowTree::SetUp();
        UseSkin(GetParam());
        OpenAsAdmin();
        Program().PopDialog = true;
        Program().EventTotal = Program().EventHandled = Program().EventUnhandled = 0;
    }
    void TearDown() override
    {
        window.reset();
        Program().PopDialog = false;
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    // The simulator's red-and-blue recorder, logged in as "Gate" in a new main window, shown or still
    // hidden; the device's id, or 0 when the simulator or the login failed.
    int OpenWindowWithGate(CDevSimProcess& devsim, bool shown)
    {
        std::string why;
        if (!devsim.Start(kRedBlueDvr, &why)) {
            ADD_FAILURE() << why;
            return 0;
        }
        window = std::make_unique<FatherTabWidget>();
        window->resize(1200, 800);
        if (shown)
            window->show();
        QCoreApplication::processEvents();
        return AddLoggedInGate(*window, devsim.Find("dvr"));
    }
    // Motion on the device's channel 2 opens its channel 1 (red) in pop-up window 1 for a minute.
    void LinkMotionToRed(int devId)
    {
        AlarmLinkConfig* motion = OpenAlarmLink(uint32_t(devId), 1, 0, 1);
        motion->WndCount = 4;
        motion->AddPolicy(PopUpPolicy(uint32_t(devId)));
    }
    bool ShowsRedInItsFirstCell(CAlarmVideoDlg* dlg)
    {
        auto* cell = static_cast<QWidget*>(dlg->Grid()->GetHWND(0));
        return cell && WaitFor([&] {
            const QImage shot = Shot(cell);
            return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
        }, 15000);
    }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_P(AlarmPopup, AMotionAlarmShowsTheLinkedChannelsVideo)
{
    CDevSimProcess devsim;
    const int devId = OpenWindowWithGate(devsim, true);
    CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg();
    ASSERT_NE(dlg, nullptr) << "the main window keeps a pop-up";
    ASSERT_GT(devId, 0) << "the device is added and logged in";
    LinkMotionToRed(devId);

    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 1 4 0").at(0) == "OK 1"; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return dlg->isVisible(); }, 10000)) << "the pop-up shows";
    EXPECT_TRUE(ShowsRedInItsFirstCell(dlg)) << "the linked channel's red picture shows in window 1";
    EXPECT_EQ(dlg->AlarmText()->text(), "Gate/2");
    Shot(dlg).save(QStringLiteral(RURIVI_ALARMS_SHOTS "/alarms_popup_%1.png").arg(GetParam()));

    auto* events = qobject_cast<CEventWidget*>(CGuiCenter::GetInstance()->GetEventWidget());
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(WaitFor([&] { return events->Table()->rowCount() > 0; }, 5000)) << "the alarm is listed";
    dlg->hide();
    window->slot_TabOpen(TAB_EVENT, 1);
    ASSERT_TRUE(WaitFor([&] { return events->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    Shot(window.get()).save(QStringLiteral(RURIVI_ALARMS_SHOTS "/alarms_events_%1.png").arg(GetParam()));
}

// The pop-up is built once the main window is on screen, not before: its video cells would hold up
// the window's first appearance. An alarm that comes first builds it and shows its video all the same.
TEST_P(AlarmPopup, AnAlarmBeforeTheWindowShowsBuildsThePopUpAndShowsItsVideo)
{
    CDevSimProcess devsim;
    const int devId = OpenWindowWithGate(devsim, false);
    EXPECT_EQ(window->findChild<CAlarmVideoDlg*>(), nullptr) << "nothing built while the window is hidden";
    ASSERT_GT(devId, 0) << "the device is added and logged in";
    LinkMotionToRed(devId);
    ASSERT_EQ(window->findChild<CAlarmVideoDlg*>(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 1 4 0").at(0) == "OK 1"; }, 10000));
    ASSERT_TRUE(WaitFor([&] {
        auto* dlg = window->findChild<CAlarmVideoDlg*>();
        return dlg && dlg->isVisible();
    }, 10000)) << "the alarm builds the pop-up and shows it";
    CAlarmVideoDlg* dlg = window->findChild<CAlarmVideoDlg*>();
    EXPECT_EQ(dlg, CMainWindowAlarmLink::VideoDlg()) << "one pop-up";
    EXPECT_TRUE(ShowsRedInItsFirstCell(dlg)) << "the linked channel's red picture shows in window 1";
    EXPECT_EQ(dlg->AlarmText()->text(), "Gate/2");
}

TEST_P(AlarmPopup, ThePopUpIsBuiltOnceTheWindowIsOnScreen)
{
    window = std::make_unique<FatherTabWidget>();
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->findChild<CAlarmVideoDlg*>(), nullptr) << "nothing built while the window is hidden";
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->findChild<CAlarmVideoDlg*>() != nullptr; }, 10000))
        << "built after the window shows, unasked";
    CAlarmVideoDlg* dlg = window->findChild<CAlarmVideoDlg*>();
    EXPECT_FALSE(dlg->isVisible()) << "built, not shown";
    EXPECT_EQ(dlg, CMainWindowAlarmLink::VideoDlg()) << "one pop-up";
    window->EmitShowAlarmVideoDlg();
    EXPECT_TRUE(WaitFor([&] { return dlg->isVisible(); }, 5000)) << "the window's request shows it";
}

// A fresh installation: the first run writes its settings (no pop-up switch among them) and the
// operator links channel 2's motion to channel 1's video on the linkage page; the device's motion
// alarm then brings the pop-up up with the linked video.
class FreshAlarmPopup : public MainWindowTree {
protected:
    void TearDown() override
    {
        window.reset();
        Program().PopDialog = false;
        CPageHandlers::Get() = CPageHandlers();
        MainWindowTree::TearDown();
    }
    std::unique_ptr<FatherTabWidget> window;
};

TEST_F(FreshAlarmPopup, AMotionLinkMadeOnThePagePopsItsVideoUp)
{
    CCipherKey::Instance().SetKeyFile(tree.Path("Organization/Cipher.ini").toStdString());
    Program().PopDialog = false;
    FirstRunChoices choices;
    choices.password = QStringLiteral("abcd1234");
    for (int i = 0; i < CSecurityAnswers::kCount; ++i)
        choices.answers[i] = QStringLiteral("answer %1").arg(i);
    choices.autoLogin = true;
    CFirstRunSetup firstRun(Program(), *COrgDataStore::GetInstance());
    ASSERT_TRUE(firstRun.Run(choices)) << firstRun.Problem().toStdString();
    ASSERT_TRUE(QFile::exists(tree.Path("Organization/Config.ini")));
    COrgDataStore::GetInstance()->LoadAll();
    Program().ChannelRights.insert(QStringLiteral("admin"), QStringLiteral("admin"));
    CTessela::SetLanguageFile(Stage() + "/Language/en.ini");

    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kRedBlueDvr, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    window->resize(1200, 800);
    window->show();
    CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg();
    ASSERT_NE(dlg, nullptr);
    const int devId = AddLoggedInGate(*window, devsim.Find("dvr"));
    ASSERT_GT(devId, 0) << "the device is added and logged in";

    window->slot_TabOpen(TAB_EVENTCFG, 1);
    auto* page = qobject_cast<CEventCfg*>(CGuiCenter::GetInstance()->GetEventCfg());
    ASSERT_NE(page, nullptr);
    page->slot_currentCHNNL(devId, 1, 0);
    ASSERT_EQ(page->EventList()->item(0)->text(), "Motion");
    page->EventList()->setCurrentRow(0);
    page->OpenButton()->click();
    QTreeWidgetItem channel;
    channel.setData(0, Qt::UserRole + 1, 0);
    channel.setData(0, Qt::UserRole + 2, devId);
    channel.setData(0, Qt::UserRole + 3, 2);
    page->Policies()->slot_DragEvent(&channel, 0);
    page->slot_btnSaveclick();

    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm dvr 1 4 0").at(0) == "OK 1"; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return dlg->isVisible(); }, 10000)) << "the pop-up shows";
    auto* cell = static_cast<QWidget*>(dlg->Grid()->GetHWND(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = Shot(cell);
        return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
    }, 15000)) << "the linked channel's red picture shows in window 1";
}

// A simulator device in the store and the main window under its own name; logged in when asked.
int AddNamedDevice(FatherTabWidget& window, const CDevSimProcess::Device& sim, const char* name, bool login)
{
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, name);
    store::CopyTextField(device.Adress, sim.address);
    store::CopyTextField(device.UserName, "admin");
    store::CopyTextField(device.PassWord, "pw");
    device.Port = sim.port;
    if (window.AddDevice(&device) != 0)
        return 0;
    COrgDataStore* store = COrgDataStore::GetInstance();
    const int devId = store->GetDevIdByAddress(sim.address.c_str());
    if (devId <= 0 || !login)
        return devId;
    CLiveViewHost::Get()->LoginDevice(devId);
    return WaitWithEvents([&] { return store->GetDevLoginState(devId) == 2; }, 15000) ? devId : 0;
}

// A door camera whose motion alarms, a recorder of red and blue channels and a decoder of the wall.
const char* const kDoorDvrAndDecoder =
    "<DevSim>\n"
    "  <Device name=\"door\" address=\"127.0.0.1\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"1\" main=\"160x96\" sub=\"160x96\" fps=\"5\"/>\n"
    "  <Device name=\"dvr\" address=\"127.0.0.2\" user=\"admin\" password=\"pw\" type=\"0\""
    " analog=\"2\" main=\"320x180\" sub=\"160x96\" fps=\"10\">\n"
    "    <Channel index=\"0\" colour=\"#E01010\"/>\n"
    "    <Channel index=\"1\" colour=\"#1010E0\"/>\n"
    "  </Device>\n"
    "  <Device name=\"wall\" address=\"127.0.0.3\" user=\"admin\" password=\"pw\" type=\"1\""
    " analog=\"1\" digital=\"2\" main=\"160x96\" sub=\"160x96\" fps=\"5\"/>\n"
    "</DevSim>\n";

using AlarmLinks = FreshAlarmPopup;

// The door's motion is linked to the recorder's red channel, whose recorder is not logged in, and to
// the video wall's decoder: the recorder is logged in for it and the red picture opens in window 1;
// the wall is asked once and its answer is told.
TEST_F(AlarmLinks, AChannelOfADeviceLoggedOutOpensAfterItsLoginAndTheWallIsLinkedOnce)
{
    OpenAsAdmin();
    Program().PopDialog = true;
    CDevSimProcess devsim;
    std::string why;
    ASSERT_TRUE(devsim.Start(kDoorDvrAndDecoder, &why)) << why;
    window = std::make_unique<FatherTabWidget>();
    window->resize(1200, 800);
    window->show();
    CAlarmVideoDlg* dlg = CMainWindowAlarmLink::VideoDlg();
    ASSERT_NE(dlg, nullptr);
    const int door = AddNamedDevice(*window, devsim.Find("door"), "Door", true);
    const int wall = AddNamedDevice(*window, devsim.Find("wall"), "Wall", true);
    const int dvr = AddNamedDevice(*window, devsim.Find("dvr"), "Yard", false);
    ASSERT_GT(door, 0);
    ASSERT_GT(wall, 0);
    ASSERT_GT(dvr, 0);
    ASSERT_EQ(COrgDataStore::GetInstance()->GetDevLoginState(dvr), 0) << "the recorder is not logged in";

    AlarmLinkConfig* motion = OpenAlarmLink(uint32_t(door), 0, 0, 1);
    motion->WndCount = 4;
    AlarmLinkPolicy policy = PopUpPolicy(uint32_t(dvr));
    policy.Decoder = uint32_t(wall);
    policy.DecoderChannel = 1;
    motion->AddPolicy(policy);
    // Counted on this thread: the answer is emitted on the message pump's.
    int answers = 0;
    bool took = false;
    QObject counter;
    QObject::connect(CConfigureHandle::GetInstance(), &CConfigureHandle::linkWallResponse, &counter,
                     [&](bool ok) { ++answers, took = ok; }, Qt::QueuedConnection);

    ASSERT_TRUE(WaitFor([&] { return devsim.Control("alarm door 0 4 0").at(0) == "OK 1"; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return dlg->isVisible(); }, 10000)) << "the pop-up shows";
    ASSERT_TRUE(WaitFor([&] { return answers > 0; }, 10000)) << "the wall was never asked";
    EXPECT_TRUE(took) << "the wall took the link";
    const QString told = QStringLiteral("The alarm video is shown on the video wall.");
    EXPECT_TRUE(WaitFor([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("CHintDialog") && top->isVisible())
                for (QPushButton* line : top->findChildren<QPushButton*>())
                    if (line->text() == told)
                        return true;
        return false;
    }, 5000)) << "the answer is not told";   // told at once, for a few seconds
    auto* cell = static_cast<QWidget*>(dlg->Grid()->GetHWND(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const QImage shot = Shot(cell);
        return !shot.isNull() && IsRed(shot.pixelColor(shot.width() / 2, shot.height() / 2));
    }, 20000)) << "the red channel opens once its recorder is logged in";
    EXPECT_EQ(COrgDataStore::GetInstance()->GetDevLoginState(dvr), 2);

    EXPECT_EQ(answers, 1) << "one link for one alarm";
}

// The week plan and the time-section dialog, drawn in the skin, kept to look at.
TEST_P(AlarmPopup, TheWeekPlanDrawsItsBarsAndScale)
{
    AlarmLinkConfig config(1);
    config.ResetSchedule();
    config.Schedule[1][0] = {8, 0, 0, 12, 0, 0};
    config.Schedule[1][1] = {13, 30, 0, 18, 0, 0};
    config.Schedule[3][0] = {0, 0, 0, 0, 0, 0};
    QWidget frame;
    frame.setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/mystylesheet.qss")));
    frame.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&frame);
    auto* plan = new CDefenceTimeWidget(&frame);
    layout->addWidget(plan);
    plan->SetWeekPlan(&config.Schedule[0][0]);
    frame.resize(600, 420);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QCoreApplication::processEvents();
    const QImage shot = Shot(&frame);
    shot.save(QStringLiteral(RURIVI_ALARMS_SHOTS "/alarms_weekplan_%1.png").arg(GetParam()));
    // Monday's bar holds two sections: its middle at 10:00 is drawn, 12:45 is not.
    CTimeWidget* monday = plan->Bar(1);
    const QPoint origin = monday->mapTo(&frame, QPoint(0, 0));
    const double hour = (monday->width() - 10) / 48 / 2 * 2 * 2;
    const QColor drawn = shot.pixelColor(origin + QPoint(int(10 + 10 * hour), monday->height() / 2));
    const QColor gap = shot.pixelColor(origin + QPoint(int(10 + 12.75 * hour), monday->height() / 2));
    EXPECT_NE(drawn, gap);

    CDefTimeSet dialog;
    dialog.SetSections(config.Schedule[1]);
    dialog.SetCurrentDay(1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    Shot(&dialog).save(QStringLiteral(RURIVI_ALARMS_SHOTS "/alarms_timeset_%1.png").arg(GetParam()));
}

// The linkage page as a tab of the main window, with one linked channel, kept to look at.
TEST_P(AlarmPopup, TheLinkagePageOpensAsItsTab)
{
    DEVICE_INFO device;
    store::CopyTextField(device.DevName, "Gate");
    store::CopyTextField(device.Adress, "127.0.0.5");
    device.TotalChannel = 2;
    const int devId = COrgDataStore::GetInstance()->AddDevice(&device);
    ASSERT_GT(devId, 0);
    window = std::make_unique<FatherTabWidget>();
    window->resize(1200, 800);
    window->show();
    window->slot_TabOpen(TAB_EVENTCFG, 1);
    auto* page = qobject_cast<CEventCfg*>(CGuiCenter::GetInstance()->GetEventCfg());
    ASSERT_NE(page, nullptr) << "the factory builds the linkage page";
    ASSERT_TRUE(WaitFor([&] { return page->isVisible(); }, 5000));
    page->slot_currentCHNNL(devId, 0, 0);
    QTreeWidgetItem item;
    item.setData(0, Qt::UserRole + 1, 1);
    item.setData(0, Qt::UserRole + 2, devId);
    item.setData(0, Qt::UserRole + 3, 2);
    page->Policies()->slot_DragEvent(&item, 0);
    // Switches of both states in the pictures: open video and the e-map on, the others off.
    page->findChild<QPushButton*>("btnOpen")->click();
    page->findChild<QPushButton*>("btnEmap")->click();
    for (int tab = 0; tab < 3; ++tab) {
        page->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        Shot(window.get()).save(QStringLiteral(RURIVI_ALARMS_SHOTS "/alarms_linkage_%1_tab%2.png").arg(GetParam()).arg(tab));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, AlarmPopup, ::testing::Values(1, 2));

}  // namespace
