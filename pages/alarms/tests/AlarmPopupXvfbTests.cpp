// A motion alarm raised on a device in rurivi-devsim opens the linked channel's live video in the
// alarm video pop-up of the real main window, under Xvfb, in both skins; pictures are kept to look at.
#include "AlarmDevsimDevice.h"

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
#include "widgets/CSkinStyleSheet.h"

#include <QTest>
#include <QVBoxLayout>
#include "Tessela.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CMainWindowAlarmLink.h"
#include "mainwindow/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/liveview/CLiveViewHost.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "support/CDevSimProcess.h"
#include "widgets/CPortTable.h"

namespace {

bool IsRed(const QColor& c)
{
    return c.red() > 170 && c.green() < 80 && c.blue() < 80;
}

QImage Shot(QWidget* widget)
{
    return QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
}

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
        XMLAlarmLink* links = COrgDataStore::GetInstance()->GetAlarmLinkStore();
        AlarmLinkConfig* motion = links->AddDevice(uint32_t(devId), 1, 0)->AddConfig(1);
        motion->ResetSchedule();
        motion->Open = 1;
        motion->WndCount = 4;
        AlarmLinkPolicy policy;
        policy.DevID = uint32_t(devId);
        policy.Channel = 0;
        policy.window = 0;
        policy.stayTime = 60;
        motion->AddPolicy(policy);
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
