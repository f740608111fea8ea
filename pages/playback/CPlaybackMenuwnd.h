/*
 * Holds the state of one search pane: its query conditions by value, raw pointers to its child
 * widgets and the list of ticked tree items. Other classes reach it through const accessors,
 * public slots and signals. Several of the signals have the same argument lists as slots of the
 * results dialog, which shows the channel, the time range and the records found. The mode comes in
 * through the constructor and has no default value, so it must be set before any code branches on
 * it.
 */
#pragma once
// A query pane of the playback page: the organisation tree with its channels, the conditions of a
// record search and the search buttons. Mode 0 searches the devices through the logic layer, one
// or several channels at once; mode 1 searches the local record index for one channel.

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWidget>

#include "QueryConditionBlock.h"
#include "logic/Time_Play_Info_t.h"
#include "logic/VG_Record_Result_Info.h"
#include "store/RecordQueryCond.h"

// These types appear here only behind pointers, so a forward declaration is enough; a source file
// that uses their members needs the full headers. The condition types are held by value, which is
// why their headers are included.
struct VG_CHANNELNAME_CFG;

class CSearchEdit;
class DefDateTimeEdit;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
struct DEVICE_INFO;

class CPlaybackMenuwnd : public QWidget {
    Q_OBJECT
public:
    enum Mode { kDevicePane = 0, kLocalPane = 1 };
    enum ItemKind { kOrgItem = 0, kDeviceItem = 1, kChannelItem = 2 };
    // Item data roles of this pane. Qt keeps the numbers below Qt::UserRole for itself, so these
    // start above it and must stay distinct from one another.
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kDeviceRole = Qt::UserRole + 2;
    static constexpr int kKindRole = Qt::UserRole + 3;
    static constexpr int kMaxTicked = 9;
    static constexpr int kMaxRecords = 320;

    CPlaybackMenuwnd(QWidget* parent, int mode);
    ~CPlaybackMenuwnd() override;

    void SendNextQuery();
    unsigned int GetQueryId(int index, bool listOnly) const;
    int BuildTimePlayList(Time_Play_Info_t* out, int hour, int minute, int second, bool& multi);
    void EmitEnableSearch(bool enable) { emit sig_EnableSearch(enable); }
    // The pointer leads into this widget: it shows later changes to the block and is valid only as
    // long as the pane exists.
    const QueryConditionBlock* ConditionBlock() const { return &m_block; }
    unsigned int LastQueryId() const { return m_lastQueryId; }
    int RecordType() const { return m_recordType; }

    // The record type code of a list item's data.
    static int RecordTypeOfListCode(int code);
    // The reported position of a local file from the play position 0.0-1.0.
    static int PositionOfPlayPos(double pos);

    QTreeWidget* Tree() const { return m_tree; }
    DefDateTimeEdit* StartEdit() const { return m_start; }
    DefDateTimeEdit* FinishEdit() const { return m_finish; }
    QPushButton* SearchButton() const { return m_btnSearch; }
    QComboBox* RecordTypeList() const { return m_cmbRecordType; }
    QRadioButton* PictureOption() const { return m_rdoPicture; }
    QRadioButton* RecordOption() const { return m_rdoRecord; }
    // Returns a copy of the list, so later ticks do not alter what the caller holds. The item
    // pointers are shared with the tree, however, and must not be used after their item has been
    // deleted.
    QList<QTreeWidgetItem*> TickedChannels() const { return m_ticked; }
    QTreeWidgetItem* FindDeviceItem(long devId, long orgId = -1) const;

signals:
    // The results dialog's slot_onSearched takes the same four arguments and reads the last one as
    // 0 for a device, 1 for local records and 2 for several channels at once.
    void sig_Searched(long lID, int nChannel, QString text, int kind);
    // The argument carries a pointer to the records and their count. The dialog's slot copies the
    // records before it returns and keeps no pointer to them.
    void sig_InsertRecords(VG_Record_Result_Info recordInfo);
    void sig_ShowSearchResults();
    void sig_chanelListChange(long lDevID, int nChannel, QDateTime beg, QDateTime end, int nQueryID);
    void sig_ClearResult();
    void sig_EnableSearch(bool enable);
    void sig_setWndPose(int window, unsigned long position, bool byTime);
    // The results dialog acts only on true, when it unticks all but the first ticked row.
    void sig_MultiChecked(bool on);

public slots:
    // A device's channels renamed from the store's name table, after the device took new names.
    void slot_RefreshChannelName(long devId);
    void slot_insertDeviceToPlaybackDlg(long id);
    void slot_delDeviceToPlaybackDlg(long id, long orgId);
    void slot_InsertDevice(long lID);
    void slot_DelDevice(long lID, long lOrgID);
    void slot_UpDateDevice(long id);
    void slot_DropDevice(long id, long orgId);
    void slot_DelGroup(long orgId);
    void slot_UpDateGroup(long orgId);
    void slot_AddGroupOrg(long orgId);
    void slot_DropGroup(long nchildID, long nfatherID);
    void btnQueryCondition_click();
    void btnSearchResults_click();
    void rdoRecord_click();
    void rdoPicture_click();
    void slot_btnSearch();
    void slot_itemChange(QTreeWidgetItem* item, int column);
    void slot_itemClick(QTreeWidgetItem* item, int column);
    void slot_OnChangeType(int index);
    void slot_refreshChannel(QTreeWidgetItem* item);
    void slot_chanelListChange(QTreeWidgetItem* pItem);
    void slot_ShowLastQueryResult();
    void slot_ShowWndNo(int count) { m_wndCount = count; }
    void slot_EnableSearch(bool enable);
    void slot_DataChange(QDate date);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // A channel's name from the device's name table; the numbered text when it names none.
    static QString ChannelText(const VG_CHANNELNAME_CFG* names, int channel);
    void BuildForm();
    void FillRecordTypes();
    void ConnectMainWindow();
    QTreeWidgetItem* AddOrg(long orgId);
    QTreeWidgetItem* FindOrgItem(long orgId) const;
    void AddDeviceUnder(QTreeWidgetItem* orgItem, DEVICE_INFO* device);
    void RemoveItem(QTreeWidgetItem* item);
    void DropTicked(QTreeWidgetItem* item);
    bool HasPlaybackRight(long devId, int channel) const;
    bool CheckRange();
    bool BuildSingleCondition();
    bool BuildMultiConditions();
    void ClearPreviousResults();
    void SendCondition(int index);
    void SendSingle();
    void SearchLocal();
    QString RangeText() const;
    void ApplyConditionStyle();

    int m_mode;
    // A default QMutex is not recursive: a method that holds it must not call another one that
    // locks it, or the thread blocks itself.
    QMutex m_tickLock;
    QDateTime m_begin;
    QDateTime m_end;
    QTreeWidgetItem* m_rootItem = nullptr;
    int m_recordType = 0;
    bool m_multi = false;
    unsigned int m_lastQueryId = 0;
    int m_picture = 0;
    RECORD_QUERY_COND m_condition{};
    QueryConditionBlock m_block;
    QList<QTreeWidgetItem*> m_ticked;
    int m_wndCount = 0;
    bool m_conditionOpen = true;
    // 0 means no timer, as QObject::startTimer returns 0 only when it fails.
    int m_timerId = 0;
    QString m_textColour;
    QString m_dimColour = QStringLiteral("#7e7e7e");

    QPushButton* m_btnDevicetree = nullptr;
    CSearchEdit* m_lineSearch = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPushButton* m_btnQueryCondition = nullptr;
    QFrame* m_frameQueryCondition = nullptr;
    QRadioButton* m_rdoRecord = nullptr;
    QRadioButton* m_rdoPicture = nullptr;
    QLabel* m_labStreamType = nullptr;
    QComboBox* m_cmbRecordType = nullptr;
    QComboBox* m_cmbStreamType = nullptr;
    DefDateTimeEdit* m_start = nullptr;
    DefDateTimeEdit* m_finish = nullptr;
    QLabel* m_spacebtn = nullptr;
    QPushButton* m_btnSearch = nullptr;
    QPushButton* m_btnSearchResults = nullptr;
};
