/*
 * Lists alarm events with the newest on top and lets the user mark them as handled.
 * slot_InsertAlarmInfo runs on the emitting thread and puts a copy of the event in m_intake; the
 * GUI thread empties it in FlushIntake, which either inserts the batch or, while refresh is
 * stopped, keeps it in m_heldBack. InsertEvents resolves device names, fills the rows and trims
 * the table to kMaxEvents. The totals live in the shared CGlobalContext, so a row added, handled
 * or dropped has to be counted there too. Except for slot_InsertAlarmInfo, the methods belong on
 * the GUI thread.
 */
#include "CEventWidget.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QHash>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "CAlarmDeviceName.h"
#include "CEventDoneDelegate.h"
#include "CEventTypeText.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/EVENT_INFO.h"
#include "store/COrgDataStore.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CPortTable.h"
#include "widgets/CRowNumberDelegate.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CTurePageWidget.h"

namespace {

// Both roles sit on the row's time item, so the handled flag and the event's ID move with the row
// when others are inserted above it.
constexpr int kHandledRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QTableWidgetItem* CentredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

CEventWidget::CEventWidget(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/logsheet.qss")));
    BuildForm();
    UpdateCounters();
    connect(m_header, SIGNAL(sig_HeardCheck(bool)), m_table, SLOT(slot_setAllChecked(bool)));
    // Only a row box's change sets the header box: the row numbers, which the table writes as it
    // paints, change every row's text after each insert.
    connect(m_table->model(), &QAbstractItemModel::dataChanged, this, &CEventWidget::OnTableDataChanged);
    connect(m_handle, SIGNAL(clicked()), this, SLOT(slot_btnHandelclick()));
    connect(m_stopRefresh, SIGNAL(stateChanged(int)), this, SLOT(slot_ckbStopChange(int)));
    // Without a registered window nothing is connected here, and Follow has to be called with it
    // later.
    if (QObject* window = CMainWindowLink::Get())
        Follow(window);
}

// Calling this again with the same window adds no second connection, so an alarm is not delivered
// twice.
void CEventWidget::Follow(QObject* mainWindow)
{
    // Direct: the pump's thread leaves the record in the intake and posts at most one taking, however
    // many alarms come.
    connect(mainWindow, SIGNAL(sig_InsertAlarmInfo(long)), this, SLOT(slot_InsertAlarmInfo(long)),
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

void CEventWidget::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central);
    auto* grid = new QVBoxLayout(central);
    grid->setContentsMargins(9, 9, 9, 9);

    auto* row = new QHBoxLayout;
    row->setSpacing(25);
    row->setContentsMargins(10, 10, 10, 10);
    m_handle = new QPushButton(Tr("Event.Handel"), central);
    m_handle->setObjectName(QStringLiteral("btnHandel"));
    m_handle->setMinimumSize(75, 23);
    m_count = new QLabel(central);
    m_count->setObjectName(QStringLiteral("labHandlenum"));
    m_count->setMinimumHeight(23);
    m_stopRefresh = new QCheckBox(Tr("Event.Stop Refresh"), central);
    m_stopRefresh->setObjectName(QStringLiteral("ckbStopRefresh"));
    m_stopRefresh->setMinimumHeight(23);
    row->addWidget(m_handle);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_stopRefresh);
    grid->addLayout(row);

    m_table = new CPortTable(central);
    m_table->setObjectName(QStringLiteral("tableEvent"));
    m_table->setColumnCount(kColumns);
    static const char* const headers[kColumns] = {
        "Event.Check All",    "Event.Occur Time",    "Event.Event Type",     "Event.Device Name",   "Event.Channel Name",
        "Event.Handing Preson", "Event.Handing Time", "Event.Handing Remake", "Event.Handing Status"};
    QStringList texts;
    for (const char* key : headers)
        texts << Tr(key);
    m_table->setHorizontalHeaderLabels(texts);
    m_header = new CCheckBoxHeaderView(ColCheck, Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->viewport()->installEventFilter(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Drawn by the view rather than written into every row's item after each insert.
    m_table->setItemDelegateForColumn(ColCheck, new CRowNumberDelegate(m_table));
    // Stays hidden: the delegate only borrows its style, so a style sheet rule for this object
    // name applies to each row's button.
    m_doneLook = new QPushButton(m_table);
    m_doneLook->setObjectName(QStringLiteral("btndone"));
    m_doneLook->setFixedSize(CEventDoneDelegate::kSide, CEventDoneDelegate::kSide);
    m_doneLook->hide();
    m_done = new CEventDoneDelegate([this](int row) { return DoneButtonEnabled(row); }, m_doneLook, m_table);
    m_table->setItemDelegateForColumn(ColStatus, m_done);
    connect(m_done, &CEventDoneDelegate::clicked, this, &CEventWidget::slot_btndoneclick);
    grid->addWidget(m_table, 1);

    m_flush = new QTimer(this);
    m_flush->setSingleShot(true);
    m_flush->setInterval(kFrameMs);
    connect(m_flush, &QTimer::timeout, this, &CEventWidget::FlushIntake);

    m_pager = new CTurePageWidget(central);
    m_pager->setObjectName(QStringLiteral("widget"));
    m_pager->SetView(m_table);
    grid->addWidget(m_pager);
}

void CEventWidget::slot_InsertAlarmInfo(long id)
{
    // A private copy, because the event may be used later on another thread. An ID the context
    // cannot copy is dropped.
    EVENT_INFO event{};
    if (!CGlobalContext::GetInstance()->CopyEventInfo(uint32_t(id), event))
        return;
    if (!m_intake.Put(event))
        return;   // a taking is already asked for
    // On the GUI thread the event is taken before the signal returns. From another thread the call
    // is queued, because a QTimer may only be started in the thread it lives in.
    if (QThread::currentThread() == thread())
        FlushIntake();
    else
        QMetaObject::invokeMethod(this, &CEventWidget::ScheduleFlush, Qt::QueuedConnection);
}

void CEventWidget::ScheduleFlush()
{
    // A lone alarm shows within a frame; one that follows the last taking closely waits for the storm's
    // pace.
    const qint64 since = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kStormTakingMs;
    // Before the first taking the clock is invalid, so the wait is kFrameMs. If 40 ms of
    // kStormTakingMs are still to run, the timer waits those 40, but never less than kFrameMs.
    m_flush->start(int(qMax<qint64>(kFrameMs, kStormTakingMs - since)));
}

void CEventWidget::FlushIntake()
{
    m_sinceFlush.start();
    // The intake is emptied even while refresh is stopped; otherwise Put would not find it empty
    // again and no further taking would be asked for.
    const std::vector<EVENT_INFO> events = m_intake.TakeAll();
    if (!m_stopRefresh->isChecked()) {
        InsertEvents(events);
        return;
    }
    // Bounded like the table: the oldest held events are dropped, since they would not fit when
    // refresh resumes.
    m_heldBack.insert(m_heldBack.end(), events.begin(), events.end());
    while (m_heldBack.size() > size_t(kMaxEvents))
        m_heldBack.pop_front();
}

void CEventWidget::slot_ckbStopChange(int)
{
    // Ticking the box needs no action, as FlushIntake reads it; unticking lists what was held as
    // one batch.
    if (m_stopRefresh->isChecked())
        return;
    const std::vector<EVENT_INFO> held(m_heldBack.begin(), m_heldBack.end());
    m_heldBack.clear();
    InsertEvents(held);
}

std::vector<CEventWidget::ListedEvent> CEventWidget::Listable(const std::vector<EVENT_INFO>& events) const
{
    // Newest first until the table is full: older ones would go again at once. An event whose device
    // the data store no longer holds is not listed.
    QHash<uint32_t, QString> names;
    // Both caches last for one batch: a device is looked up once, whether found or gone, however
    // many events it sent.
    QHash<uint32_t, bool> gone;
    std::vector<ListedEvent> listed;
    for (auto it = events.rbegin(); it != events.rend() && listed.size() < size_t(kMaxEvents); ++it) {
        if (gone.contains(it->DevID))
            continue;
        auto name = names.find(it->DevID);
        if (name == names.end()) {
            DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(it->DevID));
            if (!device) {
                gone.insert(it->DevID, true);
                continue;
            }
            name = names.insert(it->DevID, CAlarmDeviceName::Of(*device));
            // Release must come after the name has been taken from the device.
            device->Release();
        }
        listed.push_back({*it, name.value()});
    }
    // Back to oldest first, the order in which InsertEvents expects the batch.
    std::reverse(listed.begin(), listed.end());
    return listed;
}

void CEventWidget::InsertEvents(const std::vector<EVENT_INFO>& events)
{
    const std::vector<ListedEvent> listed = Listable(events);
    if (listed.empty())
        return;
    const int count = int(listed.size());
    {
        QSignalBlocker quiet(m_table);
        // Blocking m_table does not silence its model, whose dataChanged would make
        // OnTableDataChanged recount the boxes for each new row; this flag stops that.
        m_filling = true;
        m_table->setUpdatesEnabled(false);
        // The rows are opened at once and then filled from the bottom: of three events the oldest
        // goes to row 2 and the newest to row 0.
        m_table->model()->insertRows(0, count);
        // The last one ends on top.
        for (int k = 0; k < count; ++k)
            FillRow(count - 1 - k, listed[size_t(k)]);
        CGlobalContext* context = CGlobalContext::GetInstance();
        // Counted before trimming, because TrimToLimit subtracts the rows it drops from the same
        // counters.
        context->EventUnhandled += count;
        context->EventTotal += count;
        TrimToLimit();
        m_table->setUpdatesEnabled(true);
        m_filling = false;
    }
    UpdateCounters();
    // One recount for the whole batch: the new unchecked rows can turn a full header box into a
    // partial one.
    slot_setHeardCheck(0, ColCheck);
    AfterChange();
}

void CEventWidget::FillRow(int row, const ListedEvent& listed)
{
    const EVENT_INFO& event = listed.event;
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(Qt::Unchecked);
    m_table->setItem(row, ColCheck, check);
    QTableWidgetItem* time =
        CentredItem(QDateTime::fromSecsSinceEpoch(qint64(event.Time)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    time->setData(kHandledRole, false);
    time->setData(kIdRole, qulonglong(event.ID));
    m_table->setItem(row, ColTime, time);
    m_table->setItem(row, ColType, CentredItem(Tr(CEventTypeText::Key(event.Type))));
    m_table->setItem(row, ColDevice, CentredItem(listed.device));
    // Channels count from 0 in the record and from 1 on screen, so 0 is shown as 1.
    m_table->setItem(row, ColChannel, CentredItem(Tr("Event.Channel") + " " + QString::number(event.Channel + 1)));
    m_table->setItem(row, ColPerson, CentredItem(QStringLiteral("N/A")));
    m_table->setItem(row, ColHandleTime, CentredItem(QStringLiteral("N/A")));
    // The only text item that keeps its editable flag, until HandleRow removes it.
    m_table->setItem(row, ColRemark, new QTableWidgetItem);
    m_table->setItem(row, ColStatus, CentredItem(QString()));
}

void CEventWidget::TrimToLimit()
{
    const int excess = m_table->rowCount() - kMaxEvents;
    if (excess <= 0)
        return;
    // The oldest handled rows go first, then the oldest.
    std::vector<int> victims;
    // The scans run upwards because the oldest rows are at the bottom. With three rows too many
    // and two rows handled, both handled ones go and then the unhandled row nearest the bottom.
    for (int row = m_table->rowCount() - 1; row >= 0 && int(victims.size()) < excess; --row)
        if (IsHandled(row))
            victims.push_back(row);
    for (int row = m_table->rowCount() - 1; row >= 0 && int(victims.size()) < excess; --row)
        if (!IsHandled(row))
            victims.push_back(row);
    // Descending, so that a removal never shifts a row still waiting to be removed.
    std::sort(victims.begin(), victims.end(), std::greater<int>());
    CGlobalContext* context = CGlobalContext::GetInstance();
    // Done while the rows still exist, since IsHandled reads their items.
    for (int row : victims) {
        if (IsHandled(row))
            --context->EventHandled;
        else
            --context->EventUnhandled;
        --context->EventTotal;
    }
    // Neighbouring rows go together.
    for (size_t i = 0; i < victims.size();) {
        // Finds a run of consecutive rows: victims 9, 8, 7, 4 lead to removeRows(7, 3) and then
        // removeRows(4, 1).
        size_t j = i + 1;
        while (j < victims.size() && victims[j] == victims[j - 1] - 1)
            ++j;
        m_table->model()->removeRows(victims[j - 1], int(j - i));
        i = j;
    }
}

bool CEventWidget::IsHandled(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, ColTime);
    return item && item->data(kHandledRole).toBool();
}

uint32_t CEventWidget::EventId(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, ColTime);
    return item ? uint32_t(item->data(kIdRole).toULongLong()) : 0;
}

void CEventWidget::HandleRow(int row)
{
    QTableWidgetItem* time = m_table->item(row, ColTime);
    // A row is handled once only; a second pass would move the counters again and overwrite the
    // person and time.
    if (!time || time->data(kHandledRole).toBool())
        return;
    time->setData(kHandledRole, true);
    // The flag is stored in the time column, but the button is drawn in the status column, which
    // has to be told to repaint.
    m_table->viewport()->update(m_table->visualRect(m_table->model()->index(row, ColStatus)));
    m_table->item(row, ColPerson)->setText(QString::fromStdString(COrgDataStore::GetInstance()->GetCurrentUserName()));
    m_table->item(row, ColHandleTime)->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")));
    QTableWidgetItem* remark = m_table->item(row, ColRemark);
    remark->setFlags(remark->flags() & ~Qt::ItemIsEditable);
    CGlobalContext* context = CGlobalContext::GetInstance();
    ++context->EventHandled;
    --context->EventUnhandled;
    UpdateCounters();
    AfterChange();
}

QRect CEventWidget::DoneButtonRect(int row) const
{
    return CEventDoneDelegate::ButtonRect(m_table->visualRect(m_table->model()->index(row, ColStatus)));
}

void CEventWidget::slot_btndoneclick(int row)
{
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->selectRow(row);
    HandleRow(row);
}

void CEventWidget::slot_btnHandelclick()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* check = m_table->item(row, ColCheck);
        // Ticked rows that were handled before are passed over by HandleRow.
        if (check && check->checkState() == Qt::Checked)
            HandleRow(row);
    }
}

void CEventWidget::OnTableDataChanged(const QModelIndex& topLeft, const QModelIndex&, const QVector<int>& roles)
{
    // Qt leaves roles empty when any of them may have changed. Changes made while InsertEvents
    // fills the table are skipped through m_filling.
    if (!m_filling && topLeft.column() == ColCheck && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
        slot_setHeardCheck(topLeft.row(), ColCheck);
}

void CEventWidget::slot_setHeardCheck(int, int column)
{
    if (column != ColCheck)
        return;
    int checked = 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* check = m_table->item(row, ColCheck);
        checked += check && check->checkState() == Qt::Checked;
    }
    const int rows = m_table->rowCount();
    // 0, 1 and 2 match Qt::CheckState: 3 of 5 rows give 1, 5 of 5 give 2. Zero is tested first, so
    // an empty table gives 0 although checked equals rows.
    m_header->SetCheckState(checked == 0 ? 0 : checked == rows ? 2 : 1);
}

void CEventWidget::UpdateCounters()
{
    const CGlobalContext* context = CGlobalContext::GetInstance();
    m_count->setText(Tr("Event.Total") + " " + QString::number(context->EventTotal) + " " + Tr("Event.records.") + " " +
                     Tr("Event.Handled:") + " " + QString::number(context->EventHandled) + ", " +
                     Tr("Event.Unhandled:") + " " + QString::number(context->EventUnhandled));
}

void CEventWidget::AfterChange()
{
    m_pager->UpdatePageInfo();
    // Invoked by name through the meta-object, so this page needs no header of the window's class;
    // without a window the step is skipped.
    if (QObject* window = CMainWindowLink::Get())
        QMetaObject::invokeMethod(window, "UpdateAlarmNum");
}

void CEventWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitColumns();
}

bool CEventWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The shown width changes also when the vertical scroll bar comes or goes.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QWidget::eventFilter(watched, event);
}

void CEventWidget::FitColumns()
{
    // The columns keep their shares of the width the table shows, and together fill it exactly, so
    // that the last one is never cut by the scroll bar.
    static const double shares[kColumns] = {0.12, 0.15, 0.1, 0.1, 0.09, 0.08, 0.15, 0.12, 0.1};
    // The shares add up to 1.01, so each is divided by their sum.
    double all = 0;
    for (double share : shares)
        all += share;
    const int width = m_table->viewport()->width();
    int used = 0;
    for (int column = 0; column + 1 < kColumns; ++column) {
        // Rounded down, and the last column takes what is left. At a width of 1000 the first eight
        // columns use 118, 148, 99, 99, 89, 79, 148 and 118, together 898, which leaves 102.
        const int w = int(width * shares[column] / all);
        m_table->setColumnWidth(column, w);
        used += w;
    }
    m_table->setColumnWidth(kColumns - 1, std::max(0, width - used));
}
