/*
 * Declares a widget that wraps a tree whose items lead to TREE_NODE_INFO records through NodeInfo.
 * The finders turn device and group ids into items, while many slots take plain ids, so the ids
 * are the link between the tree and the outside. The context menu works in two steps: MenuFor is
 * const and only works out the entries, and RunAction takes the numeric code of one entry and
 * applies it to the current item. The page index ties the widget to its live view page and goes
 * into the window keys.
 */
#pragma once
// The organisation tree of a live view page: groups, devices, their channels and alarm outputs with
// their state pictures, kept in step with the data store through the main window's signals. It opens
// video by double click and drop, offers the context menus and carries out their actions.

#include <functional>

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include "COrgTreeMenu.h"
#include "TREE_NODE_INFO.h"
#include "app/Inner_Msg_t.h"
#include "store/OrgInfo.h"

class CDeviceTreeWidget;
class CLiveViewHost;
class CPlayWndInfo;
class CSearchEdit;
class QAction;
class QFrame;
class QTreeWidgetItem;
struct DEVICE_INFO;

class COrganizationswnd : public QWidget {
    Q_OBJECT
public:
    COrganizationswnd(int nPageIndex, QWidget* parent = nullptr);
    ~COrganizationswnd() override;

    CDeviceTreeWidget* Tree() const { return m_pTree; }
    int PageIndex() const { return m_nPageIndex; }

    // Takes a const item but hands back a writable record, so a caller can change the node data
    // through it.
    static TREE_NODE_INFO* NodeInfo(const QTreeWidgetItem* item);
    QTreeWidgetItem* InsertDeviceItem(QTreeWidgetItem* parent, int devId);
    int InsertGroupItem(ORG_INFO& org);
    QTreeWidgetItem* FindGroupItem(QTreeWidgetItem* from, int orgId) const;
    QTreeWidgetItem* FindDeviceItem(int devId, int orgId) const;
    static bool HasPreviewRight(const QString& key, bool perDevice);
    static bool IsAncestorItem(QTreeWidgetItem* ancestor, QTreeWidgetItem* item);
    // The entries a right click on `item` offers; show false when no menu opens.
    COrgTreeMenu::Result MenuFor(QTreeWidgetItem* item) const;
    // Carries out an entry's action code on the current item, as a chosen menu entry does.
    void RunAction(int code);
    // What open-all does before it opens (500 ms of sleep); a test watches the locks there.
    void SetOpenAllPause(std::function<void()> pause) { m_openAllPause = std::move(pause); }

signals:
    // The parameter list equals that of slot_CreateDevChannelItem, as OnSetDevImage and
    // OnDeleteDevTreeItem equal their slots; change a signal and its slot together.
    void OnCreateDevChannelItem(QTreeWidgetItem* pItem, long lDevID, int nChannelNo, int nAlarmChannel, bool bIpc);
    void OnSetDevImage(long lID, int nImage, bool bIpc);
    void OnDeleteDevTreeItem(long lDevID, bool bDeleteItem);
    void sig_ChangeWndNum(int num);
    void sig_videoFreeStatus(int, int);

public slots:
    void slot_StopPlayAll();
    void slot_PlayAll();
    void OnNMDblclkTree1(QModelIndex index);
    void slot_DragEvent(QTreeWidgetItem* item, int window);
    void slot_drag(QTreeWidgetItem* child, QTreeWidgetItem* father);
    void Onmenutriggered(QAction* action);
    void slot_rightclick(QModelIndex index);
    void slot_DelGroup_click();
    void slot_EditGroup_click();
    void slot_CreateDevChannelItem(QTreeWidgetItem* pParent, long lDevID, int nChannelNo, int nAlarmChannel, bool bIpc);
    // There are two overloads, one by device id and one by item, so a connect with member pointers
    // has to pick one with qOverload.
    void slot_DeleteDevTreeItem(long lID, bool bDeleteItem);
    void slot_DeleteOrgItem(long lDevID, bool bDelete);
    void slot_DeleteDevTreeItem(QTreeWidgetItem* pCurNode, bool bDeleteItem);
    void slot_SetDevImage(long lID, int nImage, bool bIpc);
    void slot_AddDevice(long lDevID);
    void slot_UpdateDevice(long lDevID);
    void slot_DropDevice(long devId, long orgId);
    void slot_OnLogicMsgNotify(Inner_Msg_t& msg);
    void slot_RClickAddGroup();
    void slot_EditGroup(long lID);
    void slot_DropGroup(long nchildID, long nfatherID);
    void slot_AddGroupOrg(long lOrgID);
    void slot_AddGroup_click();
    void slot_sort_click();
    void slot_SetChannelImage(long lID, int nChannel, int nImage, bool bIpc, bool bAlarm);
    void slot_RefreshChannelName(long lDevID);

private:
    // Returned by value from ReadActiveWnd, but `record` is only a pointer to a window record and
    // is null by default, so test it before use.
    struct ActiveWnd {
        int index = 0;
        CPlayWndInfo* record = nullptr;
        bool polled = false;
        bool recording = false;
    };

    void BuildForm();
    void ConnectSignals();
    void FillFromStore();
    void InitChannelItems();
    QTreeWidgetItem* DeviceItem(long devId) const;
    QTreeWidgetItem* NewItem(const QString& text, uint32_t kind, uint32_t id, uint32_t channel, bool keepItem);
    QTreeWidgetItem* MakeGroupItem(const ORG_INFO& org);
    QString ChannelItemName(const DEVICE_INFO& device, const QString& tableName, int channel) const;
    void CompleteLoggedInDevice(const DEVICE_INFO& device, QTreeWidgetItem* item);
    void RefreshGroupChannels(long devId, int channel, int state);
    ActiveWnd ReadActiveWnd() const;
    // Packs page and window into one number: page 2, window 5 gives 2005. Keys stay distinct only
    // for windows 0 to 999, since window 1000 of page 2 would equal window 0 of page 3.
    int WindowKey(int wnd) const { return m_nPageIndex * 1000 + wnd; }
    static bool Confirm(const char* key);
    void OpenOrCloseChannel(const DEVICE_INFO& device, int channel, int wnd, bool deviceItem);
    // The choice comes back through the two reference parameters; the method itself changes
    // nothing in the widget.
    void StreamChoice(const DEVICE_INFO& device, int channel, bool deviceItem, int& stream, int& autoStream) const;
    void OpenFromItem(QTreeWidgetItem* item, int wnd, bool dropped);
    void RunMenu(const COrgTreeMenu::Result& menu);
    void ActionOpenOne(const TREE_NODE_INFO& node, int code, const ActiveWnd& active);
    void ActionOpenAll(const DEVICE_INFO& device, int code);
    void ActionTalk(const DEVICE_INFO& device, int code, const TREE_NODE_INFO& node);
    void ActionRemoteConfig(DEVICE_INFO* device);
    void ActionSyncTime(int devId);
    void RunGroupDialog(bool rename);
    static QString ChannelNameOf(const char* name, size_t size);

    // Has no default value, so the constructor must set it before PageIndex or WindowKey is used.
    int m_nPageIndex;
    QTreeWidgetItem* m_pRootGroupItem = nullptr;
    QFrame* m_pFrameTree = nullptr;
    CSearchEdit* m_pLineSearch = nullptr;
    CDeviceTreeWidget* m_pTree = nullptr;
    // Calling an empty std::function throws, so this needs a target, or a test, before each call.
    std::function<void()> m_openAllPause;
};
