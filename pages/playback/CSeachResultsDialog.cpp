/*
 * Shows the records a search found in a table and passes the user's choice on for playback or
 * download. Records come in through slot_InsertRecords, are copied to m_shown and become one row
 * each in FillTable, so a row number is also the index into m_shown; Play and Download rely on
 * that. slot_onSearched sets the labels and the channel list separately from the records, and
 * choosing a channel there fetches its stored result. Local records are kept aside for
 * SetRecordSource to bring back, while device records are asked for again by signal.
 */
#include "CSeachResultsDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CPlayBackWidget.h"
#include "CPlaybackPrompt.h"
#include "DownloadTask.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "logic/CPlaybackStore.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CHintDialog.h"

namespace {

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Gives the device's name, or its address when the name is empty. The found flag tells a missing
// device from one whose name and address are both empty, since both give an empty string.
QString DeviceTitleOf(long id, bool* found)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(id));
    *found = device != nullptr;
    if (!device)
        return QString();
    // The array's size bounds strnlen, so text that fills the whole array without a terminating
    // zero is not read past its end.
    QString title = QString::fromUtf8(device->DevName, int(strnlen(device->DevName, sizeof device->DevName)));
    if (title.isEmpty())
        title = QString::fromUtf8(device->Adress, int(strnlen(device->Adress, sizeof device->Adress)));
    // The text has been copied into the QString by now; the device must not be touched after this,
    // and the early return above has nothing to release.
    device->Release();
    return title;
}

// The size in the unit the column names: local files are indexed in KiB, a device gives bytes.
qint64 KilobytesOf(const RECORD_FILE_INFO& record)
{
    const qint64 size = qMax(0, record.fileSize);
    // Bytes are rounded up, so a small file does not show as 0: 1 byte gives 1, 1024 give 1 and
    // 1500 give (1500 + 1023) / 1024 = 2. A negative size has already become 0.
    return record.bLocal ? size : (size + 1023) / 1024;
}

}  // namespace

CSeachResultsDialog::CSeachResultsDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("centralWidget"));
    auto* column = new QVBoxLayout(inner);
    SetTitle(Tr("PlayBack.Seach Results"));
    // Qt::Window makes the dialog a window of its own, yet it keeps its parent object, which
    // Download later casts to the playback page.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* sourceRow = new QHBoxLayout;
    auto* sourceTitle = new QLabel(Tr("PlayBack.Record Source:"), inner);
    sourceTitle->setFixedHeight(23);
    m_labSource = new QLabel(Tr("PlayBack.Remote Device"), inner);
    m_labSource->setObjectName(QStringLiteral("labRecordSource_d"));
    sourceRow->addWidget(sourceTitle);
    sourceRow->addWidget(m_labSource);
    sourceRow->addStretch();
    column->addLayout(sourceRow);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(Tr("PlayBack.Query Time:"), inner));
    m_labTime = new QLabel(inner);
    m_labTime->setObjectName(QStringLiteral("labQueryTime_d"));
    timeRow->addWidget(m_labTime);
    timeRow->addStretch();
    auto* channelTitle = new QLabel(Tr("PlayBack.Query Channel:"), inner);
    channelTitle->setFixedHeight(23);
    timeRow->addWidget(channelTitle);
    m_labChannel = new QLabel(inner);
    m_labChannel->setObjectName(QStringLiteral("labQueryChannel_d"));
    timeRow->addWidget(m_labChannel);
    m_channels = new QComboBox(inner);
    m_channels->setObjectName(QStringLiteral("cmbQueryChannel_d"));
    m_channels->hide();
    timeRow->addWidget(m_channels);
    column->addLayout(timeRow);
    m_table = new QTableWidget(0, 4, inner);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(40);
    m_header = new CCheckBoxHeaderView(0, Qt::Horizontal, m_table);
    // Has to come before the column width and the stretch setting, because QTableView keeps both
    // in its header and a replaced header would take them with it.
    m_table->setHorizontalHeader(m_header);
    m_header->setStretchLastSection(true);
    m_table->setColumnWidth(0, 25);
    m_table->setHorizontalHeaderLabels({QStringLiteral("ID"), Tr("PlayBack.File"), Tr("PlayBack.Size(KB)"), Tr("PlayBack.Type")});
    column->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnPlaySelected = new QPushButton(Tr("PlayBack.Play selected"), inner);
    m_btnPlaySelected->setObjectName(QStringLiteral("btnPlayselected"));
    m_btnPlaySelected->setMinimumWidth(75);
    m_btnPlaySelected->setFixedHeight(23);
    m_btnDownSelected = new QPushButton(Tr("PlayBack.Down Seleted"), inner);
    m_btnDownSelected->setObjectName(QStringLiteral("btnDownSeleted"));
    m_btnDownSelected->setMinimumWidth(75);
    m_btnDownSelected->setFixedHeight(23);
    buttons->addWidget(m_btnPlaySelected);
    buttons->addWidget(m_btnDownSelected);
    column->addLayout(buttons);
    ContentLayout()->addWidget(inner);
    // The connections come last, so building the widgets and filling in the header labels cannot
    // call a slot while a member is still unset.
    connect(m_header, &CCheckBoxHeaderView::sig_HeardCheck, this, &CSeachResultsDialog::slot_HeardCheck);
    connect(m_table, &QTableWidget::cellChanged, this, &CSeachResultsDialog::slot_setHeardCheck);
    connect(m_btnPlaySelected, &QPushButton::clicked, this, &CSeachResultsDialog::slot_Playselected);
    connect(m_btnDownSelected, &QPushButton::clicked, this, &CSeachResultsDialog::slot_Downselected);
    connect(m_channels, qOverload<int>(&QComboBox::currentIndexChanged), this, &CSeachResultsDialog::slot_currentIndexChanged);
}

QString CSeachResultsDialog::SourceText() const
{
    return m_labSource->text();
}

void CSeachResultsDialog::resizeEvent(QResizeEvent* event)
{
    // The last column stretches over what is left: fixed at 26 % it made the four wider than the table
    // (whose frame and vertical scroll bar take part of the dialog's width) and brought a horizontal
    // scroll bar with nothing behind it.
    const int width = event->size().width() - 20;
    // With a dialog 820 wide, width is 800 and the first three columns get 200 each. This replaces
    // the 25 that the constructor gave the first column.
    for (int c = 0; c < 3; ++c)
        m_table->setColumnWidth(c, int(width * 0.25));
    CTitleDialog::resizeEvent(event);
}

void CSeachResultsDialog::slot_HeardCheck(bool checked)
{
    // Each tick that really changes raises cellChanged, so slot_setHeardCheck works out the header
    // state again along the way: ticking three unticked rows passes through 1 and 1 and ends at 2.
    for (int row = 0; row < m_table->rowCount(); ++row)
        m_table->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CSeachResultsDialog::slot_setHeardCheck(int, int column)
{
    if (column != 0)
        return;
    const size_t ticked = TickedRows().size();
    const int rows = m_table->rowCount();
    // The header takes 0 for no row ticked, 1 for some and 2 for all: of 5 rows, 0 ticked gives 0,
    // 3 give 1 and 5 give 2. An empty table gives 0.
    m_header->SetCheckState(ticked == 0 ? 0 : (int(ticked) == rows && rows > 0 ? 2 : 1));
}

void CSeachResultsDialog::slot_InsertRecords(VG_Record_Result_Info result)
{
    // An empty result changes nothing, and the table keeps its rows; emptying it is the separate
    // job of slot_ClearResult.
    if (result.count <= 0 || !result.records)
        return;
    std::vector<RECORD_FILE_INFO> records(result.records, result.records + result.count);
    // The first record decides the source for the whole result, so one result must not mix local
    // and device records.
    m_source = records[0].bLocal ? 1 : 0;
    if (m_source == 1)
        m_keptLocal = records;
    FillTable(records);
}

void CSeachResultsDialog::FillTable(const std::vector<RECORD_FILE_INFO>& records)
{
    // Setting the items would raise cellChanged for each cell and run slot_setHeardCheck on
    // half-filled rows.
    const QSignalBlocker quiet(m_table);
    // Dropping the rows also deletes their items and the button cells. m_shown is replaced right
    // after, which keeps row numbers and indexes in step.
    m_table->setRowCount(0);
    m_shown = records;
    // Only device records get a download button. The first record stands for all of them, and an
    // empty list counts as not remote.
    const bool remote = !m_shown.empty() && !m_shown[0].bLocal;
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const RECORD_FILE_INFO& record = m_shown[i];
        const int row = int(i);
        m_table->insertRow(row);
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        number->setData(5, qlonglong(row));
        m_table->setItem(row, 0, number);
        const QString span = QStringLiteral("%1---%2")
                                 .arg(QDateTime::fromSecsSinceEpoch(record.startTime).toString(QStringLiteral("hh:mm:ss")),
                                      QDateTime::fromSecsSinceEpoch(record.endTime).toString(QStringLiteral("hh:mm:ss")));
        m_table->setItem(row, 1, new QTableWidgetItem(span));
        m_table->setItem(row, 2, new QTableWidgetItem(QString::number(KilobytesOf(record))));
        auto* cell = new QWidget(this);
        auto* layout = new QHBoxLayout(cell);
        layout->setSpacing(10);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* play = new QPushButton(cell);
        play->setObjectName(QStringLiteral("btnPlay"));
        play->setFixedSize(18, 18);
        play->setToolTip(Tr("PlayBack.Play"));
        layout->addWidget(play);
        connect(play, &QPushButton::clicked, this, &CSeachResultsDialog::slot_btnPlay);
        if (remote) {
            auto* down = new QPushButton(cell);
            down->setObjectName(QStringLiteral("btnDownload"));
            down->setFixedSize(18, 18);
            down->setToolTip(Tr("PlayBack.Download"));
            layout->addWidget(down);
            connect(down, &QPushButton::clicked, this, &CSeachResultsDialog::slot_btnDown);
        }
        layout->addStretch();
        // The table takes ownership of the cell and moves it into its viewport; RowOfSender
        // depends on that when it turns the cell's position into a row.
        m_table->setCellWidget(row, 3, cell);
    }
}

// Sets the labels for a search. nSource is 0 for one device channel, 1 for local records, 2 for a
// search over several channels, which also rebuilds the channel list, and -1 when another channel
// of that list is chosen. For an unknown device the labels and the list stay as they are, and only
// the download button is updated.
void CSeachResultsDialog::slot_onSearched(long lID, int nChannel, QString str, int nSource)
{
    m_btnDownSelected->show();
    bool known = false;
    const QString title = DeviceTitleOf(lID, &known);
    if (known) {
        const QString channelText = QStringLiteral("%1:%2").arg(title).arg(nChannel + 1);
        m_labChannel->setText(channelText);
        m_labTime->setText(str);
        if (nSource == 2 && m_block) {
            // Without the blocker, the first item added would become current and
            // slot_currentIndexChanged would load its records while the list is still being built.
            const QSignalBlocker quiet(m_channels);
            m_channels->clear();
            m_channels->setIconSize(QSize(1, 24));
            QPixmap blank(1, 24);
            blank.fill(Qt::transparent);
            for (size_t i = 0; i < m_block->list.size(); ++i) {
                bool found = false;
                const QString device = DeviceTitleOf(m_block->list[i].devID, &found);
                // Entries whose device no longer exists are left out, so a place in the combo box
                // can differ from the place in the block. The item data keeps the latter: if entry
                // 1 of three is missing, combo row 1 carries 2.
                if (found)
                    m_channels->addItem(QIcon(blank), QStringLiteral("%1:%2").arg(device).arg(m_block->list[i].channelNo + 1),
                                        int(i));
            }
        }
        if (nSource == 2 || nSource == -1) {
            const int at = m_channels->findText(channelText);
            for (int i = m_channels->count() - 1; i >= 0; --i)
                if (m_channels->itemText(i) == channelText) {
                    // After a new search the choice is set silently, so no result is fetched here.
                    // For -1 the signal is let through, and a change of index makes
                    // slot_currentIndexChanged load that channel's records.
                    if (nSource == 2) {
                        const QSignalBlocker quiet(m_channels);
                        m_channels->setCurrentIndex(i);
                    } else {
                        m_channels->setCurrentIndex(i);
                    }
                    break;
                }
            Q_UNUSED(at);
        }
        const bool list = nSource == 2 || nSource == -1;
        m_channels->setVisible(list);
        m_labChannel->setVisible(!list);
        // The texts are kept per source, so that SetRecordSource can restore them when the user
        // switches between device and local records.
        if (nSource == 0 || nSource == 2) {
            m_labSource->setText(Tr("PlayBack.Remote Device"));
            m_remoteChannel = channelText;
            m_remoteTime = str;
        } else if (nSource == 1) {
            m_labSource->setText(Tr("Playback.Local Record"));
            m_localChannel = channelText;
            m_localTime = str;
        } else {
            m_labSource->setText(Tr("PlayBack.Remote Device"));
        }
    }
    // Local records have nothing to download. This stands outside the device check, so it holds
    // for an unknown device too.
    if (nSource == 1)
        m_btnDownSelected->hide();
}

void CSeachResultsDialog::slot_chanelListChange(long lDevID, int nChannel, QDateTime beg, QDateTime end, int)
{
    const QString text = QStringLiteral("%1-%2").arg(beg.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")),
                                                     end.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")));
    slot_onSearched(lDevID, nChannel, text, -1);
}

void CSeachResultsDialog::slot_currentIndexChanged(int index)
{
    if (index < 0 || !m_block)
        return;
    // The item data, not the combo index, is the place in the block. The range check is still
    // needed, since the block may have become shorter after the list was filled.
    const int position = m_channels->itemData(index).toInt();
    if (position < 0 || size_t(position) >= m_block->list.size())
        return;
    VG_Record_Result_Info result{};
    // The store answers 0 on success; on any other answer the table keeps what it shows.
    if (CPlaybackStore::GetInstance()->GetRecordResult(m_block->list[size_t(position)].nQueryID, &result) == 0)
        slot_InsertRecords(result);
}

void CSeachResultsDialog::slot_ClearResult()
{
    m_table->setRowCount(0);
    // Has to go together with the rows, or m_shown would hold records that no row stands for.
    // m_keptLocal is left alone, so local records can still be brought back.
    m_shown.clear();
}

void CSeachResultsDialog::slot_onMultiChecked(bool checked)
{
    if (!checked)
        return;
    const std::vector<int> rows = TickedRows();
    // Starts at 1 to spare the first ticked row: with rows 1, 3 and 4 ticked, only row 1 stays
    // ticked.
    for (size_t i = 1; i < rows.size(); ++i)
        m_table->item(rows[i], 0)->setCheckState(Qt::Unchecked);
}

// The rows come in ascending order, which makes rows[0] in Play the topmost ticked one.
std::vector<int> CSeachResultsDialog::TickedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, 0) && m_table->item(row, 0)->checkState() == Qt::Checked)
            rows.push_back(row);
    return rows;
}

// Finds the row of the button whose click is being handled. It works only inside a slot called by
// a signal, as sender() is null otherwise and the answer is then -1.
int CSeachResultsDialog::RowOfSender() const
{
    auto* button = qobject_cast<QWidget*>(sender());
    if (!button || !button->parentWidget())
        return -1;
    // The button's parent is the cell widget, placed in viewport coordinates, which is what
    // indexAt expects. Looking the row up by position keeps it right after scrolling; a position
    // outside the rows gives -1.
    return m_table->indexAt(button->parentWidget()->pos()).row();
}

void CSeachResultsDialog::slot_btnPlay()
{
    const int row = RowOfSender();
    // An unknown row becomes an empty list, so Play shows its notice instead of using -1 as an
    // index.
    Play(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
}

void CSeachResultsDialog::slot_Playselected()
{
    Play(TickedRows());
}

void CSeachResultsDialog::slot_btnDown()
{
    const int row = RowOfSender();
    Download(row >= 0 ? std::vector<int>{row} : std::vector<int>{});
}

void CSeachResultsDialog::slot_Downselected()
{
    Download(TickedRows());
}

void CSeachResultsDialog::Play(const std::vector<int>& rows)
{
    if (rows.empty() || size_t(rows[0]) >= m_shown.size()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please select one record!"));
        return;
    }
    Series_Play_Info_t info;
    info.window = uint32_t(-1);
    info.fileIndex = 0;
    const RECORD_FILE_INFO& first = m_shown[size_t(rows[0])];
    // A picture is played alone: only the first row is sent, even if more are ticked, and the
    // dialog stays open. Recordings go out together as one list, after which the dialog hides.
    if (first.bPicture) {
        info.playId = uint32_t(CGlobalContext::GetInstance()->NextSequence());
        info.openWhenDownloaded = 1;
        info.picture = 1;
        info.records.push_back(first);
        info.local = first.bLocal;
        info.devId = uint32_t(first.devID);
        info.channel = first.channelNo;
        emit sig_startfilePlayback(info);
        return;
    }
    for (int row : rows) {
        if (size_t(row) >= m_shown.size())
            continue;
        const RECORD_FILE_INFO& record = m_shown[size_t(row)];
        info.records.push_back(record);
        // The info has a single source, device and channel for the whole list, and the last row's
        // values remain. The rows therefore have to agree in all three.
        info.local = record.bLocal;
        info.devId = uint32_t(record.devID);
        info.channel = record.channelNo;
    }
    emit sig_startfilePlayback(info);
    hide();
}

void CSeachResultsDialog::Download(const std::vector<int>& rows)
{
    if (rows.empty()) {
        CPlaybackPrompt::Inform(this, Tr("PlayBack.Please select one record!"));
        return;
    }
    auto* page = qobject_cast<CPlayBackWidget*>(parent());
    for (int row : rows) {
        if (size_t(row) >= m_shown.size())
            continue;
        const RECORD_FILE_INFO& record = m_shown[size_t(row)];
        // Each row gets a task of its own with one file, so three ticked rows make three tasks.
        auto* task = new DownloadTask;
        task->bFromRecords = true;
        task->fileList.push_back(record);
        task->devID = record.devID;
        task->channelNo = record.channelNo;
        task->nPlayKind = DownloadTask::kByFile;
        // An accepted task belongs to the page from here on. One that is refused, or has no page
        // to go to, is still owned here and must be deleted.
        if (!page || !page->AddDownloadTask(task))
            delete task;
    }
    auto* hint = new CHintDialog(this);
    hint->SetHint(Tr("PlayBack.Insert to the download list!"), CHintDialog::kText);
    hint->ShowHint();
    emit sig_btnDownload_click();
}

void CSeachResultsDialog::SetRecordSource(int source)
{
    // slot_InsertRecords sets m_source as well, so asking for the source whose records came in
    // last does nothing.
    if (source == m_source)
        return;
    m_source = source;
    if (source == 1) {
        m_labSource->setText(Tr("Playback.Local Record"));
        m_labTime->setText(m_localTime);
        m_labChannel->setText(m_localChannel);
        FillTable(m_keptLocal);
    } else if (source == 0) {
        m_labSource->setText(Tr("Playback.Remote Device"));
        m_labTime->setText(m_remoteTime);
        m_labChannel->setText(m_remoteChannel);
        // Device records are not kept here as local ones are. The table is emptied first and the
        // signal then asks for the last device result, so the clearing must not come after the
        // signal.
        slot_ClearResult();
        emit sig_ShowDevQueryResult();
    }
}
