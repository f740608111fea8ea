#pragma once
// The table of linked channels of the linkage page: one row per window of the alarm pop-up, sorted
// by window, mirroring the policies of the configuration shown; channels dropped on the preview
// grid become policies, cells dragged onto each other move or swap them, and edits of the preset,
// stream and stay time go straight into the configuration.

#include <QObject>

#include "store/AlarmLinkPolicy.h"

class AlarmLinkConfig;
class CTessela;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidgetItem;

class CLinkPolicyTable : public QObject {
    Q_OBJECT
public:
    enum Column { ColWindow, ColDevice, ColChannel, ColPreset, ColStream, ColDuration, ColDelete, kColumns };

    CLinkPolicyTable(QTableWidget* table, CTessela* grid, QObject* parent = nullptr);

    // Rebuilds the rows from a configuration (null: none); the rows of unknown devices are left out.
    void Show(AlarmLinkConfig* config);
    void AddPolicyRow(AlarmLinkPolicy policy);
    void RemovePolicyRow(int row);
    int FindPolicyRow(int window) const;

public slots:
    void slot_btnDeleteclick();
    void slot_DragEvent(QTreeWidgetItem* item, int window);
    void slot_ChangeWnd(int source, int target);
    void slot_itemChange(QTableWidgetItem* item);
    void slot_currentItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);

private:
    int WindowOf(int row) const;
    uint32_t DeviceOf(int row) const;
    int ChannelOf(int row) const;
    bool PolicyOf(int row, AlarmLinkPolicy& out) const;
    void MovePolicy(int row, int window);

    QTableWidget* m_table;
    CTessela* m_grid;
    AlarmLinkConfig* m_config = nullptr;
};
