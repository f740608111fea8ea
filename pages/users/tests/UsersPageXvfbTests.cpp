// The users page on a display in both skins: the view page of a user and the edit page of a user
// and of a role, every text fitting its widget and every picture loaded; kept as pictures.
#include "UsersPageFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QHeaderView>
#include <QTest>

#include <functional>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "mainwindow/CStartup.h"

namespace {

// One run of the test per skin number; the fixture puts a role and a user with channel rights in
// place, so the pages have rows and texts to measure.
class UsersPageShots : public UsersPageFixture, public ::testing::WithParamInterface<int> {
protected:
    // The skin is chosen before the pictures and the style sheet are loaded, so both loads happen
    // with the skin under test already set.
    void SetUp() override
    {
        UsersPageFixture::SetUp();
        UseSkin(GetParam());
        Program().LoadImages();
        CStartup::ApplyStyleSheet();
        ROLE_INFO role;
        role.name = QStringLiteral("operators");
        role.desc = QStringLiteral("day shift");
        // WriteMask and Encipher take the account's name as an input, so the name has to be set
        // before its mask or password is written.
        CAccountCipher::WriteMask(role.name, 0x8000 | 0x4000 | 0x2000 | 0x0100 | 0x0001, role.right);
        role.chnl = {{Key(gateId, 0), "3"}, {Key(gateId, 1), "1"}, {Key(yardId, 0), "3"}};
        XMLRoleInfo::AddRole(role);
        USER_INFO user;
        user.name = QStringLiteral("guest");
        user.roleID = 2;
        user.desc = QStringLiteral("front desk");
        CAccountCipher::Encipher(user.name, QStringLiteral("guest123"), user.pwd);
        CAccountCipher::WriteMask(user.name, 0x8000 | 0x4000 | 0x0001, user.right);
        user.chnl = {{Key(gateId, 0), "3"}, {Key(yardId, 0), "1"}};
        XMLUserInfo::AddUser(user);
    }
    void TearDown() override
    {
        // The style sheet belongs to the application, which outlives the test; left in place it
        // would carry over into the next one.
        qApp->setStyleSheet(QString());
        UsersPageFixture::TearDown();
    }

    // Texts of shown labels and buttons that do not fit their widget.
    QStringList ClippedTexts() const
    {
        QStringList clipped;
        // Labels that wrap are passed over, since a long text there takes more lines. Hidden
        // widgets are skipped too, so only what the current page shows is measured.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap() &&
                label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                clipped << label->objectName() + ": " + label->text();
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty() &&
                button->fontMetrics().horizontalAdvance(button->text()) > button->width())
                clipped << button->objectName() + ": " + button->text();
        for (QTreeWidget* tree : page->findChildren<QTreeWidget*>()) {
            if (!tree->isVisible())
                continue;
            // A std::function, because the lambda has to call itself by name to go down the tree.
            std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
                for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
                    const QModelIndex index = tree->model()->index(row, 0, parent);
                    // Rows under a collapsed parent have no valid rectangle and are skipped. The
                    // rectangle leaves out the indentation, so a deeper row has less width for the
                    // same text.
                    const QRect cell = tree->visualRect(index);
                    if (cell.isValid() && tree->sizeHintForIndex(index).width() > cell.width())
                        clipped << tree->objectName() + ": " + index.data().toString();
                    visit(index);
                }
            };
            visit(QModelIndex());
        }
        return clipped;
    }
    void Shoot(const char* what)
    {
        // Lets the event loop run so that pending repaints reach the screen before it is grabbed.
        QTest::qWait(50);
        // Skin 1 gives users_view_dark.png for "view", skin 2 users_view_white.png.
        QGuiApplication::primaryScreen()->grabWindow(page->winId()).save(
            QStringLiteral(RURIVI_USERS_SHOTS "/users_%1_%2.png").arg(what).arg(GetParam() == 1 ? "dark" : "white"));
    }
};

TEST_P(UsersPageShots, ViewAndEditPagesShowWholeTexts)
{
    OpenPage();
    page->resize(1280, 760);
    page->show();
    // Stops the test if the window does not appear: ClippedTexts() skips invisible widgets and
    // would find nothing wrong on a hidden page.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    EXPECT_FALSE(Tree()->topLevelItem(0)->icon(0).isNull()) << "the role picture";

    Select("guest", true);
    EXPECT_TRUE(ClippedTexts().isEmpty()) << ClippedTexts().join("; ").toStdString();
    Shoot("view");

    page->Updatewidgetedit();
    page->clearPassword();
    page->Form().linePassword_2->setText("Guest1234");
    EXPECT_TRUE(ClippedTexts().isEmpty()) << ClippedTexts().join("; ").toStdString();
    Shoot("useredit");
    {
        // Has to exist before quit() is called, as a modal message box holds up the call that
        // opens it; the braces end it before the role's turn.
        ModalAnswer ok;
        page->quit();
    }

    Select("operators", false);
    page->Updatewidgetedit();
    EXPECT_TRUE(ClippedTexts().isEmpty()) << ClippedTexts().join("; ").toStdString();
    Shoot("roleedit");
}

INSTANTIATE_TEST_SUITE_P(BothSkins, UsersPageShots, ::testing::Values(1, 2));

}  // namespace
