#pragma once
// The event page: the alarm events of this run, newest first, handled by the operator with a
// remark, with counters of all, handled and unhandled events. Above kMaxEvents rows the oldest
// handled rows go first, then the oldest; every event stays in the alarm log.

#include <QList>
#include <QWidget>

class CCheckBoxHeaderView;
class CPortTable;
class CTurePageWidget;
class QCheckBox;
class QLabel;
class QPushButton;

class CEventWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxEvents = 2048;
    enum Column { ColCheck, ColTime, ColType, ColDevice, ColChannel, ColPerson, ColHandleTime, ColRemark, ColStatus, kColumns };

    explicit CEventWidget(QWidget* parent = nullptr);

    // Follows the alarm-log signal of a main window (once per window).
    void Follow(QObject* mainWindow);

    CPortTable* Table() const { return m_table; }
    QLabel* CountLabel() const { return m_count; }
    QCheckBox* StopRefreshBox() const { return m_stopRefresh; }
    QPushButton* HandleButton() const { return m_handle; }
    CCheckBoxHeaderView* Header() const { return m_header; }
    bool IsHandled(int row) const;
    uint32_t EventId(int row) const;

public slots:
    void slot_InsertAlarmInfo(long id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void slot_setHeardCheck(int row, int column);
    void slot_btndoneclick();
    void slot_btnHandelclick();
    void slot_ckbStopChange(int state);

private:
    void BuildForm();
    void InsertEvent(long id);
    void HandleRow(int row);
    void RemoveRow(int row);
    void TrimToLimit();
    void UpdateCounters();
    void AfterChange();
    QWidget* MakeDoneCell();

    CPortTable* m_table = nullptr;
    CCheckBoxHeaderView* m_header = nullptr;
    CTurePageWidget* m_pager = nullptr;
    QPushButton* m_handle = nullptr;
    QLabel* m_count = nullptr;
    QCheckBox* m_stopRefresh = nullptr;
    QList<long> m_heldBack;
};
