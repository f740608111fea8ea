/*
 * Shows the saved views under their groups and opens a view on double click. Each item carries its
 * id and kind in data roles, and the commands work on the current item by these. Edits go through
 * XMLViewInfo and are announced by sig_updateView on the main window object, which leads back to
 * slot_updatetree here. Opening a view fills the window records of the tree's page under a guard,
 * then triggers the reconnect timer, and at the end reports windows whose device or channel is
 * gone.
 */
#include "CViewTreeWidget.h"

#include <algorithm>

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMap>
#include <QMenu>
#include <QStringList>

#include "COrganizationswnd.h"
#include "CLiveViewHost.h"
#include "CVideoGroupAddDialog.h"
#include "LiveDeviceRef.h"
#include "LiveNotice.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "store/XMLViewInfo.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QIcon SkinIcon(const char* picture)
{
    return QIcon(CGlobalContext::GetInstance()->ResourcePath + QLatin1String(picture));
}

// An integer of a stored text; false for an empty or malformed one.
bool ReadInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

}   // namespace

CViewTreeWidget::CViewTreeWidget(int page, QWidget* parent) : QWidget(parent), m_nPageIndex(page)
{
    setObjectName(QStringLiteral("CViewTreeWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_pTree = new CDeviceTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("treeWidget"));
    layout->addWidget(m_pTree);
    m_pTree->header()->hide();
    m_pTree->DisableDragDrop();
    m_pTree->setAcceptDrops(false);
    // Views are not dragged; a drop from a device tree ("0") is never taken here.
    m_pTree->m_strDragTag = QStringLiteral("1");
    slot_updatetree();
    connect(m_pTree, &CDeviceTreeWidget::sig_RclickAddGroup, this, &CViewTreeWidget::slot_RClickAddGroup);
    connect(m_pTree, &CDeviceTreeWidget::rightClicked, this, &CViewTreeWidget::slot_rightClicked);
    connect(m_pTree, &QTreeWidget::doubleClicked, this, &CViewTreeWidget::OnNMDblclkTree);
    // The main window is known only as a QObject, so signal and slot are matched by name at run
    // time; after a rename the code would still compile, but the connection would fail.
    if (QObject* main = CMainWindowLink::Get())
        connect(main, SIGNAL(sig_updateView()), this, SLOT(slot_updatetree()));
}

bool CViewTreeWidget::HasRight(const QString& key)
{
    return COrganizationswnd::HasPreviewRight(key, false);
}

// Any kind other than a group or a view gets the New Group entry alone.
QList<int> CViewTreeWidget::MenuCodes(int itemKind)
{
    switch (itemKind) {
    case kGroupItem:
        return {kDelGroup, kEditGroup};
    case kViewItem:
        return {kDelView, kEditView};
    default:
        return {kNewGroup};
    }
}

// Takes 0-based window indexes and writes 1-based runs: 4, 0, 2, 1 is sorted to 0, 1, 2, 4 and
// gives "1-3, 5". Without the sorting, neighbours would not be recognised as a run.
QString CViewTreeWidget::WindowList(QList<int> windows)
{
    std::sort(windows.begin(), windows.end());
    QStringList runs;
    for (int i = 0; i < windows.size();) {
        int end = i;
        while (end + 1 < windows.size() && windows[end + 1] == windows[end] + 1)
            ++end;
        runs << (end == i ? QString::number(windows[i] + 1)
                          : QStringLiteral("%1-%2").arg(windows[i] + 1).arg(windows[end] + 1));
        i = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}

void CViewTreeWidget::slot_updatetree()
{
    m_pTree->clear();
    // A QMap iterates by key, here the id as text, so group 10 comes before group 2.
    QMap<QString, QString> groups;
    XMLViewInfo::GetGroups(groups);
    const QIcon groupIcon = SkinIcon("/TreeIcon/Group.png");
    const QIcon viewIcon = SkinIcon("/Common/view.png");
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        auto* groupItem = new QTreeWidgetItem(m_pTree, QStringList(group.value()));
        groupItem->setIcon(0, groupIcon);
        groupItem->setData(0, kRoleId, group.key());
        groupItem->setData(0, kRoleKind, int(kGroupItem));
        QMap<QString, QString> views;
        XMLViewInfo::GetViews(views, group.key());
        for (auto view = views.constBegin(); view != views.constEnd(); ++view) {
            auto* viewItem = new QTreeWidgetItem(groupItem, QStringList(view.value()));
            viewItem->setIcon(0, viewIcon);
            viewItem->setData(0, kRoleId, view.key());
            viewItem->setData(0, kRoleKind, int(kViewItem));
        }
    }
    m_pTree->expandAll();
}

// ---- Menus ----

void CViewTreeWidget::RunMenu(const QList<int>& codes)
{
    QMenu menu;
    // The map holds keys rather than translated texts, so each opening of the menu uses the
    // current language. Every code from MenuCodes needs an entry here, or Tr gets a null key.
    static const QMap<int, const char*> texts = {
        {kDelGroup, LANGKEY("LiveView.Delete Group")}, {kNewGroup, LANGKEY("LiveView.New Group")},
        {kEditGroup, LANGKEY("LiveView.Edit Group")},  {kDelView, LANGKEY("LiveView.Delete View")},
        {kEditView, LANGKEY("LiveView.Edit View")}};
    for (int code : codes)
        menu.addAction(Tr(texts.value(code)))->setData(code);
    connect(&menu, &QMenu::triggered, this, &CViewTreeWidget::Onmenutriggered);
    menu.exec(QCursor::pos());
}

void CViewTreeWidget::slot_RClickAddGroup()
{
    RunMenu(MenuCodes(0));
}

// The menu is chosen by the clicked index, but its actions work on the current item, so the
// clicked item has to be the current one by then.
void CViewTreeWidget::slot_rightClicked(QModelIndex index)
{
    const int kind = index.data(kRoleKind).toInt();
    if (kind == kGroupItem || kind == kViewItem)
        RunMenu(MenuCodes(kind));
}

void CViewTreeWidget::Onmenutriggered(QAction* action)
{
    switch (action->data().toInt()) {
    case kDelGroup:
        slot_DelGroup_click();
        break;
    case kNewGroup:
        slot_NewGroup_click();
        break;
    case kEditGroup:
        slot_EditGroup_click();
        break;
    case kDelView:
        slot_DelView_click();
        break;
    case kEditView:
        slot_EditView_click();
        break;
    default:
        break;
    }
}

// Gives 0 when there is no current item or its id is not a number.
int CViewTreeWidget::CurrentId() const
{
    const QTreeWidgetItem* item = m_pTree->currentItem();
    return item ? item->data(0, kRoleId).toString().toInt() : 0;
}

int CViewTreeWidget::CurrentKind() const
{
    const QTreeWidgetItem* item = m_pTree->currentItem();
    return item ? item->data(0, kRoleKind).toInt() : 0;
}

void CViewTreeWidget::RunNameDialog(int kind, bool rename)
{
    CVideoGroupAddDialog dialog(nullptr);
    dialog.SetGroupKind(kind);
    if (rename) {
        dialog.SetRenameMode();
        // Copied before exec, because sig_updateView rebuilds the tree and the current item may be
        // gone afterwards.
        dialog.m_nID = CurrentId();
    }
    // A group or name stored there refreshes the trees of every page.
    if (QObject* main = CMainWindowLink::Get())
        connect(&dialog, SIGNAL(sig_updateView()), main, SIGNAL(sig_updateView()));
    dialog.resize(320, 120);
    dialog.setModal(true);
    dialog.exec();
}

void CViewTreeWidget::slot_NewGroup_click()
{
    RunNameDialog(CVideoGroupAddDialog::kViewGroup, false);
}

void CViewTreeWidget::slot_EditGroup_click()
{
    RunNameDialog(CVideoGroupAddDialog::kViewGroup, true);
}

void CViewTreeWidget::slot_EditView_click()
{
    RunNameDialog(CVideoGroupAddDialog::kView, true);
}

// Shared by both delete commands; remove is the XMLViewInfo function for the kind. The update is
// announced only after the removal, so the trees read the changed data. A box result other than 1
// leaves everything as it is.
void CViewTreeWidget::DeleteCurrent(const char* question, bool (*remove)(const QString& id))
{
    CInformation box;
    box.SetText(Tr(question));
    box.ShowCancelButton();
    if (box.exec() != 1)
        return;
    remove(QString::number(CurrentId()));
    if (QObject* main = CMainWindowLink::Get())
        QMetaObject::invokeMethod(main, "sig_updateView");
}

void CViewTreeWidget::slot_DelGroup_click()
{
    DeleteCurrent(LANGKEY("LiveView.Are you sure to delete the groud?"), &XMLViewInfo::DeleteGroup);
}

void CViewTreeWidget::slot_DelView_click()
{
    DeleteCurrent(LANGKEY("LiveView.Are you sure to delete the view?"), &XMLViewInfo::DeleteView);
}

// ---- Opening a view ----

void CViewTreeWidget::OnNMDblclkTree(QModelIndex)
{
    emit sig_closeAllWnd();
    if (CurrentKind() != kViewItem)
        return;
    SAVED_VIEW view;
    XMLViewInfo::ReadView(view, QString::number(CurrentId()));
    int count = 0;
    // Signalled before OpenView, so a directly connected receiver has changed the layout before
    // the window records are filled. A missing, malformed or non-positive count leaves the present
    // layout.
    if (ReadInt(view.ScreenNumber, count) && count > 0)
        emit sig_setPageNum(count);
    Opening opening;
    OpenView(view, opening);
    // Runs after OpenView has returned and its guard is gone. Without a prepared window there is
    // nothing to connect, so the timer is left alone.
    if (opening.prepared)
        if (QObject* main = CMainWindowLink::Get())
            QMetaObject::invokeMethod(main, "sig_startReconnectTimer");
    ReportSkipped(opening);
}

void CViewTreeWidget::OpenView(const SAVED_VIEW& view, Opening& opening)
{
    CLiveWndGuard guard;
    for (const SAVED_VIEW_WND& wnd : view.WndList)
        if (!PrepareWindow(wnd, opening))
            return;
}

// Fills the record of one window from its saved entry, under the guard that OpenView holds. True
// lets OpenView go on, also when this window was skipped; false ends its loop.
bool CViewTreeWidget::PrepareWindow(const SAVED_VIEW_WND& wnd, Opening& opening)
{
    // Rights are looked up by device and channel, such as 12:3 for channel 3 of device 12.
    if (!HasRight(wnd.DevID + QLatin1Char(':') + wnd.ChannelNo))
        return false;
    int devId = 0, window = 0, channel = 0, stream = 0, focus = 0;
    // An entry with a PlayStatus other than 1 or with a malformed number is passed over without a
    // notice.
    if (wnd.PlayStatus.toInt() != 1 || !ReadInt(wnd.WndNo, window) || !ReadInt(wnd.DevID, devId) ||
        !ReadInt(wnd.ChannelNo, channel) || !ReadInt(wnd.RealPlayType, stream))
        return true;
    if (!wnd.NerverFocus.isEmpty())
        focus = wnd.NerverFocus.toInt();
    LiveDeviceRef device = FetchLiveDevice(devId);
    if (!device) {
        opening.deviceGone << window;
        return true;
    }
    // A device whose channel count is known no longer has channels beyond it.
    const int channels = device->TotalChannel + device->ExtraChannel;
    // With TotalChannel 4 and ExtraChannel 2, channels 0 to 5 pass and 6 is reported as gone. With
    // a TotalChannel of 0 the count is not known, and no channel is rejected.
    if (device->TotalChannel > 0 && (channel < 0 || channel >= channels)) {
        opening.channelGone << window;
        return true;
    }
    CPlayWndInfo* record = CGlobalContext::GetInstance()->GetWndInfo(m_nPageIndex, window);
    // A window index without a record on this page is skipped before the host or the main window
    // hears of it.
    if (!record)
        return true;
    const QString title = COrgDataStore::GetInstance()->GetChannelTitle(devId, channel);
    CLiveViewHost* host = CLiveViewHost::Get();
    if (host)
        host->NotifyAddDevice(devId);
    // The title goes to this page's window, whichever page the tree belongs to.
    if (QObject* main = CMainWindowLink::Get())
        QMetaObject::invokeMethod(main, "sig_SetWndTitle", Q_ARG(int, record->WndKey()), Q_ARG(int, 0),
                                  Q_ARG(QString, title));
    record->devId = uint32_t(devId);
    record->channel = channel;
    record->wndKind = 1;
    record->streamType = stream;
    record->state = 1;
    record->playState = 1;
    record->autoSwitch = focus;
    record->reconnectWait = true;
    // One prepared window is enough for OnNMDblclkTree to trigger the timer.
    opening.prepared = true;
    return true;
}

void CViewTreeWidget::ReportSkipped(const Opening& opening)
{
    if (opening.deviceGone.isEmpty() && opening.channelGone.isEmpty())
        return;
    // One notice covers both causes, and a cause gets its line only when it has windows to name.
    QStringList lines{Tr(LANGKEY("LiveView.Some windows of the view were not opened."))};
    if (!opening.deviceGone.isEmpty())
        lines << Tr(LANGKEY("LiveView.Device deleted: windows %1")).arg(WindowList(opening.deviceGone));
    if (!opening.channelGone.isEmpty())
        lines << Tr(LANGKEY("LiveView.Channel gone: windows %1")).arg(WindowList(opening.channelGone));
    LiveNotice::Show(lines.join(QLatin1Char('\n')));
}
