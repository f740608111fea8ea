#pragma once
// Tree of organisation > device > channel that shows only the logged-in devices, builds itself from
// the data store and then follows the main window's device and group signals.

#include <QWidget>

class CDeviceTreeWidget;
class CSearchEdit;
class QTreeWidgetItem;
struct ORG_INFO;
struct VG_CHANNELNAME_CFG;

class CLoginDeviceTree : public QWidget {
    Q_OBJECT
public:
    // Item data in column 0.
    static constexpr int kIdRole = 33;
    static constexpr int kDeviceRole = 34;
    static constexpr int kKindRole = 35;
    enum Kind { kOrganisation = 0, kDevice = 1, kVideoChannel = 2, kAlarmChannel = 3 };
    enum Mode { kSyncChannels = 0, kChannelsOnce = 1, kChannelsOnUpdate = 2 };

    explicit CLoginDeviceTree(QWidget* parent = nullptr, int mode = 0);
    ~CLoginDeviceTree() override;

    void SetDragEnabled(bool enabled);
    void SelectDevice(int devId);
    CDeviceTreeWidget* Tree() const { return m_tree; }

signals:
    void sig_currentCHNNL(int devId, int channel, int type);
    void sig_ChannelDouble(int devId, int channel);
    void sig_disable();

public slots:
    void slot_AddDevice(long devId);
    void slot_DelDevice(long devId, long orgId);
    void slot_UpDateDevice(long devId);
    void slot_DropDevice(long devId, long orgId);
    void slot_DelGroup(long orgId);
    void slot_UpDateGroup(long orgId);
    void slot_AddGroupOrg(long orgId);
    void slot_DropGroup(long nchildID, long nfatherID);
    void slot_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_itemDoubleClicked(QTreeWidgetItem* item, int column);
    void slot_refreshChannel(QTreeWidgetItem* item);
    // A device's channels renamed from the store's name table, after the device took new names.
    void slot_RefreshChannelName(long devId);

private:
    void BuildForm();
    void BuildFromStore();
    void ConnectSignals();
    // Places the organisation (and its missing ancestors); 0 with org.TreeItem set, or -1.
    int AddOrg(ORG_INFO& org, int depth = 0);
    QTreeWidgetItem* FindOrgItem(long orgId) const;
    QTreeWidgetItem* FindDeviceItem(long devId, long orgIdWhenUnknown) const;
    static QTreeWidgetItem* DeviceItemUnder(QTreeWidgetItem* orgItem, long devId);
    QTreeWidgetItem* NewChannelItem(QTreeWidgetItem* device, int kind, int index, const VG_CHANNELNAME_CFG* names);
    void RemoveItem(QTreeWidgetItem* item);
    static void DeleteChildren(QTreeWidgetItem* item);

    CSearchEdit* m_lineSearch = nullptr;
    CDeviceTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_pRootItem = nullptr;
    const int m_nMode;
};
