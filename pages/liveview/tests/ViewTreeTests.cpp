// The saved-view tree, the save-view dialog and the name dialog over a real viewinfo.xml, with the
// main window's signals and a recording host.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

#include "CLiveViewWidget.h"
#include "CSaveViewDialog.h"
#include "CVideoGroupAddDialog.h"
#include "CViewTreeWidget.h"
#include "LiveStoreFixture.h"
#include "LiveDeviceRef.h"
#include "ModalAnswer.h"
#include "Tessela.h"
#include "app/CPlayWndInfo.h"
#include "store/StoreEnvironment.h"
#include "store/XMLViewInfo.h"
#include "widgets/CDeviceTreeWidget.h"

namespace {

// Runs the view tree and its dialogs on a viewinfo.xml that the tests write themselves. A tree
// reads the file when it is built and again on the update signal or slot, so the file has to be
// written before either.
class ViewFixture : public LiveStoreFixture {
protected:
    void SetUp() override
    {
        LiveStoreFixture::SetUp();
        CGlobalContext* context = CGlobalContext::GetInstance();
        context->LiveWndCount = 4;
        for (int page = 0; page < 4; ++page) {
            context->ActiveLiveWnd[page] = 0;
            // Several tests compare which windows are prepared to reopen, so a mark left by an
            // earlier test would appear as an extra window.
            for (int wnd = 0; wnd < 75; ++wnd)
                context->GetWndInfo(page, wnd)->Reset();
        }
    }
    void WriteViewFile(const char* body)
    {
        // Truncates the file, so the body given replaces the former groups and views completely. A
        // failed open ends just this helper, while the test goes on with its failure recorded.
        QFile file(StoreEnvironment::ViewInfoPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<ViewInfo>") + body + "</ViewInfo>\n");
    }
    int AddDevice(const char* name, int channels)
    {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::snprintf(device.Adress, sizeof(device.Adress), "10.1.0.%d", ++m_address);
        device.TotalChannel = channels;
        return store->AddDevice(&device, false);
    }
    // "Group[view, view] Group[]" in tree order.
    static QString Texts(const CViewTreeWidget& tree)
    {
        QStringList groups;
        for (int g = 0; g < tree.Tree()->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = tree.Tree()->topLevelItem(g);
            QStringList views;
            for (int v = 0; v < group->childCount(); ++v)
                views << group->child(v)->text(0);
            groups << group->text(0) + "[" + views.join(", ") + "]";
        }
        return groups.join(" ");
    }
    static void Select(CViewTreeWidget& tree, const QString& text)
    {
        // With no match value(0) is null, which clears the current item instead of selecting one.
        tree.Tree()->setCurrentItem(tree.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0));
    }
    // Builds one stored window. The defaults describe a playing window on stream 2 with
    // never-focus off; tests override the playing flag or the focus text to get the skipped and
    // the empty cases.
    static QString Wnd(int no, int dev, int channel, int stream = 2, int playing = 1, const char* focus = "0")
    {
        return QStringLiteral("<Wnd WndNo=\"%1\" RealPlayType=\"%2\" DevID=\"%3\" ChannelNo=\"%4\" PlayStatus=\"%5\""
                              " ShowType=\"0\" NerverFocus=\"%6\"/>")
            .arg(no).arg(stream).arg(dev).arg(channel).arg(playing).arg(QLatin1String(focus));
    }
    // A file with one group (id 0) and the view "Saved" (id 1) of `screen` windows holding `windows`.
    void WriteView(const QString& screen, const QString& windows)
    {
        // Groups and views draw their ids from one count, and MaxID is one above the highest in
        // use: ids 0 and 1 here, so 2.
        const QString body = "<MaxID value=\"2\"/><ViewGroud><Groud id=\"0\" Name=\"Hall\"/></ViewGroud><View>"
                             "<monitor id=\"1\" Groudid=\"0\" ScreenNumber=\"" + screen + "\" Name=\"Saved\">" +
                             windows + "</monitor></View>";
        WriteViewFile(body.toUtf8().constData());
    }
    static CPlayWndInfo* Record(int page, int wnd) { return CGlobalContext::GetInstance()->GetWndInfo(page, wnd); }
    // Windows of a page that are prepared to reopen.
    static QList<int> Prepared(int page)
    {
        // A window counts as prepared once its reconnectWait mark is set, which the tests use as
        // the visible result of opening a view.
        QList<int> windows;
        for (int wnd = 0; wnd < 75; ++wnd)
            if (Record(page, wnd)->reconnectWait)
                windows << wnd;
        return windows;
    }

    int m_address = 0;
};

TEST_F(ViewFixture, GroupsAndViewsAreListedInTheTextOrderOfTheirIdsAndFollowEveryChange)
{
    // Ids are sorted as text: "10" comes before "2" and "12" before "3", so Ten precedes Two and
    // Twelve precedes Three. View 7 names group 5, which does not exist.
    WriteViewFile("<MaxID value=\"13\"/><ViewGroud><Groud id=\"2\" Name=\"Two\"/><Groud id=\"10\" Name=\"Ten\"/>"
                  "</ViewGroud><View><monitor id=\"3\" Groudid=\"10\" ScreenNumber=\"4\" Name=\"Three\"/>"
                  "<monitor id=\"12\" Groudid=\"10\" ScreenNumber=\"4\" Name=\"Twelve\"/>"
                  "<monitor id=\"7\" Groudid=\"5\" ScreenNumber=\"4\" Name=\"Lost\"/></View>");
    CViewTreeWidget page0(0);
    CViewTreeWidget page2(2);
    for (CViewTreeWidget* tree : {&page0, &page2}) {
        EXPECT_EQ(Texts(*tree), "Ten[Twelve, Three] Two[]") << "a view of no group is shown nowhere";
        const QTreeWidgetItem* ten = tree->Tree()->topLevelItem(0);
        // Role 33 holds the id as text and role 34 the kind of item, 1 for a group and 2 for a
        // view.
        EXPECT_EQ(ten->data(0, 33).toString(), "10");
        EXPECT_EQ(ten->data(0, 34).toInt(), 1);
        EXPECT_EQ(ten->child(1)->data(0, 33).toString(), "3");
        EXPECT_EQ(ten->child(1)->data(0, 34).toInt(), 2);
        EXPECT_TRUE(ten->isExpanded());
        EXPECT_EQ(tree->Tree()->m_strDragTag, "1") << "drops of the device trees are refused";
        EXPECT_FALSE(tree->Tree()->acceptDrops());
    }
    // Both changes go straight to the file; one update signal afterwards brings the trees of both
    // pages up to date.
    XMLViewInfo::RenameView("12", "Dozen");
    XMLViewInfo::DeleteGroup("2");
    emit main.sig_updateView();
    EXPECT_EQ(Texts(page0), "Ten[Dozen, Three]");
    EXPECT_EQ(Texts(page2), "Ten[Dozen, Three]");
}

TEST(ViewTreeMenus, ARightClickOffersTheEntriesOfWhatItHit)
{
    // The first number is the item kind of role 34, with 0 for neither group nor view. The codes
    // are the ones the next test triggers: 325 adds a group, 326 renames and 324 deletes one, 328
    // renames and 327 deletes a view.
    const std::pair<int, QList<int>> cases[] = {{0, {325}}, {1, {324, 326}}, {2, {327, 328}}};
    for (const auto& [kind, codes] : cases)
        EXPECT_EQ(CViewTreeWidget::MenuCodes(kind), codes) << kind;
}

TEST_F(ViewFixture, MenuEntriesAddRenameAndDeleteGroupsAndViews)
{
    struct Case {
        int code;
        // Text of the item selected before the entry runs; rename and delete act on it.
        const char* item;
        const char* typed;   // the name typed; null for a question answered
        bool yes;
        // Expected state of both trees afterwards, in the notation of Texts().
        const char* tree;
    };
    const Case cases[] = {
        {325, "Gate", "Roof", true, "Entrances[Gate] Night[Yard] Roof[]"},
        {326, "Night", "Entrances", true, "Entrances[Gate] Entrances[Yard]"},   // a name in use is taken
        {328, "Gate", " Front gate ", true, "Entrances[ Front gate ] Night[Yard]"},
        {324, "Night", nullptr, false, "Entrances[Gate] Night[Yard]"},
        {324, "Night", nullptr, true, "Entrances[Gate]"},
        {327, "Gate", nullptr, true, "Entrances[] Night[Yard]"},
    };
    for (const Case& c : cases) {
        // The file is written anew for each case, so every row starts from the same two groups and
        // two views and the rows do not build on one another.
        WriteViewFile("<MaxID value=\"4\"/><ViewGroud><Groud id=\"0\" Name=\"Entrances\"/><Groud id=\"1\" "
                      "Name=\"Night\"/></ViewGroud><View><monitor id=\"2\" Groudid=\"0\" ScreenNumber=\"4\" "
                      "Name=\"Gate\"/><monitor id=\"3\" Groudid=\"1\" ScreenNumber=\"4\" Name=\"Yard\"/></View>");
        CViewTreeWidget tree(0);
        CViewTreeWidget other(1);
        Select(tree, c.item);
        QString asked;
        // Must exist before the menu entry is triggered, because the modal dialog holds up that
        // call until something answers it. The dialog's type decides the answer: the name dialog
        // gets the typed text, any other is taken as a yes-or-no question.
        ModalAnswer answer([&](QDialog* dialog) {
            if (auto* names = qobject_cast<CVideoGroupAddDialog*>(dialog)) {
                asked = names->windowTitle();
                names->NameEdit()->setText(QString::fromUtf8(c.typed));
                names->OkButton()->click();
            } else {
                asked = ModalAnswer::Text(dialog);
                c.yes ? dialog->accept() : dialog->reject();
            }
        });
        QAction action(nullptr);
        // The handler recognises the entry by the code in the action's data, so a bare action
        // without a menu is enough.
        action.setData(c.code);
        tree.Onmenutriggered(&action);
        EXPECT_EQ(answer.answered, 1) << c.code;
        EXPECT_EQ(Texts(tree), c.tree) << c.code;
        EXPECT_EQ(Texts(other), c.tree) << c.code << ": every page's tree follows";
        if (c.code == 324)
            EXPECT_EQ(asked, "Are you sure you want to delete the group?");
        if (c.code == 327)
            EXPECT_EQ(asked, "Are you sure you want to delete the view?");
    }
    QMap<QString, QString> views;
    XMLViewInfo::GetViews(views, "1");
    EXPECT_EQ(views.value("3"), "Yard") << "the views of a deleted group stay in the file";
}

TEST_F(ViewFixture, OpeningAViewPreparesItsWindowsOnTheTreesOwnPage)
{
    const int gate = AddDevice("Gate", 4);
    // Four windows, two of them usable: 0 and 3 play, 5 is stored as not playing, and 6 lacks
    // attributes such as the stream type.
    WriteView("5", Wnd(0, gate, 1, 2, 1, "") + Wnd(3, gate, 2, 1, 1, "1") + Wnd(5, gate, 0, 2, 0) +
                       "<Wnd WndNo=\"6\" DevID=\"1\" ChannelNo=\"0\" PlayStatus=\"1\"/>");
    CViewTreeWidget tree(1);
    QSignalSpy closeAll(&tree, &CViewTreeWidget::sig_closeAllWnd);
    QSignalSpy layout(&tree, &CViewTreeWidget::sig_setPageNum);
    QSignalSpy titles(&main, &FakeMainWindow::sig_SetWndTitle);
    QSignalSpy reconnect(&main, &FakeMainWindow::sig_startReconnectTimer);
    Select(tree, "Saved");
    // The index is invalid on purpose: the handler works on the current item, so the selection
    // before it decides what opens.
    tree.OnNMDblclkTree(QModelIndex());
    EXPECT_EQ(closeAll.count(), 1);
    ASSERT_EQ(layout.count(), 1);
    // The tree passes on the stored number unchanged. Raising 5 to a layout that exists is left to
    // the page.
    EXPECT_EQ(layout.first().first().toInt(), 5);
    EXPECT_EQ(Prepared(1), (QList<int>{0, 3})) << "not playing and incomplete windows are skipped";
    // The tree was built for page 1, so the records of page 0 must stay untouched.
    EXPECT_EQ(Prepared(0), QList<int>());
    const CPlayWndInfo* first = Record(1, 0);
    EXPECT_EQ(first->devId, uint32_t(gate));
    EXPECT_EQ(first->channel, 1);
    EXPECT_EQ(first->streamType, 2);
    EXPECT_EQ(first->wndKind, 1);
    EXPECT_EQ(first->state, 1);
    EXPECT_EQ(first->playState, 1);
    EXPECT_EQ(first->autoSwitch, 0) << "an empty never-focus value";
    EXPECT_EQ(Record(1, 3)->autoSwitch, 1);
    EXPECT_EQ(Record(1, 3)->streamType, 1);
    // One line per prepared window, even though both windows show the same device.
    EXPECT_EQ(host.Take(), (QStringList{QStringLiteral("notifyadd %1").arg(gate), QStringLiteral("notifyadd %1").arg(gate)}));
    ASSERT_EQ(titles.count(), 2);
    EXPECT_EQ(titles[0][0].toInt(), 1000) << "the window key of the tree's page";
    EXPECT_EQ(titles[0][1].toInt(), 0);
    EXPECT_EQ(titles[0][2].toString(), store->GetChannelTitle(gate, 1));
    EXPECT_EQ(titles[1][0].toInt(), 1003);
    // The timer is started once for the whole view and not once per window.
    EXPECT_EQ(reconnect.count(), 1);
    EXPECT_EQ(ModalAnswer::ShownNotices(), QStringList());
}

TEST_F(ViewFixture, AGroupOrAViewWithoutWindowsClosesEverythingAndOpensNothing)
{
    WriteView("0", QString());
    CViewTreeWidget tree(0);
    QSignalSpy closeAll(&tree, &CViewTreeWidget::sig_closeAllWnd);
    QSignalSpy layout(&tree, &CViewTreeWidget::sig_setPageNum);
    QSignalSpy reconnect(&main, &FakeMainWindow::sig_startReconnectTimer);
    // Hall is a group and Saved a view without windows. Both close what is open, and neither
    // starts the reconnect timer.
    for (const char* item : {"Hall", "Saved"}) {
        Select(tree, item);
        tree.OnNMDblclkTree(QModelIndex());
    }
    EXPECT_EQ(closeAll.count(), 2);
    EXPECT_EQ(layout.count(), 0) << "a screen number of 0 keeps the layout";
    EXPECT_EQ(reconnect.count(), 0);
}

TEST_F(ViewFixture, AChannelWithoutThePreviewRightEndsTheOpeningThere)
{
    const int gate = AddDevice("Gate", 4);
    CGlobalContext* context = CGlobalContext::GetInstance();
    context->CurrentUser = QStringLiteral("guard");
    struct Case {
        QList<int> refused;   // channels without the preview right
        QList<int> prepared;
    };
    // The windows are taken in order and the first refused channel ends the run. With channel 1
    // refused nothing opens, although 2 and 3 are allowed; with channel 3 refused, windows 0 and 1
    // stay prepared.
    const Case cases[] = {{{1}, {}}, {{3}, {0, 1}}, {{}, {0, 1, 2}}};
    for (const Case& c : cases) {
        context->ChannelRights.clear();
        // The preview right is the lowest bit: 7 has it and 6 does not, while the other two bits
        // are the same in both.
        for (int channel = 1; channel <= 3; ++channel)
            context->ChannelRights.insert(LiveChannelKey(gate, channel), c.refused.contains(channel) ? "6" : "7");
        // Clears the marks of the case before, which would otherwise be counted as prepared again.
        for (int wnd = 0; wnd < 75; ++wnd)
            Record(0, wnd)->Reset();
        WriteView("4", Wnd(0, gate, 1) + Wnd(1, gate, 2) + Wnd(2, gate, 3));
        CViewTreeWidget tree(0);
        QSignalSpy reconnect(&main, &FakeMainWindow::sig_startReconnectTimer);
        Select(tree, "Saved");
        tree.OnNMDblclkTree(QModelIndex());
        EXPECT_EQ(Prepared(0), c.prepared);
        EXPECT_EQ(reconnect.count(), c.prepared.isEmpty() ? 0 : 1);
    }
}

TEST_F(ViewFixture, AViewWhoseDevicesOrChannelsAreGoneOpensTheRestAndSaysWhatWasSkipped)
{
    const int gate = AddDevice("Gate", 4);
    const int gone = AddDevice("Old", 4);
    // Deleted after its id was taken, so the view below can refer to a device that once existed.
    store->DeleteDevice(gone);
    // Windows 1, 3 and 4 name the deleted device, and window 2 asks for channel 9 of a device with
    // four. Unlike a missing right, these do not end the opening, so window 5 after them is still
    // prepared.
    WriteView("9", Wnd(0, gate, 1) + Wnd(1, gone, 0) + Wnd(2, gate, 9) + Wnd(3, gone, 1) + Wnd(4, gone, 2) +
                       Wnd(5, gate, 3));
    CViewTreeWidget tree(0);
    Select(tree, "Saved");
    tree.OnNMDblclkTree(QModelIndex());
    EXPECT_EQ(Prepared(0), (QList<int>{0, 5}));
    // The notice counts windows from 1 and joins neighbours: stored numbers 1, 3 and 4 become "2,
    // 4-5", and 2 becomes "3".
    EXPECT_EQ(ModalAnswer::ShownNotices(),
              QStringList{"Some windows of the view were not opened.\nDevice deleted: windows 2, 4-5\n"
                          "Channel gone: windows 3"});
}

TEST_F(ViewFixture, AStoredLayoutIsRaisedToOneThePageOffers)
{
    CLiveViewWidget page(0);
    // The rows run in order on one page, so each starts from the layout the row before left. The
    // row with an empty number therefore begins at 64.
    const std::pair<const char*, int> cases[] = {{"5", 6}, {"40", 64}, {"", 64}, {"1", 1}};
    for (const auto& [screen, layout] : cases) {
        WriteView(screen, QString());
        // The page already exists when the file changes, so its tree has to read the new file
        // before the item is selected.
        page.ViewTree()->slot_updatetree();
        Select(*page.ViewTree(), "Saved");
        page.ViewTree()->OnNMDblclkTree(QModelIndex());
        EXPECT_EQ(CGlobalContext::GetInstance()->LiveWndCount, layout) << screen;
    }
}

TEST_F(ViewFixture, TheCellsSaveButtonStoresTheLiveWindowsUnderTheNameAndGroupChosen)
{
    // The first id given out is 0, which is why the views are later looked up under group "0".
    XMLViewInfo::AddGroup("Hall");
    const int gate = AddDevice("Gate", 4);
    CLiveViewWidget page(0);
    page.setPageNum(4);
    const std::pair<int, int> shown[] = {{0, 1}, {1, 3}, {2, 1}};   // window 1 runs a tour
    for (const auto& [wnd, kind] : shown) {
        CPlayWndInfo* record = Record(0, wnd);
        record->state = 1, record->wndKind = kind, record->devId = uint32_t(gate), record->channel = wnd;
        record->streamType = 2, record->playState = 1, record->autoSwitch = wnd == 2 ? 1 : 0;
    }
    QSignalSpy updated(&main, &FakeMainWindow::sig_updateView);
    {
        ModalAnswer answer([](QDialog* dialog) {
            auto* save = qobject_cast<CSaveViewDialog*>(dialog);
            ASSERT_NE(save, nullptr);
            save->NameEdit()->setText("Lobby");
            save->findChild<QPushButton*>("btnOk")->click();
        });
        // The button belongs to window 3, which is empty. The save covers the whole page,
        // whichever window's button was pressed.
        page.slot_OnWndBtnClick(3, BTN_SAVE_VIEW);
        EXPECT_EQ(answer.answered, 1);
    }
    EXPECT_EQ(updated.count(), 1);
    QMap<QString, QString> views;
    XMLViewInfo::GetViews(views, "0");
    ASSERT_EQ(views.values(), QStringList{"Lobby"});
    SAVED_VIEW view;
    // The new view's id is not known to the test, so it is taken from the key of the single entry.
    XMLViewInfo::ReadView(view, views.firstKey());
    EXPECT_EQ(view.ScreenNumber, "4");
    // Window 1 with its tour and the empty window 3 are left out. The remaining windows keep their
    // own numbers, so the second entry is window 2 and not 1.
    ASSERT_EQ(view.WndList.size(), 2);
    EXPECT_EQ(view.WndList[0].WndNo, "0");
    EXPECT_EQ(view.WndList[1].WndNo, "2");
    EXPECT_EQ(view.WndList[1].DevID, QString::number(gate));
    EXPECT_EQ(view.WndList[1].ChannelNo, "2");
    EXPECT_EQ(view.WndList[1].RealPlayType, "2");
    EXPECT_EQ(view.WndList[1].PlayStatus, "1");
    EXPECT_EQ(view.WndList[1].ShowType, "0");
    // This is the record's autoSwitch, the same pairing that opening a view uses in the other
    // direction.
    EXPECT_EQ(view.WndList[1].NerverFocus, "1");
    EXPECT_EQ(Texts(*page.ViewTree()), "Hall[Lobby]");

    ModalAnswer cancel([](QDialog* dialog) { dialog->findChild<QPushButton*>("btnCancel")->click(); });
    page.slot_OnWndBtnClick(0, BTN_SAVE_VIEW);
    EXPECT_EQ(updated.count(), 1) << "a cancelled dialog saves nothing";
}

TEST_F(ViewFixture, TheSaveDialogRefusesAnEmptyOrTakenNameAndOffersTheGroupsInIdTextOrder)
{
    {
        CSaveViewDialog dialog;
        // Without a group the hint is there from the start, but it does not block: the dialog is
        // still accepted.
        EXPECT_FALSE(dialog.HintLabel()->isHidden());
        EXPECT_EQ(dialog.HintLabel()->text(), "Please create a view group first.");
        dialog.NameEdit()->setText("First");
        // Called directly without running the dialog, so result() can be read at once and is not
        // Accepted until the entry passes.
        dialog.btnOk_click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_strGroupID, "0") << "no group gives the id 0";
    }
    // Orphan belongs to group 7, which does not exist. Its name still counts as taken, so the
    // check covers the views of the whole file and not those of the chosen group.
    WriteViewFile("<MaxID value=\"11\"/><ViewGroud><Groud id=\"2\" Name=\"Two\"/><Groud id=\"10\" Name=\"Ten\"/>"
                  "</ViewGroud><View><monitor id=\"4\" Groudid=\"7\" ScreenNumber=\"4\" Name=\"Orphan\"/></View>");
    const std::pair<const char*, const char*> refused[] = {{"", "Please enter a view name."},
                                                           {"Orphan", "A view of this name exists."}};
    for (const auto& [name, hint] : refused) {
        CSaveViewDialog dialog;
        EXPECT_TRUE(dialog.HintLabel()->isHidden());
        dialog.NameEdit()->setText(name);
        dialog.btnOk_click();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << name;
        EXPECT_EQ(dialog.HintLabel()->text(), hint);
        EXPECT_FALSE(dialog.HintLabel()->isHidden());
        EXPECT_EQ(dialog.NameEdit()->text(), name) << "the entry stays";
    }
    CSaveViewDialog dialog;
    ASSERT_EQ(dialog.GroupList()->count(), 2);
    EXPECT_EQ(dialog.GroupList()->itemText(0), "Ten");
    // The ids are in text order, "10" before "2", so index 1 is Two and gives the group id "2".
    dialog.GroupList()->setCurrentIndex(1);
    // Differs from the stored Orphan in case and in its blanks, and passes as a new name.
    dialog.NameEdit()->setText(" orphan ");
    dialog.btnOk_click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strViewName, " orphan ") << "taken as typed";
    EXPECT_EQ(dialog.m_strGroupID, "2");
}

TEST_F(ViewFixture, TheNameDialogAddsAndRenamesViewGroupsAndViews)
{
    XMLViewInfo::AddGroup("Hall");   // id 0
    SAVED_VIEW view;
    view.Groudid = "0";
    view.Name = "Lobby";
    XMLViewInfo::AddView(view);      // id 1
    QMap<QString, QString> groups;
    {
        CVideoGroupAddDialog dialog;
        dialog.SetGroupKind(CVideoGroupAddDialog::kViewGroup);
        QSignalSpy updated(&dialog, &CVideoGroupAddDialog::sig_updateView);
        dialog.NameEdit()->setText("Hall");
        // Adding refuses a name in use and sends no update signal, so the count of 1 further down
        // comes from Yard alone.
        dialog.SaveContinueButton()->click();
        EXPECT_EQ(dialog.HintLabel()->text(), "A group of this name exists.");
        EXPECT_EQ(dialog.NameEdit()->text(), "") << "the field is emptied after add-and-continue all the same";
        dialog.NameEdit()->setText("Yard");
        dialog.SaveContinueButton()->click();
        EXPECT_EQ(updated.count(), 1);
        EXPECT_EQ(dialog.NameEdit()->text(), "");
        // The field was emptied by the add before, so this click submits an empty name: it brings
        // up the hint and leaves the signal count as it was.
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.HintLabel()->text(), "Please enter a group name.");
        EXPECT_EQ(updated.count(), 1);
    }
    XMLViewInfo::GetGroups(groups);
    EXPECT_EQ(groups.values(), (QStringList{"Hall", "Yard"}));
    // The group gets the name Yard, which the block above has just given to another group. Adding
    // would refuse it, renaming does not.
    const std::pair<int, const char*> renames[] = {{CVideoGroupAddDialog::kViewGroup, "Yard"},
                                                   {CVideoGroupAddDialog::kView, "Main lobby"}};
    for (const auto& [kind, name] : renames) {
        CVideoGroupAddDialog dialog;
        dialog.SetGroupKind(kind);
        dialog.SetRenameMode();
        // Rename mode takes its target from this id, so it must be set before the click. The group
        // Hall is 0 and the view Lobby is 1.
        dialog.m_nID = kind == CVideoGroupAddDialog::kView ? 1 : 0;
        EXPECT_TRUE(dialog.SaveContinueButton()->isHidden());
        QSignalSpy updated(&dialog, &CVideoGroupAddDialog::sig_updateView);
        dialog.NameEdit()->setText(name);
        dialog.OkButton()->click();
        EXPECT_EQ(updated.count(), 1) << name;
    }
    // The map still holds the names from before the renames, so it is emptied to let the check see
    // fresh values alone.
    groups.clear();
    XMLViewInfo::GetGroups(groups);
    EXPECT_EQ(groups.value("0"), "Yard") << "a view group may take a name in use";
    SAVED_VIEW renamed;
    XMLViewInfo::ReadView(renamed, "1");
    EXPECT_EQ(renamed.Name, "Main lobby");
}

TEST_F(ViewFixture, ADeviceGroupNameIsCutToItsFieldAtACharacterBoundary)
{
    const QString longName = QString(35, QChar(0x00C4));   // 70 bytes of UTF-8
    CVideoGroupAddDialog add;
    // No group kind is set, so the dialog works on device groups: the result goes to the host as a
    // request and not into the view file.
    add.NameEdit()->setText(longName);
    add.OkButton()->click();
    EXPECT_EQ(host.Take(), QStringList{"addgroup " + QString(31, QChar(0x00C4))}) << "62 bytes, no half character";

    ORG_INFO org;
    org.OrgID = 0;
    std::strcpy(org.OrgName, "Yard");
    const int yard = store->AddOrg(org);
    CVideoGroupAddDialog rename;
    rename.SetRenameMode();
    // The rename goes through the same cut as the add: 31 characters of two bytes each make 62
    // bytes.
    rename.m_nID = yard;
    rename.NameEdit()->setText(longName);
    rename.OkButton()->click();
    EXPECT_EQ(host.Take(), QStringList{QStringLiteral("editgroup %1 ").arg(yard) + QString(31, QChar(0x00C4))});

    CVideoGroupAddDialog gone;
    gone.SetRenameMode();
    // An id the store has not given out, as if the group had been deleted while the dialog was
    // open.
    gone.m_nID = yard + 100;
    // Shown first, because a dialog that was not visible before the click could not prove that it
    // stays open.
    gone.show();
    gone.NameEdit()->setText("Roof");
    gone.OkButton()->click();
    EXPECT_TRUE(gone.isVisible()) << "an organisation that is gone keeps the dialog open";
    EXPECT_TRUE(gone.HintLabel()->isHidden());
    EXPECT_EQ(host.Take(), QStringList());
}

TEST_F(ViewFixture, AFreezeReportIsKeptPerChannelAndPerDevice)
{
    CLiveViewWidget page0(0);
    CLiveViewWidget page1(1);
    // The key 1004 is window 4 of page 1. Two pages are alive and the report must end up under the
    // channel's key "7:1" and under device 7.
    emit main.sig_FreezeChange(1004, "7:1", 7, 1);
    EXPECT_TRUE(store->GetFreezeState("7:1"));
    EXPECT_EQ(store->GetFreezeWindow("7:1"), 1004);
    // Starts at a value that no report carries, so an output left unwritten would be noticed.
    int value = -1;
    ASSERT_TRUE(store->GetDevFreeze(7, value));
    EXPECT_EQ(value, 1);
    // The second report comes from another window, key 2, and still clears both the channel's
    // state and the device's.
    emit main.sig_FreezeChange(2, "7:1", 7, 0);
    EXPECT_FALSE(store->GetFreezeState("7:1"));
    ASSERT_TRUE(store->GetDevFreeze(7, value));
    EXPECT_EQ(value, 0);
    // A device without a report makes the lookup fail, which differs from device 7, where it
    // succeeds with the value 0.
    EXPECT_FALSE(store->GetDevFreeze(8, value));
}

}   // namespace
