#pragma once
// The modal editor of one tour task: name, time, window layout on a tour grid, and per window the
// channel steps dragged in from the device tree. The table shows the active window and is written
// back into the task when the active window changes and on OK. Windows at or beyond the task's
// window count are neither shown nor written.

#include "widgets/CTitleDialog.h"

class CLoginDeviceTree;
class CPortTable;
class CTessela;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class XMLTask;
class XMLWindow;

class CTaskEditDialog : public CTitleDialog {
    Q_OBJECT
public:
    enum Column { ColNo = 0, ColDevice, ColChannel, ColStayTime, ColStream, ColOperation, ColumnCount };
    static constexpr int kCells = 75;
    static constexpr int kMaxNameLength = 50;

    explicit CTaskEditDialog(QWidget* parent = nullptr);
    ~CTaskEditDialog() override;

    void SetTask(XMLTask* task);
    XMLTask* Task() const { return m_task; }

    CTessela* Grid() const { return m_grid; }
    CPortTable* Table() const { return m_table; }
    CLoginDeviceTree* Tree() const { return m_tree; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* TimeEdit() const { return m_time; }
    QLineEdit* StayTimeEdit() const { return m_stayTime; }
    QComboBox* StreamCombo() const { return m_stream; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    void MoveRow(int from, int to);

public slots:
    void slot_wndNumberChanged(int count);
    void slot_updateTable();
    void slot_saveTable(int wnd);
    void slot_DragEvent(QTreeWidgetItem* item, int wnd);
    void slot_btnOkclick();
    void slot_btnCancelclick();
    void slot_ChangeWnd(int from, int to);
    void btnup_click();
    void btndown_click();
    void btnDelete_click();

private:
    void BuildForm(QDialog* content);
    void BuildTable();
    void BuildToolBar();
    void UpdateTourCells();
    // The task's window `wnd` when it lies within the task's window count, else null.
    XMLWindow* TaskWindow(int wnd) const;
    void AppendRow(int devId, const QString& devName, int channel, const QString& stayTime, int stream);
    void SetRowButtons(int row);
    int RowOfButton(QObject* button) const;
    QString StreamText(int stream) const;
    void RepaintRowNumbers();
    bool Confirm(const QString& text, bool withCancel) const;

    CTessela* m_grid = nullptr;
    XMLTask* m_task = nullptr;
    bool m_loading = false;
    CLoginDeviceTree* m_tree = nullptr;
    CPortTable* m_table = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_time = nullptr;
    QLabel* m_stayTimeLabel = nullptr;
    QLabel* m_streamLabel = nullptr;
    QLineEdit* m_stayTime = nullptr;
    QComboBox* m_stream = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
