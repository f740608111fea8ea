/*
 * Runs a queue of recording downloads, one at a time, and shows it in two tables. AddTask stores a
 * task and appends a row; a timer then lets StartNextTask find the first waiting row that can run,
 * and StartTask hands it to CPlaybackHandle. Progress reports lead to Complete, which moves the
 * row to the exported table, while failures end in MarkFailed. The item in column 0 ties a row to
 * its task by id and holds pointers to the row's bar and pause button. m_busy and m_currentRow
 * describe the running download, so code that ends it or removes rows has to keep them right.
 */
#include "CDownloadDialog.h"

#include <cstring>
#include <ctime>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "CPlaybackFileNames.h"
#include "CPlaybackPrompt.h"
#include "DownloadTask.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CPlayWndInfo.h"
#include "logic/CPlaybackHandle.h"
#include "logic/Series_Play_Info_t.h"
#include "logic/Time_Play_Info_t.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIconButton.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Starts at 1 because TaskIdOfRow answers 0 for a row without an item, so 0 must not be a real id.
int g_nextTaskId = 1;

// A position of 10000 reports the end of a download; it is no point on the bar, whose range ends
// at 1000.
constexpr int kFinished = 10000;
// The one status type that FlushDownLoadStatus acts on.
constexpr int kFailedStatus = 4;

// Shows the time in the computer's own time zone. tm counts years from 1900 and months from 0, so
// a tm_year of 124 with a tm_mon of 0 reads 2024.01.
QString TimeText(uint32_t time)
{
    const time_t value = time_t(time);
    struct tm parts {};
    localtime_r(&value, &parts);
    // Two digits each, so that midnight reads 00:00:00 and the times line up in their column.
    const QChar zero('0');
    return QStringLiteral("%1.%2.%3    %4:%5:%6")
        .arg(parts.tm_year + 1900).arg(parts.tm_mon + 1, 2, 10, zero).arg(parts.tm_mday, 2, 10, zero)
        .arg(parts.tm_hour, 2, 10, zero).arg(parts.tm_min, 2, 10, zero).arg(parts.tm_sec, 2, 10, zero);
}

// The "Size (KB)" column: bytes as whole kilobytes, a part kilobyte counted as one.
QString KilobyteText(quint64 bytes)
{
    // For example 1 byte gives 1, 1024 give 1, 1025 give 2, and 0 stays 0.
    return QString::number((bytes + 1023) / 1024);
}

// strnlen stops at the end of the array, so a name that fills its field without a terminating zero
// is not read past it.
QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(strnlen(field, size)));
}

}  // namespace

CDownloadDialog::CDownloadDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetTitle(Tr("PlayBack.Download list"));
    BuildForm();
    // With Qt's automatic connection, a report emitted on another thread is queued to the dialog's
    // thread, where widgets may be touched.
    connect(this, &CDownloadDialog::sig_downLoadPose, this, &CDownloadDialog::slot_DownLoadPose);
    connect(this, &CDownloadDialog::sig_playing, this, &CDownloadDialog::slot_playing);
    // Nothing else starts a download, so a new or resumed task waits for the next tick, up to
    // about a second.
    m_timerId = startTimer(1000, Qt::CoarseTimer);
}

CDownloadDialog::~CDownloadDialog()
{
    killTimer(m_timerId);
    // The dialog owns the tasks passed to AddTask: they are deleted here or, one at a time, in
    // DeleteTaskRow.
    for (auto& entry : m_tasks)
        delete entry.second;
    m_tasks.clear();
}

void CDownloadDialog::BuildForm()
{
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("centralWidget"));
    // The list is a window of its own, outside the page's sheet: its row buttons take their pictures from it.
    inner->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/playbacksheet.qss")));
    auto* layout = new QHBoxLayout(inner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(inner);
    m_tabs->setObjectName(QStringLiteral("Expordetab"));
    layout->addWidget(m_tabs);
    const bool dark = CGlobalContext::GetInstance()->Style == 1;
    const QString skin = CGlobalContext::GetInstance()->ResourcePath;
    auto button = [&](QWidget* parent, const char* name, const char* key, const char* picture) {
        auto* made = new CIconButton(parent);
        made->setObjectName(QString::fromLatin1(name));
        made->setText(Tr(key));
        made->setFixedSize(75, 23);
        if (dark) {
            made->SetImage(skin + QString::fromLatin1(picture));
            // A picture and a word share 75 pixels: no room for the common button padding.
            made->setStyleSheet(QStringLiteral("padding: 0px 2px;"));
        }
        return made;
    };
    // Created without a parent; addTab below gives both pages to the tab widget.
    auto* exporting = new QWidget;
    exporting->setObjectName(QStringLiteral("Exportingpage"));
    auto* column1 = new QVBoxLayout(exporting);
    auto* row1 = new QHBoxLayout;
    m_btnPause = button(exporting, "btnPause_1", LANGKEY("PlayBack.Pause"), "/Playback/ToolbarDownloadPause.png");
    m_btnStart = button(exporting, "btnStart_1", LANGKEY("PlayBack.Start"), "/Playback/ToolbarDownLoad.png");
    m_btnDelete1 = button(exporting, "btndelete_1", LANGKEY("PlayBack.Delete"), "/Playback/ListDelete.png");
    row1->addWidget(m_btnPause);
    row1->addWidget(m_btnStart);
    row1->addWidget(m_btnDelete1);
    row1->addStretch();
    column1->addLayout(row1);
    m_inProgress = new CPortTable(exporting);
    m_inProgress->setObjectName(QStringLiteral("tablefile_1"));
    column1->addWidget(m_inProgress);
    auto* exported = new QWidget;
    exported->setObjectName(QStringLiteral("tab_2"));
    auto* column2 = new QVBoxLayout(exported);
    auto* row2 = new QHBoxLayout;
    m_btnDelete2 = button(exported, "btndelete_2", LANGKEY("PlayBack.Delete"), "/Playback/ListDelete.png");
    row2->addWidget(m_btnDelete2);
    row2->addStretch();
    column2->addLayout(row2);
    m_exported = new CPortTable(exported);
    m_exported->setObjectName(QStringLiteral("tablefile_2"));
    column2->addWidget(m_exported);
    m_tabs->addTab(exporting, Tr("PlayBack.Exporting"));
    m_tabs->addTab(exported, Tr("PlayBack.Exported"));
    SetUpTable(m_inProgress);
    SetUpTable(m_exported);
    ContentLayout()->addWidget(inner);
    connect(m_btnPause, &QPushButton::clicked, this, &CDownloadDialog::btnPause1_click);
    connect(m_btnStart, &QPushButton::clicked, this, &CDownloadDialog::btnStart1_click);
    connect(m_btnDelete1, &QPushButton::clicked, this, &CDownloadDialog::btnDelete1_click);
    // Both Delete buttons share one slot, which tells the tables apart by the open tab.
    connect(m_btnDelete2, &QPushButton::clicked, this, &CDownloadDialog::btnDelete1_click);
}

void CDownloadDialog::SetUpTable(CPortTable* table)
{
    table->setColumnCount(6);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Replaces the table's own header before the column width is set, since widths are kept in the
    // header and would be lost with the old one.
    auto* header = new CCheckBoxHeaderView(0, Qt::Horizontal, table);
    table->setHorizontalHeader(header);
    header->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->verticalHeader()->hide();
    table->setHorizontalHeaderLabels({Tr("PlayBack.All"), Tr("PlayBack.Start Time"), Tr("PlayBack.Finsh Time"),
                                      Tr("PlayBack.Size(KB)"), Tr("PlayBack.Status"), Tr("PlayBack.Operation")});
    table->setColumnWidth(0, 25);
    // The two connections work in opposite directions: a tick in the header goes to all rows, and
    // a changed row sets the header's tick anew through slot_setHeardCheck.
    connect(header, &CCheckBoxHeaderView::sig_HeardCheck, table, &CPortTable::slot_setAllChecked);
    connect(table, &QTableWidget::cellChanged, this, &CDownloadDialog::slot_setHeardCheck);
}

QTableWidget* CDownloadDialog::InProgress() const { return m_inProgress; }
QTableWidget* CDownloadDialog::Exported() const { return m_exported; }

// Null for an id that is not in the map, which includes 0 and tasks already deleted.
DownloadTask* CDownloadDialog::TaskById(int id) const
{
    const auto found = m_tasks.find(id);
    return found == m_tasks.end() ? nullptr : found->second;
}

// Also takes row -1, for which item() gives null, so callers may pass on a failed row search.
int CDownloadDialog::TaskIdOfRow(const QTableWidget* table, int row) const
{
    const QTableWidgetItem* item = table->item(row, 0);
    return item ? item->data(kTaskRole).toInt() : 0;
}

// Rows move as others are removed, so a row number kept across an event loop has to be looked up
// again by id.
int CDownloadDialog::RowOfTask(const QTableWidget* table, int id) const
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (TaskIdOfRow(table, row) == id)
            return row;
    return -1;
}

// The pointer sits in the item as void* and must be cast back to the very type that AppendRow
// stored. It is valid only in the table in progress, because the bar is deleted with its row.
QProgressBar* CDownloadDialog::BarOfRow(int row) const
{
    const QTableWidgetItem* item = m_inProgress->item(row, 0);
    return item ? static_cast<QProgressBar*>(item->data(kBarRole).value<void*>()) : nullptr;
}

// Bar and text share one cell and exclude each other. A status item hides the bar and passes to
// the table; null removes the text and brings the bar back.
void CDownloadDialog::ShowStatus(int row, QTableWidgetItem* status)
{
    if (status)
        m_inProgress->setItem(row, kStatusColumn, status);
    else
        delete m_inProgress->takeItem(row, kStatusColumn);
    if (QProgressBar* bar = BarOfRow(row))
        bar->setVisible(!status);
}

QPushButton* CDownloadDialog::PauseOfRow(int row) const
{
    const QTableWidgetItem* item = m_inProgress->item(row, 0);
    return item ? static_cast<QPushButton*>(item->data(kPauseRole).value<void*>()) : nullptr;
}

// Adding ----------------------------------------------------------------------------------------

bool CDownloadDialog::AddTask(DownloadTask* task)
{
    // From here on the dialog owns the task. The id lives only in the map and in the row's item,
    // not in the task itself.
    QMutexLocker lock(&m_lock);
    const int id = g_nextTaskId++;
    m_tasks[id] = task;
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(task->devID);
    if (!device)
        return true;
    QString title = FieldText(device->DevName, sizeof device->DevName);
    // A device without a name is shown by its address.
    if (title.isEmpty())
        title = FieldText(device->Adress, sizeof device->Adress);
    device->Release();
    // AppendRow reads fileList[0], so a task made from records must not reach it with an empty
    // list.
    if (task->bFromRecords && task->fileList.empty())
        return true;
    AppendRow(id, *task, title);
    return true;
}

void CDownloadDialog::AppendRow(int id, const DownloadTask& task, const QString& title)
{
    // Each setItem would otherwise emit cellChanged and have the header's tick counted again while
    // the row is half built.
    const QSignalBlocker quiet(m_inProgress);
    // A task made from records is described by its first file alone.
    const uint32_t begin = task.bFromRecords ? task.fileList[0].startTime : task.startTime;
    const uint32_t end = task.bFromRecords ? task.fileList[0].endTime : task.endTime;
    const uint32_t size = task.bFromRecords ? uint32_t(task.fileList[0].fileSize) : task.nSize;
    const int row = m_inProgress->rowCount();
    m_inProgress->insertRow(row);
    // Channels count from 0 inside and from 1 on screen: channel 0 of "Gate" reads "Gate:1".
    auto* name = new QTableWidgetItem(QStringLiteral("%1:%2").arg(title).arg(task.channelNo + 1));
    name->setCheckState(Qt::Unchecked);
    name->setData(kTaskRole, id);
    m_inProgress->setItem(row, 0, name);
    m_inProgress->setItem(row, 1, new QTableWidgetItem(TimeText(begin)));
    m_inProgress->setItem(row, 2, new QTableWidgetItem(TimeText(end)));
    m_inProgress->setItem(row, 3, new QTableWidgetItem(KilobyteText(size)));
    // The bar's cell lies over the status text: the skin's background for every widget would hide it.
    auto* barCell = new QWidget;
    barCell->setObjectName(QStringLiteral("downloadBarCell"));
    barCell->setStyleSheet(QStringLiteral("QWidget#downloadBarCell { background: transparent; }"));
    auto* barLayout = new QHBoxLayout(barCell);
    barLayout->setContentsMargins(0, 15, 10, 15);
    auto* bar = new QProgressBar(barCell);
    // One step is a tenth of a percent, the unit in which progress is reported.
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setToolTip(QStringLiteral("0%"));
    barLayout->addWidget(bar);
    m_inProgress->setCellWidget(row, kStatusColumn, barCell);
    // Kept in the item because the cell widget is the container and not the bar itself.
    name->setData(kBarRole, QVariant::fromValue<void*>(bar));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(10);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* pause = new QPushButton(buttons);
    pause->setObjectName(QStringLiteral("btnPause"));
    pause->setFixedSize(18, 18);
    pause->setToolTip(Tr("PlayBack.Pause"));
    // Checked means paused or failed. The toolbar buttons read this state to decide which rows
    // they act on.
    pause->setCheckable(true);
    auto* remove = new QPushButton(buttons);
    remove->setObjectName(QStringLiteral("btnDelete"));
    remove->setFixedSize(18, 18);
    remove->setToolTip(Tr("PlayBack.Delete"));
    buttonRow->addWidget(pause);
    buttonRow->addWidget(remove);
    buttonRow->addStretch();
    // The container is the cell widget, and RowOfButton finds the row from its position, so the
    // buttons have to stay its direct children.
    m_inProgress->setCellWidget(row, 5, buttons);
    name->setData(kPauseRole, QVariant::fromValue<void*>(pause));
    connect(pause, &QPushButton::clicked, this, &CDownloadDialog::btnPause_click);
    connect(remove, &QPushButton::clicked, this, &CDownloadDialog::btnDelete_click);
}

// Starting ----------------------------------------------------------------------------------------

void CDownloadDialog::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId)
        StartNextTask();
    else
        CTitleDialog::timerEvent(event);
}

// Walks the rows from the top, so the table order is the queue order. A row whose device is
// offline or whose channel is being played is passed over and tried again on the next tick, so it
// does not hold up the rows below.
void CDownloadDialog::StartNextTask()
{
    if (m_busy)
        return;
    QMutexLocker lock(&m_lock);
    for (int row = 0; row < m_inProgress->rowCount(); ++row) {
        DownloadTask* task = TaskById(TaskIdOfRow(m_inProgress, row));
        if (!task || task->nState != DownloadTask::kWaiting)
            continue;
        DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(task->devID);
        if (!device)
            continue;
        const bool loggedIn = device->LoginHandleNow() != 0;
        device->Release();
        QProgressBar* bar = BarOfRow(row);
        if (!loggedIn) {
            // A hidden bar means that the "playing" text is still up, so the bar is brought back.
            // isHidden() asks whether the bar itself was hidden; isVisible() would also be false
            // when only the tab or the dialog is out of sight.
            if (bar && bar->isHidden())
                emit sig_playing(row, false);
            continue;
        }
        CPlayWndInfo* shown = CGlobalContext::GetInstance()->FindPlaybackWndInfo(task->devID, task->channelNo);
        // A channel that is being played is not downloaded. The signal is sent only while the bar
        // still shows, so the text is not set again every second.
        if (shown && shown->state == 2) {
            if (bar && !bar->isHidden())
                emit sig_playing(row, true);
            continue;
        }
        // On failure the loop goes on to the next row; the first download that starts ends the
        // search.
        if (StartTask(row, task))
            return;
    }
}

// Reserves a file name, starts the download by file or by time, and records it as the running one.
// False means that nothing was started and the queue may try another row.
bool CDownloadDialog::StartTask(int row, DownloadTask* task)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(task->devID);
    if (!device)
        return false;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const bool byFile = task->nPlayKind == DownloadTask::kByFile;
    const bool picture = byFile && !task->fileList.empty() && task->fileList[0].bPicture;
    CPlaybackFileNames::DownloadFacts facts;
    facts.vendor = device->DevFac;
    facts.deviceName = FieldText(device->DevName, sizeof device->DevName);
    facts.address = FieldText(device->Adress, sizeof device->Adress);
    facts.channel = task->channelNo;
    facts.byTime = !byFile;
    // A download by file takes its start from the first record, one by time from the task itself.
    facts.startTime = byFile && !task->fileList.empty() ? task->fileList[0].startTime : task->startTime;
    facts.endTime = task->endTime;
    facts.extension = CPlaybackFileNames::DownloadExtension(device->DevFac, context->Record, picture);
    device->Release();
    QDir().mkpath(context->RemoteRecordPath);
    // A resumed task takes its name again; a file of that name or a link in its place is never written.
    CPlaybackFileNames::DropReserved(task->strFilePath);
    // Emptied so that, if no new name can be had, MarkFailed does not drop the old one a second
    // time.
    task->strFilePath.clear();
    const QString path =
        CPlaybackFileNames::ReserveInside(context->RemoteRecordPath, CPlaybackFileNames::DownloadName(facts));
    if (path.isEmpty()) {
        // Cut short it would name another file, or no file can be made: the task fails and the queue goes on.
        MarkFailed(row, task, Tr("PlayBack.The file name cannot be made!"));
        return false;
    }
    CPlaybackHandle* handle = CPlaybackHandle::GetInstance();
    // Both kinds yield an id in lPlayID; SendStop later needs nPlayKind to choose the matching
    // stop call.
    if (byFile) {
        Series_Play_Info_t info;
        info.devId = uint32_t(task->devID);
        info.channel = uint32_t(task->channelNo);
        info.picture = picture ? 1 : 0;
        info.records = task->fileList;
        task->lPlayID = handle->DownLoadByRecordFile(info, path);
    } else {
        Time_Play_Info_t info{};
        info.dayStart = task->startTime;
        info.begin = task->startTime;
        info.end = task->endTime;
        info.devId = uint32_t(task->devID);
        info.channel = uint32_t(task->channelNo);
        task->lPlayID = handle->DownLoadByTime(info, path);
    }
    // Together these mark the running download. StartNextTask holds m_lock meanwhile, so a failure
    // reported on another thread waits until the state is complete.
    task->nState = DownloadTask::kDownloading;
    task->strFilePath = path;
    m_busy = true;
    m_currentRow = row;
    return true;
}

// The id has to go back to the same kind of call that issued it.
void CDownloadDialog::SendStop(const DownloadTask& task)
{
    if (task.nPlayKind == DownloadTask::kByFile)
        CPlaybackHandle::GetInstance()->StopDownLoadByRecordFile(task.lPlayID);
    else
        CPlaybackHandle::GetInstance()->StopDownLoadByTime(task.lPlayID);
}

// Swaps the bar for the text, or back again when playing is false.
void CDownloadDialog::slot_playing(int row, bool playing)
{
    ShowStatus(row, playing ? new QTableWidgetItem(Tr("Playback.It is playing and cannot be downloaded")) : nullptr);
}

// Progress, completion, failure ---------------------------------------------------------------------

void CDownloadDialog::slot_DownLoadPose(unsigned long lPlayID, int nPose, unsigned long Total)
{
    // Handles a report for the running download: the end goes to Complete, anything less moves the
    // bar. A position of 505 fills it to 505 of 1000 and reads "50.5%".
    QMutexLocker lock(&m_lock);
    if (!m_busy)
        return;
    DownloadTask* task = TaskById(TaskIdOfRow(m_inProgress, m_currentRow));
    // A late report of a stopped download can arrive when another is running; the play id tells
    // the two apart.
    if (!task || task->lPlayID != lPlayID || nPose < 0 || nPose > kFinished)
        return;
    if (nPose == kFinished) {
        Complete(m_currentRow, task);
        return;
    }
    QProgressBar* bar = BarOfRow(m_currentRow);
    if (bar) {
        bar->setValue(nPose);
        bar->setToolTip(QString::number(nPose / 10.0, 'g', 6) + "%");
        const double percent = double(bar->value() - bar->minimum()) * 100.0 / double(bar->maximum() - bar->minimum());
        bar->setFormat(QStringLiteral("%1%").arg(percent, 0, 'f', 1));
        ShowStatus(m_currentRow, nullptr);
    }
    // The recorder's total is in bytes; the column, like the finished list, in kilobytes.
    QTableWidgetItem* size = m_inProgress->item(m_currentRow, 3);
    // A total of 0 leaves the size as it is. The text is set only when it differs, because each
    // change emits cellChanged.
    if (Total != 0 && size) {
        const QString text = KilobyteText(Total);
        if (size->text() != text)
            size->setText(text);
    }
    m_inProgress->viewport()->update();
}

// Finishes the running download: shows a hint with a link to the file, copies the row to the
// exported table, then removes it from the queue. The task stays in the map, since the buttons of
// the new row still need its path.
void CDownloadDialog::Complete(int row, DownloadTask* task)
{
    // Set before the stop, as FlushDownLoadStatus matches only tasks that are still downloading.
    task->nState = DownloadTask::kCompleted;
    SendStop(*task);
    auto* hint = new CHintDialog(this);
    hint->SetHint(task->strFilePath, CHintDialog::kFileLink);
    hint->ShowHint();
    {
        const QSignalBlocker quiet(m_exported);
        const int at = m_exported->rowCount();
        m_exported->insertRow(at);
        // A clone carries the item's data along, so the task id goes with the row. It also copies
        // the pointers to the bar and the pause button, which are deleted with the old row, so
        // those must not be read from the exported table.
        for (int column = 0; column < 4; ++column)
            if (QTableWidgetItem* item = m_inProgress->item(row, column))
                m_exported->setItem(at, column, item->clone());
        // The file as written: a download by time has no size before it.
        const QFileInfo written(task->strFilePath);
        if (written.exists())
            m_exported->setItem(at, 3, new QTableWidgetItem(KilobyteText(quint64(written.size()))));
        m_exported->setItem(at, kStatusColumn, new QTableWidgetItem(Tr("PlayBack.Completed")));
        auto* buttons = new QWidget;
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setSpacing(10);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        // One table pairs each button's name and tip with its slot, so that a single loop builds
        // all three.
        const struct { const char* name; const char* tip; void (CDownloadDialog::*slot)(); } kinds[] = {
            {"btnPlay", LANGKEY("PlayBack.Play"), &CDownloadDialog::btnPlay_click},
            {"btnOpen", LANGKEY("PlayBack.Open File"), &CDownloadDialog::btnOpen_click},
            {"btnDelete", LANGKEY("PlayBack.Delete"), &CDownloadDialog::btnDelete_click}};
        for (const auto& kind : kinds) {
            auto* button = new QPushButton(buttons);
            button->setObjectName(QString::fromLatin1(kind.name));
            button->setFixedSize(18, 18);
            button->setToolTip(Tr(kind.tip));
            if (std::strcmp(kind.name, "btnOpen") == 0) {
                button->setIcon(QIcon(CGlobalContext::GetInstance()->ResourcePath + "/Playback/open.png"));
                button->setIconSize(QSize(16, 16));
            }
            buttonRow->addWidget(button);
            connect(button, &QPushButton::clicked, this, kind.slot);
        }
        buttonRow->addStretch();
        m_exported->setCellWidget(at, 5, buttons);
    }
    // Comes after the copying because it deletes the row's items and widgets. The rows below move
    // up, so the old row number is worthless from here on.
    m_inProgress->removeRow(row);
    m_busy = false;
    m_currentRow = -1;
    m_exported->viewport()->update();
}

// Frees the queue if this row was running, drops the reserved file and shows the reason in place
// of the bar. The task keeps its row, so the user can start it again or delete it.
void CDownloadDialog::MarkFailed(int row, DownloadTask* task, const QString& reason)
{
    // StartTask also calls this for a row that never became the current one; the running state is
    // then left alone.
    if (row == m_currentRow) {
        m_busy = false;
        m_currentRow = -1;
    }
    task->nState = DownloadTask::kFailed;
    CPlaybackFileNames::DropReserved(task->strFilePath);
    // The button is set as if paused, so the next click releases it and PauseTask puts the failed
    // task back in the queue. setChecked emits no clicked signal, so no pause is carried out here.
    if (QPushButton* pause = PauseOfRow(row))
        pause->setChecked(true);
    auto* status = new QTableWidgetItem(QIcon(CGlobalContext::GetInstance()->ResourcePath + "/Playback/MentionIconError.png"),
                                        reason);
    status->setToolTip(reason);
    ShowStatus(row, status);
    m_inProgress->viewport()->update();
}

void CDownloadDialog::FlushDownLoadStatus(unsigned long playId, int type, const QString& text)
{
    if (type != kFailedStatus)
        return;
    QMutexLocker lock(&m_lock);
    for (int row = 0; row < m_inProgress->rowCount(); ++row) {
        DownloadTask* task = TaskById(TaskIdOfRow(m_inProgress, row));
        // The state is checked along with the id because a paused or finished task keeps its old
        // play id.
        if (task && task->lPlayID == playId && task->nState == DownloadTask::kDownloading) {
            MarkFailed(row, task, text);
            return;
        }
    }
}

// Pause, resume, delete ---------------------------------------------------------------------------

void CDownloadDialog::PauseTask(int row, bool pause)
{
    DownloadTask* task = TaskById(TaskIdOfRow(m_inProgress, row));
    if (!task)
        return;
    // Resuming only returns the task to the waiting state; the timer starts it later. StartTask
    // then gives up the old file and begins the download anew.
    if (!pause) {
        if (task->nState == DownloadTask::kPaused || task->nState == DownloadTask::kFailed) {
            task->nState = DownloadTask::kWaiting;
            ShowStatus(row, nullptr);
        }
        return;
    }
    if (task->lPlayID == 0 || task->nState == DownloadTask::kCompleted)
        return;
    const bool running = m_busy && row == m_currentRow;
    if (task->nState == DownloadTask::kDownloading)
        SendStop(*task);
    task->nState = DownloadTask::kPaused;
    // Freeing the queue lets the next tick start another task while this one rests.
    if (running) {
        m_busy = false;
        m_currentRow = -1;
    }
}

// Removes a row together with its task, asking first if the download is running. Refusing leaves
// everything as it was.
void CDownloadDialog::DeleteTaskRow(int row, bool inProgress)
{
    QTableWidget* table = inProgress ? static_cast<QTableWidget*>(m_inProgress) : m_exported;
    const int id = TaskIdOfRow(table, row);
    DownloadTask* task = TaskById(id);
    if (task && task->nState == DownloadTask::kDownloading) {
        if (!CPlaybackPrompt::Confirm(this, Tr("Playback.This item is loading now,are you sure to stop it?")))
            return;
        // The box let the queue run on: the task may have finished, failed or moved meanwhile.
        task = TaskById(id);
        if (task && task->nState == DownloadTask::kDownloading) {
            SendStop(*task);
            m_busy = false;
            m_currentRow = -1;
        }
        // The row number may be out of date after the box, so it is found again by id. If the
        // download finished meanwhile, its row is now in the exported table and is removed from
        // there.
        row = RowOfTask(table, id);
        if (row < 0 && inProgress) {
            table = m_exported;
            row = RowOfTask(table, id);
        }
        if (row < 0)
            return;
    }
    if (task) {
        // Only an unfinished file is dropped; deleting a finished task leaves its recording on
        // disk.
        if (task->nState != DownloadTask::kCompleted)
            CPlaybackFileNames::DropReserved(task->strFilePath);
        m_tasks.erase(id);
        delete task;
    }
    const bool progressTable = table == m_inProgress;
    table->removeRow(row);
    // Rows below the removed one move up, and the running row with them: if row 3 is running and
    // row 1 goes, m_currentRow becomes 2. Otherwise progress would be matched against the wrong
    // row.
    if (progressTable && m_currentRow >= 0) {
        if (row == m_currentRow)
            m_currentRow = -1;
        else if (row < m_currentRow)
            --m_currentRow;
    }
}

// Gives -1 when the sender is no button inside a cell. As a side effect it selects the row it
// finds.
int CDownloadDialog::RowOfButton(QTableWidget* table, QObject* button) const
{
    auto* widget = qobject_cast<QWidget*>(button);
    if (!widget || !widget->parentWidget())
        return -1;
    // The parent is the cell widget, which the table places in its viewport, the same coordinates
    // that indexAt expects.
    const int row = table->indexAt(widget->parentWidget()->pos()).row();
    if (row >= 0)
        table->selectRow(row);
    return row;
}

void CDownloadDialog::btnPause_click()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    const int row = RowOfButton(m_inProgress, button);
    // A checkable button changes its state before it emits clicked, so isChecked() already holds
    // the state the user wants.
    if (row >= 0 && button)
        PauseTask(row, button->isChecked());
}

void CDownloadDialog::btnPause1_click()
{
    for (int row = 0; row < m_inProgress->rowCount(); ++row) {
        QPushButton* pause = PauseOfRow(row);
        if (m_inProgress->item(row, 0)->checkState() == Qt::Checked && pause && !pause->isChecked()) {
            // Changing the button from code emits no clicked signal, so the task has to be paused
            // by a call of its own.
            pause->setChecked(true);
            PauseTask(row, true);
        }
    }
}

void CDownloadDialog::btnStart1_click()
{
    for (int row = 0; row < m_inProgress->rowCount(); ++row) {
        QPushButton* pause = PauseOfRow(row);
        // Failed rows are included, as MarkFailed leaves their button checked; this restarts them
        // too.
        if (m_inProgress->item(row, 0)->checkState() == Qt::Checked && pause && pause->isChecked()) {
            pause->setChecked(false);
            PauseTask(row, false);
        }
    }
}

void CDownloadDialog::btnDelete_click()
{
    // Tab 0 is the list in progress; the button can only have been clicked on the open tab.
    const bool inProgress = m_tabs->currentIndex() == 0;
    QTableWidget* table = inProgress ? static_cast<QTableWidget*>(m_inProgress) : m_exported;
    const int row = RowOfButton(table, sender());
    if (row >= 0)
        DeleteTaskRow(row, inProgress);
}

void CDownloadDialog::btnDelete1_click()
{
    const bool inProgress = m_tabs->currentIndex() == 0;
    QTableWidget* table = inProgress ? static_cast<QTableWidget*>(m_inProgress) : m_exported;
    // By id: a confirmation box lets rows move.
    QList<int> ids;
    for (int row = table->rowCount() - 1; row >= 0; --row)
        if (table->item(row, 0) && table->item(row, 0)->checkState() == Qt::Checked)
            ids.append(TaskIdOfRow(table, row));
    for (int id : ids) {
        const int row = RowOfTask(table, id);
        // A row that left this table while a box was open is not found any more and is skipped, so
        // a download that finished meanwhile is kept.
        if (row >= 0)
            DeleteTaskRow(row, inProgress);
    }
}

void CDownloadDialog::btnOpen_click()
{
    const int row = RowOfButton(m_exported, sender());
    // If no row was found, the id is 0 and the task null, so nothing is opened.
    DownloadTask* task = TaskById(TaskIdOfRow(m_exported, row));
    if (task)
        QDesktopServices::openUrl(QUrl::fromLocalFile(CHintDialog::FolderOfFile(task->strFilePath)));
}

void CDownloadDialog::btnPlay_click()
{
    const int row = RowOfButton(m_exported, sender());
    DownloadTask* task = TaskById(TaskIdOfRow(m_exported, row));
    if (!task)
        return;
    const QFileInfo file(task->strFilePath);
    // When the .avi file is missing or empty, the .h265 name is used instead. It is changed in the
    // task itself, so later clicks use it too.
    if (!file.exists() || file.size() == 0)
        task->strFilePath.replace(QStringLiteral(".avi"), QStringLiteral(".h265"));
    emit sig_OpenDownFile(task->strFilePath);
}

// Table look ----------------------------------------------------------------------------------------

void CDownloadDialog::slot_setHeardCheck(int, int column)
{
    // Serves both tables, telling them apart by the sender, so it works only when called through
    // the signal.
    auto* table = qobject_cast<QTableWidget*>(sender());
    if (column != 0 || !table)
        return;
    int ticked = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->checkState() == Qt::Checked)
            ++ticked;
    auto* header = static_cast<CCheckBoxHeaderView*>(table->horizontalHeader());
    // The header takes 0 for none, 1 for some and 2 for all: of three rows, two ticked give 1 and
    // three give 2. Testing for 0 first makes an empty table show no tick instead of a full one.
    header->SetCheckState(ticked == 0 ? 0 : ticked == table->rowCount() ? 2 : 1);
}

void CDownloadDialog::resizeEvent(QResizeEvent* event)
{
    // Leaves 20 pixels free. A width of 1020 gives 1000 to share out, so the first column gets
    // 200.
    const int width = event->size().width() - 20;
    // Both sets add up to 0.98, and the last column stretches over whatever remains.
    const double progress[6] = {0.2, 0.18, 0.18, 0.1, 0.2, 0.12};
    const double done[6] = {0.2, 0.18, 0.18, 0.1, 0.18, 0.14};
    for (int column = 0; column < 6; ++column) {
        m_inProgress->setColumnWidth(column, int(width * progress[column]));
        m_exported->setColumnWidth(column, int(width * done[column]));
    }
}
