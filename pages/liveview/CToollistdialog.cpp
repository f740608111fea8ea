/*
 * Shows one table per tour and turns the selected table into device requests. SetDeviceChannel
 * asks for data the store lacks, and OnLogicMsgAck fills the tables through ReloadTours once the
 * tours have arrived for the window that is still active. OK passes the selected table to
 * WriteTour, which sends the requests and leaves a CTourPointWrite in m_writes; TakePointAnswer
 * ticks the answers off there and reports refused points. The combo box index, the stack page and
 * the slot in m_tables are the same number, one below the tour number.
 */
#include "CToollistdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstring>
#include <list>

#include "CLiveViewHost.h"
#include "LiveDeviceRef.h"
#include "LiveNotice.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/CLiveWndGuard.h"
#include "app/CPlayWndInfo.h"
#include "logic/LogicMsgIds.h"
#include "store/COrgDataStore.h"
#include "store/PtzRecords.h"
#include "widgets/ComboEditor.h"
#include "widgets/ComboboxDelegate.h"
#include "widgets/DialogForm.h"
#include "widgets/TimeDelegate.h"

namespace {

constexpr int kColumnWidth = 142;
const char* const kDefaultPreset = "1";
const char* const kDefaultDwell = "10";

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

}   // namespace

CToollistdialog::CToollistdialog(int page, QWidget* parent) : CTitleDialog(parent, true), m_page(page)
{
    auto* content = new QDialog;
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("LiveView.Tour List")));
    m_labTourID->setText(Tr(LANGKEY("LiveView.Tour ID")));
    m_labTourname->setText(Tr(LANGKEY("LiveView.Tour Name")));
    m_comTourID->setIconSize(QSize(1, 24));
    for (int tour = 1; tour <= kTours; ++tour)
        ComboEditor::AddEntry(m_comTourID, QString::number(tour));
    const QStringList headers{Tr(LANGKEY("LiveView.Preset point")), Tr(LANGKEY("LiveView.Time(second)")),
                              Tr(LANGKEY("LiveView.Operation"))};
    for (QTableWidget* table : m_tables) {
        table->setHorizontalHeaderLabels(headers);
        SetupTourTable(table);
    }
    m_btnOk->setText(Tr(LANGKEY("LiveView.Ok")));
    m_btnCancel->setText(Tr(LANGKEY("LiveView.Cancel")));
    // Only now: filling the tour list above emits nothing.
    connect(m_comTourID, qOverload<int>(&QComboBox::currentIndexChanged), this, &CToollistdialog::comTourIDChanged);
    connect(m_btnCancel, &QPushButton::clicked, this, &CToollistdialog::btnCancel_click);
    connect(m_btnOk, &QPushButton::clicked, this, &CToollistdialog::btnOk_click);
}

void CToollistdialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CToollistdialogClass"));
    content->resize(458, 383);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(central);
    auto* head = new QHBoxLayout();
    m_labTourID = new QLabel(central);
    m_labTourID->setObjectName(QStringLiteral("labTourID"));
    m_labTourID->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_comTourID = new QComboBox(central);
    m_comTourID->setObjectName(QStringLiteral("comTourID"));
    m_comTourID->setMinimumWidth(100);
    m_labTourname = new QLabel(central);
    m_labTourname->setObjectName(QStringLiteral("labTourname"));
    m_labTourname->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lineTourline = new QLineEdit(central);
    m_lineTourline->setObjectName(QStringLiteral("lineTourline"));
    head->addWidget(m_labTourID);
    head->addWidget(m_comTourID);
    head->addStretch();
    head->addWidget(m_labTourname);
    head->addWidget(m_lineTourline);
    head->addStretch();
    column->addLayout(head);
    m_stackedWidget = new QStackedWidget(central);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    for (int tour = 1; tour <= kTours; ++tour) {
        auto* page = new QWidget(m_stackedWidget);
        page->setObjectName(QStringLiteral("page_%1").arg(tour));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // A reference to the array slot, so the assignment below fills m_tables itself; a plain
        // pointer copy would leave the slot null.
        QTableWidget*& table = m_tables[tour - 1];
        table = new QTableWidget(0, 3, page);
        table->setObjectName(QStringLiteral("tableTour_%1").arg(tour));
        pageLayout->addWidget(table);
        m_stackedWidget->addWidget(page);
    }
    column->addWidget(m_stackedWidget);
    column->addLayout(DialogForm::OkCancelRow(central, m_btnOk, m_btnCancel));
}

void CToollistdialog::SetupTourTable(QTableWidget* table)
{
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int column = 0; column < 3; ++column)
        table->setColumnWidth(column, kColumnWidth);
    // A view does not take ownership of its delegates, so the dialog becomes their parent and
    // deletes them. Each table gets a pair of its own.
    table->setItemDelegateForColumn(0, new ComboboxDelegate(this));
    table->setItemDelegateForColumn(1, new TimeDelegate(this));
    // A table keeps at least one row from here on: ReloadTours adds a default row to an empty tour
    // and btnDelete_click refuses to remove the last one. WriteTour relies on this, since a
    // CTourPointWrite without points would match no answer and stay in m_writes.
    AddDefaultRow(table);
}

QTableWidget* CToollistdialog::GetTourTable(int tour) const
{
    // A combo box without a selection has index -1; callers add 1 and pass 0, which ends up at the
    // table of tour 1 instead of reading before the array.
    return tour >= 1 && tour <= kTours ? m_tables[tour - 1] : m_tables[0];
}

// The buttons of all rows share the same two slots. btnDelete_click finds its row through the
// button's parent, so the buttons have to stay direct children of the cell.
QWidget* CToollistdialog::OperationCell(QTableWidget* table)
{
    auto* cell = new QWidget(table);
    auto* row = new QHBoxLayout(cell);
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    const QString folder = CGlobalContext::GetInstance()->ResourcePath + QStringLiteral("/LiveView/");
    auto* add = new QPushButton(cell);
    add->setObjectName(QStringLiteral("btnAdd"));
    add->setFixedSize(25, 25);
    add->setToolTip(Tr(LANGKEY("LiveView.Add")));
    add->setIcon(QIcon(folder + QStringLiteral("TourPointAdd.png")));
    auto* remove = new QPushButton(cell);
    remove->setObjectName(QStringLiteral("btndelete"));
    remove->setFixedSize(25, 25);
    remove->setToolTip(Tr(LANGKEY("LiveView.Delete")));
    remove->setIcon(QIcon(folder + QStringLiteral("PtzDelete.png")));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    connect(add, &QPushButton::clicked, this, &CToollistdialog::btnAdd_click);
    connect(remove, &QPushButton::clicked, this, &CToollistdialog::btnDelete_click);
    return cell;
}

// Appends a row with both text items and the button cell. WriteTour reads the items of columns 0
// and 1 without a null check, so a row must not be added without them.
void CToollistdialog::AppendRow(QTableWidget* table, const QString& preset, const QString& dwell,
                                const QVariant& pointNo)
{
    const int row = table->rowCount();
    table->insertRow(row);
    auto* presetItem = new QTableWidgetItem(preset);
    if (pointNo.isValid())
        presetItem->setData(Qt::UserRole, pointNo);
    table->setItem(row, 0, presetItem);
    table->setItem(row, 1, new QTableWidgetItem(dwell));
    table->setCellWidget(row, 2, OperationCell(table));
}

void CToollistdialog::AddDefaultRow(QTableWidget* table)
{
    AppendRow(table, QString::fromLatin1(kDefaultPreset), QString::fromLatin1(kDefaultDwell), QVariant());
}

void CToollistdialog::AddTourPointRow(int tour, const PTZ_PRESET_ENTRY& point)
{
    AppendRow(GetTourTable(tour), QString::number(point.PresetNo), QString::number(point.Rest[1]),
              int(point.Head[1]));
}

void CToollistdialog::SetTourIndex(int index)
{
    // A changed index also runs comTourIDChanged through the combo box signal, so
    // sig_comTourIDChanged goes out for a selection made in code as well. An unchanged index emits
    // nothing.
    m_comTourID->setCurrentIndex(index);
    m_stackedWidget->setCurrentIndex(index);
}

void CToollistdialog::SetTourName(QString name)
{
    m_lineTourline->setText(name);
}

Inner_Msg_t CToollistdialog::ChannelRequest(uint32_t msgId, uint32_t devId, int channel, int window)
{
    Inner_Msg_t msg;
    // Zeroing comes before the assignments, so fields that neither this method nor its caller sets
    // go out as 0. It also requires Inner_Msg_t to stay a plain struct, as memset would destroy
    // members such as a QString.
    std::memset(&msg, 0, sizeof(msg));
    msg.msgId = msgId;
    msg.msgKind = MsgKind_Request;
    msg.param1 = channel;
    msg.devId = devId;
    msg.contextId = uint32_t(window);
    return msg;
}

void CToollistdialog::SendPtzRequest(Inner_Msg_t& msg)
{
    // Without a host the request is dropped, and the caller is not told.
    if (CLiveViewHost* host = CLiveViewHost::Get())
        host->SendLogicMsg(msg);
}

int CToollistdialog::SetDeviceChannel(int window, int deviceId, int channel)
{
    m_window = window;
    m_deviceId = deviceId;
    m_channel = channel;
    const std::string key = LiveChannelKey(deviceId, channel).toStdString();
    COrgDataStore* store = COrgDataStore::GetInstance();
    if (!store->HasPtzPresets(key)) {
        Inner_Msg_t msg = ChannelRequest(MSG_PTZ_GET_PRESETS, uint32_t(deviceId), channel, 0);
        SendPtzRequest(msg);
    }
    // The window goes along as context, because OnLogicMsgAck reloads the tours only while that
    // window is still the active one. Cached tours are shown at once and need no request.
    if (!store->HasPtzTours(key)) {
        Inner_Msg_t msg = ChannelRequest(MSG_PTZ_GET_TOURS, uint32_t(deviceId), channel, window);
        SendPtzRequest(msg);
    } else {
        ReloadTours();
    }
    return 0;
}

// Rebuilds all eight tables from the store for the camera now in the active window, which need not
// be the one last given to SetDeviceChannel. Rows edited but not yet written are replaced.
void CToollistdialog::ReloadTours()
{
    CLiveWndGuard guard;
    CGlobalContext* context = CGlobalContext::GetInstance();
    // The mask keeps the array index between 0 and 3: page 2 stays 2, page 5 becomes 1.
    const CPlayWndInfo* record = context->GetWndInfo(m_page, context->ActiveLiveWnd[m_page & 3]);
    if (!record)
        return;
    const std::string key = LiveChannelKey(long(record->devId), record->channel).toStdString();
    for (int tour = 1; tour <= kTours; ++tour) {
        GetTourTable(tour)->setRowCount(0);
        std::list<PTZ_PRESET_ENTRY> points;
        if (COrgDataStore::GetInstance()->GetTourPoints(key, tour, points) > 0) {
            for (const PTZ_PRESET_ENTRY& point : points)
                AddTourPointRow(tour, point);
        } else {
            AddDefaultRow(GetTourTable(tour));
        }
    }
}

int CToollistdialog::OnLogicMsgAck(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    // Point answers are taken before both checks below: a refused point arrives with a non-zero
    // result, and an answer has to be counted even when the user has meanwhile activated another
    // window.
    if (request.msgId == MSG_PTZ_ADD_TOUR_POINT)
        TakePointAnswer(request, response);
    if (response.result != 0)
        return 0;
    {
        // The block ends this guard before ReloadTours below creates its own.
        CLiveWndGuard guard;
        CGlobalContext* context = CGlobalContext::GetInstance();
        const int active = context->ActiveLiveWnd[m_page & 3];
        const CPlayWndInfo* record = context->GetWndInfo(m_page, active);
        if (!record || request.contextId != uint32_t(active) || record->devId != request.devId ||
            record->channel != request.param1)
            return 0;
    }
    if (request.msgId == MSG_PTZ_GET_TOURS)
        ReloadTours();
    return 0;
}

// Finds the write that waits for this point, as several tours can be under way at once. Until the
// last answer it only records results; then it removes the write and shows one notice for all
// refused points.
void CToollistdialog::TakePointAnswer(const Inner_Msg_t& request, const Inner_Msg_t& response)
{
    for (auto write = m_writes.begin(); write != m_writes.end(); ++write) {
        if (!write->Expects(request))
            continue;
        if (!write->Answer(request, response.result))
            return;
        // Copied before the erase, which destroys the list element that the iterator points to.
        const CTourPointWrite done = *write;
        m_writes.erase(write);
        if (done.Refused().isEmpty())
            return;
        QStringList points;
        for (const CTourPointWrite::Point& point : done.Refused())
            points << Tr(LANGKEY("LiveView.point %1 (preset %2)")).arg(point.number).arg(point.preset);
        LiveNotice::Show(Tr(LANGKEY("LiveView.Tour %1: these points did not reach the device: %2"))
                             .arg(done.Tour())
                             .arg(points.join(QStringLiteral(", "))));
        return;
    }
}

void CToollistdialog::WriteTour(int tour, uint32_t devId, int channel, int window)
{
    // The clear goes first, because points sent before it would be deleted along with the old
    // tour.
    Inner_Msg_t clear = ChannelRequest(MSG_PTZ_DELETE_TOUR, devId, channel, window);
    clear.param2 = tour;
    SendPtzRequest(clear);
    // A tour of one point is written like any other: cleared, then its point.
    m_writes.remove_if([&](const CTourPointWrite& w) { return w.IsFor(devId, channel, tour); });
    CTourPointWrite write(devId, channel, tour);
    QTableWidget* table = GetTourTable(tour);
    const int speed = CGlobalContext::GetInstance()->PtzSpeed[m_page & 3];
    for (int row = 0; row < table->rowCount(); ++row) {
        // Row 0 becomes point 1. The number and preset put into value3 and param3 below are what
        // WaitingIndex compares, so a change on one side must be made on the other.
        const CTourPointWrite::Point point{row + 1, table->item(row, 0)->text().toInt(),
                                           table->item(row, 1)->text().toInt()};
        write.Add(point);
        Inner_Msg_t msg = ChannelRequest(MSG_PTZ_ADD_TOUR_POINT, devId, channel, window);
        msg.param2 = tour;
        msg.param3 = point.preset;
        msg.value1 = point.dwell;
        msg.value2 = speed;
        msg.value3 = point.number;
        SendPtzRequest(msg);
    }
    m_writes.push_back(write);
}

void CToollistdialog::btnOk_click()
{
    const int index = m_comTourID->currentIndex();
    emit sig_upTourname(index, m_lineTourline->text());
    uint32_t devId = 0;
    int channel = 0, active = 0;
    bool live = false;
    {
        // Device and channel are copied out while the guard is held, so WriteTour needs neither
        // the record nor the guard.
        CLiveWndGuard guard;
        CGlobalContext* context = CGlobalContext::GetInstance();
        active = context->ActiveLiveWnd[m_page & 3];
        const CPlayWndInfo* record = context->GetWndInfo(m_page, active);
        live = record && record->state == 1;
        if (live) {
            devId = record->devId;
            channel = record->channel;
        }
    }
    // Index 2 writes tour 3. Without a record in state 1 nothing is sent and the dialog just
    // closes.
    if (live)
        WriteTour(index + 1, devId, channel, active);
    close();
}

void CToollistdialog::btnCancel_click()
{
    close();
}

void CToollistdialog::btnAdd_click()
{
    AddDefaultRow(GetTourTable(m_comTourID->currentIndex() + 1));
}

void CToollistdialog::btnDelete_click()
{
    QTableWidget* table = GetTourTable(m_comTourID->currentIndex() + 1);
    if (table->rowCount() == 1) {
        LiveNotice::Show(Tr(LANGKEY("LiveView.This cannot be empty")));
        return;
    }
    // sender() is set only while a signal runs this slot; after a direct call there is no button,
    // and the method returns below without removing a row.
    auto* button = qobject_cast<QWidget*>(sender());
    QWidget* cell = button ? button->parentWidget() : nullptr;
    if (!cell)
        return;
    // Row numbers shift after a deletion, so the row is looked up from where the cell sits now:
    // once row 1 of three is gone, the former row 2 is found as row 1. The cell is a child of the
    // viewport, and indexAt expects viewport coordinates.
    const int row = table->indexAt(cell->pos()).row();
    if (row < 0)
        return;
    table->selectRow(row);
    table->removeRow(row);
}

void CToollistdialog::comTourIDChanged(int index)
{
    emit sig_comTourIDChanged(index);
    m_stackedWidget->setCurrentIndex(index);
}
