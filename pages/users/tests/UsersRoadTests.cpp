// The whole client with a rurivi-devsim recorder, offscreen: the administrator makes a narrow role
// and a user of it on the users page; that user logs in and the client starts again for it. It may
// open the live view only, sees only the channels its role grants and steers only the camera it
// holds the PTZ right for.
#include <gtest/gtest.h>

#include "UsersPageFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "CLiveViewWidget.h"
#include "CLoginSession.h"
#include "CPTZwnd.h"
#include "CUserDeviceTree.h"
#include "CUsersWidget.h"
#include "CAccountCipher.h"
#include "MenuRights.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/FatherTabWidget.h"
#include "widgets/tab_type.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "COrganizationswnd.h"
#include "pages/liveview/tests/ClientLiveRun.h"
#include "store/COrgDataStore.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/CUsertreewidget.h"

namespace {

CGlobalContext& Program() { return *CGlobalContext::GetInstance(); }

QString Tr(const char* key) { return CInitLanguage::GetInstance()->GetString(key); }

void WriteFirstRunAccounts()
{
    XMLRoleInfo::SetPath(Program().OrgPath + "/roleinfo.xml");
    XMLUserInfo::SetPath(Program().OrgPath + "/userinfo.xml");
    UsersPageFixture::WriteFirstRunAccounts();
}

void Tick(CUserDeviceTree* tree, int devId, int channel)
{
    UsersPageFixture::Click(tree, UsersPageFixture::ChannelItem(tree, devId, channel), true);
}

void SaveWithoutMessage(CUsersWidget& page)
{
    ModalAnswer answer;
    page.save();
    EXPECT_TRUE(answer.texts.isEmpty()) << answer.texts.join(" / ").toStdString();
}

bool OpensTab(FatherTabWidget& window, int kind)
{
    window.SwitchTabFromHost(kind);
    return CPageNames::FindTab(&window, CPageNames::PageName(kind)) >= 0;
}

bool WindowPlays(int window)
{
    CLiveWndGuard guard;
    return Program().GetWndInfo(0, window)->state == 1;
}

}  // namespace

TEST(UsersRoad, AUserOfANarrowRoleGetsOnlyWhatTheRoleGrants)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "160x96", "160x96", 5), &why)) << why;
    WriteFirstRunAccounts();
    const int recorder = run.RecorderId();

    // The administrator: a role that views channels 0 and 1 and steers channel 1, and a user of it.
    ASSERT_TRUE(OpensTab(run.Window(), TAB_USER));
    auto* users = qobject_cast<CUsersWidget*>(CGuiCenter::GetInstance()->GetPage(TAB_USER));
    ASSERT_NE(users, nullptr);
    const CUserClass& form = users->Form();
    users->addRole();
    form.lineName_2->setText("viewer");
    form.checkRightAll_2->setCheckState(Qt::Unchecked);
    for (QCheckBox* box : users->EditRightChecks())
        if (box->text() == Tr("User.Live view"))
            box->setChecked(true);
    // Each right's tree is reached through its button beside Preview and Playback.
    auto choose = [&](QPushButton* button, CUserDeviceTree* tree) {
        EXPECT_FALSE(button->isHidden()) << button->objectName().toStdString();
        button->click();
        EXPECT_EQ(form.stackedChannel_2->currentWidget(), tree) << button->objectName().toStdString();
        return tree;
    };
    Tick(choose(form.btnPreview_2, form.Preview_2), recorder, 0);
    Tick(form.Preview_2, recorder, 1);
    Tick(choose(form.btnPTZ_2, form.PTZ_2), recorder, 1);
    for (QPushButton* button : {form.btnBackup_2, form.btnEfocus_2, form.btnBackup_1, form.btnPTZ_1, form.btnEfocus_1})
        EXPECT_FALSE(button->isHidden()) << button->objectName().toStdString();
    SaveWithoutMessage(*users);
    QMap<QString, QString> stored;
    XMLRoleInfo::GetChannelRights(stored, QStringLiteral("viewer"));
    EXPECT_EQ(stored.value(QStringLiteral("%1:0").arg(recorder)), "1");
    EXPECT_EQ(stored.value(QStringLiteral("%1:1").arg(recorder)), "9") << "preview and PTZ";
    form.userstree->setCurrentItem(form.userstree->findItems("viewer", Qt::MatchExactly).value(0));
    users->addUser();
    form.lineName_2->setText("guest");
    form.linePassword_2->setText("guest123");
    form.lineConfirm_2->setText("guest123");
    Tick(choose(form.btnPreview_2, form.Preview_2), recorder, 0);
    Tick(form.Preview_2, recorder, 1);
    Tick(choose(form.btnPTZ_2, form.PTZ_2), recorder, 1);
    SaveWithoutMessage(*users);
    ASSERT_TRUE(XMLUserInfo::IsUserExist("guest"));

    // The guest logs in; the client starts anew for it, as after Switch User.
    Program().CurrentUser.clear();
    Program().MenuRights = 0;
    Program().ChannelRights.clear();
    Program().DeviceRights.clear();
    CLoginSession login(Program(), *COrgDataStore::GetInstance());
    ASSERT_EQ(login.LogIn({QStringLiteral("guest"), QStringLiteral("guest123")}), CLoginSession::Outcome::Accepted);
    ASSERT_TRUE(run.Restart(&why)) << why;

    // Pages: the live view only.
    FatherTabWidget& window = run.Window();
    for (int refused : {TAB_PLAYBACK, TAB_DEVICECFG, TAB_DEVICES, TAB_USER, TAB_EVENTCFG, TAB_RECORDPLAN, TAB_LOG})
        EXPECT_FALSE(OpensTab(window, refused)) << CPageNames::PageName(refused).toStdString();

    // Channels: the organisation tree lists only the two the role lets it view, once logged in.
    CLiveViewWidget& page = run.Page();
    QTreeWidget* tree = page.OrgTree()->Tree();
    QTreeWidgetItem* item = tree->findItems(ClientLiveRun::kRecorder, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(item, nullptr);
    tree->setCurrentItem(item);
    page.OrgTree()->OnNMDblclkTree1(tree->currentIndex());
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return item->childCount() > 0; }, 20000)) << "the recorder did not log in";
    ASSERT_EQ(item->childCount(), 2);
    EXPECT_EQ(item->child(0)->text(0), ClientLiveRun::ChannelName(0));
    EXPECT_EQ(item->child(1)->text(0), ClientLiveRun::ChannelName(1));

    // PTZ: refused on channel 0, carried out on channel 1. The requests go out in this order, so
    // once channel 1 has moved, channel 0 has had its chance.
    page.setPageNum(4);
    page.OrgTree()->slot_DragEvent(item->child(0), 0);
    page.OrgTree()->slot_DragEvent(item->child(1), 1);
    ASSERT_TRUE(ClientLiveRun::WaitFor([&] { return WindowPlays(0) && WindowPlays(1); }, 20000));
    auto ptz = [&](int channel) { return run.Devsim().Control("ptz " + std::string(ClientLiveRun::kRecorder) + " " + std::to_string(channel)).back(); };
    const std::string still = ptz(0), before = ptz(1);
    for (int w : {0, 1}) {
        Program().ActiveLiveWnd[0] = w;
        page.PtzPanel()->slot_btnClicked(3, 0);
        page.PtzPanel()->slot_btnClicked(3, 1);
    }
    EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return ptz(1) != before; }, 10000)) << before;
    EXPECT_EQ(ptz(0), still);
}
