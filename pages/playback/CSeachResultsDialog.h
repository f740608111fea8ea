/*
 * Holds a table of found records, the channel list beside it and the record sets behind it, and
 * reports outward through three signals. Play and Download both take a list of row numbers, so one
 * row and many ticked rows fit the same path. Records are held by value in two vectors, while the
 * search conditions are reached only through a pointer handed in from outside.
 */
#pragma once
// The records a search found, one row each, to be played in the page's grid or put on the download
// list. Device results stay in the playback store; the dialog copies every set it shows at once.

#include <vector>

#include <QDateTime>
#include <QString>

#include "QueryConditionBlock.h"
#include "logic/Series_Play_Info_t.h"
#include "logic/VG_Record_Result_Info.h"
#include "widgets/CTitleDialog.h"

class CCheckBoxHeaderView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class CSeachResultsDialog : public CTitleDialog {
    Q_OBJECT
public:
    explicit CSeachResultsDialog(QWidget* parent = nullptr);

    void SetRecordSource(int source);
    // Keeps the pointer and copies nothing, so the block must stay alive while the dialog uses it;
    // later changes to its list or current index are seen without another call.
    void SetConditionBlock(const QueryConditionBlock* block) { m_block = block; }
    QTableWidget* Table() const { return m_table; }
    QComboBox* ChannelList() const { return m_channels; }
    QPushButton* DownloadSelected() const { return m_btnDownSelected; }
    int RecordSource() const { return m_source; }
    QString SourceText() const;

signals:
    void sig_startfilePlayback(Series_Play_Info_t playInfo);
    void sig_ShowDevQueryResult();
    void sig_btnDownload_click();

public slots:
    void slot_HeardCheck(bool checked);
    void slot_setHeardCheck(int row, int column);
    void slot_InsertRecords(VG_Record_Result_Info result);
    void slot_onSearched(long lID, int nChannel, QString str, int nSource);
    void slot_btnPlay();
    void slot_btnDown();
    void slot_Playselected();
    void slot_Downselected();
    void slot_ClearResult();
    void slot_onMultiChecked(bool checked);
    void slot_chanelListChange(long lDevID, int nChannel, QDateTime beg, QDateTime end, int nCurqurId);
    void slot_currentIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillTable(const std::vector<RECORD_FILE_INFO>& records);
    std::vector<int> TickedRows() const;
    int RowOfSender() const;
    void Play(const std::vector<int>& rows);
    void Download(const std::vector<int>& rows);

    CCheckBoxHeaderView* m_header = nullptr;
    int m_source = 0;
    QString m_localChannel, m_remoteChannel, m_localTime, m_remoteTime;
    // Separate from m_shown, so putting another set on show leaves these records as they are.
    std::vector<RECORD_FILE_INFO> m_keptLocal;
    std::vector<RECORD_FILE_INFO> m_shown;
    // Not owned, read-only through this pointer, and null until SetConditionBlock is called.
    const QueryConditionBlock* m_block = nullptr;
    QLabel* m_labSource = nullptr;
    QLabel* m_labTime = nullptr;
    QLabel* m_labChannel = nullptr;
    QComboBox* m_channels = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_btnPlaySelected = nullptr;
    QPushButton* m_btnDownSelected = nullptr;
};
