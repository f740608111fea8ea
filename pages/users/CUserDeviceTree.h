#pragma once
// The organisations, devices and channels of the data store for one channel right. In check mode
// the operator ticks the channels that are to have the right; the tree hands them back as a
// channel-rights map. Between builds it follows the main window's device and group signals.

#include <QMap>
#include <QString>
#include <QWidget>

class CSearchEdit;
class QTreeWidget;
class QTreeWidgetItem;
struct DEVICE_INFO;
struct ORG_INFO;

class CUserDeviceTree : public QWidget {
    Q_OBJECT
public:
    // Item data in column 0.
    static constexpr int kIdRole = 33;
    static constexpr int kDeviceRole = 34;
    static constexpr int kKindRole = 35;
    enum Kind { kOrganisation = 0, kDevice = 1, kChannel = 2 };
    enum Which { kShown = 1, kChecked = 2 };

    explicit CUserDeviceTree(QWidget* parent = nullptr);
    ~CUserDeviceTree() override;

    // Check mode 1 gives every item a check box; any other mode lists the channels plainly.
    void BuildTree(int rightKind, int checkMode, QMap<QString, QString> shown, QMap<QString, QString> checked);
    // Every ticked channel, "devId:channel" -> this tree's right bit; equal keys are overwritten.
    void GetCheckedChannels(QMap<QString, QString>& out) const;

    QTreeWidget* Tree() const { return m_treeWidget; }
    CSearchEdit* SearchEdit() const { return m_lineSearch; }
    int RightBit() const { return 1 << m_rightKind; }

public slots:
    void slot_refreshChannel(QTreeWidgetItem* item);
    void onTreeItemCheckChange(QTreeWidgetItem* item, int column);
    void slot_AddDevice(long devId);
    void slot_DelDevice(long devId, long orgId);
    void slot_UpDateDevice(long devId);
    void slot_DropDevice(long devId, long orgId);
    void slot_DelGroup(long orgId);
    void slot_UpDateGroup(long orgId);
    void slot_AddGroupOrg(long orgId);
    void slot_DropGroup(long childId, long parentId);

private:
    void AddOrganisations();
    QTreeWidgetItem* FindOrgItem(QTreeWidgetItem* start, long orgId) const;
    int AddOrgItem(ORG_INFO& org, int depth = 0);
    void AddDeviceItem(QTreeWidgetItem* orgItem, const DEVICE_INFO& device);
    bool HasChannelRight(const QString& key, int which) const;
    static void SetChildrenCheckState(QTreeWidgetItem* item);
    static void UpdateParentCheckState(QTreeWidgetItem* item);
    int IsDeviceUnderOrg(long devId, long orgId) const;
    QTreeWidgetItem* FindDeviceItem(long devId, long orgId) const;
    QTreeWidgetItem* DeviceItemUnder(long orgId, long devId) const;
    void RemoveItemTree(QTreeWidgetItem* item, bool deleteItself);
    // The root item once a deleted top-level group took it out of the view.
    void DropDetachedRoot();

    CSearchEdit* m_lineSearch = nullptr;
    QTreeWidget* m_treeWidget = nullptr;
    int m_rightKind = 0;
    int m_checkMode = 0;
    QTreeWidgetItem* m_rootItem = nullptr;
    QMap<QString, QString> m_shownRights;
    QMap<QString, QString> m_checkedRights;
};
