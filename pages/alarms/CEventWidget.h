#pragma once
// The event page: the alarm events of this run, newest first, handled by the operator with a
// remark, with counters of all, handled and unhandled events. Above kMaxEvents rows the oldest
// handled rows go first, then the oldest; every event stays in the alarm log. Events that arrive
// within a frame go into the table together, so that a storm of alarms costs a few table changes a
// second rather than one per alarm.

#include <QElapsedTimer>
#include <QWidget>

#include <deque>
#include <vector>

#include "CEventIntake.h"

class CCheckBoxHeaderView;
class CEventDoneDelegate;
class QTimer;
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
    // The row's done button: where it is drawn in the table's viewport, and whether it takes a click.
    QRect DoneButtonRect(int row) const;
    bool DoneButtonEnabled(int row) const { return !IsHandled(row); }

    // Events arriving within this time go into the table together.
    static constexpr int kFrameMs = 16;
    // During a storm the table takes its events at most this often: every taking moves and repaints
    // all shown rows, which at a frame's pace kept the window busy for most of each second.
    static constexpr int kStormTakingMs = 100;

public slots:
    // Any thread (the main window's pump calls it directly): the record is copied at once, the row
    // follows within a frame; on the page's own thread at once.
    void slot_InsertAlarmInfo(long id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slot_setHeardCheck(int row, int column);
    void slot_btndoneclick(int row);
    void slot_btnHandelclick();
    void slot_ckbStopChange(int state);
    void ScheduleFlush();
    void FlushIntake();
    void OnTableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

private:
    struct ListedEvent {
        EVENT_INFO event;
        QString device;
    };

    void BuildForm();
    void InsertEvents(const std::vector<EVENT_INFO>& events);
    std::vector<ListedEvent> Listable(const std::vector<EVENT_INFO>& events) const;
    void FillRow(int row, const ListedEvent& listed);
    void HandleRow(int row);
    void TrimToLimit();
    void UpdateCounters();
    void AfterChange();
    void FitColumns();

    CPortTable* m_table = nullptr;
    CCheckBoxHeaderView* m_header = nullptr;
    CTurePageWidget* m_pager = nullptr;
    QPushButton* m_handle = nullptr;
    QLabel* m_count = nullptr;
    QCheckBox* m_stopRefresh = nullptr;
    QPushButton* m_doneLook = nullptr;   // never shown: the look of every row's done button
    CEventDoneDelegate* m_done = nullptr;
    QTimer* m_flush = nullptr;
    QElapsedTimer m_sinceFlush;   // since the last taking
    CEventIntake m_intake{kMaxEvents};
    // Held back while refreshing is stopped; beyond kMaxEvents the oldest would not stay listed.
    std::deque<EVENT_INFO> m_heldBack;
    bool m_filling = false;   // rows are being filled: the header box is set once afterwards
};
