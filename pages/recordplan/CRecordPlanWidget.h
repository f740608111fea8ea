#pragma once
// The record plan page: the backup program's run state with its run button, and two tabs, the
// backup channels with the device tree and the backup week. After a save it offers to restart the
// backup program so that it takes the new settings, and logs the change.

#include <QWidget>

class CChannelWidget;
class CIconButton;
class CLoginDeviceTree;
class CRecordTimeWidget;
class QLabel;
class QPushButton;
class QStackedWidget;

class CRecordPlanWidget : public QWidget {
    Q_OBJECT
public:
    explicit CRecordPlanWidget(QWidget* parent = nullptr);

    QPushButton* RunButton() const { return m_run; }
    QLabel* RunLabel() const { return m_runLabel; }
    // The channels the backup program cannot record, as it reports them.
    QLabel* UnrecordedLabel() const { return m_unrecorded; }
    CIconButton* ChannelTab() const { return m_channelTab; }
    CIconButton* PlanTab() const { return m_planTab; }
    QStackedWidget* Stack() const { return m_stack; }
    CChannelWidget* Channels() const { return m_channels; }
    CRecordTimeWidget* Week() const { return m_week; }
    CLoginDeviceTree* Tree() const { return m_tree; }
    QPushButton* SaveButton() const { return m_save; }

signals:
    void sig_SendBackUpProgressInfo(int nType);

public slots:
    void slot_tabclick();
    void slot_ChannelDouble(int devId, int channel);
    void slot_btnSaveclick();
    void slot_save();
    void slot_btnRunclick();
    void slot_ChangeBackUpBtn();

private:
    void BuildForm();
    QWidget* BuildLeftColumn(QWidget* parent);
    QWidget* BuildChannelPage();

    QLabel* m_runLabel = nullptr;
    QLabel* m_unrecorded = nullptr;
    QPushButton* m_run = nullptr;
    CIconButton* m_channelTab = nullptr;
    CIconButton* m_planTab = nullptr;
    QStackedWidget* m_stack = nullptr;
    CLoginDeviceTree* m_tree = nullptr;
    CChannelWidget* m_channels = nullptr;
    QPushButton* m_save = nullptr;
    CRecordTimeWidget* m_week = nullptr;
};
