// Saved views in the whole client under Xvfb, with the real logic layer and rurivi-devsim: views of 4
// and 16 playing windows saved with the cells' button reopen from the tree after a restart of the
// client, and a view of a deleted device opens what is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ClientLiveRun.h"
#include "ModalAnswer.h"
#include "QtPrinters.h"

#include "CLiveViewWidget.h"
#include "CSaveViewDialog.h"
#include "CVideoGroupAddDialog.h"
#include "CViewTreeWidget.h"
#include "Tessela.h"
#include "app/CGlobalContext.h"
#include "logic/CPageHandlers.h"
#include "mainwindow/FatherTabWidget.h"
#include "store/TextField.h"
#include "store/XMLViewInfo.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

// Saves views from playing windows, opens them again from the view tree and checks that the cells
// show the right channels. A view takes the whole path here: a cell's button raises the save
// dialog, the dialog puts the view in a group, and a double-click in the tree opens it on the
// page. ModalAnswer fills in the dialogs and collects the notices, so it has to exist before the
// action that raises a dialog. What windows show is polled with a time limit, because the streams
// come up some time after the click.
class ClientViews : public ::testing::Test {
protected:
    // The handlers live in one object reached through Get(), so a test that left its own there
    // would hand them to the next test; a default-constructed object takes their place.
    void TearDown() override { CPageHandlers::Get() = CPageHandlers(); }

    // The page's view section open, as its section button opens it.
    static CViewTreeWidget& ShowViewTree(ClientLiveRun& run)
    {
        CViewTreeWidget* tree = run.Page().ViewTree();
        // The button is clicked only while the tree is hidden, so a call with the section already
        // open leaves it as it is.
        if (!tree->isVisible())
            run.Page().findChild<QPushButton*>("btnOrganizations")->click();
        QCoreApplication::processEvents();
        return *tree;
    }
    static QTreeWidgetItem* Item(CViewTreeWidget& tree, const QString& text)
    {
        // The recursive match is needed because views lie one level below their groups. Without a
        // match value(0) gives null, which DoubleClick does not check.
        return tree.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // As the user double-clicks the item.
    static void DoubleClick(CViewTreeWidget& tree, QTreeWidgetItem* item)
    {
        // visualItemRect answers in viewport coordinates, so the item is scrolled into view before
        // its rectangle is read.
        tree.Tree()->scrollToItem(item);
        const QPoint at = tree.Tree()->visualItemRect(item).center();
        // An item view takes a double-click only on the item it last saw pressed, hence the plain
        // click first.
        QTest::mouseClick(tree.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree.Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    static QStringList Names(CViewTreeWidget& tree)
    {
        // Views are indented by two spaces under their group, so comparing one flat list checks
        // membership and order together.
        QStringList names;
        for (int g = 0; g < tree.Tree()->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree.Tree()->topLevelItem(g);
            names << group->text(0);
            for (int v = 0; v < group->childCount(); ++v)
                names << "  " + group->child(v)->text(0);
        }
        return names;
    }
};

TEST_F(ClientViews, ViewsOf4And16PlayingWindowsReopenFromTheTreeAfterARestart)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(16, "320x180", "160x96", 10), &why)) << why;
    CViewTreeWidget& tree = ShowViewTree(run);
    {
        // The answer is set up first because the dialog runs inside Onmenutriggered. A failed
        // ASSERT in the lambda leaves only the lambda, not the test.
        ModalAnswer name([](QDialog* dialog) {
            auto* names = qobject_cast<CVideoGroupAddDialog*>(dialog);
            ASSERT_NE(names, nullptr);
            names->NameEdit()->setText("Hall");
            names->OkButton()->click();
        });
        // The slot is given a bare action that carries the menu entry's data, so no context menu
        // has to be opened.
        QAction add(nullptr);
        add.setData(CViewTreeWidget::kNewGroup);
        tree.Onmenutriggered(&add);
    }
    for (int windows : {4, 16}) {
        ASSERT_TRUE(run.OpenWindows(windows, 30000)) << run.CellsShowingTheirChannel(windows) << " of " << windows;
        // The dialog is raised from the last cell of the layout, index 3 of 4 and then 15 of 16.
        ModalAnswer save([windows](QDialog* dialog) {
            auto* named = qobject_cast<CSaveViewDialog*>(dialog);
            ASSERT_NE(named, nullptr);
            ASSERT_EQ(named->GroupList()->currentText(), "Hall");
            named->NameEdit()->setText(QStringLiteral("%1 cameras").arg(windows));
            named->findChild<QPushButton*>("btnOk")->click();
        });
        // The save button of a cell's title bar.
        emit run.Page().Grid()->sig_OnWndBtnClick(windows - 1, BTN_SAVE_VIEW);
        // Read straight after the emit, so the dialog must have come up and been answered once
        // before the emit returned.
        EXPECT_EQ(save.answered, 1);
        ASSERT_TRUE(run.CloseAll(15000));
    }
    // The views stand in the order they were saved; sorted as text, "16 cameras" would come before
    // "4 cameras".
    EXPECT_EQ(Names(tree), (QStringList{"Hall", "  4 cameras", "  16 cameras"}));

    // The page and its tree belong to the client that ran before, so the tree is fetched again and
    // the old reference is not used past this point.
    ASSERT_TRUE(run.Restart(&why)) << why;
    CViewTreeWidget& again = ShowViewTree(run);
    ASSERT_EQ(Names(again), (QStringList{"Hall", "  4 cameras", "  16 cameras"})) << "read back from viewinfo.xml";
    // Nothing is closed between the two, so the view of 16 opens over the four windows of the
    // first.
    for (int windows : {4, 16}) {
        DoubleClick(again, Item(again, QStringLiteral("%1 cameras").arg(windows)));
        EXPECT_EQ(CGlobalContext::GetInstance()->LiveWndCount, windows);
        EXPECT_TRUE(ClientLiveRun::WaitFor([&] { return run.CellsShowingTheirChannel(windows) == windows; }, 40000))
            << run.CellsShowingTheirChannel(windows) << " of " << windows << " cells show their channel";
        EXPECT_EQ(run.WrongTitle(windows), QString());
        run.Shot().save(QStringLiteral(RURIVI_LIVEVIEW_SHOTS "/liveview_views_reopened_%1.png").arg(windows));
        EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList());
    }
    EXPECT_TRUE(run.CloseAll(15000));
}

TEST_F(ClientViews, AViewOfADeletedDeviceOpensWhatIsLeftAndSaysWhatWasSkipped)
{
    ClientLiveRun run(1);
    std::string why;
    ASSERT_TRUE(run.Start(ClientLiveRun::RecorderXml(4, "320x180", "160x96", 10), &why)) << why;
    DEVICE_INFO old;
    store::CopyTextField(old.DevName, "Old recorder");
    store::CopyTextField(old.Adress, "127.0.0.250");
    old.Port = int(CDevSimProcess::FreePort());
    // The view below refers to this device by old.ID, so the device has to be added before the
    // view is built.
    ASSERT_EQ(run.Window().AddDevice(&old), 0);
    const int recorder = run.RecorderId();
    SAVED_VIEW view;
    view.Groudid = "0";
    view.ScreenNumber = "4";
    view.Name = "Before the move";
    auto wnd = [](int no, int dev, int channel) {
        SAVED_VIEW_WND w;
        w.WndNo = QString::number(no), w.RealPlayType = "2", w.DevID = QString::number(dev);
        w.ChannelNo = QString::number(channel), w.PlayStatus = "1", w.ShowType = "0", w.NerverFocus = "0";
        return w;
    };
    // Window numbers start at 0. Windows 0 and 3 can open; window 1 is on the device deleted
    // below, and window 2 asks for channel 12 of a recorder set up with 4.
    view.WndList = {wnd(0, recorder, 0), wnd(1, old.ID, 0), wnd(2, recorder, 12), wnd(3, recorder, 3)};
    XMLViewInfo::AddGroup("Hall");
    XMLViewInfo::AddView(view);
    run.Window().DelDevice(&old);
    CViewTreeWidget& tree = ShowViewTree(run);
    // The view was written straight to the store rather than through the dialog, so the tree has
    // to be told to read it.
    tree.slot_updatetree();
    DoubleClick(tree, Item(tree, "Before the move"));
    // The notice counts windows from 1: window number 1 is reported as 2, and number 2 as 3.
    EXPECT_EQ(ModalAnswer::ShownNotices(),
              QStringList{"Some windows of the view were not opened.\nDevice deleted: windows 2\n"
                          "Channel gone: windows 3"});
    EXPECT_TRUE(ClientLiveRun::WaitFor(
        [&] {
            return run.CellsShowingTheirChannel(4) == 2;
        },
        30000))
        << run.CellsShowingTheirChannel(4) << " cells show their channel";
    // The two skipped windows must not be left waiting for a reconnect to something that is gone.
    for (int window : {1, 2})
        EXPECT_FALSE(CGlobalContext::GetInstance()->GetWndInfo(0, window)->reconnectWait) << window;
    EXPECT_TRUE(run.CloseAll(15000));
}

}   // namespace
