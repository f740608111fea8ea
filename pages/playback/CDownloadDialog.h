#pragma once
// The download list: a queue of downloads from the devices that starts one at a time on a one-second
// tick, shows the running one's progress and moves finished ones to the second tab. Tasks are found
// by their id, never by the row they had, so a row that moved while a question was open is not
// mistaken for another.

#include <map>

#include <QMutex>
#include <QString>

#include "widgets/CTitleDialog.h"

class CIconButton;
class CPortTable;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
struct DownloadTask;

class CDownloadDialog : public CTitleDialog {
    Q_OBJECT
public:
    static constexpr int kTaskRole = Qt::UserRole + 1;
    static constexpr int kBarRole = Qt::UserRole + 2;
    static constexpr int kPauseRole = Qt::UserRole + 3;
    static constexpr int kStatusColumn = 4;

    explicit CDownloadDialog(QWidget* parent = nullptr);
    ~CDownloadDialog() override;

    bool AddTask(DownloadTask* task);
    void EmitDownLoadPose(unsigned long playId, int pose, unsigned long total) { emit sig_downLoadPose(playId, pose, total); }
    void FlushDownLoadStatus(unsigned long playId, int type, const QString& text);
    // One tick of the start scan.
    void StartNextTask();
    void PauseTask(int row, bool pause);
    void DeleteTaskRow(int row, bool inProgress);

    QTableWidget* InProgress() const;
    QTableWidget* Exported() const;
    QTabWidget* Tabs() const { return m_tabs; }
    DownloadTask* TaskById(int id) const;
    int TaskIdOfRow(const QTableWidget* table, int row) const;
    bool IsBusy() const { return m_busy; }
    int CurrentRow() const { return m_currentRow; }

signals:
    void sig_downLoadPose(unsigned long lPlayID, int nPose, unsigned long Total);
    void sig_OpenDownFile(QString path);
    void sig_playing(int row, bool playing);

public slots:
    void slot_setHeardCheck(int row, int column);
    void btnPause_click();
    void btnPause1_click();
    void btnStart1_click();
    void btnDelete_click();
    void btnDelete1_click();
    void btnOpen_click();
    void btnPlay_click();
    void slot_DownLoadPose(unsigned long lPlayID, int nPose, unsigned long Total);
    void slot_playing(int row, bool playing);

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildForm();
    void SetUpTable(CPortTable* table);
    void AppendRow(int id, const DownloadTask& task, const QString& title);
    void Complete(int row, DownloadTask* task);
    void MarkFailed(int row, DownloadTask* task, const QString& reason);
    bool StartTask(int row, DownloadTask* task);
    void SendStop(const DownloadTask& task);
    int RowOfTask(const QTableWidget* table, int id) const;
    int RowOfButton(QTableWidget* table, QObject* button) const;
    QProgressBar* BarOfRow(int row) const;
    // A row's status: a text, or the progress bar when `status` is null.
    void ShowStatus(int row, QTableWidgetItem* status);
    QPushButton* PauseOfRow(int row) const;

    std::map<int, DownloadTask*> m_tasks;
    QMutex m_lock;
    bool m_busy = false;
    int m_currentRow = -1;
    int m_timerId = 0;
    QTabWidget* m_tabs = nullptr;
    CPortTable* m_inProgress = nullptr;
    CPortTable* m_exported = nullptr;
    CIconButton* m_btnPause = nullptr;
    CIconButton* m_btnStart = nullptr;
    CIconButton* m_btnDelete1 = nullptr;
    CIconButton* m_btnDelete2 = nullptr;
};
