/*
 * Drives the log page from filter choice to exported file. A search clears the table, reads the
 * filters, asks the log database for at most kPageRows records and inserts them as text rows; the
 * pager is updated last. An export copies the table into members on the GUI thread, and the export
 * thread then reads those members and reports back through a queued signal. Until that result is
 * handled the backup button stays disabled, which keeps the copied data unchanged while the thread
 * uses it. Device signals from the main window keep the device filter in step with the store.
 */
#include "CLogWidget.h"

#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>
#include <vector>

#include "CLogDatabase.h"
#include "CLogExportFile.h"
#include "app/CInitLanguage.h"
#include "app/CMyThread.h"
#include "app/EVENT_INFO.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "widgets/CInformation.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CTurePageWidget.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/DefDateTimeEdit.h"

namespace {

// The code is both the item data of the alarm filter, passed to the query as it is, and the value
// AlarmTypeText looks up for a record.
struct AlarmTypeEntry {
    int code;
    const char* key;
};

// The alarm-type list in its order; code 20 (every type) stands in the list only.
const AlarmTypeEntry kAlarmTypes[] = {
    {20, LANGKEY("Log.All")},         {0, LANGKEY("Log.AlarmSensor")},   {1, LANGKEY("Log.Motion")},
    {2, LANGKEY("Log.Shelter")},      {3, LANGKEY("Log.Lost")},          {4, LANGKEY("Log.DiskFul")},
    {5, LANGKEY("Log.DiskError")},    {6, LANGKEY("Log.SoundDetect")},   {7, LANGKEY("Log.Disconnect")},
    {8, LANGKEY("Log.Analyze")},      {11, LANGKEY("Log.Face")},         {12, LANGKEY("Log.Human")},
    {13, LANGKEY("Log.Car")},         {14, LANGKEY("Log.Flame")},        {15, LANGKEY("Log.Ebike")},
    {16, LANGKEY("Log.Helmet")},      {17, LANGKEY("Log.Loiter")},       {18, LANGKEY("Log.License")},
};

const char* const kOperationTypes[] = {
    LANGKEY("LogInfo.All"),           LANGKEY("LogInfo.SystemManager"), LANGKEY("LogInfo.ConfigOperation"),
    LANGKEY("LogInfo.StorageManager"), LANGKEY("LogInfo.AlarmEvent"),   LANGKEY("LogInfo.RecordOperation"),
    LANGKEY("LogInfo.UserManager"),   LANGKEY("LogInfo.FileAccess"),
};

// The lengths of the two header lists matter: SetColumnWidths tells the layouts apart by their 5
// or 3 columns, and the searches fill cells in this same order.
const char* const kAlarmHeaders[] = {LANGKEY("Log.No."), LANGKEY("Log.Device Name"), LANGKEY("Log.Channel No"),
                                     LANGKEY("Log.Time"), LANGKEY("Log.Event Type")};
const char* const kOperationHeaders[] = {LANGKEY("Log.No."), LANGKEY("Log.Time"), LANGKEY("Log.Event Type")};

constexpr int kEveryType = 20;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QString TimeText(uint32_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

// The file dialog and the desktop opener are held as replaceable functions, so the export path can
// run without either of them.
CLogWidget::CLogWidget(QWidget* parent)
    : QWidget(parent), m_exportThread(std::make_unique<CMyThread>()),
      m_askSaveFile([](QWidget* p, const QString& caption, const QString& dir, const QString& filter) {
          return QFileDialog::getSaveFileName(p, caption, dir, filter);
      }),
      m_openFile([](const QString& url) { QDesktopServices::openUrl(QUrl(url)); })
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/logsheet.qss")));
    ui.setupUi(this);

    ui.labStartTime->setText(Tr(LANGKEY("Log.Start Time:")));
    ui.labLastTime->setText(Tr(LANGKEY("Log.End Time:")));
    ui.labLogType->setText(Tr(LANGKEY("Log.Log Type:")));
    ui.labAlarm->setText(Tr(LANGKEY("Log.Alarm Type:")));
    ui.labDevice->setText(Tr(LANGKEY("Log.Device:")));
    ui.labDeviceType->setText(Tr(LANGKEY("Log.Log Type:")));
    ui.btnSearch->setText(Tr(LANGKEY("Log.Search")));
    ui.btnBackup->setText(Tr(LANGKEY("Log.Backup")));

    ui.dteStartTime->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
    ui.dteLastTime->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    FillLists();

    // The type list's signal is not connected yet while FillLists runs, so the filters for the
    // initial operation log are hidden by hand here.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.labAlarm, ui.cmbAlarm, ui.labDevice, ui.cmbDevice,
                                                          ui.labDeviceType, ui.cmbDeviceType})
        hidden->hide();

    ui.btnClient->setCheckable(true);
    ui.btnDevice->setCheckable(true);
    ui.btnClient->setChecked(true);
    m_tabState = 1;
    connect(ui.btnClient, SIGNAL(clicked()), this, SLOT(slot_tabClick()));
    connect(ui.btnDevice, SIGNAL(clicked()), this, SLOT(slot_tabClick()));
    ui.tabWidget->hide();

    ui.tableWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui.tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.TurePageWnd->SetView(ui.tableWidget);
    ui.tableWidget->ShowRowNumbers();
    // Must come after FillLists, because the columns are chosen by the current entry of the log
    // type list.
    ResetTable();

    m_exportThread->SetFunc(&CLogWidget::ExportThreadProc, this);

    connect(ui.cmbLogType, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_cmbLogTypeChanged(int)));
    connect(ui.btnSearch, SIGNAL(clicked()), this, SLOT(slot_btnSearchClick()));
    // Without a main window the page still works, but its device list stays as FillLists built it.
    if (QObject* main = CMainWindowLink::Get()) {
        connect(main, SIGNAL(sig_AddDevice(long)), this, SLOT(slot_addDevice(long)));
        connect(main, SIGNAL(sig_DelDevice(long, long)), this, SLOT(slot_delDevice(long, long)));
        connect(main, SIGNAL(sig_UpdateDevice(long)), this, SLOT(slot_UpDateDevice(long)));
    }
    connect(ui.btnBackup, SIGNAL(clicked()), this, SLOT(slot_btnBackup()));
    // The signal is emitted on the export thread; queuing makes the slot run on the page's own
    // thread, where widgets may be touched.
    connect(this, SIGNAL(sig_results(int)), this, SLOT(slot_results(int)), Qt::QueuedConnection);
}

CLogWidget::~CLogWidget()
{
    // The export thread holds a plain pointer to this page and reads its members, so it has to end
    // before they are destroyed.
    WaitForExport();
}

void CLogWidget::WaitForExport()
{
    if (m_exportThread)
        m_exportThread->wait();
}

QString CLogWidget::AlarmTypeText(int code)
{
    // Code 20 has a list entry, but that names a filter choice and not an event, so it gives no
    // text. Codes missing from the table, such as 9 and 10, fall through to the same empty result.
    if (code == kEveryType)
        return QString();
    for (const AlarmTypeEntry& entry : kAlarmTypes)
        if (entry.code == code)
            return Tr(entry.key);
    return QString();
}

void CLogWidget::FillLists()
{
    const QIcon icon = CWidgetSkin::RowSpacerIcon();
    for (QComboBox* box : {ui.cmbLogType, ui.cmbAlarm, ui.cmbDevice, ui.cmbDeviceType})
        box->setIconSize(QSize(1, 24));
    // The order of these two entries is a rule: the rest of the page tests the index, where 1
    // means alarm, while the item data says the opposite (operation 1, alarm 0).
    ui.cmbLogType->addItem(icon, Tr(LANGKEY("Log.Operation Type")), 1);
    ui.cmbLogType->addItem(icon, Tr(LANGKEY("Log.Alarm Type")), 0);
    for (const AlarmTypeEntry& entry : kAlarmTypes)
        ui.cmbAlarm->addItem(icon, Tr(entry.key), entry.code);
    for (const char* key : kOperationTypes)
        ui.cmbDeviceType->addItem(icon, Tr(key));
    // The entry for all devices carries 0, which SearchAlarms passes on as the device ID.
    ui.cmbDevice->addItem(icon, Tr(LANGKEY("Log.All")), 0);
    COrgDataStore* store = COrgDataStore::GetInstance();
    for (DEVICE_INFO* device = store->GetFirstDevice(); device; device = store->GetNextDevice()) {
        ui.cmbDevice->addItem(icon, COrgTreeItems::DeviceText(*device), device->ID);
        // The store's device pointers are handed back with Release once used, so the text and ID
        // are taken first.
        device->Release();
    }
}

// Empties the table and rebuilds its columns for the chosen log type. Any index other than 1,
// including -1 for no choice, gives the operation layout.
void CLogWidget::ResetTable()
{
    CPortTable* table = ui.tableWidget;
    if (table->rowCount() > 0) {
        table->clearContents();
        table->setRowCount(0);
    }
    QStringList headers;
    if (ui.cmbLogType->currentIndex() == 1) {
        for (const char* key : kAlarmHeaders)
            headers << Tr(key);
    } else {
        for (const char* key : kOperationHeaders)
            headers << Tr(key);
    }
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    SetColumnWidths();
    ui.TurePageWnd->UpdatePageInfo();
}

void CLogWidget::SetColumnWidths()
{
    // With a central widget 1018 wide, 1000 is shared out: five columns of 200, or three of 200,
    // 400 and 400. Fractions are cut off, so the columns never add up to more than that width.
    const int width = ui.centralWidget->width() - 18;
    CPortTable* table = ui.tableWidget;
    if (table->columnCount() == 5) {
        for (int column = 0; column < 5; ++column)
            table->setColumnWidth(column, int(0.2 * width));
    } else if (table->columnCount() == 3) {
        table->setColumnWidth(0, int(0.2 * width));
        table->setColumnWidth(1, int(0.4 * width));
        table->setColumnWidth(2, int(0.4 * width));
    }
}

void CLogWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    SetColumnWidths();
}

void CLogWidget::slot_cmbLogTypeChanged(int index)
{
    const bool alarm = index == 1;
    for (QWidget* filter : std::initializer_list<QWidget*>{ui.labAlarm, ui.cmbAlarm, ui.labDevice, ui.cmbDevice})
        filter->setVisible(alarm);
    // Rows of the previous type do not fit the new columns, so they are discarded and a new search
    // is needed.
    ResetTable();
}

void CLogWidget::Inform(const char* key)
{
    CInformation box(this);
    box.SetText(Tr(key));
    box.exec();
}

// Reads the time range and tells the user when it is empty or reversed; equal times are refused
// too. On false the outputs are left untouched. The order is checked on the 64-bit values before
// they are clamped, so a start before 1970 becomes 0 instead of wrapping to a large number.
bool CLogWidget::SearchTimes(uint32_t* begin, uint32_t* end)
{
    const qint64 start = ui.dteStartTime->dateTime().toSecsSinceEpoch();
    const qint64 last = ui.dteLastTime->dateTime().toSecsSinceEpoch();
    if (start >= last) {
        Inform(LANGKEY("Log.Please make sure the search time is right!"));
        return false;
    }
    *begin = uint32_t(qBound<qint64>(0, start, UINT32_MAX));
    *end = uint32_t(qBound<qint64>(0, last, UINT32_MAX));
    return true;
}

void CLogWidget::slot_btnSearchClick()
{
    // Clearing comes before the checks, so a refused or fruitless search leaves an empty table and
    // not the previous result.
    ResetTable();
    uint32_t begin = 0;
    uint32_t end = 0;
    if (ui.cmbLogType->currentIndex() == 1) {
        if (ui.cmbAlarm->currentIndex() < 0)
            Inform(LANGKEY("Log.Please select the search alarm type!"));
        else if (SearchTimes(&begin, &end))
            SearchAlarms(begin, end);
    } else if (SearchTimes(&begin, &end)) {
        SearchOperations(begin, end);
    }
    // ResetTable updated the pager for an empty table; this second call lets it count the rows
    // just inserted.
    ui.TurePageWnd->UpdatePageInfo();
}

// Puts the row on top, so records come out in reverse of the order they are passed in: A, B, C end
// up as C, B, A. The table takes ownership of the items.
void CLogWidget::InsertRow(const QStringList& cells)
{
    CPortTable* table = ui.tableWidget;
    table->insertRow(0);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(0, column, item);
    }
}

void CLogWidget::SearchOperations(uint32_t begin, uint32_t end)
{
    std::vector<EVENT_INFO> events(kPageRows);
    std::vector<OPERATE_LOG_INFO> entries(kPageRows);
    for (int i = 0; i < kPageRows; ++i) {
        // Each entry only points to its event, whose storage is in the other vector; neither
        // vector may be resized or freed before the rows are built.
        entries[i].pEvent = &events[i];
        std::memset(entries[i].text, 0, sizeof entries[i].text);
    }
    CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase();
    // A missing database counts as -1 and so gives the same message as a query that fails or finds
    // nothing.
    const int rows = logs ? logs->SelectOperateRecords(QString(), begin, end, entries.data(), kPageRows) : -1;
    if (rows < 1) {
        Inform(LANGKEY("Log.No log info!"));
        return;
    }
    for (int i = 0; i < rows; ++i) {
        const OPERATE_LOG_INFO& entry = entries[i];
        // The text length is bounded by the array size, so text that fills the array without a
        // closing zero is still read within it.
        InsertRow({QString(), TimeText(uint32_t(entry.pEvent->Time)),
                   QString::fromUtf8(entry.text, int(strnlen(entry.text, sizeof entry.text)))});
    }
}

void CLogWidget::SearchAlarms(uint32_t begin, uint32_t end)
{
    LOG_QUERY_COND condition;
    condition.devId = ui.cmbDevice->currentData().toInt();
    // The page has no channel filter, so this value is fixed.
    condition.channel = -1;
    condition.alarmType = ui.cmbAlarm->currentData().toInt();
    condition.begin = begin;
    condition.end = end;
    condition.limit = kPageRows;
    std::vector<EVENT_INFO> events(kPageRows);
    CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase();
    const int rows = logs ? logs->SelectAlarmRecords(condition, events.data()) : -1;
    if (rows < 1) {
        Inform(LANGKEY("Log.No log info!"));
        return;
    }
    COrgDataStore* store = COrgDataStore::GetInstance();
    const QString channel = Tr(LANGKEY("Log.Channel"));
    for (int i = 0; i < rows; ++i) {
        const EVENT_INFO& event = events[i];
        DEVICE_INFO* device = store->GetDeviceInfo(int(event.DevID));
        // Records whose device the store does not know are left out, so fewer rows may appear than
        // the query returned.
        if (!device)
            continue;
        // Channels are stored from 0 and shown from 1: channel 0 appears with the number 1.
        InsertRow({QString(), COrgTreeItems::DeviceText(*device), channel + QString::number(int(event.Channel) + 1),
                   TimeText(uint32_t(event.Time)), AlarmTypeText(event.Type)});
        device->Release();
    }
}

// Finds a device's index in the filter list, or -1. Real device IDs must not be 0, since that
// would match the entry for all devices.
int CLogWidget::DeviceItem(long devId) const
{
    for (int i = 0; i < ui.cmbDevice->count(); ++i)
        if (ui.cmbDevice->itemData(i).toLongLong() == devId)
            return i;
    return -1;
}

void CLogWidget::slot_addDevice(long devId)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    if (!device)
        return;
    // A device already listed is not added again, so a repeated signal does no harm.
    if (DeviceItem(devId) < 0)
        ui.cmbDevice->addItem(CWidgetSkin::RowSpacerIcon(), COrgTreeItems::DeviceText(*device), device->ID);
    device->Release();
}

void CLogWidget::slot_delDevice(long devId, long orgId)
{
    Q_UNUSED(orgId);
    const int item = DeviceItem(devId);
    if (item >= 0)
        ui.cmbDevice->removeItem(item);
    // The device's alarm records are deleted even if it was not in the list. Rows already shown
    // stay until the table is next reset.
    if (CLogDatabase* logs = COrgDataStore::GetInstance()->GetLogDatabase())
        logs->DeleteAlarmsByDevice(uint32_t(devId));
}

void CLogWidget::slot_UpDateDevice(long devId)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    if (!device)
        return;
    const int item = DeviceItem(devId);
    // Only the text is replaced; the item keeps its position, its ID and, if it is the current
    // one, its selection.
    if (item >= 0)
        ui.cmbDevice->setItemText(item, COrgTreeItems::DeviceText(*device));
    device->Release();
}

void CLogWidget::slot_tabClick()
{
    const int state = sender() == ui.btnClient ? 1 : 0;
    if (state == m_tabState)
        return;
    // Qt has already checked the clicked button by itself, so just the other one has to be
    // unchecked.
    m_tabState = state;
    (state == 1 ? ui.btnDevice : ui.btnClient)->setChecked(false);
}

void CLogWidget::slot_btnBackup()
{
    if (ui.tableWidget->rowCount() == 0) {
        Inform(LANGKEY("Log.No date!"));
        return;
    }
    ChooseExportFile();
}

// Takes the snapshot for the export and starts the thread. A cancelled dialog leaves the file name
// empty but still starts it: the thread then reports kNoFileName, so every outcome ends in
// slot_results.
void CLogWidget::ChooseExportFile()
{
    const QString start = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_exportFile = m_askSaveFile(this, Tr(LANGKEY("Log.Save")), start, QStringLiteral("XML files(*.xml)"));
    // The thread writes what the table shows now; a search meanwhile changes only the table.
    const CPortTable* table = ui.tableWidget;
    m_exportHeaders.clear();
    m_exportRows.clear();
    // ResetTable labels every column, so each header item read here exists.
    for (int column = 0; column < table->columnCount(); ++column)
        m_exportHeaders << table->horizontalHeaderItem(column)->text();
    m_exportRows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells << (item ? item->text() : QString());
        }
        // The table keeps no number in its first column; the file numbers its rows as they stand.
        if (!cells.isEmpty() && cells[0].isEmpty())
            cells[0] = QString::number(row + 1);
        m_exportRows << cells;
    }
    // Start only after the file name, headers and rows are complete, since the thread reads them
    // without a lock.
    m_exportThread->start();
    // Even a very quick export cannot enable the button before this line, because its queued
    // result waits for the event loop.
    ui.btnBackup->setEnabled(false);
}

// A static function, since the thread calls it with a plain pointer; the constructor passes the
// page itself as that argument.
void* CLogWidget::ExportThreadProc(void* page)
{
    if (page)
        static_cast<CLogWidget*>(page)->WriteExportFile();
    return nullptr;
}

// Runs on the export thread, so it must not touch widgets: it reads the snapshot members and
// answers by signal alone.
void CLogWidget::WriteExportFile()
{
    if (m_exportFile.isEmpty()) {
        emit sig_results(kNoFileName);
        return;
    }
    const bool written = CLogExportFile::Write(m_exportFile, m_exportHeaders, m_exportRows);
    emit sig_results(written ? kWritten : kWriteFailed);
}

void CLogWidget::slot_results(int result)
{
    // The thread may still be returning from its emit when this runs. Waiting for its end first
    // means that enabling the button cannot lead to a second start while it is running.
    WaitForExport();
    ui.btnBackup->setEnabled(true);
    if (result == kNoFileName) {
        Inform(LANGKEY("Log.file name is empty!"));
    } else if (result == kWritten) {
        CInformation box(this);
        box.SetText(Tr(LANGKEY("Log.The file has been exported. Is it open now?")));
        box.ShowCancelButton();
        if (box.exec() == 1)
            m_openFile(QUrl::fromLocalFile(m_exportFile).toString());
    } else if (result == kWriteFailed) {
        Inform(LANGKEY("Log.The file could not be written!"));
    }
}
