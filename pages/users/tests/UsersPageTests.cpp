// The users page on real role and user files: the tree and the view page, each kind of edit saved
// and read back byte for byte, the checks of a save, and the logged-in user's own account.
#include "UsersPageFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

#include "app/CInitLanguage.h"

#include <QValidator>
#include "widgets/CEditDelegate.h"

namespace {

QString Tr(const char* key)
{
    // Expected texts come from the same language table as the page's, so the tests depend on the
    // keys and not on the wording of one language.
    return CInitLanguage::GetInstance()->GetString(key);
}

QStringList LabelTexts(const QList<QLabel*>& labels)
{
    QStringList texts;
    for (const QLabel* label : labels)
        texts << label->text();
    return texts;
}

// Set RURIVI_WRITE_GOLDEN to a folder to have the files written there for review.
void CompareWithGolden(const QByteArray& actual, const std::string& name)
{
    // The file is written before the comparison, which still runs against the golden file in the
    // source tree. A run that writes changed output therefore also reports the difference.
    if (const char* out = std::getenv("RURIVI_WRITE_GOLDEN")) {
        QFile file(QString::fromLocal8Bit(out) + "/" + QString::fromStdString(name));
        file.open(QIODevice::WriteOnly);
        file.write(actual);
    }
    const QByteArray expected = UsersPageFixture::Read(QString::fromStdString(SourceFile("pages/users/tests/golden/" + name)));
    // Compared as std::string so that a mismatch is printed as text.
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << name;
}

}  // namespace

class UsersPage : public UsersPageFixture {};

TEST_F(UsersPage, TreeOrdersIdsAsTextAndTheViewShowsTheFirstRole)
{
    // The role admin holds id 1, so these nine roles take the ids 2 to 10 and each name matches
    // its id.
    for (int i = 2; i <= 10; ++i) {
        ROLE_INFO role;
        role.name = QStringLiteral("r%1").arg(i);
        XMLRoleInfo::AddRole(role);
    }
    USER_INFO user;
    user.name = QStringLiteral("ann");
    user.roleID = 2;
    // The bits 0x8000 and 0x0001 appear below as the live view and the map. The four bits of
    // 0x1E00 have no label, so they must leave no trace on the view page.
    CAccountCipher::WriteMask(user.name, 0x8000 | 0x1E00 | 0x0001, user.right);
    // The value 1 grants kind 0 alone and 3 grants kinds 0 and 1, so Yard's channel 0 is expected
    // under both preview and playback, and Gate's channel 1 under preview only.
    user.chnl = {{Key(gateId, 1), "1"}, {Key(yardId, 0), "3"}};
    XMLUserInfo::AddUser(user);
    // The page fills its tree while it is constructed, so the roles and the user have to be in the
    // files by now.
    OpenPage();

    const QStringList rows = TreeRows();
    ASSERT_GE(rows.size(), 4);
    // Ids are compared as text, where "10" comes before "2"; that puts r10 ahead of r2. Each user
    // follows directly below its role.
    EXPECT_EQ(rows.mid(0, 5), (QStringList{"admin", "  admin", "r10", "r2", "  ann"}));
    EXPECT_EQ(Tree()->currentItem()->text(0), "admin");
    EXPECT_EQ(page->Form().stackedRight->currentIndex(), 0);
    EXPECT_EQ(page->Form().stackedChannel_1->currentIndex(), 0);
    EXPECT_EQ(page->Form().linename_1->text(), "admin");
    EXPECT_TRUE(page->Form().lineRole_1->isHidden());
    EXPECT_EQ(page->Form().lineRemark_1->text(), "admin role");
    QStringList allTwelve;
    for (const char* key : {"User.Live view", "User.Playback", "User.event", "User.Log", "User.Devices", "User.Devices CFG",
                            "User.Event Config", "User.Toue&Task", "User.Record Plan", "User.User", "User.System Config",
                            "User.E-Map"})
        allTwelve << Tr(key);
    EXPECT_EQ(LabelTexts(page->ViewRightLabels()), allTwelve);
    // The first-run role admin is given no channel entries, yet all six channels must show for it
    // in each of the five kinds.
    const QStringList everyChannel{Key(gateId, 0), Key(gateId, 1), Key(gateId, 2), Key(gateId, 3), Key(yardId, 0),
                                   Key(yardId, 1)};
    for (CUserDeviceTree* tree : {page->Form().Preview_1, page->Form().Playback_1, page->Form().Backup_1,
                                  page->Form().PTZ_1, page->Form().Efocus_1})
        EXPECT_EQ(Listed(tree), everyChannel) << "the administrator holds every channel";

    // A user shows its role; its hidden menu rights do not show, its channels by kind.
    Select("ann", true);
    EXPECT_FALSE(page->Form().lineRole_1->isHidden());
    EXPECT_EQ(page->Form().lineRole_1->text(), "r2");
    EXPECT_EQ(LabelTexts(page->ViewRightLabels()), (QStringList{Tr("User.Live view"), Tr("User.E-Map")}));
    EXPECT_EQ(Listed(page->Form().Preview_1), (QStringList{Key(gateId, 1), Key(yardId, 0)}));
    EXPECT_EQ(Listed(page->Form().Playback_1), (QStringList{Key(yardId, 0)}));
    EXPECT_TRUE(Listed(page->Form().PTZ_1).isEmpty());
    Select("r10", false);
    EXPECT_TRUE(page->Form().lineRole_1->isHidden());
    EXPECT_TRUE(page->ViewRightLabels().isEmpty()) << "a role without a right value shows none";

    // A reload keeps one row delegate.
    page->LoadUserTree();
    page->LoadUserTree();
    EXPECT_EQ(Tree()->findChildren<CEditDelegate*>().size(), 1);
}

TEST_F(UsersPage, KindButtonsShowTheirTreesOnBothPages)
{
    OpenPage();
    // The page is never shown in these tests, so isVisible would be false for every button;
    // isHidden tells whether the button itself was hidden.
    EXPECT_FALSE(page->Form().btnPTZ_1->isHidden());
    EXPECT_FALSE(page->Form().btnEfocus_2->isHidden());
    // A kind chosen on one page is also set on the other: PTZ is index 3 and is clicked on the
    // view page, then playback is index 1 and is clicked on the edit page. Both stacks must move
    // each time.
    page->Form().btnPTZ_1->click();
    EXPECT_EQ(page->Form().stackedChannel_1->currentIndex(), 3);
    EXPECT_EQ(page->Form().stackedChannel_2->currentIndex(), 3);
    page->Form().btnPlayback_2->click();
    EXPECT_EQ(page->Form().stackedChannel_1->currentIndex(), 1);
    EXPECT_EQ(page->Form().stackedChannel_2->currentIndex(), 1);
    EXPECT_TRUE(page->Form().btnPlayback_1->styleSheet().contains("2A2E33"));
    EXPECT_TRUE(page->Form().btnPreview_1->styleSheet().contains("transparent"));
    // Valid kinds run from 0 to 4, so 5 is the first one outside. The trees stay on playback,
    // while the playback button loses its highlight.
    page->SelectRightKind(5);
    EXPECT_EQ(page->Form().stackedChannel_1->currentIndex(), 1) << "an unknown kind keeps the trees";
    EXPECT_TRUE(page->Form().btnPlayback_1->styleSheet().contains("transparent"));
}

// One role and one user through every kind of edit; after each, both files are what the edit
// should leave, byte for byte.
TEST_F(UsersPage, EveryKindOfEditWritesBothFilesExactly)
{
    OpenPage();
    const CUserClass& form = page->Form();

    // A role with two page rights and three channel rights.
    page->addRole();
    EXPECT_EQ(page->EditModeNow(), CUsersWidget::kRoleAdd);
    EXPECT_FALSE(form.wndLeftContainer->isEnabled());
    EXPECT_FALSE(Boxes().join(",").contains(Tr("User.User"))) << "only the role admin offers the users page";
    form.lineName_2->setText("viewer");
    form.lineRemark_2->setPlainText("watch only");
    // Clearing the "all" box first leaves the two ticks below as the whole mask, which is read
    // back later as exactly 0x8000 | 0x4000.
    form.checkRightAll_2->setCheckState(Qt::Unchecked);
    Tick(Tr("User.Live view"), true);
    Tick(Tr("User.Playback"), true);
    EXPECT_EQ(form.checkRightAll_2->checkState(), Qt::PartiallyChecked);
    // Channel 0 of Gate is ticked in two trees, so its saved value has to merge both bits, 1 for
    // preview and 2 for playback, into 3. Channel 1 gets preview alone and stays at 1.
    Click(form.Preview_2, ChannelItem(form.Preview_2, gateId, 0), true);
    Click(form.Preview_2, ChannelItem(form.Preview_2, gateId, 1), true);
    Click(form.Playback_2, ChannelItem(form.Playback_2, gateId, 0), true);
    EXPECT_TRUE(SaveShowing().isEmpty());
    EXPECT_EQ(form.stackedRight->currentIndex(), 0);
    EXPECT_TRUE(form.wndLeftContainer->isEnabled());
    CompareWithGolden(RoleFile(), "page_1_roleinfo.xml");
    EXPECT_EQ(CAccountCipher::ReadMask("viewer", XMLRoleInfo::GetRight("viewer")), 0x8000 | 0x4000);

    // A user of it: offered the role's rights and channels only.
    Select("viewer", false);
    page->addUser();
    EXPECT_EQ(form.comRole_2->currentText(), "viewer");
    EXPECT_EQ(Boxes(), (QStringList{"+" + Tr("User.Live view"), "+" + Tr("User.Playback")}));
    EXPECT_EQ(Listed(form.Preview_2), (QStringList{Key(gateId, 0), Key(gateId, 1)}));
    EXPECT_EQ(Listed(form.Playback_2), (QStringList{Key(gateId, 0)}));
    form.lineName_2->setText("guest");
    form.linePassword_2->setText("guest123");
    form.lineConfirm_2->setText("guest123");
    // A new user starts with the role's menu boxes ticked but its channels unticked. Gate's
    // channel 1 stays unticked in preview, so guest ends up with less than its role grants.
    Click(form.Preview_2, ChannelItem(form.Preview_2, gateId, 0), true);
    Click(form.Playback_2, ChannelItem(form.Playback_2, gateId, 0), true);
    EXPECT_TRUE(SaveShowing().isEmpty());
    CompareWithGolden(UserFile(), "page_2_userinfo.xml");
    // The role viewer was added after admin and so has id 2.
    EXPECT_EQ(XMLUserInfo::GetRoleID("guest"), "2");
    EXPECT_EQ(XMLUserInfo::CheckLogin("guest", "guest123"), XMLUserInfo::LoginCheck::Accepted);

    // The role renamed and narrowed: its user loses the right the role gave up.
    Select("viewer", false);
    page->Updatewidgetedit();
    EXPECT_EQ(page->EditModeNow(), CUsersWidget::kRoleEdit);
    // The rights of a role are enciphered under its name, so a rename has to write them anew. Its
    // users refer to it by id and stay attached.
    form.lineName_2->setText("watchers");
    Tick(Tr("User.Playback"), false);
    EXPECT_TRUE(SaveShowing().isEmpty());
    CompareWithGolden(RoleFile(), "page_3_roleinfo.xml");
    CompareWithGolden(UserFile(), "page_3_userinfo.xml");
    // The user held 0xC000 and the role now grants 0x8000, so only the bit they share is left. It
    // is still read under the name guest, which did not change.
    EXPECT_EQ(CAccountCipher::ReadMask("guest", XMLUserInfo::GetRight("guest")), 0x8000);

    // The user renamed without touching the password: it still opens the account.
    Select("guest", true);
    page->Updatewidgetedit();
    EXPECT_EQ(page->EditModeNow(), CUsersWidget::kUserEdit);
    EXPECT_EQ(form.linePassword_2->echoMode(), QLineEdit::Password);
    // The password and the rights are enciphered under the user's name, so the save has to write
    // both again under visitor. A login with the old password shows that it survived the change.
    form.lineName_2->setText("visitor");
    EXPECT_TRUE(SaveShowing().isEmpty());
    CompareWithGolden(UserFile(), "page_4_userinfo.xml");
    EXPECT_EQ(XMLUserInfo::CheckLogin("visitor", "guest123"), XMLUserInfo::LoginCheck::Accepted);

    // A new password, typed after the first focus emptied the stored one.
    Select("visitor", true);
    page->Updatewidgetedit();
    page->clearPassword();
    EXPECT_TRUE(form.linePassword_2->text().isEmpty());
    form.linePassword_2->setText("Visitor99");
    // The confirmation has to be typed as well, since a save compares the two fields.
    form.lineConfirm_2->setText("Visitor99");
    EXPECT_TRUE(SaveShowing().isEmpty());
    CompareWithGolden(UserFile(), "page_5_userinfo.xml");
    EXPECT_EQ(XMLUserInfo::CheckLogin("visitor", "Visitor99"), XMLUserInfo::LoginCheck::Accepted);

    // Dropped onto the role admin: it keeps what both grant; channels stay.
    page->slo_drop(Item("visitor", true), Item("admin", false));
    CompareWithGolden(UserFile(), "page_6_userinfo.xml");
    EXPECT_EQ(XMLUserInfo::GetRoleID("visitor"), "1");
    // The item is looked up again, so the check holds whether the drop moved the item or rebuilt
    // the tree.
    EXPECT_EQ(Item("visitor", true)->parent()->text(0), "admin");

    // Deleted, each after its question.
    Select("visitor", true);
    {
        // The block limits this answer to one question, so the single text it collected is the one
        // this deletion asked.
        ModalAnswer answer;
        page->deleteRoleOrUser();
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains(Tr("User.Delete User ") + "visitor?"));
    }
    CompareWithGolden(UserFile(), "page_7_userinfo.xml");
    // No user is left in this role: its only one was moved to admin and then deleted.
    Select("watchers", false);
    {
        ModalAnswer answer;
        page->deleteRoleOrUser();
    }
    CompareWithGolden(RoleFile(), "page_8_roleinfo.xml");
    // Only the first-run entries remain, so the page's tree has followed the deletions in the
    // files.
    EXPECT_EQ(TreeRows(), (QStringList{"admin", "  admin"}));
}

TEST_F(UsersPage, ASaveRefusesWhatTheChecksFindAndWritesNothing)
{
    ROLE_INFO role;
    role.name = QStringLiteral("crew");
    CAccountCipher::WriteMask(role.name, 0x8000, role.right);
    XMLRoleInfo::AddRole(role);
    OpenPage();
    Select("crew", false);
    // Both files are read after the page is open and before the first refused save, so any later
    // difference comes from a save.
    const QByteArray users = UserFile();
    const QByteArray roles = RoleFile();
    const QString longName(70, QLatin1Char('n'));
    // The rows also fix the order of the checks. An empty password is too short as well but must
    // be reported as empty, and an empty confirmation differs from the password but must ask to be
    // filled in. "abcdef1" has 7 characters, one below the minimum, and "abcdefgh" has 8 but a
    // single kind. The long name comes with a password that passes these checks, so its length is
    // what is left to refuse.
    const struct {
        int mode;
        QString name, password, confirmation;
        const char* key;   // nullptr: a message that is not a key
    } cases[] = {
        {CUsersWidget::kUserAdd, "", "abcdefg1", "abcdefg1", "User.User name should not be empty!"},
        {CUsersWidget::kUserAdd, "admin", "abcdefg1", "abcdefg1", "User.User name existed."},
        {CUsersWidget::kUserAdd, "bob", "", "", "User.Password should not be empty!"},
        {CUsersWidget::kUserAdd, "bob", "abcdef1", "abcdef1", "User.Password should not be less than 8 characters!"},
        {CUsersWidget::kUserAdd, "bob", "abcdefg1", "", "User.Please confirm password!"},
        {CUsersWidget::kUserAdd, "bob", "abcdefg1", "abcdefg2", "User.Password is noy same!"},
        {CUsersWidget::kUserAdd, "bob", "abcdefgh", "abcdefgh", "User.Please enter a min of two different types of character!"},
        {CUsersWidget::kUserAdd, longName, "abcdefg1abcdefg1abcdefg1ab", "abcdefg1abcdefg1abcdefg1ab", nullptr},
        {CUsersWidget::kRoleAdd, "", "", "", "User.Role name should not be empty!"},
        {CUsersWidget::kRoleAdd, "crew", "", "", "User.Role name existed."},
        {CUsersWidget::kRoleAdd, QString(91, QLatin1Char('r')), "", "", nullptr},
    };
    // The refused edit of the row before is still open here; addUser or addRole starts a new one
    // over it.
    for (const auto& c : cases) {
        if (c.mode == CUsersWidget::kUserAdd)
            page->addUser();
        else
            page->addRole();
        page->Form().lineName_2->setText(c.name);
        page->Form().linePassword_2->setText(c.password);
        page->Form().lineConfirm_2->setText(c.confirmation);
        const QStringList shown = SaveShowing();
        // Exactly one message: the first failed check ends the save. The length message contains a
        // limit, so it is recognised by a fragment and not by a key.
        ASSERT_EQ(shown.size(), 1) << c.name.toStdString() << "/" << c.password.toStdString();
        if (c.key)
            EXPECT_TRUE(shown[0].contains(Tr(c.key))) << shown[0].toStdString();
        else
            EXPECT_TRUE(shown[0].contains(QStringLiteral("at most"))) << shown[0].toStdString();
        EXPECT_EQ(page->Form().stackedRight->currentIndex(), 1) << "the input stays";
        EXPECT_EQ(page->Form().lineName_2->text(), c.name);
        EXPECT_EQ(UserFile(), users);
        EXPECT_EQ(RoleFile(), roles);
    }
    // Accepted passwords, and the strength bars: dark, two orange, three orange.
    const struct {
        const char* password;
        int grade, orangeBars;
    } accepted[] = {{"abcdefg1", 2, 2}, {"12345678;", 2, 2}, {"aB3;xxxx", 4, 3}};
    int added = 0;
    for (const auto& c : accepted) {
        page->addUser();
        page->Form().linePassword_2->setText(c.password);
        EXPECT_EQ(page->PasswordGrade(), c.grade) << c.password;
        // Counts the bars in the highlight colour, so the check does not depend on which of them
        // is lit.
        int orange = 0;
        for (QLabel* bar : {page->Form().labGrade1_2, page->Form().labGrade2_2, page->Form().labGrade3_2})
            orange += bar->styleSheet().contains("237,70,2") ? 1 : 0;
        EXPECT_EQ(orange, c.orangeBars) << c.password;
        const QString name = QStringLiteral("u%1").arg(++added);
        page->Form().lineName_2->setText(name);
        page->Form().lineConfirm_2->setText(c.password);
        EXPECT_TRUE(SaveShowing().isEmpty()) << c.password;
        EXPECT_TRUE(XMLUserInfo::IsUserExist(name));
        // Selects the role again so that the next addUser starts from the same place as the first.
        Select("crew", false);
    }
    // The password fields take no blank, backslash, bracket or character beyond ASCII.
    const QValidator* validator = page->Form().linePassword_2->validator();
    ASSERT_NE(validator, nullptr);
    // Both fields share one validator object, so testing it once covers the confirmation too.
    EXPECT_EQ(validator, page->Form().lineConfirm_2->validator());
    for (const char* text : {"abc def1", "abc\\def1", "abc[def1", "abcdéf12", "a-`=;',./~!@#$%^&*()_+|{}:\"<>?"}) {
        // validate takes its text and position by reference and may change them, so each round
        // needs variables of its own.
        QString typed = QString::fromUtf8(text);
        int position = 0;
        // Only the last text, recognised by its start, may pass; each of the others carries one
        // character that the fields refuse.
        const bool allowed = typed.startsWith("a-");
        EXPECT_EQ(validator->validate(typed, position) == QValidator::Acceptable, allowed) << text;
    }
}

TEST_F(UsersPage, TheAdministratorKeepsItsRightsAndCannotBeDeleted)
{
    OpenPage();
    const CUserClass& form = page->Form();
    // The role and the user are both named admin, so the flag alone decides which of the two is
    // selected and edited.
    for (bool user : {false, true}) {
        Select("admin", user);
        page->Updatewidgetedit();
        EXPECT_FALSE(form.lineName_2->isEnabled());
        EXPECT_FALSE(form.wndRight_2->isEnabled());
        EXPECT_FALSE(form.checkRightAll_2->isEnabled());
        // The role box is locked when the user admin is edited, which holds that user in its role.
        EXPECT_EQ(form.comRole_2->isEnabled(), !user);
        EXPECT_EQ(Listed(form.Preview_2).size(), 6);
        // An invalid check state means the item has no box at all, so the six channels are listed
        // but cannot be changed.
        EXPECT_EQ(form.Preview_2->Tree()->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant()) << "no check boxes";
        if (user)
            EXPECT_TRUE(form.linePassword_2->isEnabled());
        {
            // The inner block ends the rejecting answer before the accepting one is created, so
            // the second quit is confirmed and leaves the edit page.
            ModalAnswer cancelled([](QDialog* box) { box->reject(); });
            page->quit();
        }
        EXPECT_EQ(form.stackedRight->currentIndex(), 1) << "Cancel keeps the edit";
        ModalAnswer ok;
        page->quit();
        EXPECT_EQ(form.stackedRight->currentIndex(), 0);
    }
    const QByteArray users = UserFile();
    const QByteArray roles = RoleFile();
    for (bool user : {false, true}) {
        Select("admin", user);
        ModalAnswer answer;
        page->deleteRoleOrUser();
        // A single message means that the refusal came instead of the question. The default answer
        // is OK, so a question here would have gone on to delete the account.
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains(Tr(user ? "User.Admin user can not be deleted." : "User.Admin role can not be deleted.")));
    }
    EXPECT_EQ(UserFile(), users);
    EXPECT_EQ(RoleFile(), roles);
}

// A second administrator logged in: its own role narrowed, itself renamed, moved and kept from
// deleting itself or its role.
TEST_F(UsersPage, ChangesToTheLoggedInAccountApplyToTheSession)
{
    ROLE_INFO role;
    role.name = QStringLiteral("operators");
    // This role is added after admin and gets id 2, which is the roleID given to boss below.
    CAccountCipher::WriteMask(role.name, 0xFFFF, role.right);
    role.chnl = {{Key(gateId, 0), "31"}, {Key(gateId, 1), "1"}};
    XMLRoleInfo::AddRole(role);
    USER_INFO boss;
    boss.name = QStringLiteral("boss");
    boss.roleID = 2;
    CAccountCipher::Encipher(boss.name, QStringLiteral("Boss1234"), boss.pwd);
    CAccountCipher::WriteMask(boss.name, 0xFFFF, boss.right);
    boss.chnl = {{Key(gateId, 0), "31"}, {Key(gateId, 1), "1"}};
    XMLUserInfo::AddUser(boss);
    // The session starts with the same mask and channels as the file, so each difference found
    // later was brought in by an edit on the page.
    LogInAs("boss", 0xFFFF, boss.chnl);
    OpenPage();
    const CUserClass& form = page->Form();

    // The role loses the playback page: so does the session.
    Select("operators", false);
    page->Updatewidgetedit();
    Tick(Tr("User.Playback"), false);
    EXPECT_TRUE(SaveShowing().isEmpty());
    // The edit was made to the role, not to boss. The lost playback bit 0x4000 has to pass from
    // the role to its user and from there to the session, while the live view bit 0x8000 stays.
    EXPECT_EQ(Program().MenuRights & 0x4000, 0);
    EXPECT_NE(Program().MenuRights & 0x8000, 0);

    // Its own channel right taken away, and renamed: the session follows under the new name.
    Select("boss", true);
    page->Updatewidgetedit();
    // Gate's channel 1 holds the value 1, which is preview alone. Without it no right is left and
    // the whole entry goes, while channel 0 keeps 31, the sum of all five kinds: 1 + 2 + 4 + 8 +
    // 16.
    Click(form.Preview_2, ChannelItem(form.Preview_2, gateId, 1), false);
    form.lineName_2->setText("chief");
    EXPECT_TRUE(SaveShowing().isEmpty());
    EXPECT_EQ(Program().CurrentUser, "chief");
    EXPECT_EQ(Program().ChannelRights, (QMap<QString, QString>{{Key(gateId, 0), "31"}}));
    // Rights by device are kept under the bare device id, without a channel part, and have to be
    // updated together with the channel map.
    EXPECT_EQ(Program().DeviceRights.value(QString::number(gateId)), "31");
    EXPECT_EQ(XMLUserInfo::CheckLogin("chief", "Boss1234"), XMLUserInfo::LoginCheck::Accepted)
        << "the screen lock still opens";

    // Neither the session's user nor its role can be deleted.
    const QByteArray users = UserFile();
    // The account goes by its new name, as the rename has already reached the file and the tree.
    for (const auto& target : {std::make_pair(QStringLiteral("chief"), true), std::make_pair(QStringLiteral("operators"), false)}) {
        Select(target.first, target.second);
        ModalAnswer answer;
        page->deleteRoleOrUser();
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains(Tr(target.second ? "User.The logged-in user can not be deleted."
                                                               : "User.The role of the logged-in user can not be deleted.")));
    }
    EXPECT_EQ(UserFile(), users);
    EXPECT_TRUE(XMLRoleInfo::GetRoleID("operators") == "2");

    // Moved to the role admin: keeps what both grant, at once.
    page->slo_drop(Item("chief", true), Item("admin", false));
    EXPECT_EQ(XMLUserInfo::GetRoleID("chief"), "1");
    // The session is compared with the file, not with a fixed number: what matters is that both
    // carry the same mask right after the drop, without a new login.
    EXPECT_EQ(Program().MenuRights, CAccountCipher::ReadMask("chief", XMLUserInfo::GetRight("chief")));
}

TEST_F(UsersPage, ChoosingAnotherRoleOffersItsRightsAndClearsTheChannelTicks)
{
    ROLE_INFO narrow;
    narrow.name = QStringLiteral("narrow");
    // These two bits are the live view and the map, so the boxes offered for this role are exactly
    // those two.
    CAccountCipher::WriteMask(narrow.name, 0x8000 | 0x0001, narrow.right);
    narrow.chnl = {{Key(yardId, 1), "3"}};
    XMLRoleInfo::AddRole(narrow);
    USER_INFO user;
    user.name = QStringLiteral("ada");
    user.roleID = 1;
    CAccountCipher::Encipher(user.name, QStringLiteral("Ada12345"), user.pwd);
    // The bit 0x0004 is the users page, which narrow does not grant; the live view bit 0x8000 is
    // the one right that both have.
    CAccountCipher::WriteMask(user.name, 0x8000 | 0x0004, user.right);
    user.chnl = {{Key(gateId, 2), "1"}};
    XMLUserInfo::AddUser(user);
    OpenPage();
    const CUserClass& form = page->Form();
    Select("ada", true);
    page->Updatewidgetedit();
    EXPECT_TRUE(Boxes().contains("+" + Tr("User.User"))) << "a user of the role admin is offered the users page";
    EXPECT_EQ(ChannelItem(form.Preview_2, gateId, 2)->checkState(0), Qt::Checked);
    // Changing the entry is enough: no slot is called here, so the form has to rebuild its boxes
    // and trees in answer to the change.
    form.comRole_2->setCurrentText("narrow");
    // The live view stays ticked because ada had it and narrow grants it. The map is offered but
    // unticked, as ada did not have it, and the users page is gone from the list.
    EXPECT_EQ(Boxes(), (QStringList{"+" + Tr("User.Live view"), Tr("User.E-Map")}));
    EXPECT_EQ(Listed(form.Preview_2), (QStringList{Key(yardId, 1)}));
    // The role grants this channel, but that is only an offer: the user gets it when it is ticked.
    EXPECT_EQ(ChannelItem(form.Preview_2, yardId, 1)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(SaveShowing().isEmpty());
    EXPECT_EQ(XMLUserInfo::GetRoleID("ada"), "2");
    // What is saved is the part common to both masks: 0x8004 and 0x8001 share 0x8000.
    EXPECT_EQ(CAccountCipher::ReadMask("ada", XMLUserInfo::GetRight("ada")), 0x8000);
    QMap<QString, QString> channels;
    XMLUserInfo::GetChannelRights(channels, "ada");
    // The former right on Gate's channel 2 must not survive the change of role, and nothing was
    // ticked in its place.
    EXPECT_TRUE(channels.isEmpty());
}

TEST_F(UsersPage, RightsMapsMergeAndRestrictKeyByKey)
{
    QMap<QString, QString> into{{"1:0", "1"}, {"1:1", "4"}};
    // The bits of a shared key are joined, 1 and 2 giving 3; a key found on one side only is taken
    // over with its value.
    CUsersWidget::MergeRights(into, {{"1:0", "2"}, {"2:0", "8"}});
    EXPECT_EQ(into, (QMap<QString, QString>{{"1:0", "3"}, {"1:1", "4"}, {"2:0", "8"}}));
    QMap<QString, QString> rights{{"1:0", "3"}, {"1:1", "7"}};
    // The limit keeps the common bits, so 3 under the limit 1 becomes 1. A key that the limit
    // lacks counts as 0: its entry stays in the map with the value "0" and is not removed.
    CUsersWidget::RestrictRights({{"1:0", "1"}}, rights);
    EXPECT_EQ(rights, (QMap<QString, QString>{{"1:0", "1"}, {"1:1", "0"}}));
}
