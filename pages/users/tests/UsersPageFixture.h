/*
 * Builds the state that the users page tests start from and gives them helpers to drive the page
 * and read the results. SetUp lays down the file paths, the store content, the accounts and the
 * login, and OpenPage creates the page later, so a test can add roles and users first. The store
 * and the program context are singletons that outlive a test, which is why TearDown destroys the
 * page and then resets them. Input goes through the page's own widgets and slots, while saved
 * results are read from the files.
 */
#pragma once
// The users page on a real organisation store: a group "Hall" with a recorder "Gate" of four
// channels and a camera "Yard" of two, the role and user files as the first run leaves them (the
// role and user "admin"), the skin of a style and the administrator logged in.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QTreeWidget>

#include <memory>

#include "CAccountCipher.h"
#include "CUserDeviceTree.h"
#include "CUsersWidget.h"
#include "MenuRights.h"
#include "XMLRoleInfo.h"
#include "XMLUserInfo.h"
#include "app/CGlobalContext.h"
#include "mainwindow/tests/MainWindowRuntime.h"
#include "pages/devices/tests/ModalAnswer.h"
#include "store/COrgDataStore.h"
#include "store/TextField.h"
#include "store/XMLDeviceInfo.h"
#include "store/tests/StoreTestTree.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/CSearchEdit.h"
#include "widgets/CUsertreewidget.h"
#include "testsupport/SourceFile.h"

class UsersPageFixture : public ::testing::Test {
public:
    static QByteArray Read(const QString& path)
    {
        // A file that cannot be opened reads as an empty array, so a missing file shows up as a
        // mismatch in the comparison and not as an error here.
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The role "admin" (id 1) and the user "admin" (id 1) with the password "secret12".
    static void WriteFirstRunAccounts()
    {
        XMLRoleInfo::CreateXmlFile();
        XMLUserInfo::CreateXmlFile();
        ROLE_INFO role;
        role.name = QStringLiteral("admin");
        role.desc = QStringLiteral("admin role");
        // The mask is enciphered under the role's name, so the name has to be set first.
        ASSERT_TRUE(CAccountCipher::WriteMask(role.name, int32_t(MenuRights::kAll), role.right));
        XMLRoleInfo::AddRole(role);
        USER_INFO user;
        user.name = QStringLiteral("admin");
        user.desc = QStringLiteral("admin user");
        // The role written above is the first in a new file and so has id 1; this number is the
        // user's only link to it.
        user.roleID = 1;
        ASSERT_TRUE(CAccountCipher::Encipher(user.name, QStringLiteral("secret12"), user.pwd));
        // The role's text can be reused because both are named admin. A user with another name
        // needs its own WriteMask, as the text is bound to the name it was enciphered under.
        user.right = role.right;
        XMLUserInfo::AddUser(user);
    }

    static QTreeWidgetItem* ChannelItem(const CUserDeviceTree* tree, int devId, int channel)
    {
        // Channel numbers repeat from device to device, so the device id is matched as well. The
        // result is null when the channel is not listed.
        QTreeWidgetItemIterator it(tree->Tree());
        for (; *it; ++it)
            if ((*it)->data(0, CUserDeviceTree::kKindRole).toInt() == CUserDeviceTree::kChannel &&
                (*it)->data(0, CUserDeviceTree::kDeviceRole).toInt() == devId &&
                (*it)->data(0, CUserDeviceTree::kIdRole).toInt() == channel)
                return *it;
        return nullptr;
    }
    // Ticks or unticks an item as a click on its box does.
    static void Click(CUserDeviceTree* tree, QTreeWidgetItem* item, bool ticked)
    {
        ASSERT_NE(item, nullptr);
        // Setting the state in code does not emit itemClicked, so the signal is sent by hand after
        // the new state is in place, in the order a real click has.
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        emit tree->Tree()->itemClicked(item, 0);
    }
protected:
    void SetUp() override
    {
        UseSkin(1);
        // Both paths point into this test's own folder before the accounts are written further
        // down.
        XMLUserInfo::SetPath(files.Org() + "/userinfo.xml");
        XMLRoleInfo::SetPath(files.Org() + "/roleinfo.xml");
        XMLDeviceInfo::CreateDefaultFile();
        store = COrgDataStore::GetInstance();
        store->LoadAll();
        ORG_INFO org;
        org.OrgID = 0;
        store::CopyTextField(org.OrgName, "Hall");
        // AddDevice puts its devices under hallId, so the group has to be added before them.
        hallId = store->AddOrg(org);
        gateId = AddDevice("Gate", "10.0.0.7", 4, 1);
        yardId = AddDevice("Yard", "10.0.0.8", 2, 2);
        WriteFirstRunAccounts();
        LogInAs(QStringLiteral("admin"), int32_t(MenuRights::kAll), {{"admin", "admin"}});
    }
    void TearDown() override
    {
        // The page goes first, while the store and the context still hold what it was built on.
        page.reset();
        // Without this the login would carry over into the next test through the shared context.
        Program().CurrentUser.clear();
        Program().ChannelRights.clear();
        Program().DeviceRights.clear();
        COrgDataStore::ReleaseInstance();
    }

    static CGlobalContext& Program() { return *CGlobalContext::GetInstance(); }
    static void UseSkin(int style) { MainWindowRuntime::UseSkin(style); }
    static void LogInAs(const QString& name, int32_t menu, const QMap<QString, QString>& channels)
    {
        Program().CurrentUser = name;
        Program().MenuRights = menu;
        Program().ChannelRights = channels;
    }

    int AddDevice(const char* name, const char* address, int channels, int type)
    {
        DEVICE_INFO device;
        store::CopyTextField(device.DevName, name);
        store::CopyTextField(device.Adress, address);
        device.OrgID = hallId;
        device.TotalChannel = channels;
        device.DevType = type;
        // The id given back here is the first half of the channel keys that the tests build with
        // Key.
        return store->AddDevice(&device, false);
    }

    void OpenPage() { page = std::make_unique<CUsersWidget>(); }

    QTreeWidget* Tree() const { return page->Form().userstree; }
    QTreeWidgetItem* Item(const QString& name, bool user) const
    {
        // A role and a user can share a name, as admin does. Roles are top-level items and users
        // have a parent, so the parent decides which of the matches is meant.
        for (QTreeWidgetItem* item : Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive))
            if ((item->parent() != nullptr) == user)
                return item;
        return nullptr;
    }
    void Select(const QString& name, bool user)
    {
        QTreeWidgetItem* item = Item(name, user);
        ASSERT_NE(item, nullptr) << name.toStdString();
        Tree()->setCurrentItem(item);
        // Making an item current is not a click, so the slot that shows the selection on the right
        // is called directly.
        page->Updatewidget();
    }
    // Row texts of the tree: roles as they are, users indented.
    QStringList TreeRows() const
    {
        QStringList rows;
        for (int r = 0; r < Tree()->topLevelItemCount(); ++r) {
            QTreeWidgetItem* role = Tree()->topLevelItem(r);
            rows << role->text(0);
            for (int u = 0; u < role->childCount(); ++u)
                rows << "  " + role->child(u)->text(0);
        }
        return rows;
    }

    // The texts of the menu-right boxes, ticked ones marked with "+".
    QStringList Boxes() const
    {
        QStringList texts;
        for (QCheckBox* box : page->EditRightChecks())
            texts << (box->isChecked() ? "+" : "") + box->text();
        return texts;
    }
    void Tick(const QString& text, bool ticked)
    {
        for (QCheckBox* box : page->EditRightChecks())
            if (box->text() == text) {
                // The "all" box is brought up to date by hand because setChecked does not emit
                // clicked. An unknown text fails the test below, so a box that is no longer
                // offered cannot go unnoticed.
                box->setChecked(ticked);
                page->stateCheckAll();
                return;
            }
        ADD_FAILURE() << "no box " << text.toStdString();
    }

    // "devId:channel" of every channel a tree lists, in tree order.
    static QStringList Listed(const CUserDeviceTree* tree)
    {
        QStringList keys;
        QTreeWidgetItemIterator it(tree->Tree());
        for (; *it; ++it)
            if ((*it)->data(0, CUserDeviceTree::kKindRole).toInt() == CUserDeviceTree::kChannel)
                keys << QStringLiteral("%1:%2").arg((*it)->data(0, CUserDeviceTree::kDeviceRole).toInt()).arg((*it)->data(0, CUserDeviceTree::kIdRole).toInt());
        return keys;
    }
    // Has the same form as the keys of the channel rights maps and the entries of Listed, such as
    // "3:0" for the first channel of device 3.
    QString Key(int devId, int channel) const { return QStringLiteral("%1:%2").arg(devId).arg(channel); }

    QByteArray UserFile() const { return Read(files.Org() + "/userinfo.xml"); }
    QByteArray RoleFile() const { return Read(files.Org() + "/roleinfo.xml"); }

    // Saves and returns the messages the save showed, each box answered with OK.
    QStringList SaveShowing()
    {
        // Has to exist before save is called, because the message boxes open and are answered
        // inside that call.
        ModalAnswer answer;
        page->save();
        return answer.texts;
    }

    StoreTestTree files;
    COrgDataStore* store = nullptr;
    int hallId = 0, gateId = 0, yardId = 0;
    std::unique_ptr<CUsersWidget> page;
};
