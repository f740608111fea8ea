#pragma once
// The alarm linkage page: a channel, alarm input or device is picked in the tree, one of the event
// types that apply to it, and what an alarm of that type does and when it is armed is edited on a
// private copy of the node's record, which Save copies back and writes to alarmlink.xml.

#include <QWidget>

#include <memory>

class AlarmLinkConfig;
class AlarmLinkDevice;
class CDefenceTimeWidget;
class CLinkPolicyTable;
class CLoginDeviceTree;
class CTessela;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

class CEventCfg : public QWidget {
    Q_OBJECT
public:
    explicit CEventCfg(QWidget* parent = nullptr);
    ~CEventCfg() override;

    QListWidget* EventList() const { return m_list; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* SoundButton() const { return m_sound; }
    QCheckBox* RecordBox() const { return m_record; }
    QComboBox* AfterTime() const { return m_after; }
    CLinkPolicyTable* Policies() const { return m_policies.get(); }
    QTableWidget* PolicyTable() const { return m_table; }
    CDefenceTimeWidget* WeekPlan() const { return m_week; }
    CTessela* Preview() const { return m_grid; }
    AlarmLinkConfig* Current() const { return m_current; }
    QWidget* ListPane() const { return m_listPane; }
    bool IsMarked(int row) const;

public slots:
    void slot_disable();
    void slot_currentCHNNL(int devId, int channel, int channelType);
    void slot_currentRowChanged(int row);
    void slot_btnOpenclick();
    void slot_btnEmapclick();
    void slot_btnPictureclick();
    void slot_btnSoundclick();
    void slot_cbkStatechange(int state);
    void slot_wndNumberChanged(int count);
    void slot_cmbcurrentChanged(int index);
    void slot_btnSaveclick();

private:
    void BuildForm();
    QWidget* BuildNotifyTab();
    QWidget* BuildLinkTab();
    void AddEventItem(const char* key, int alarmType);
    void FillEvents(int channelType);
    void UpdateEventMarks();

    CLoginDeviceTree* m_tree = nullptr;
    QWidget* m_listPane = nullptr;
    QWidget* m_eventPane = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_typeLabel = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_emap = nullptr;
    QPushButton* m_picture = nullptr;
    QPushButton* m_sound = nullptr;
    QTabWidget* m_tabs = nullptr;
    CTessela* m_grid = nullptr;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_record = nullptr;
    QComboBox* m_after = nullptr;
    CDefenceTimeWidget* m_week = nullptr;
    std::unique_ptr<CLinkPolicyTable> m_policies;

    AlarmLinkDevice* m_stored = nullptr;
    std::unique_ptr<AlarmLinkDevice> m_working;
    AlarmLinkConfig* m_current = nullptr;
};
