/*
 * Shows the devices page: a tool bar with device counts above tabs holding three tables, each
 * driven by its own CDeviceTableRows. The connection number of a device decides which table lists
 * it. updateLocalTableWidgetinfo refills everything from a copy of the store, while the main
 * window's signals add, remove or rewrite single rows. A click in a row is traced from the sending
 * button to its row and device, then passed to CDevicesMainWindow; deletions and logins become
 * visible when the matching signal comes back. BuildForm has to run before anything else touches
 * the tables.
 */
#include "CDevicesWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "CDeviceAddDialog.h"
#include "CDeviceExport.h"
#include "CDeviceImport.h"
#include "CDeviceListFile.h"
#include "CDeviceSearchDialog.h"
#include "CLoginAli.h"
#include "CLogindanale.h"
#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "LiveDeviceRef.h"
#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/OrgInfo.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CIconButton.h"
#include "widgets/CInformation.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"

using devices_text::GetString;

namespace {

// Values of DEVICE_INFO's bIp that move a device out of the main table; see RowsFor.
constexpr int kDanaConnection = 9;
constexpr int kAliConnection = 16;
// The login module's login state of a device whose connection was lost.
constexpr int kLostConnection = 3;
// A bulk delete of more rows than this refills the tables once instead of removing row by row.
constexpr int kRowByRowDeletes = 10;

// In column order. The Ali table uses the first nine and so has no Operation column.
const char* const kHeaderKeys[] = {
    LANGKEY("Device.No."), LANGKEY("Device.Name"), LANGKEY("Device.IP/Cloud ID"), LANGKEY("Device.Device Model"),
    LANGKEY("Device.Device Type"), LANGKEY("Device.Port"), LANGKEY("Device.MAC/SN"), LANGKEY("Device.Group Name"),
    LANGKEY("Device.Online Status"), LANGKEY("Device.Operation")};
// A header title's room: the sheet's padding on both sides and the sort arrow's margin.
constexpr int kHeaderPadding = 10;
// The two flags belong to different Qt enums, hence the way through int.
const Qt::Alignment kWrappedTitle(int(Qt::AlignCenter) | Qt::TextWordWrap);
// Each column's share of the page width. The second set serves the nine-column Ali table, where
// the other columns take up the room of Operation.
const double kAllWidths[] = {0.10, 0.12, 0.12, 0.07, 0.07, 0.07, 0.15, 0.09, 0.10, 0.12};
const double kAliWidths[] = {0.11, 0.14, 0.14, 0.09, 0.09, 0.09, 0.15, 0.10, 0.10};

int IconFrame()
{
    // Frame of a four-frame tool bar picture: the first for style 1, the last for every other
    // style.
    return CGlobalContext::GetInstance()->Style == 1 ? 0 : 3;
}

// A login panel's place on its stack page: centred between spacers.
QWidget* CentredPage(QWidget* panel)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addItem(new QSpacerItem(20, 57, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(panel, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 56, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    return page;
}

QWidget* TablePage(QWidget* table)
{
    // Also wraps the two stacks, which makes a stack's parent widget the page its tab holds.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    return page;
}

}  // namespace

CDevicesWidget::CDevicesWidget(QWidget* parent) : QFrame(parent)
{
    // Comes first because the row helpers below keep pointers to the tables it creates.
    BuildForm();
    m_allRows = CDeviceTableRows(m_tableAll, CDeviceTableRows::kAll, this);
    m_danaRows = CDeviceTableRows(m_tableDana, CDeviceTableRows::kDana, this);
    m_aliRows = CDeviceTableRows(m_tableAli, CDeviceTableRows::kAli, this);
    AdjustColumnWidths();
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    // Page 0 of both stacks is the login panel, page 1 the table.
    m_danaSwnd->setCurrentIndex(0);
    m_aliSwnd->setCurrentIndex(0);
    updateLocalTableWidgetinfo();
    const int mask = CGlobalContext::GetInstance()->p2p;
    // Bit 0x20 keeps the Ali tab and bit 0x10 the Danale tab; a mask of 0x10 leaves only Danale
    // beside the main tab. removeTab does not delete the page, so the hidden tables stay valid and
    // refills can go on treating all three alike.
    if (!(mask & 0x20))
        m_widgetDevice->removeTab(m_widgetDevice->indexOf(m_aliSwnd->parentWidget()));
    if (!(mask & 0x10))
        m_widgetDevice->removeTab(m_widgetDevice->indexOf(m_danaSwnd->parentWidget()));

    connect(m_tools[kSearch], SIGNAL(clicked()), this, SLOT(btnAutoSearch_click()));
    connect(m_tools[kAdd], SIGNAL(clicked()), this, SLOT(btnAdd_click()));
    connect(m_tools[kDelete], SIGNAL(clicked()), this, SLOT(btnCheckDelete_click()));
    connect(m_tools[kImport], SIGNAL(clicked()), this, SLOT(btnImport_click()));
    connect(m_tools[kBackup], SIGNAL(clicked()), this, SLOT(btnBackup_click()));
    connect(m_pCheckHeader, SIGNAL(sig_HeardCheck(bool)), m_tableAll, SLOT(slot_setAllChecked(bool)));
    connect(m_loginDanale, SIGNAL(sig_LoginSuccess()), this, SLOT(slot_LoginSuccess()));
    connect(m_loginDanale, SIGNAL(sig_updataTable()), this, SLOT(updateLocalTableWidgetinfo()));
    connect(m_loginAli, SIGNAL(sig_LoginSuccess()), this, SLOT(slot_LoginAliSuccess()));
    // Fires for changes in all columns; the slot picks out the tick boxes in column 0.
    connect(m_tableAll, SIGNAL(cellChanged(int, int)), this, SLOT(slot_setHeardCheck(int, int)));
    ConnectMainWindow();
}

CDevicesWidget::~CDevicesWidget() = default;

CIconButton* CDevicesWidget::ToolBarButton(const char* text, const char* picture, int width)
{
    auto* button = new CIconButton;
    button->setText(GetString(text));
    button->setMinimumSize(width, 23);
    button->setMaximumSize(width, 23);
    button->setIcon(QIcon(CSkinPictures::SplitPixmapH(
        CGlobalContext::GetInstance()->ResourcePath + QString::fromLatin1(picture), 4, IconFrame())));
    return button;
}

CPortTable* CDevicesWidget::MakeTable(int columns)
{
    auto* table = new CPortTable;
    table->setColumnCount(columns);
    QStringList labels;
    for (int i = 0; i < columns; ++i)
        labels << GetString(kHeaderKeys[i]);
    table->setHorizontalHeaderLabels(labels);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With automatic sorting a row could move while its cells are still being set, and the
    // remaining cells would land in another row. The main table sorts only when its header is
    // clicked.
    table->setSortingEnabled(false);
    table->horizontalHeader()->setCascadingSectionResizes(false);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSortIndicatorShown(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setDefaultAlignment(kWrappedTitle);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops typing into cells. Tick boxes do not depend on edit triggers and still work.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return table;
}

void CDevicesWidget::BuildForm()
{
    setObjectName(QStringLiteral("CDevicesWidgetClass"));
    resize(905, 572);
    auto* page = new QVBoxLayout(this);
    auto* toolBar = new QWidget;
    toolBar->setObjectName(QStringLiteral("centralWidget"));
    toolBar->setMinimumSize(75, 23);
    auto* tools = new QHBoxLayout(toolBar);
    m_tools[kSearch] = ToolBarButton(LANGKEY("Device.AutoSearch"), "/Devices/Search.png", 100);
    m_tools[kSearch]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tools[kAdd] = ToolBarButton(LANGKEY("Device.Add"), "/Devices/Add.png", 75);
    m_tools[kDelete] = ToolBarButton(LANGKEY("Device.Delete"), "/Devices/Delete.png", 75);
    m_tools[kImport] = ToolBarButton(LANGKEY("Device.Import"), "/Devices/Import.png", 75);
    m_tools[kBackup] = ToolBarButton(LANGKEY("Device.Backup"), "/Devices/export.png", 75);
    // Read with the same index as m_tools, so the order must follow the tool constants.
    const char* const names[] = {"btnAutoSearch", "btnAdd", "btnDelete", "btnImport", "btnBackup"};
    for (int i = 0; i < kTools; ++i) {
        m_tools[i]->setObjectName(names[i]);
        tools->addWidget(m_tools[i]);
    }
    tools->addItem(new QSpacerItem(418, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    tools->addWidget(new QLabel(GetString("Device.All CDevices:")));
    tools->addWidget(m_numAll = new QLabel(QStringLiteral("0")));
    tools->addWidget(new QLabel(GetString("Device.Online CDevices:")));
    tools->addWidget(m_numOnline = new QLabel(QStringLiteral("0")));
    m_numAll->setObjectName(QStringLiteral("numAllCDevices"));
    m_numOnline->setObjectName(QStringLiteral("numOnlineCDevices"));
    page->addWidget(toolBar);

    m_tabwidget = new QWidget;
    m_tabwidget->setObjectName(QStringLiteral("tabwidget"));
    auto* grid = new QGridLayout(m_tabwidget);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_widgetDevice = new QTabWidget;
    m_widgetDevice->setObjectName(QStringLiteral("widgetDevice"));
    m_widgetDevice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_widgetDevice);
    page->addWidget(m_tabwidget);

    // Ten columns where rows carry buttons; the Ali table has nine because Fill creates no buttons
    // for it.
    m_tableAll = MakeTable(10);
    m_tableAll->setObjectName(QStringLiteral("tableAll"));
    m_tableDana = MakeTable(10);
    m_tableDana->setObjectName(QStringLiteral("tableDana"));
    m_tableAli = MakeTable(9);
    m_tableAli->setObjectName(QStringLiteral("tableAli"));
    for (CPortTable* cloud : {m_tableDana, m_tableAli})
        cloud->horizontalHeader()->setHighlightSections(false);

    m_pCheckHeader = new CCheckBoxHeaderView(0, Qt::Horizontal, m_tableAll);
    m_pCheckHeader->setSortIndicator(0, Qt::AscendingOrder);
    m_pCheckHeader->setSortIndicatorShown(true);
    m_pCheckHeader->setSectionsClickable(true);
    // Columns 0 and 9, the number and the buttons, are left out.
    m_pCheckHeader->m_lstSortSections = {1, 2, 3, 4, 5, 6, 7, 8};
    connect(m_pCheckHeader, SIGNAL(sig_HeardCheck(bool)), this, SLOT(slot_HeardCheck(bool)));
    // Sorts once per click in the direction the header shows, because automatic sorting is
    // switched off in MakeTable. With the table as context the connection ends when the table is
    // destroyed.
    connect(m_pCheckHeader, &QHeaderView::sectionClicked, m_tableAll,
            [this](int column) { m_tableAll->sortByColumn(column, m_pCheckHeader->sortIndicatorOrder()); });
    m_tableAll->setHorizontalHeader(m_pCheckHeader);
    // MakeTable set this on the header that has just been replaced, so the new one needs it again.
    m_pCheckHeader->setDefaultAlignment(kWrappedTitle);
    m_tableAll->setHorizontalHeaderLabels([] {
        QStringList labels;
        for (int i = 0; i < 10; ++i)
            labels << GetString(kHeaderKeys[i]);
        return labels;
    }());
    m_tableAll->ShowRowNumbers();

    auto* all = TablePage(m_tableAll);
    all->setObjectName(QStringLiteral("AllDevice"));
    m_widgetDevice->addTab(all, GetString("Device.All Device"));
    m_danaSwnd = new QStackedWidget;
    m_loginDanale = new CLogindanale;
    m_loginDanale->setObjectName(QStringLiteral("LoginDanale"));
    // The order matters: the login slots switch to index 1 and expect the table there.
    m_danaSwnd->addWidget(CentredPage(m_loginDanale));
    m_danaSwnd->addWidget(TablePage(m_tableDana));
    m_widgetDevice->addTab(TablePage(m_danaSwnd), GetString("Device.Danale"));
    m_aliSwnd = new QStackedWidget;
    m_loginAli = new CLoginAli;
    m_loginAli->setObjectName(QStringLiteral("LoginAli"));
    m_aliSwnd->addWidget(CentredPage(m_loginAli));
    m_aliSwnd->addWidget(TablePage(m_tableAli));
    m_widgetDevice->addTab(TablePage(m_aliSwnd), GetString("Device.Ali Cloud"));
    m_widgetDevice->setCurrentIndex(0);
}

void CDevicesWidget::ConnectMainWindow()
{
    // Asked for once, from the constructor. A page built before the main window exists gets none
    // of these signals later.
    QObject* window = CDevicesMainWindow::Window();
    if (!window)
        return;
    connect(window, SIGNAL(sig_AddDevice(long)), this, SLOT(slot_AddDevice(long)));
    connect(window, SIGNAL(sig_DelDevice(long, long)), this, SLOT(slot_DelDevice(long, long)));
    connect(window, SIGNAL(sig_UpdateDevice(long)), this, SLOT(slot_UpdateDevice(long)));
    // The slot takes no argument; Qt drops the group id.
    connect(window, SIGNAL(sig_DelGroupOrg(long)), this, SLOT(updateLocalTableWidgetinfo()));
    connect(window, SIGNAL(sig_LoginDevice(long)), this, SLOT(slot_LonginDevice(long)));
    connect(window, SIGNAL(sig_LogoutDevice(long, long)), this, SLOT(slot_LongoutDevice(long, long)));
    connect(window, SIGNAL(sig_EditGroupOrg(long)), this, SLOT(slot_EditGroupOrg(long)));
}

void CDevicesWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    AdjustColumnWidths();
}

void CDevicesWidget::AdjustColumnWidths()
{
    // The container's width serves all three tables, including those on tabs that are not in
    // front. Products are cut to whole pixels: at 905 wide, a share of 0.12 is 108.6 and gives
    // 108.
    const int width = m_tabwidget->width();
    for (int i = 0; i < 10; ++i) {
        m_tableAll->setColumnWidth(i, int(width * kAllWidths[i]));
        m_tableDana->setColumnWidth(i, int(width * kAllWidths[i]));
    }
    for (int i = 0; i < 9; ++i)
        m_tableAli->setColumnWidth(i, int(width * kAliWidths[i]));
    // After the widths, since the line count depends on the section sizes just set.
    for (CPortTable* table : {m_tableAll, m_tableDana, m_tableAli})
        FitHeaderLines(table->horizontalHeader());
}

void CDevicesWidget::FitHeaderLines(QHeaderView* header)
{
    // The widths are fixed shares of the page, so on a narrow page a title wraps onto a second line
    // instead of being cut.
    const QFontMetrics metrics(header->font());
    const QAbstractItemModel* model = header->model();
    bool wraps = false;
    // Stops at the first title that does not fit, as one is enough to make the whole header two
    // lines high.
    for (int i = 0; i < header->count() && !wraps; ++i)
        wraps = metrics.horizontalAdvance(model->headerData(i, Qt::Horizontal).toString()) + kHeaderPadding >
                header->sectionSize(i);
    // With a line spacing of 14 the header is 24 high for one line and 38 for two.
    header->setFixedHeight(metrics.lineSpacing() * (wraps ? 2 : 1) + kHeaderPadding);
}

void CDevicesWidget::ClearTables()
{
    for (CPortTable* table : {m_tableAll, m_tableDana, m_tableAli})
        if (table->rowCount() > 0) {
            table->clearContents();
            table->setRowCount(0);
        }
    CountAll();
}

void CDevicesWidget::CountAll()
{
    // Counts the main table only; Danale and Ali rows are not part of this number.
    m_numAll->setText(QString::number(m_tableAll->rowCount()));
}

void CDevicesWidget::CountOnline()
{
    m_numOnline->setText(QString::number(GetOnlineDevCount()));
}

int CDevicesWidget::GetOnlineDevCount() const
{
    // Statuses 11 and 12 are the ones StateKey reports as online for the main table, so the total
    // follows the same rule as the rows. The store is asked again for each row instead of reading
    // the cell texts.
    int online = 0;
    for (int row = 0; row < m_tableAll->rowCount(); ++row) {
        const int id = m_allRows.RowDevice(row);
        if (id < 0)
            continue;
        // A row can outlast its record; an empty reference is simply not counted.
        LiveDeviceRef device = FetchLiveDevice(id);
        // A lost connection keeps the status of its last login until the next one: the row shows it
        // offline, and so does the count.
        if (device && (device->Status == 11 || device->Status == 12) &&
            COrgDataStore::GetInstance()->GetDevLoginState(id) != kLostConnection)
            ++online;
    }
    return online;
}

QString CDevicesWidget::GroupName(int orgId, bool* known)
{
    ORG_INFO org;
    *known = COrgDataStore::GetInstance()->GetOrgInfo(orgId, org) == 0;
    // An unknown group gives an empty text, so callers have to look at `known` to tell it from a
    // group without a name.
    return *known ? LiveFieldText(org.OrgName, sizeof org.OrgName) : QString();
}

CDeviceTableRows* CDevicesWidget::RowsFor(int connection)
{
    // Every number other than these two falls to the main table, so the result is never null and a
    // device has exactly one table for its current connection.
    if (connection == kDanaConnection)
        return &m_danaRows;
    if (connection == kAliConnection)
        return &m_aliRows;
    return &m_allRows;
}

void CDevicesWidget::InsertRow(CDeviceTableRows& rows, int row, DEVICE_INFO* device, const QString& group)
{
    // A null record inserts nothing, which covers the three InsertOne functions that come through
    // here.
    if (device)
        rows.Insert(row, *device, group);
}

void CDevicesWidget::InsertOneDeviceInfo(int row, DEVICE_INFO* device, const QString& group)
{
    InsertRow(m_allRows, row, device, group);
}

void CDevicesWidget::InsertOneDanaDeviceInfo(int row, DEVICE_INFO* device, const QString& group)
{
    InsertRow(m_danaRows, row, device, group);
}

void CDevicesWidget::InsertOneAliDeviceInfo(int row, DEVICE_INFO* device, const QString& group)
{
    InsertRow(m_aliRows, row, device, group);
}

void CDevicesWidget::RelayoutTables()
{
    for (CPortTable* table : {m_tableAll, m_tableDana, m_tableAli}) {
        // Adding a row and taking it off again leaves the contents unchanged; the two model
        // changes make the view lay out its rows and cell widgets again.
        table->insertRow(table->rowCount());
        table->removeRow(table->rowCount() - 1);
    }
}

void CDevicesWidget::updateLocalTableWidgetinfo()
{
    // The old rows go first, and with them the button pointers stored in their items.
    ClearTables();
    // A copy taken at one moment under the store's lock: the logic threads go on meanwhile.
    const std::vector<DEVICE_INFO> devices = COrgDataStore::GetInstance()->CopyDevices();
    // Otherwise each new number item would emit cellChanged, and ApplyHeaderState would scan the
    // whole table for every row. Only the widget's own signals are held back; the model still
    // informs the view. The previous state is kept so that an outer block survives.
    const bool wasBlocked = m_tableAll->blockSignals(true);
    for (CPortTable* table : {m_tableAll, m_tableDana, m_tableAli})
        table->setUpdatesEnabled(false);
    // Sized once: each inserted row would move every row widget's index along.
    std::map<int, QString> groups;
    // Holds pointers into `devices` and `groups`. Neither may lose them before the second pass:
    // the vector is not changed, and a std::map does not move its entries when others are added.
    std::vector<std::pair<const DEVICE_INFO*, const QString*>> shown;
    shown.reserve(devices.size());
    int counts[3] = {};
    for (const DEVICE_INFO& device : devices) {
        // A known group is looked up in the store once and reused for its other devices.
        auto found = groups.find(device.OrgID);
        if (found == groups.end()) {
            bool known = false;
            const QString name = GroupName(device.OrgID, &known);
            // A device whose group cannot be found appears in no table and is not counted.
            if (!known)
                continue;
            found = groups.emplace(device.OrgID, name).first;
        }
        shown.emplace_back(&device, &found->second);
        // The table kind serves as index: kAll 0, kDana 1, kAli 2. Devices with connections 0, 9,
        // 9, 16 and 1 give the counts 2, 2 and 1.
        ++counts[RowsFor(device.bIp)->TableKind()];
    }
    m_tableAll->setRowCount(counts[CDeviceTableRows::kAll]);
    m_tableDana->setRowCount(counts[CDeviceTableRows::kDana]);
    m_tableAli->setRowCount(counts[CDeviceTableRows::kAli]);
    int next[3] = {};
    // The second pass takes the same devices in the same order and chooses tables the same way, so
    // every row sized above is filled exactly once.
    for (const auto& entry : shown) {
        CDeviceTableRows* rows = RowsFor(entry.first->bIp);
        rows->Fill(next[rows->TableKind()]++, *entry.first, *entry.second);
    }
    for (CPortTable* table : {m_tableAll, m_tableDana, m_tableAli})
        table->setUpdatesEnabled(true);
    m_tableAll->blockSignals(wasBlocked);
    RelayoutTables();
    // Makes up for the cellChanged signals held back during the fill; the new rows are all
    // unticked, so the header must lose an old tick.
    ApplyHeaderState();
    CountAll();
    CountOnline();
}

void CDevicesWidget::slot_HeardCheck(bool checked)
{
    // Each item that changes emits cellChanged, so the header state is recomputed along the way:
    // ticking three unticked rows passes through partly ticked before it ends at all ticked.
    for (int row = 0; row < m_tableAll->rowCount(); ++row)
        if (QTableWidgetItem* item = m_tableAll->item(row, 0))
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CDevicesWidget::slot_setHeardCheck(int, int column)
{
    // Text changes in other columns cannot alter the number of ticks, so the scan is spared.
    if (column == 0)
        ApplyHeaderState();
}

void CDevicesWidget::ApplyHeaderState()
{
    int ticked = 0;
    const int rows = m_tableAll->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QTableWidgetItem* item = m_tableAll->item(row, 0);
        if (item && item->checkState() == Qt::Checked)
            ++ticked;
    }
    // 0 is none, 1 some, 2 all. None is tested first, so an empty table, where 0 equals 0 rows,
    // shows an unticked header rather than a ticked one.
    m_pCheckHeader->SetCheckState(ticked == 0 ? 0 : ticked == rows ? 2 : 1);
}

void CDevicesWidget::slot_LoginSuccess()
{
    // Turns from the login panel to the table, which is then refilled.
    m_danaSwnd->setCurrentIndex(1);
    CGlobalContext::GetInstance()->m_bDanaLogin = true;
    updateLocalTableWidgetinfo();
}

void CDevicesWidget::slot_LoginAliSuccess()
{
    m_aliSwnd->setCurrentIndex(1);
    updateLocalTableWidgetinfo();
}

void CDevicesWidget::btnAdd_click()
{
    CDeviceAddDialog dialog(nullptr);
    // No record to start from; btnModify_click passes the clicked row's device here instead.
    dialog.InitDialog(0, nullptr);
    dialog.resize(468, 387);
    dialog.exec();
}

CDeviceTableRows* CDevicesWidget::SenderRow(int* row)
{
    // sender() is only meaningful inside a slot that a signal is running, so this must be called
    // from a click slot. A null button is accepted and matches no table.
    auto* button = qobject_cast<QPushButton*>(sender());
    // ButtonRow refuses buttons of other tables, so at most one helper answers. When none does,
    // `row` is left at -1.
    for (CDeviceTableRows* rows : {&m_allRows, &m_danaRows, &m_aliRows}) {
        *row = rows->ButtonRow(button);
        if (*row >= 0) {
            // Clicking a button does not select its row by itself; this marks the row being acted
            // on.
            rows->Table()->selectRow(*row);
            return rows;
        }
    }
    return nullptr;
}

void CDevicesWidget::btnLogInOrOut_click()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    int row = -1;
    CDeviceTableRows* rows = SenderRow(&row);
    if (!button || !rows)
        return;
    // The button shows the device's state, which changes when the login module reports it.
    button->setChecked(!button->isChecked());
    const int id = rows->RowDevice(row);
    // Checked here means the state before the click. On a logged-in row the click unticks the
    // button, the line above ticks it again, and the logout is requested.
    if (button->isChecked())
        CDevicesMainWindow::LogoutDevice(id);
    else
        CDevicesMainWindow::LoginDevice(id);
}

LiveDeviceRef CDevicesWidget::SenderDevice()
{
    int row = -1;
    CDeviceTableRows* rows = SenderRow(&row);
    // An empty reference covers both cases, a click that belongs to no row and a device that can
    // no longer be fetched.
    return rows ? FetchLiveDevice(rows->RowDevice(row)) : LiveDeviceRef();
}

void CDevicesWidget::btnModify_click()
{
    LiveDeviceRef device = SenderDevice();
    if (!device)
        return;
    CDeviceAddDialog dialog(nullptr);
    dialog.resize(468, 387);
    dialog.InitDialog(0, device.get());
    dialog.exec();
}

void CDevicesWidget::btnConfig_click()
{
    LiveDeviceRef device = SenderDevice();
    if (!device)
        return;
    setCursor(Qt::WaitCursor);
    CDevicesMainWindow::OpenRemoteConfig(device.get());
    setCursor(Qt::ArrowCursor);
}

bool CDevicesWidget::Confirm(const char* key)
{
    CInformation box(nullptr);
    box.SetText(GetString(key));
    box.ShowCancelButton();
    // Any result other than 1, such as closing the box, counts as no.
    return box.exec() == 1;
}

void CDevicesWidget::btnDelete_click()
{
    int row = -1;
    CDeviceTableRows* rows = SenderRow(&row);
    if (!rows || !Confirm(LANGKEY("Device.Are you sure to delete the device?")))
        return;
    // Only devices of the main table are deleted through DeleteRow. For a cloud table a
    // notification with the device's address goes out, and the row is left alone here.
    if (rows == &m_allRows) {
        DeleteRow(row);
        return;
    }
    LiveDeviceRef device = FetchLiveDevice(rows->RowDevice(row));
    if (device)
        CDevicesMainWindow::SendNotify(213, QString::fromUtf8(device->Adress));
}

void CDevicesWidget::DeleteRow(int row)
{
    const int id = m_allRows.RowDevice(row);
    if (id < 0)
        return;
    // The log text and the deletion both need the record; without it nothing is logged or deleted.
    LiveDeviceRef device = FetchLiveDevice(id);
    if (!device)
        return;
    QString text;
    // Names the device by what its connection uses: the address for 0 and 1, the MAC field for 2
    // and 3, and the address again for higher numbers such as 9 and 16.
    if (device->bIp < 1)
        text = GetString("Device.Del device,Ip:") + QString::fromUtf8(device->Adress);
    else if (device->bIp == 1)
        text = GetString("Device.Del device,Domain:") + QString::fromUtf8(device->Adress);
    else if (device->bIp == 2)
        text = GetString("Device.Del device,Serial:") + QString::fromUtf8(device->MAC);
    else if (device->bIp == 3)
        text = GetString("Device.Del device,CloudID:") + QString::fromUtf8(device->MAC);
    else
        text = GetString("Device.Del device,CloudID:") + QString::fromUtf8(device->Adress);
    CDevicesMainWindow::PostOperationLog(text);
    // DelDevice takes a writable record, so it gets a copy rather than the live one. The table row
    // is not touched here; it goes when slot_DelDevice or a refill runs.
    DEVICE_INFO copy = *device.get();
    CDevicesMainWindow::DelDevice(copy);
}

void CDevicesWidget::btnCheckDelete_click()
{
    if (!Confirm(LANGKEY("Device.Are you sure to delete the device?")))
        return;
    // Collected after the question is answered, because rows may change while the box is open.
    QList<int> ticked;
    // From the bottom up, so that removing a row does not shift those still to come: with 7, 5 and
    // 2 ticked, taking out 7 leaves 5 and 2 where they were.
    for (int row = m_tableAll->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem* box = m_tableAll->item(row, 0);
        if (box && m_tableAll->item(row, 1) && box->checkState() == Qt::Checked)
            ticked << row;
    }
    QObject* window = CDevicesMainWindow::Window();
    // Ten ticked rows still go one by one; eleven are the first bulk case.
    const bool bulk = ticked.size() > kRowByRowDeletes;
    // While disconnected, deletions leave the table as it is, so the collected row numbers stay
    // right and no row is removed or counted singly.
    if (bulk && window)
        disconnect(window, SIGNAL(sig_DelDevice(long, long)), this, SLOT(slot_DelDevice(long, long)));
    for (int row : ticked)
        DeleteRow(row);
    if (bulk) {
        // One refill stands in for all the removals missed, and only then is the slot connected
        // again, so that later deletions update single rows.
        updateLocalTableWidgetinfo();
        if (window)
            connect(window, SIGNAL(sig_DelDevice(long, long)), this, SLOT(slot_DelDevice(long, long)));
    }
}

void CDevicesWidget::slot_AddDevice(long devId)
{
    {
        // The block ends the live reference before the table is laid out and counted.
        LiveDeviceRef device = FetchLiveDevice(int(devId));
        bool known = false;
        const QString group = device ? GroupName(device->OrgID, &known) : QString();
        // Stays false when the device or its group cannot be found; no row is added then.
        if (known) {
            CDeviceTableRows* rows = RowsFor(device->bIp);
            // Appended at the end, whatever column the table was last sorted by.
            rows->Insert(rows->Table()->rowCount(), *device.get(), group);
        }
    }
    m_tableAll->insertRow(m_tableAll->rowCount());
    m_tableAll->removeRow(m_tableAll->rowCount() - 1);
    CountAll();
}

void CDevicesWidget::slot_DelDevice(long devId, long)
{
    // The record must still be fetchable when this signal arrives, since its connection number
    // decides which table to search. Otherwise the tables and counts stay as they are.
    LiveDeviceRef device = FetchLiveDevice(int(devId));
    if (!device)
        return;
    CDeviceTableRows* rows = RowsFor(device->bIp);
    const int row = rows->FindRow(int(devId));
    if (row >= 0)
        rows->Table()->removeRow(row);
    CountAll();
    CountOnline();
}

void CDevicesWidget::slot_UpdateDevice(long devId)
{
    {
        LiveDeviceRef device = FetchLiveDevice(int(devId));
        if (device) {
            bool known = false;
            const QString group = GroupName(device->OrgID, &known);
            // All three are asked, since Update touches only rows that carry the device's id. A
            // group that is not found gives an empty group text, but the row stays.
            for (CDeviceTableRows* rows : {&m_allRows, &m_danaRows, &m_aliRows})
                rows->Update(*device.get(), group);
        }
    }
    // Run after the block has released the device, because counting fetches live devices itself.
    CountOnline();
}

void CDevicesWidget::slot_LonginDevice(long devId)
{
    ShowLoginReport(int(devId), true);
}

void CDevicesWidget::slot_LongoutDevice(long devId, long)
{
    ShowLoginReport(int(devId), false);
}

void CDevicesWidget::ShowLoginReport(int devId, bool loggedIn)
{
    // Only the first table that lists the device, and its first row.
    for (CDeviceTableRows* rows : {&m_allRows, &m_danaRows, &m_aliRows}) {
        const int row = rows->FindRow(devId);
        if (row < 0)
            continue;
        rows->ShowLogin(row, loggedIn);
        // The online number is taken from the main table alone, so a login in a cloud table cannot
        // change it.
        if (rows == &m_allRows)
            CountOnline();
        return;
    }
}

void CDevicesWidget::slot_EditGroupOrg(long)
{
    // A group's name is repeated in the rows of all its devices, in any of the tables, so
    // everything is read again rather than searching for them.
    updateLocalTableWidgetinfo();
}

void CDevicesWidget::btnAutoSearch_click()
{
    // On the heap because show() returns at once and a local dialog would be destroyed with this
    // function. The page, as its parent, owns it.
    auto* dialog = new CDeviceSearchDialog(this);
    dialog->resize(717, 455);
    dialog->setModal(true);
    dialog->show();
}
void CDevicesWidget::Inform(const QString& text)
{
    CInformation box(nullptr);
    box.SetText(text);
    box.exec();
}

void CDevicesWidget::InformSuccess(const QString& text)
{
    CInformation box(nullptr);
    box.SetText(text);
    box.ShowAsInformation();
    box.exec();
}

void CDevicesWidget::btnBackup_click()
{
    CDeviceExport dialog(nullptr);
    dialog.resize(419, 238);
    if (dialog.exec() != 1)
        return;
    // A copy taken under the store's lock: the logic threads walk the store meanwhile.
    QString refused;
    // `refused` is filled by Write and shown after the message when the user name and password are
    // too long.
    switch (CDeviceListFile::Write(COrgDataStore::GetInstance()->CopyDevices(),
                                   dialog.GetFilePath().toUtf8().toStdString(), &refused)) {
    case CDeviceListFile::WriteResult::Written:
        return InformSuccess(GetString("Device.Successfully exported device config filr!"));
    case CDeviceListFile::WriteResult::PasswordTooLong:
        return Inform(GetString("Device.The user name and password of this device are too long to be exported:") +
                      QLatin1Char(' ') + refused);
    case CDeviceListFile::WriteResult::NotWritten:
        return Inform(GetString("Device.Failed to export device config file!"));
    }
}

void CDevicesWidget::btnImport_click()
{
    CDeviceImport dialog(nullptr);
    dialog.resize(419, 238);
    if (dialog.exec() != 1)
        return;
    // Any tab but the first reads no file: the user name and password go out with notification 217
    // and the import ends here for this page.
    if (dialog.GetTabIndex() != 0)
        return CDevicesMainWindow::SendNotify(217, dialog.GetUserName(), dialog.GetPassword());
    std::vector<DEVICE_INFO> devices;
    const CDeviceListFile::ReadResult read =
        CDeviceListFile::Read(dialog.GetFilePath().toUtf8().toStdString(), &devices);
    if (read != CDeviceListFile::ReadResult::Read)
        return Inform(GetString(CDeviceListFile::RefusalKey(read)));
    int added = 0, known = 0;
    for (DEVICE_INFO& device : devices) {
        // The text of the file, before the store may change the record.
        const QString address = QString::fromUtf8(device.Adress);
        // An id above 0 means the store already has this device; it is counted as known and not
        // added again.
        if (COrgDataStore::GetInstance()->GetSameDeviceId(device) > 0) {
            ++known;
            continue;
        }
        // A refused device raises neither count, which keeps the check for an entirely known file
        // below from holding.
        if (CDevicesMainWindow::AddDevice(device) != 0)
            continue;
        CDevicesMainWindow::PostOperationLog(GetString(CDeviceTexts::AddLogKey(device.bIp, true)) + address);
        // Has to follow AddDevice, which writes the new id into the record.
        CDevicesMainWindow::NotifyAddDevice(device.ID);
        ++added;
    }
    // Three devices, all known, give this message. Two known and one refused give the failure
    // below, as does an empty list, where `known` is 0.
    if (added == 0 && known > 0 && known == int(devices.size()))
        return Inform(GetString("Device.Every device of the file is already in the device list!"));
    if (added == 0)
        return Inform(GetString("Device.Failed to import device config filr!"));
    // Reached as soon as one device was added, even if others were refused or known; the tables
    // are rebuilt before the message box waits for the user.
    updateLocalTableWidgetinfo();
    Inform(GetString("Device.Successfully to import device config filr!"));
}
