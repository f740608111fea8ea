/*
 * Edits one tour task in place, working directly on the XMLTask handed to SetTask. Each task
 * window holds a list of channel steps, and the table shows those of the grid's active window.
 * slot_updateTable loads them from the task, while slot_saveTable rewrites the window from the
 * rows. The grid's signals keep the two in step: the outgoing window has to be saved before the
 * next one is loaded. Drops, moves and deletions change only the table until that save, and OK
 * saves the active window before checking the fields and accepting.
 */
#include "CTaskEditDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <climits>

#include "Tessela.h"
#include "TourTexts.h"
#include "app/CInitLanguage.h"
#include "XMLChannel.h"
#include "XMLTask.h"
#include "XMLWindow.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "widgets/CInformation.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/CmbStreamDelegate.h"
#include "widgets/TimeDelegate.h"

using TourTexts::Tr;

namespace {

// Raw values sit behind the displayed texts under this role: the device id in ColDevice, the
// zero-based channel in ColChannel and the stream number in ColStream. slot_saveTable reads these,
// so translated captions are never parsed back.
constexpr int kDataRole = Qt::UserRole;
constexpr int kMainStream = 1;
constexpr int kSubStream = 2;
// The first digit excludes zero, so "0" and "05" cannot be typed. An empty field can still be left
// behind, and length is not limited, so readers of such a field handle both cases themselves.
const char* const kDigits = "[1-9][0-9]*";

QValidator* DigitsValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QLatin1String(kDigits)), parent);
}

QLabel* FieldLabel(QWidget* parent, const char* name, const char* key)
{
    auto* label = new QLabel(Tr(key), parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(23);
    return label;
}

QTableWidgetItem* CentredItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The device's name, or a null string when the store does not hold the device.
QString DeviceName(int devId, int* storedId = nullptr)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(devId);
    if (!device)
        return QString();
    // The name and id are copied out before Release, because the device must not be touched once
    // this reference is given back.
    const QString name = COrgTreeItems::FixedText(device->DevName, sizeof device->DevName);
    if (storedId)
        *storedId = device->ID;
    device->Release();
    // Callers take a null string to mean that the device is not in the store. A stored device
    // without a name therefore returns an empty but non-null string, and its steps are kept.
    return name.isNull() ? QString("") : name;
}

// Text that is not a whole int gives 0: "12" becomes 12, while an empty string or "99999999999",
// which overflows, becomes 0.
int DecimalOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

}  // namespace

CTaskEditDialog::CTaskEditDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog(nullptr, Qt::WindowFlags());
    content->setObjectName(QStringLiteral("CTaskEditDialog"));
    content->resize(827, 663);
    // A window of its own: the page's sheet does not reach it.
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/tourtasksheet.qss")));
    // BuildForm creates the grid and the table, so it must run before BuildTable and BuildToolBar,
    // which fill them in. The connections come last, when each sender exists.
    BuildForm(content);
    ContentLayout()->addWidget(content);
    SetTitle(Tr(LANGKEY("TourTask.Task Editor")));
    BuildTable();
    BuildToolBar();
    connect(m_grid, &CTessela::sig_wndNumberChanged, this, &CTaskEditDialog::slot_wndNumberChanged);
    connect(m_grid, &CTessela::sig_activeWnd, this, &CTaskEditDialog::slot_updateTable);
    connect(m_grid, &CTessela::sig_ChangeWnd, this, &CTaskEditDialog::slot_ChangeWnd);
    // The table is written into whichever window number this signal brings. That is right only
    // while the rows still belong to that window, hence before slot_updateTable replaces them.
    connect(m_grid, &CTessela::sig_Activechangebefor, this, &CTaskEditDialog::slot_saveTable);
    connect(m_grid, &CTessela::sig_DragEvent, this, &CTaskEditDialog::slot_DragEvent);
    connect(m_ok, &QPushButton::clicked, this, &CTaskEditDialog::slot_btnOkclick);
    connect(m_cancel, &QPushButton::clicked, this, &CTaskEditDialog::slot_btnCancelclick);
}

CTaskEditDialog::~CTaskEditDialog()
{
    // The grid goes with the dialog's children and must not report into a half-destroyed editor.
    m_grid->disconnect(this);
    // The task belongs to the caller; the dialog drops its pointer and does not delete it.
    m_task = nullptr;
}

void CTaskEditDialog::BuildForm(QDialog* content)
{
    auto* outer = new QGridLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* central = new QWidget(content);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central, 0, 0);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->setContentsMargins(9, 9, 9, 9);
    m_tree = new CLoginDeviceTree(central, 0);
    m_tree->setObjectName(QStringLiteral("TreeWnd"));
    m_tree->setMinimumWidth(210);
    m_tree->setMaximumWidth(230);
    m_tree->SetDragEnabled(true);
    row->addWidget(m_tree);

    auto* taskWnd = new QWidget(central);
    taskWnd->setObjectName(QStringLiteral("TaskWnd"));
    taskWnd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* taskLayout = new QVBoxLayout(taskWnd);
    taskLayout->setSpacing(6);
    taskLayout->setContentsMargins(0, 0, 0, 0);

    auto* fields = new QWidget(taskWnd);
    fields->setObjectName(QStringLiteral("widget_5"));
    fields->setMinimumHeight(23);
    auto* fieldRow = new QHBoxLayout(fields);
    fieldRow->setSpacing(9);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("lineTaskName"));
    m_name->setMinimumHeight(23);
    m_time = new QLineEdit(fields);
    m_time->setObjectName(QStringLiteral("lineTaskTime"));
    m_time->setMinimumHeight(23);
    m_time->setValidator(DigitsValidator(m_time));
    fieldRow->addWidget(FieldLabel(fields, "labTaskName", LANGKEY("TourTask.Task Name:")));
    fieldRow->addWidget(m_name);
    fieldRow->addItem(new QSpacerItem(73, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    fieldRow->addWidget(FieldLabel(fields, "labTaskTime", LANGKEY("TourTask.Task Time:")));
    fieldRow->addWidget(m_time);
    fieldRow->addItem(new QSpacerItem(72, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    taskLayout->addWidget(fields);

    auto* gridHolder = new QWidget(taskWnd);
    gridHolder->setObjectName(QStringLiteral("widget_2222"));
    gridHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* gridLayout = new QGridLayout(gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(2);
    gridLayout->setSizeConstraint(QLayout::SetMaximumSize);
    // The grid gets all kCells cells at once. The window count merely decides how many are in use,
    // which is why UpdateTourCells walks the full range.
    m_grid = new CTessela(gridHolder, WND_TYPE_TOUR, kCells);
    gridLayout->addWidget(m_grid, 0, 0);
    // A starting layout of four windows, shown until SetTask applies the task's own count. No slot
    // is connected yet, so this changes no task.
    m_grid->SetShowWndNo(4);
    taskLayout->addWidget(gridHolder, 1);

    m_table = new CPortTable(taskWnd);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setMaximumHeight(200);
    taskLayout->addWidget(m_table);
    row->addWidget(taskWnd, 1);
    column->addLayout(row, 1);

    auto* buttons = new QWidget(central);
    buttons->setObjectName(QStringLiteral("widget_3"));
    buttons->setMinimumHeight(30);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(6);
    buttonRow->setContentsMargins(11, 11, 11, 11);
    buttonRow->addItem(new QSpacerItem(626, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ok = new QPushButton(Tr(LANGKEY("TourTask.Ok")), buttons);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setMinimumSize(75, 23);
    m_cancel = new QPushButton(Tr(LANGKEY("TourTask.Cancel")), buttons);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setMinimumSize(75, 23);
    buttonRow->addWidget(m_ok);
    buttonRow->addWidget(m_cancel);
    column->addWidget(buttons);
}

void CTaskEditDialog::BuildTable()
{
    m_table->verticalHeader()->hide();
    m_table->setColumnCount(ColumnCount);
    m_table->setHorizontalHeaderLabels({Tr(LANGKEY("TourTask.No.")), Tr(LANGKEY("TourTask.Device Name")), Tr(LANGKEY("TourTask.Channel No")),
                                        Tr(LANGKEY("TourTask.Stay Time(s)")), Tr(LANGKEY("TourTask.Stream Type")),
                                        Tr(LANGKEY("TourTask.Operation"))});
    // Widths are indexed by the Column enum, so they and the header labels have to follow its
    // order.
    const int widths[ColumnCount] = {90, 140, 90, 120, 140, 140};
    for (int column = 0; column < ColumnCount; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->ShowRowNumbers();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of its delegates; making the table their parent ties their
    // lifetime to it.
    m_table->setItemDelegateForColumn(ColStayTime, new TimeDelegate(m_table));
    m_table->setItemDelegateForColumn(ColStream, new CmbStreamDelegate(m_table));
}

// These controls hold the defaults for steps that are dropped next. Changing them leaves existing
// rows alone, since slot_DragEvent reads them just once for each drop.
void CTaskEditDialog::BuildToolBar()
{
    m_stayTimeLabel = new QLabel(Tr(LANGKEY("TourTask.Stay Time(S):")));
    m_stayTimeLabel->setObjectName(QStringLiteral("labStayTime"));
    m_streamLabel = new QLabel(Tr(LANGKEY("TourTask.Stream Type:")));
    m_streamLabel->setObjectName(QStringLiteral("labStreamType"));
    m_stayTime = new QLineEdit(QStringLiteral("10"));
    m_stayTime->setObjectName(QStringLiteral("lineStayTime"));
    m_stayTime->setFixedWidth(50);
    m_stayTime->setValidator(DigitsValidator(m_stayTime));
    m_stream = new QComboBox;
    m_stream->setObjectName(QStringLiteral("cmbStreamType"));
    m_stream->setIconSize(QSize(1, 24));
    // The stream number travels as item data, so slot_DragEvent can use currentData whatever the
    // language or the position in the list.
    m_stream->addItem(CWidgetSkin::RowSpacerIcon(), Tr(LANGKEY("TourTask.Main Stream")), kMainStream);
    m_stream->addItem(CWidgetSkin::RowSpacerIcon(), Tr(LANGKEY("TourTask.Sub Stream")), kSubStream);
    m_stream->setCurrentIndex(1);
    // Each goes in at position 1 of the bar: the last handed over stands first.
    m_grid->addWidget(m_stream);
    m_grid->addWidget(m_streamLabel);
    m_grid->addWidget(m_stayTime);
    // Being handed over last, this label comes first, and the bar reads: stay time label, its
    // field, stream label, stream combo.
    m_grid->addWidget(m_stayTimeLabel);
}

// The gate through which slots reach a window. With a count of 4, numbers 0 to 3 give a window
// while -1 and 4 give null, as does a dialog without a task; callers take null as nothing to do.
XMLWindow* CTaskEditDialog::TaskWindow(int wnd) const
{
    if (!m_task || wnd < 0 || wnd >= m_task->windows)
        return nullptr;
    return m_task->GetWindow(wnd);
}

void CTaskEditDialog::SetTask(XMLTask* task)
{
    // The grid may move the active window while the table still shows the previous task: nothing
    // of that table goes into this task.
    m_loading = true;
    m_table->setRowCount(0);
    // Set before the grid is resized, so that a window count signal raised by SetShowWndNo acts on
    // the new task and not on the previous one.
    m_task = task;
    if (task)
        m_grid->SetShowWndNo(task->windows);
    m_loading = false;
    if (!task)
        return;
    m_name->setText(COrgTreeItems::FixedText(task->name, sizeof task->name));
    m_time->setText(QString::number(task->time));
    // Cells and table are refreshed explicitly, because the new task may have the same layout and
    // active window as the last, leaving the grid with no change to report.
    UpdateTourCells();
    slot_updateTable();
}

void CTaskEditDialog::slot_wndNumberChanged(int count)
{
    if (!m_task)
        return;
    // The task's count changes before the active window moves. Going from 9 windows to 4 with
    // window 6 active makes window 3 active, and a save for window 6 then finds no TaskWindow and
    // writes nothing. The count > 0 test keeps -1 from being activated.
    m_task->SetWindowCount(count);
    if (m_grid->activeWndNo() >= count && count > 0)
        m_grid->SetActiveWnd(count - 1);
    UpdateTourCells();
}

void CTaskEditDialog::UpdateTourCells()
{
    if (!m_task)
        return;
    // Cells beyond the task's windows are set to 0, which clears numbers left from a larger
    // layout. The figures come from the stored steps; a drop or deletion sets its cell from the
    // row count instead, as those rows are not stored yet.
    for (int wnd = 0; wnd < kCells; ++wnd) {
        const XMLWindow* window = TaskWindow(wnd);
        m_grid->setTour(wnd, window ? window->GetChannelCount() : 0);
    }
}

QString CTaskEditDialog::StreamText(int stream) const
{
    if (stream == kMainStream)
        return Tr(LANGKEY("TourTask.Main Stream"));
    if (stream == kSubStream)
        return Tr(LANGKEY("TourTask.Sub Stream"));
    // An unknown stream number leaves the cell blank, while AppendRow still keeps the number under
    // kDataRole, so a save does not lose it.
    return QString();
}

void CTaskEditDialog::AppendRow(int devId, const QString& devName, int channel, const QString& stayTime, int stream)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // The number cell stays empty because the table draws row numbers itself; they then remain
    // right when rows move.
    m_table->setItem(row, ColNo, CentredItem(QString(), false));
    QTableWidgetItem* device = CentredItem(devName, false);
    device->setData(kDataRole, devId);
    m_table->setItem(row, ColDevice, device);
    // Channels count from 0 in the task and from 1 on screen: channel 0 is shown with the number
    // 1, and the role below keeps the 0.
    QTableWidgetItem* number = CentredItem(Tr(LANGKEY("TourTask.channel")) + " " + QString::number(channel + 1), false);
    number->setData(kDataRole, channel);
    m_table->setItem(row, ColChannel, number);
    m_table->setItem(row, ColStayTime, CentredItem(stayTime, true));
    QTableWidgetItem* streamItem = CentredItem(StreamText(stream), true);
    streamItem->setData(kDataRole, stream);
    m_table->setItem(row, ColStream, streamItem);
    SetRowButtons(row);
}

// The buttons store no row number, since insertions and moves would make it stale. RowOfButton
// finds the row at click time through the holder widget, so each button must remain a direct child
// of it.
void CTaskEditDialog::SetRowButtons(int row)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    struct Button {
        const char* name;
        const char* tip;
        void (CTaskEditDialog::*slot)();
    };
    const Button buttons[] = {{"btnMoveup", LANGKEY("TourTask.Move up"), &CTaskEditDialog::btnup_click},
                              {"btnMovedown", LANGKEY("TourTask.Move down"), &CTaskEditDialog::btndown_click},
                              {"btnDelete", LANGKEY("TourTask.Delete"), &CTaskEditDialog::btnDelete_click}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(holder);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(Tr(b.tip));
        button->setFixedSize(18, 18);
        connect(button, &QPushButton::clicked, this, b.slot);
        layout->addWidget(button);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_table->setCellWidget(row, ColOperation, holder);
}

// Appends a blank row and removes it at once. The contents end up unchanged, but the view is told
// of a row change and draws its numbers again.
void CTaskEditDialog::RepaintRowNumbers()
{
    const int rows = m_table->rowCount();
    m_table->insertRow(rows);
    m_table->removeRow(rows);
}

void CTaskEditDialog::slot_updateTable()
{
    m_table->setRowCount(0);
    XMLWindow* window = TaskWindow(m_grid->activeWndNo());
    if (!window)
        return;
    // The iteration position is kept inside the window, as NextChannel takes no argument; the loop
    // body must not start another walk over the same window.
    for (XMLChannel* step = window->FirstChannel(); step; step = window->NextChannel()) {
        const QString name = DeviceName(step->id);
        // A step whose device is not in the store gets no row. As a save rebuilds the window from
        // the rows, such a step is not written back.
        if (name.isNull())
            continue;
        AppendRow(step->id, name, step->no, QString::number(step->timeSpan), step->subStream);
    }
    RepaintRowNumbers();
}

void CTaskEditDialog::slot_saveTable(int wnd)
{
    XMLWindow* window = m_loading ? nullptr : TaskWindow(wnd);
    if (!window)
        return;
    // The list is rebuilt from nothing, so row order becomes step order and deleted rows
    // disappear. Rows come from AppendRow or MoveRow, which fill the item cells read below, so
    // item() is not null here.
    window->ClearChannels();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        int devId = 0;
        if (DeviceName(m_table->item(row, ColDevice)->data(kDataRole).toInt(), &devId).isNull())
            continue;
        const QVariant stream = m_table->item(row, ColStream)->data(kDataRole);
        window->AddChannel(devId, m_table->item(row, ColChannel)->data(kDataRole).toInt(),
                           stream.isValid() ? stream.toInt() : 0,
                           DecimalOrZero(m_table->item(row, ColStayTime)->text()), 0);
    }
}

void CTaskEditDialog::slot_DragEvent(QTreeWidgetItem* item, int wnd)
{
    if (!item || item->data(0, CLoginDeviceTree::kKindRole).toInt() != CLoginDeviceTree::kVideoChannel)
        return;
    const int devId = item->data(0, CLoginDeviceTree::kDeviceRole).toInt();
    const QString name = DeviceName(devId);
    // A cell outside the task's windows has nowhere to keep the step.
    if (name.isNull() || !TaskWindow(wnd))
        return;
    // Activating the target first saves the window being left and loads the target's steps.
    // Appending before that would put the new row among another window's steps.
    m_grid->SetActiveWnd(wnd);
    // As short a stay as the table lets one edit: below it the picture has barely opened.
    const int stay = qMax(TimeDelegate::kMinSeconds, m_stayTime->text().toInt());
    AppendRow(devId, name, item->data(0, CLoginDeviceTree::kIdRole).toInt(), QString::number(stay),
              m_stream->currentData().toInt());
    RepaintRowNumbers();
    m_grid->setTour(wnd, m_table->rowCount());
}

void CTaskEditDialog::slot_ChangeWnd(int from, int to)
{
    if (!TaskWindow(from) || !TaskWindow(to))
        return;
    // Activation comes before the swap so that the rows of the window being left are saved under
    // its old number. After a swap, that number would name the other window's steps.
    m_grid->SetActiveWnd(to);
    m_task->SwapWindows(from, to);
    UpdateTourCells();
    slot_updateTable();
}

// Walks from the button to its holder and compares that with each row's operation widget. The
// result is -1 for a null sender or a holder no longer in the table.
int CTaskEditDialog::RowOfButton(QObject* button) const
{
    auto* widget = qobject_cast<QWidget*>(button);
    QWidget* holder = widget ? widget->parentWidget() : nullptr;
    for (int row = 0; holder && row < m_table->rowCount(); ++row)
        if (m_table->cellWidget(row, ColOperation) == holder)
            return row;
    return -1;
}

void CTaskEditDialog::btnup_click()
{
    const int row = RowOfButton(sender());
    if (row < 0)
        return;
    m_table->selectRow(row);
    if (row == 0)
        return;
    MoveRow(row, row - 1);
    m_table->selectRow(row - 1);
}

void CTaskEditDialog::btndown_click()
{
    const int row = RowOfButton(sender());
    if (row < 0)
        return;
    m_table->selectRow(row);
    if (row + 1 >= m_table->rowCount())
        return;
    // The row below is lifted over the clicked one: for row 1 this is MoveRow(2, 1), and the
    // clicked row ends at 2. Its own buttons stay in place while their click is being handled.
    MoveRow(row + 1, row);
    m_table->selectRow(row + 1);
}

void CTaskEditDialog::btnDelete_click()
{
    const int row = RowOfButton(sender());
    if (row < 0)
        return;
    m_table->selectRow(row);
    m_table->removeRow(row);
    m_grid->setTour(m_grid->activeWndNo(), m_table->rowCount());
}

// `to` is an insertion point counted before the move, so it may equal the row count. With rows A B
// C, MoveRow(2, 1) gives A C B and MoveRow(0, 2) gives B A C; MoveRow(0, 1) leaves the order
// alone.
void CTaskEditDialog::MoveRow(int from, int to)
{
    const int rows = m_table->rowCount();
    if (from == to || from < 0 || to < 0 || from >= rows || to > rows)
        return;
    m_table->insertRow(to);
    // The blank row pushes the source down when inserted above it: moving 2 to 1 makes the source
    // 3.
    const int source = to < from ? from + 1 : from;
    // Taking the items over keeps their roles and flags. ColOperation is left out because it holds
    // a widget, not an item; the new row gets fresh buttons.
    for (int column = 0; column < ColOperation; ++column)
        m_table->setItem(to, column, m_table->takeItem(source, column));
    SetRowButtons(to);
    m_table->removeRow(source);
    m_table->selectRow(from < to ? to - 1 : to);
}

bool CTaskEditDialog::Confirm(const QString& text, bool withCancel) const
{
    CInformation box;
    box.SetText(text);
    if (withCancel)
        box.ShowCancelButton();
    return box.exec() == 1;
}

void CTaskEditDialog::slot_btnOkclick()
{
    if (!m_task)
        return;
    // Other windows were saved when they were left, but the active one exists only in the table
    // until now. The time check below needs its steps in the task.
    slot_saveTable(m_grid->activeWndNo());
    const QString name = m_name->text();
    if (name.isEmpty()) {
        Confirm(Tr(LANGKEY("TourTask.input Task Name!")), false);
        return;
    }
    if (m_time->text().isEmpty()) {
        Confirm(Tr(LANGKEY("TourTask.input Task Time!")), false);
        return;
    }
    if (name.size() > kMaxNameLength) {
        Confirm(Tr(LANGKEY("TourTask.Task Name too long!")), false);
        return;
    }
    // The name field keeps what fits, cut at a character boundary.
    m_task->SetName(name.toUtf8().constData());
    m_task->time = DecimalOrZero(m_time->text());
    bool overlong = false;
    // Each window is measured alone, not added to the others. With a task time of 30, steps of 10,
    // 10 and 15 make 35 and raise the question; a sum of exactly 30 does not.
    for (int wnd = 0; wnd < m_task->windows && wnd < XMLTask::kMaxWindows; ++wnd)
        if (const XMLWindow* window = m_task->GetWindow(wnd))
            overlong = overlong || window->GetTimeSpanSum() > m_task->time;
    // Declining keeps the dialog open for correction, with the name and time already stored in the
    // task.
    if (overlong && !Confirm(Tr(LANGKEY("TourTask.The task time is less than the sum of the channel time under a certain window, which will cause certain channel rounds to fail and continue to be saved?")),
                             true))
        return;
    accept();
}

void CTaskEditDialog::slot_btnCancelclick()
{
    reject();
}
