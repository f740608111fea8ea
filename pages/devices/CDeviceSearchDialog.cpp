/*
 * Searches the local network and lists the devices found, which can then be ticked and added, or
 * picked one at a time for new network settings. A search reads the filters, empties the old
 * results and sends the request; the answers come back as signals of the main devices window,
 * first how many vendor replies to expect, then the replies themselves, and the rows are read from
 * the data store. A row keeps little more than text and a tick, so adding and modifying look the
 * device up in the store again by the row's address. That text must therefore stay in step with
 * the store.
 */
#include "CDeviceSearchDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>
#include <cstring>

#include "CDeviceCombos.h"
#include "CDeviceLogindialog.h"
#include "CDeviceModifyDialog.h"
#include "CDeviceTexts.h"
#include "CDevicesMainWindow.h"
#include "CDevicesWidget.h"
#include "app/CGlobalContext.h"
#include "app/CSkinPictures.h"
#include "app/Inner_Msg_t.h"
#include "store/COrgDataStore.h"
#include "store/DeviceInfo.h"
#include "store/SearchDeviceInfo.h"
#include "store/TextField.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIPLineEdit.h"
#include "widgets/CIPTableWidgetItem.h"
#include "widgets/CInformation.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CWaitingDialog.h"
#include "widgets/DialogForm.h"

using devices_text::GetString;

namespace {

// Shares of the width in column order; the six add up to 1. resizeEvent and SetupTable count on
// the same six columns.
const double kColumnShares[] = {0.15, 0.18, 0.15, 0.15, 0.22, 0.15};

QTableWidgetItem* Centred(QTableWidgetItem* item)
{
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QPushButton* FixedButton(const char* key, QWidget* parent)
{
    auto* button = new QPushButton(GetString(key), parent);
    button->setMinimumSize(75, 23);
    return button;
}

// Takes one of four frames of the picture: frame 0 for Style 1, the last one, frame 3, for other
// styles.
QIcon StripIcon(const char* picture)
{
    const int frame = CGlobalContext::GetInstance()->Style == 1 ? 0 : 3;
    return QIcon(CSkinPictures::SplitPixmapH(
        CGlobalContext::GetInstance()->ResourcePath + QString::fromLatin1(picture), 4, frame));
}

uint64_t SegmentNumber(const CIPLineEdit* edit)
{
    uint64_t n = 0;
    for (int i = 0; i < CIPLineEdit::kOctets; ++i)
        n = n * 1000 + uint64_t(edit->GetSection(i));
    return n;
}

}  // namespace

// The order matters: BuildForm creates the widgets that the following steps fill, and the result
// signals are connected before the first search goes out at the end.
CDeviceSearchDialog::CDeviceSearchDialog(QWidget* parent) : CTitleDialog(parent, true)
{
    auto* content = new QDialog;
    BuildForm(content);
    content->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/devicessheet.qss")));
    ContentLayout()->addWidget(content);
    SetTitle(GetString("Device.Auto Search"));
    SetupTable();
    FillModels();
    FillNetworks();
    for (int i = 0; i < CIPLineEdit::kOctets; ++i) {
        lineIPstart->SetSection(i == 0 ? 192 : i == 1 ? 168 : 1, i);
        lineIPend->SetSection(i == 0 ? 192 : i == 1 ? 168 : i == 2 ? 1 : 255, i);
    }
    m_pWaiting = new CWaitingDialog(content);
    m_pWaiting->setGeometry(348, 200, 35, 35);
    // Only names the function and its argument; btnRefresh_click starts the thread. The thread
    // gets a bare pointer to this dialog, which is why the destructor waits for it.
    m_searchThread.SetFunc(&CDeviceSearchDialog::SearchThreadProc, this);

    connect(btnRefresh, SIGNAL(clicked()), this, SLOT(btnRefresh_click()));
    connect(btnSerch, SIGNAL(clicked()), this, SLOT(btnSerch_click()));
    connect(btnModify, SIGNAL(clicked()), this, SLOT(btnModify_click()));
    connect(btnOk, SIGNAL(clicked()), this, SLOT(btnAdd_click()));
    connect(btnCancel, SIGNAL(clicked()), this, SLOT(btnCancel_click()));
    // Results arrive through this window's signals, so without it the slots below are not called.
    // SIGNAL and SLOT match by text at run time: a parameter type changed on one side still
    // compiles, but the connection fails.
    if (QObject* window = CDevicesMainWindow::Window()) {
        connect(window, SIGNAL(sig_searchResult(int, int, int)), this, SLOT(slot_searchResult(int, int, int)));
        connect(window, SIGNAL(sig_ChangeDevInfoResult(int, LOGININFO, VG_NET_CONFIGURE)), this,
                SLOT(slot_ChangeDevInfoResult(int, LOGININFO, VG_NET_CONFIGURE)));
        connect(window, SIGNAL(sig_ChangeOverNetDevInfoResult(int, LOGININFO, VG_CONFIG_NET_COMMON)), this,
                SLOT(slot_ChangeOverNetDevInfoResult(int, LOGININFO, VG_CONFIG_NET_COMMON)));
    }
    // Ticks run both ways: the header's box sets the rows, and a changed cell brings the header's
    // box up to date through slot_setHeardCheck.
    connect(m_pCheckHeader, SIGNAL(sig_HeardCheck(bool)), tableAuto, SLOT(slot_setAllChecked(bool)));
    connect(tableAuto, SIGNAL(cellChanged(int, int)), this, SLOT(slot_setHeardCheck(int, int)));
    setAttribute(Qt::WA_DeleteOnClose);
    // Opening the dialog starts a search at once, which needs the filters filled and the slots
    // connected.
    btnSerch_click();
}

CDeviceSearchDialog::~CDeviceSearchDialog()
{
    // SearchThreadProc reads m_nModelFilter through the dialog pointer, so the dialog may not go
    // away while the thread still runs.
    m_searchThread.wait();
}

// Creates the widgets and sets the public members that the rest of the class uses without null
// checks. Parents and layouts take ownership, so nothing here is deleted by hand.
void CDeviceSearchDialog::BuildForm(QDialog* content)
{
    QWidget* central = DialogForm::CentralWidget(content, QStringLiteral("CDeviceSearchDialogClass"));
    content->resize(798, 423);
    auto* body = new QVBoxLayout(central);
    auto* filters = new QHBoxLayout;
    auto* labDeviceModel = new QLabel(GetString("Device.Device Model:"), central);
    labDeviceModel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filters->addWidget(labDeviceModel);
    cmbDeviceModel = new QComboBox(central);
    cmbDeviceModel->setMinimumSize(80, 23);
    filters->addWidget(cmbDeviceModel);
    filters->addStretch();
    filters->addWidget(new QLabel(GetString("Device.NetWork"), central));
    cmbNetWork = new QComboBox(central);
    cmbNetWork->setMinimumHeight(23);
    filters->addWidget(cmbNetWork);
    for (QComboBox* box : {cmbDeviceModel, cmbNetWork})
        CDeviceCombos::Prepare(box);
    // The segment row is kept for its defaults but never shown.
    auto* labSegment = new QLabel(GetString("Device.Device Segment:"), central);
    auto* dash = new QLabel(QStringLiteral(" - "), central);
    lineIPstart = new CIPLineEdit(central);
    lineIPend = new CIPLineEdit(central);
    // Though hidden, the two address fields are still compared by btnSerch_click before each
    // search it starts.
    for (QWidget* segment : std::initializer_list<QWidget*>{labSegment, lineIPstart, dash, lineIPend}) {
        filters->addWidget(segment);
        segment->hide();
    }
    btnSerch = FixedButton(LANGKEY("Device.Search"), central);
    filters->addWidget(btnSerch);
    body->addLayout(filters);

    auto* autoWnd = new QWidget(central);
    autoWnd->setObjectName(QStringLiteral("AutoWnd"));
    auto* autoLayout = new QVBoxLayout(autoWnd);
    autoLayout->setSpacing(0);
    autoLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(6, 6, 6, 6);
    btnRefresh = FixedButton(LANGKEY("Device.Refresh"), autoWnd);
    btnRefresh->setIcon(StripIcon("/Devices/Refresh.png"));
    btnModify = FixedButton(LANGKEY("Device.Modify"), autoWnd);
    btnModify->setIcon(StripIcon("/Devices/edit_IP.png"));
    buttons->addWidget(btnRefresh);
    buttons->addWidget(btnModify);
    buttons->addStretch();
    buttons->addWidget(new QLabel(GetString("Device.Search Device Number:"), autoWnd));
    labnum = new QLabel(QStringLiteral("0"), autoWnd);
    labnum->setObjectName(QStringLiteral("labnum"));
    buttons->addWidget(labnum);
    autoLayout->addLayout(buttons);
    tableAuto = new CPortTable(autoWnd);
    tableAuto->setObjectName(QStringLiteral("tableAuto"));
    autoLayout->addWidget(tableAuto);
    body->addWidget(autoWnd);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOk = FixedButton(LANGKEY("Device.Add"), central);
    btnCancel = FixedButton(LANGKEY("Device.Cancel"), central);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    body->addLayout(bottom);
    btnSerch->setObjectName(QStringLiteral("btnSerch"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
}

void CDeviceSearchDialog::SetupTable()
{
    tableAuto->setColumnCount(6);
    m_pCheckHeader = new CCheckBoxHeaderView(0, Qt::Horizontal, tableAuto);
    m_pCheckHeader->setSortIndicator(1, Qt::AscendingOrder);
    m_pCheckHeader->setSortIndicatorShown(true);
    // A QHeaderView is not clickable by default and then sends no sectionClicked, on which the
    // sorting below depends.
    m_pCheckHeader->setSectionsClickable(true);
    // Column 0 holds the tick boxes and is left out of the sort list.
    m_pCheckHeader->m_lstSortSections = {1, 2, 3, 4, 5};
    connect(m_pCheckHeader, &QHeaderView::sectionClicked, tableAuto,
            [this](int column) { tableAuto->sortByColumn(column, m_pCheckHeader->sortIndicatorOrder()); });
    tableAuto->setHorizontalHeader(m_pCheckHeader);
    QStringList labels;
    for (const char* key : {LANGKEY("Device.No."), LANGKEY("Device.IP"), LANGKEY("Device.Device Model"),
                            LANGKEY("Device.Device Type"), LANGKEY("Device.Mac"), LANGKEY("Device.Port")})
        labels << GetString(key);
    tableAuto->setHorizontalHeaderLabels(labels);
    tableAuto->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The selected row is the one btnModify_click works on; choosing several devices to add is
    // done with the ticks instead.
    tableAuto->setSelectionMode(QAbstractItemView::SingleSelection);
    // The address cell is the key for looking the device up in the store, so its text must not be
    // typed over. The tick boxes still work without edit triggers.
    tableAuto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableAuto->verticalHeader()->setVisible(false);
    tableAuto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableAuto->ShowRowNumbers();
}

// The number stored with an entry is what the search is filtered by. The store's first and next
// calls return 0 as long as they deliver a vendor.
void CDeviceSearchDialog::FillModels()
{
    CDeviceCombos::AddItem(cmbDeviceModel, GetString("Device.ALL"), kAllVendors);
    VENDOR_SDK_INFO vendor{};
    COrgDataStore* store = COrgDataStore::GetInstance();
    for (int more = store->GetFirstVendorInfo(vendor); more == 0; more = store->GetNextVendorInfo(vendor))
        CDeviceCombos::AddItem(cmbDeviceModel, GetString(QString::fromUtf8(vendor.Info)), vendor.VendorID);
    // Index 0 is the entry for all vendors, so the dialog starts on the first vendor listed.
    cmbDeviceModel->setCurrentIndex(1);
}

// Offers this computer's own addresses as networks to search from. An entry's number only tells
// the kind: 0 for all networks, 1 for an address, which is then read from the entry's text.
void CDeviceSearchDialog::FillNetworks()
{
    CDeviceCombos::AddItem(cmbNetWork, GetString("Device.ALL"), 0);
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QString text = entry.ip().toString();
            const QStringList parts = text.split(QLatin1Char('.'));
            if (parts.size() == 4 && parts[1].toInt() == 168)
                CDeviceCombos::AddItem(cmbNetWork, GetString(text), 1);
        }
    cmbNetWork->setCurrentIndex(0);
}

void CDeviceSearchDialog::resizeEvent(QResizeEvent* event)
{
    CTitleDialog::resizeEvent(event);
    // For a dialog 818 wide, 800 is shared out: 120, 144, 120, 120, 176 and 120. Fractions are cut
    // off, so the columns can end a few pixels short.
    const int width = this->width() - 18;
    for (int i = 0; i < 6; ++i)
        tableAuto->setColumnWidth(i, int(width * kColumnShares[i]));
}

// Shows the waiting animation and disables the whole dialog, so that the user can't change
// filters, ticks or rows during a search. slot_searchResult ends it; a search from
// btnRefresh_click leaves the dialog enabled.
void CDeviceSearchDialog::SetSearching(bool searching)
{
    if (searching) {
        m_pWaiting->SetDisplayedWhenStopped(true);
        m_pWaiting->StartAnimation();
        m_pWaiting->show();
        m_pWaiting->raise();
    } else {
        m_pWaiting->StopAnimation();
        m_pWaiting->SetDisplayedWhenStopped(false);
        m_pWaiting->hide();
    }
    setEnabled(!searching);
}

void CDeviceSearchDialog::btnSerch_click()
{
    if (SegmentNumber(lineIPstart) > SegmentNumber(lineIPend))
        return CDevicesWidget::Inform(GetString("Device.Start IP address is beyond the end IP address!"));
    // Comes before the request, so that a reply arriving while RunSearch is still at work unlocks
    // the dialog last and is not undone by a late lock.
    SetSearching(true);
    RunSearch();
}

// Copies the choices out of the combo boxes, so that sending the search needs no widget. This must
// run on the GUI thread, and before the search is sent, since both search paths use the values
// stored here.
void CDeviceSearchDialog::ReadSearchFilters()
{
    m_nModelFilter = int(CDeviceCombos::CurrentData(cmbDeviceModel));
    const bool chosen = CDeviceCombos::CurrentData(cmbNetWork) != 0;
    COrgDataStore::GetInstance()->SetSearchInterfaceAddress(chosen ? cmbNetWork->currentText().toStdString()
                                                                   : std::string());
}

// The search on the calling thread. Counters are reset and old results dropped before sending, so
// that nothing from the last search is counted or listed as part of this one.
void CDeviceSearchDialog::RunSearch()
{
    m_nExpectedReplies = 0;
    m_nReceivedReplies = 0;
    ReadSearchFilters();
    // FillVendorResults lists whatever the store holds for a vendor, so leftovers would come back
    // as rows.
    COrgDataStore::GetInstance()->ClearSearchResults();
    ClearResults();
    CDevicesMainWindow::SendLanSearch(m_nModelFilter);
}

// Runs on the search thread and does the same store and send steps as RunSearch. Qt widgets belong
// to the GUI thread, so btnRefresh_click reads the filters and empties the table before it starts
// this.
void* CDeviceSearchDialog::SearchThreadProc(void* dialog)
{
    auto* self = static_cast<CDeviceSearchDialog*>(dialog);
    if (self) {
        COrgDataStore::GetInstance()->ClearSearchResults();
        CDevicesMainWindow::SendLanSearch(self->m_nModelFilter);
    }
    return nullptr;
}

void CDeviceSearchDialog::btnRefresh_click()
{
    // A click during a running search thread is ignored; going on would change m_nModelFilter
    // while the thread may be reading it.
    if (m_searchThread.isRunning())
        return;
    m_nExpectedReplies = 0;
    m_nReceivedReplies = 0;
    ReadSearchFilters();
    ClearResults();
    m_searchThread.wait();
    m_searchThread.start();
}

void CDeviceSearchDialog::ClearResults()
{
    if (tableAuto->rowCount() > 0) {
        tableAuto->clearContents();
        tableAuto->setRowCount(0);
    }
    CountRows();
}

void CDeviceSearchDialog::CountRows()
{
    labnum->setText(QString::number(tableAuto->rowCount()));
}

// Handles two kinds of message. Vendor -1 announces in count how many vendor replies will follow,
// and a count of 0 or less ends the search at once. Any other vendor number is one reply. Example:
// after a count of 2, one good and one failed reply bring the counter to 2, and the dialog is
// unlocked.
void CDeviceSearchDialog::slot_searchResult(int result, int count, int vendor)
{
    if (vendor == -1) {
        if (count > 0) {
            m_nExpectedReplies = count;
            m_nReceivedReplies = 0;
        } else {
            SetSearching(false);
        }
        return;
    }
    if (result >= 0)
        FillResults(vendor);
    // Failed replies count too; otherwise one failing vendor would leave the dialog locked.
    if (++m_nReceivedReplies == m_nExpectedReplies)
        SetSearching(false);
}

void CDeviceSearchDialog::FillResults(int vendor)
{
    // Both ends are allowed, 0 to 17, so kAllVendors itself is accepted. Other numbers list
    // nothing, but the caller still counts the reply.
    if (vendor >= 0 && vendor <= kAllVendors)
        FillVendorResults(vendor);
}

// Appends the vendor's found devices, leaving out addresses already in the table and devices
// already stored. Existing rows and their ticks stay as they are, which lets replies come in one
// after another.
void CDeviceSearchDialog::FillVendorResults(int vendor)
{
    COrgDataStore* store = COrgDataStore::GetInstance();
    // Starts with the addresses in the table and grows with each new row, so it catches repeats
    // from earlier replies as well as within this one. The port plays no part: a second result at
    // the same address is skipped.
    QSet<QString> listed;
    for (int row = 0; row < tableAuto->rowCount(); ++row)
        if (QTableWidgetItem* address = tableAuto->item(row, 1))
            listed << address->text();
    // Sorting while rows go in would move them under the indices being filled.
    const bool sorting = tableAuto->isSortingEnabled();
    tableAuto->setSortingEnabled(false);
    // Every setItem would otherwise send cellChanged and make slot_setHeardCheck walk through all
    // rows again. The view still updates, because its model is a separate object and is not
    // blocked.
    const bool blocked = tableAuto->blockSignals(true);
    SEARCH_DEVICE_INFO found{};
    for (int more = store->GetFirstSearchResult(found, vendor); more == 0;
         more = store->GetNextSearchResult(found, vendor)) {
        const QString address = QString::fromUtf8(store::FieldText(found.Adress).c_str());
        if (listed.contains(address))
            continue;
        const QByteArray key = QStringLiteral("%1:%2").arg(address).arg(found.Port).toUtf8();
        if (DEVICE_INFO* stored = store->GetDeviceByAddress(key.constData())) {
            // Only the fact that the device exists matters here; the reference that came with the
            // record is given back at once.
            stored->Release();
            continue;
        }
        const int row = tableAuto->rowCount();
        tableAuto->insertRow(row);
        auto* tick = Centred(new QTableWidgetItem(QString::number(row + 1)));
        // An item shows a box only once it has a check state, so unticked has to be set
        // explicitly.
        tick->setCheckState(Qt::Unchecked);
        tableAuto->setItem(row, 0, tick);
        tableAuto->setItem(row, 1, Centred(new CIPTableWidgetItem(address)));
        tableAuto->setItem(row, 2, Centred(new QTableWidgetItem(CDeviceTexts::VendorText(found.DevFac))));
        auto* type = Centred(new QTableWidgetItem(CDeviceTexts::TypeText(found.DevType)));
        // The cell shows a text, but AddCheckedDevices needs the type number for the login dialog
        // and reads it back from here.
        type->setData(Qt::UserRole, found.DevType);
        tableAuto->setItem(row, 3, type);
        tableAuto->setItem(row, 4, Centred(new QTableWidgetItem(QString::fromUtf8(store::FieldText(found.MAC).c_str()))));
        tableAuto->setItem(row, 5, Centred(new QTableWidgetItem(QString::number(found.Port))));
        listed << address;
    }
    tableAuto->blockSignals(blocked);
    // Turning sorting on again sorts at once, so this waits until all cells are in place.
    tableAuto->setSortingEnabled(sorting);
    CountRows();
}

// Sets the header's box from the ticks of all rows. AddCheckedDevices also calls it directly, with
// column 0.
void CDeviceSearchDialog::slot_setHeardCheck(int, int column)
{
    // Only column 0 has ticks; a new address or port in a cell changes nothing here.
    if (column != 0)
        return;
    int ticked = 0, rows = 0;
    for (int row = 0; row < tableAuto->rowCount(); ++row)
        if (const QTableWidgetItem* item = tableAuto->item(row, 0)) {
            ++rows;
            ticked += item->checkState() == Qt::Checked;
        }
    // The values follow Qt::CheckState: with three rows, no tick gives 0, one gives 1 and three
    // give 2. Testing for no ticks first makes an empty table unticked, although 0 also equals its
    // row count.
    m_pCheckHeader->SetCheckState(ticked == 0 ? 0 : ticked == rows ? 2 : 1);
}

QVector<CDeviceSearchDialog::Ticked> CDeviceSearchDialog::CollectTicked(bool* more) const
{
    QVector<Ticked> ticked;
    *more = false;
    for (int row = 0; row < tableAuto->rowCount(); ++row) {
        const QTableWidgetItem* box = tableAuto->item(row, 0);
        const QTableWidgetItem* address = tableAuto->item(row, 1);
        if (!box || !address || box->checkState() != Qt::Checked)
            continue;
        // Checked only when a further ticked row turns up: exactly 499 ticks leave `more` false,
        // and the 500th sets it.
        if (ticked.size() == kMaxBatch) {
            *more = true;
            break;
        }
        ticked.push_back({address->text(), row});
    }
    return ticked;
}

void CDeviceSearchDialog::btnAdd_click()
{
    // Looks for a first tick before asking anything, so that the user doesn't confirm an empty
    // batch.
    bool any = false;
    for (int row = 0; row < tableAuto->rowCount() && !any; ++row)
        if (const QTableWidgetItem* box = tableAuto->item(row, 0))
            any = box->checkState() == Qt::Checked;
    if (!any)
        return CDevicesWidget::Inform(GetString("Device.Please tick at least one device!"));
    CInformation confirm(nullptr);
    confirm.SetText(GetString("Device.Are you sure to add these devices?"));
    confirm.ShowCancelButton();
    if (confirm.exec() != 1)
        return;
    AddCheckedDevices();
}

// The address alone identifies the device; FillDeviceFromSearch completes the record from the
// search results and returns 0 on success. On false the caller keeps the row.
bool CDeviceSearchDialog::AddFound(const Ticked& ticked, const QByteArray& user, const QByteArray& password,
                                   int netMode, int orgId)
{
    DEVICE_INFO device;
    store::CopyTextField(device.Adress, ticked.address.toUtf8().constData());
    if (COrgDataStore::GetInstance()->FillDeviceFromSearch(device) != 0)
        return false;
    // Set after the record is filled, so that the values from the login dialog are the ones that
    // stay.
    device.OrgID = orgId;
    store::CopyTextField(device.UserName, user.constData());
    store::CopyTextField(device.PassWord, password.constData());
    device.NetMode = netMode;
    if (CDevicesMainWindow::AddDevice(device) != 0)
        return false;
    CDevicesMainWindow::PostOperationLog(GetString("Device.Add device,Ip:") + QString::fromUtf8(device.Adress));
    return true;
}

// Adds the ticked devices with one login for all of them. Rows that were added leave the table;
// those that failed stay ticked and can be tried again.
void CDeviceSearchDialog::AddCheckedDevices()
{
    bool leftOut = false;
    const QVector<Ticked> ticked = CollectTicked(&leftOut);
    if (ticked.isEmpty())
        return;
    // The login dialog takes one device type, and the first ticked row supplies it for the whole
    // batch; 0 is used if the cell is missing.
    const QTableWidgetItem* typeItem = tableAuto->item(ticked.front().row, 3);
    CDeviceLogindialog login(nullptr, typeItem ? typeItem->data(Qt::UserRole).toInt() : 0);
    bool anyStored = false;
    // Asks for a login only if at least one ticked device is still among the search results. The
    // loop stops at the first hit, so anyStored ends up false only when every lookup failed.
    for (const Ticked& one : ticked) {
        DEVICE_INFO probe;
        store::CopyTextField(probe.Adress, one.address.toUtf8().constData());
        if ((anyStored = COrgDataStore::GetInstance()->FillDeviceFromSearch(probe) == 0))
            break;
    }
    if (!anyStored || login.exec() != 1)
        return;
    const QByteArray user = login.m_strUserName.toUtf8(), password = login.m_strPassWord.toUtf8();
    int added = 0;
    // Last to first, so that a removed row leaves the other indices valid.
    for (auto it = ticked.rbegin(); it != ticked.rend(); ++it)
        if (AddFound(*it, user, password, login.m_nNetMode, login.m_nOrgID)) {
            // This works because CollectTicked returns rows in ascending order: with rows 2, 5 and
            // 7, removing 7 first leaves 2 and 5 where they were.
            tableAuto->removeRow(it->row);
            ++added;
        }
    if (added > 0) {
        // The device list is refreshed only if the dialog was opened with that page as its parent.
        if (auto* page = qobject_cast<CDevicesWidget*>(parentWidget()))
            page->updateLocalTableWidgetinfo();
        auto* hint = new CHintDialog(this);
        hint->SetHint(GetString("Device.These selected devices have been added successfully."), 0);
        hint->ShowHint();
    }
    CountRows();
    // Removing rows sends no cellChanged, so the header's box has to be worked out again by hand.
    slot_setHeardCheck(0, 0);
    if (leftOut)
        CDevicesWidget::Inform(GetString("Device.At most 499 devices are added at a time; add the devices still ticked again."));
}

// Works on the current row, whatever is ticked.
void CDeviceSearchDialog::btnModify_click()
{
    const int row = tableAuto->currentRow();
    const QTableWidgetItem* address = row < 0 ? nullptr : tableAuto->item(row, 1);
    if (!address || !tableAuto->item(row, 0))
        return CDevicesWidget::Inform(GetString("Device.Please select a device!"));
    SEARCH_DEVICE_INFO found{};
    store::CopyTextField(found.Adress, address->text().toUtf8().constData());
    // The row gives only the address, so the full record comes from the store. If it is gone, or
    // DevFac is neither 0 nor 10, the click ends without a message.
    if (COrgDataStore::GetInstance()->GetSearchResult(found) != 0 || (found.DevFac != 0 && found.DevFac != 10))
        return;
    CDeviceModifyDialog dialog(nullptr);
    dialog.SetDeviceInfo(found);
    if (dialog.exec() != 1)
        return;
    LOGININFO login;
    // Fields not set below go out as zero instead of leftover memory.
    std::memset(&login, 0, sizeof login);
    store::CopyTextField(login.UserName, dialog.GetUserName().toUtf8().constData());
    store::CopyTextField(login.PassWord, dialog.GetPassword().toUtf8().constData());
    // These are the old address and port, under which the device can be reached now; the new ones
    // travel in GetNetCommon.
    store::CopyTextField(login.Adress, found.Adress);
    login.Port = found.Port;
    // The result slots use Row together with Adress to find the table cell again.
    login.Row = row;
    login.DevFac = found.DevFac;
    CDevicesMainWindow::SetConfigOverNet(dialog.GetNetCommon(), login);
}

// Puts the new address into the table if the row still belongs to that device. The success message
// is shown either way, since the change itself has been made.
void CDeviceSearchDialog::ShowChanged(int row, const char* oldAddress, const QString& newAddress)
{
    QTableWidgetItem* cell = tableAuto->item(row, 1);
    // A search or sort since the request moved the rows: only the cell that still shows it changes.
    if (cell && cell->text() == QString::fromUtf8(oldAddress))
        cell->setText(newAddress);
    auto* hint = new CHintDialog(nullptr);
    hint->SetHint(GetString("Device.The Net information of selected device has been changed successfully."), 0);
    hint->ShowHint();
}

void CDeviceSearchDialog::slot_ChangeOverNetDevInfoResult(int result, LOGININFO login, VG_CONFIG_NET_COMMON settings)
{
    if (result != 0)
        return CDevicesWidget::Inform(GetString("Device.Change device net info error!"));
    // Makes sure the text ends inside the field before it is used as a C string. login is the
    // slot's own copy, so writing to it affects nobody else.
    login.Adress[sizeof login.Adress - 1] = 0;
    // The store finds the entry by its old address. It has to learn the new one, because later
    // adding or modifying looks it up by the text now shown in the cell.
    COrgDataStore::GetInstance()->UpdateSearchResultNetConfig(login.Adress, settings);
    uint8_t bytes[4];
    // Copies the bytes in memory order, so the first octet comes first whatever the processor's
    // byte order: bytes 192, 168, 1, 20 become 192.168.1.20.
    std::memcpy(bytes, &settings.IPAddress, 4);
    ShowChanged(login.Row, login.Adress,
                QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]));
}

// The counterpart for settings that carry the address as text, which needs no conversion from
// bytes, and whose port is shown in column 5.
void CDeviceSearchDialog::slot_ChangeDevInfoResult(int result, LOGININFO login, VG_NET_CONFIGURE settings)
{
    if (result != 0)
        return CDevicesWidget::Inform(GetString("Device.Change device net info error!"));
    login.Adress[sizeof login.Adress - 1] = 0;
    COrgDataStore::GetInstance()->UpdateSearchResultAddress(login.Adress, settings);
    if (QTableWidgetItem* port = tableAuto->item(login.Row, 5))
        port->setText(QString::number(settings.Port));
    ShowChanged(login.Row, login.Adress, QString::fromUtf8(store::FieldText(settings.IPAddress).c_str()));
}

void CDeviceSearchDialog::btnCancel_click()
{
    // With WA_DeleteOnClose this also deletes the dialog, and the destructor then waits for a
    // search thread that is still running.
    close();
}
