/*
 * Builds sample windows filled with fixed data, so that every run shows the same texts and states.
 * The constructor fills the data store, then has each Build method return one column of the main
 * page, and last makes the dialogs. Add collects the finished windows in m_windows, which callers
 * read through Windows() and whose widgets the destructor deletes. The calendar is added while the
 * edits column is being built, so it stands before the main page in that list.
 */
#include "CGalleryPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstring>

#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "store/StoreEnvironment.h"
#include "store/XMLDeviceInfo.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CDeviceTreeWidget.h"
#include "widgets/CDoubleButton.h"
#include "widgets/CDoubleLabel.h"
#include "widgets/CEditDelegate.h"
#include "widgets/CFileLineEdit.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIPLineEdit.h"
#include "widgets/CIPTableWidgetItem.h"
#include "widgets/CIconButton.h"
#include "widgets/CInformation.h"
#include "widgets/CLineDelegate.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CMultiComboBox.h"
#include "widgets/CMyLabel.h"
#include "widgets/CPTZButtons.h"
#include "widgets/CPasswordlineEdit.h"
#include "widgets/CPictureToolButton.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CTitleDialog.h"
#include "widgets/CTurePageWidget.h"
#include "widgets/CUsertreewidget.h"
#include "widgets/CWaitingDialog.h"
#include "widgets/CWidgetSkin.h"
#include "widgets/CmbStreamDelegate.h"
#include "widgets/ComboboxDelegate.h"
#include "widgets/DefDateTimeEdit.h"
#include "widgets/DefineCalendar.h"
#include "widgets/FlowLayout.h"
#include "widgets/MyListWidget.h"
#include "widgets/TimeDelegate.h"

namespace {

// The box is returned without a parent. Its layout makes the content its child, so whoever takes
// the box owns both.
QGroupBox* Group(const QString& title, QWidget* content)
{
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(content);
    return group;
}

QWidget* Column(std::initializer_list<QWidget*> widgets)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare height, so the widgets stay together at the top when a
    // neighbouring column is taller.
    layout->addStretch(1);
    return column;
}

// Records of the organisation tree's items, as a page keeps them behind role 33: the level first.
struct TreeRecord {
    int32_t level;
};
// These have static storage because the tree items keep only their addresses. The order follows
// BuildTrees: hall 0, recorder 1, its two channels 2 and 2, old recorder 1.
TreeRecord g_records[] = {{0}, {1}, {2}, {2}, {1}};

// With a parent the item goes below it and `tree` is not used; without one it becomes a top-level
// item of `tree`. A null icon leaves the item without a picture.
QTreeWidgetItem* TreeItem(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text, const QIcon* icon,
                          TreeRecord* record)
{
    auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(tree, {text});
    if (icon)
        item->setIcon(0, *icon);
    // The address is stored as a number, so the record must outlive the item.
    item->setData(0, CDeviceTreeWidget::kRecordRole, static_cast<qlonglong>(reinterpret_cast<uintptr_t>(record)));
    return item;
}

}  // namespace

CGalleryPage::CGalleryPage()
{
    // The store has to be filled before BuildTrees makes the logged-in tree, which gets no devices
    // by hand.
    FillStore();
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Rurivi widgets"));
    auto* grid = new QGridLayout(page);
    grid->addWidget(BuildWidgets(), 0, 0);
    grid->addWidget(BuildTrees(), 0, 1);
    grid->addWidget(BuildTables(), 0, 2);
    grid->addWidget(BuildEdits(), 0, 3);
    grid->addWidget(BuildButtons(), 0, 4);
    Add(QStringLiteral("widgets"), page);
    BuildDialogs();
}

// Deleting a window deletes its child widgets with it, so only top-level widgets may be passed to
// Add; a child of another listed window would be deleted twice.
CGalleryPage::~CGalleryPage()
{
    for (const Window& window : m_windows)
        delete window.widget;
}

void CGalleryPage::Add(const QString& name, QWidget* window)
{
    m_windows.append({name, window});
}

void CGalleryPage::FillStore()
{
    // The pointer also marks that the store is filled. A second page, for another skin, returns
    // here and uses the same organisations and devices instead of adding them again.
    static QTemporaryDir* folder = nullptr;
    if (folder)
        return;
    folder = new QTemporaryDir;   // kept for the whole run
    // The folder is set before the default file is made and loaded, so that the store works on the
    // temporary folder from the start.
    StoreEnvironment::SetOrgFolder(folder->path());
    XMLDeviceInfo::CreateDefaultFile();
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LoadAll();
    // OrgID carries the parent's id into AddOrg, and the returned value serves as the new
    // organisation's id: the result for "Main hall" is the parent given for "Yard". At most one
    // character less than the field's size is copied.
    auto addOrg = [store](const char* name, int parent) {
        ORG_INFO org;
        org.OrgID = parent;
        std::strncpy(org.OrgName, name, sizeof(org.OrgName) - 1);
        return store->AddOrg(org);
    };
    auto addDevice = [store](const char* name, const char* address, int org, int type, int channels, int alarms) {
        DEVICE_INFO device;
        std::strncpy(device.DevName, name, sizeof(device.DevName) - 1);
        std::strncpy(device.Adress, address, sizeof(device.Adress) - 1);
        device.OrgID = org;
        device.DevType = type;
        device.TotalChannel = channels;
        device.AlarmChannel = alarms;
        // A handle other than zero stands for a login here, as no device is contacted.
        device.LoginHandle = 1;
        store->AddDevice(&device, false);
    };
    // The root is read first and written back with only its name changed, so its other fields keep
    // their values.
    ORG_INFO root;
    store->GetOrgInfo(0, root);
    std::strncpy(root.OrgName, "All devices", sizeof(root.OrgName) - 1);
    store->ModifyOrg(root);
    const int hall = addOrg("Main hall", 0);
    const int yard = addOrg("Yard", hall);
    addDevice("Recorder 16", "192.168.1.20", hall, 1, 3, 1);
    addDevice("Gate camera", "192.168.1.31", yard, 2, 1, 1);
}

QWidget* CGalleryPage::BuildWidgets()
{
    auto* busy = new QWidget;
    busy->setFixedSize(220, 110);
    auto* spinning = new CWaitingDialog(busy);
    spinning->setGeometry(10, 10, 80, 80);
    spinning->SetDisplayedWhenStopped(true);
    spinning->StartAnimation();
    // This second, smaller indicator is never started, so the picture has one running and one
    // stopped.
    auto* small = new CWaitingDialog(busy);
    small->setGeometry(120, 30, 35, 35);
    small->SetDisplayedWhenStopped(true);

    auto* table = new QTableView;
    auto* model = new QStandardItemModel(25, 2, table);
    model->setHorizontalHeaderLabels({QStringLiteral("Event"), QStringLiteral("Time")});
    for (int row = 0; row < 25; ++row) {
        model->setItem(row, 0, new QStandardItem(QStringLiteral("Event %1").arg(row + 1)));
        // The row number is also the day, so the 25 rows stay within December: row 0 gives
        // 2026/12/1 and row 24 gives 2026/12/25.
        model->setItem(row, 1, new QStandardItem(QStringLiteral("2026/12/%1").arg(row + 1)));
    }
    table->setModel(model);
    // 25 rows of 22 pixels need 550, far more than the table's height of 200, so there is more
    // than one page to turn.
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setFixedSize(300, 200);
    auto* pager = new CTurePageWidget;
    // The model is already filled and the table sized when the pager gets the view, so
    // UpdatePageInfo sees the final rows and height.
    pager->SetView(table);
    pager->UpdatePageInfo();
    auto* pagerBox = Column({table, pager});

    auto* pad = new CPTZButtons;
    return Column({Group(QStringLiteral("Busy indicator"), busy), Group(QStringLiteral("Table pager"), pagerBox),
                   Group(QStringLiteral("PTZ pad"), pad)});
}

QWidget* CGalleryPage::BuildTrees()
{
    auto* tree = new CDeviceTreeWidget;
    tree->setHeaderHidden(true);
    QTreeWidgetItem* group = TreeItem(nullptr, tree, QStringLiteral("Main hall"), CWidgetSkin::TreeIcon(0, 0), &g_records[0]);
    QTreeWidgetItem* recorder = TreeItem(group, tree, QStringLiteral("Recorder 16"), CWidgetSkin::TreeIcon(1, 0), &g_records[1]);
    TreeItem(recorder, tree, QStringLiteral("Lobby"), CWidgetSkin::TreeIcon(2, 1), &g_records[2]);
    TreeItem(recorder, tree, QStringLiteral("Stairs"), CWidgetSkin::TreeIcon(2, 1), &g_records[3]);
    TreeItem(group, tree, QStringLiteral("Old recorder"), CWidgetSkin::TreeIcon(1, 1), &g_records[4]);
    // expandAll works on the items that exist at the time, so it comes after the last one is
    // added.
    tree->expandAll();
    tree->setFixedSize(250, 130);

    auto* logged = new CLoginDeviceTree(nullptr, CLoginDeviceTree::kChannelsOnce);
    // No items are added here: the devices shown are those FillStore put in the store.
    logged->Tree()->expandAll();
    logged->setFixedSize(250, 250);

    auto* users = new CUsertreewidget;
    users->setHeaderHidden(true);
    auto* admins = new QTreeWidgetItem(users, {QStringLiteral("Administrators")});
    new QTreeWidgetItem(admins, {QStringLiteral("admin")});
    auto* operators = new QTreeWidgetItem(users, {QStringLiteral("Operators")});
    new QTreeWidgetItem(operators, {QStringLiteral("night shift")});
    users->expandAll();
    users->setFixedSize(250, 100);
    return Column({Group(QStringLiteral("Device tree"), tree), Group(QStringLiteral("Logged-in devices"), logged),
                   Group(QStringLiteral("Users and roles"), users)});
}

QWidget* CGalleryPage::BuildTables()
{
    auto* delegates = new QTableWidget(3, 5);
    delegates->setHorizontalHeaderLabels({QStringLiteral("Stream"), QStringLiteral("Preset"), QStringLiteral("Name"),
                                          QStringLiteral("Stay (s)"), QStringLiteral("User")});
    // The delegates are children of the table, because setItemDelegateForColumn does not take
    // ownership.
    auto* stream = new CmbStreamDelegate(delegates);
    auto* preset = new ComboboxDelegate(delegates);
    preset->m_bAddNone = true;
    delegates->setItemDelegateForColumn(0, stream);
    delegates->setItemDelegateForColumn(1, preset);
    delegates->setItemDelegateForColumn(2, new CLineDelegate(delegates));
    delegates->setItemDelegateForColumn(3, new TimeDelegate(delegates));
    delegates->setItemDelegateForColumn(4, new CEditDelegate(delegates));
    // The stream names are looked up in the current language, so the language must be set before a
    // page is made.
    const QString main = CInitLanguage::GetInstance()->GetString("EventCfg.Main Stream");
    const QString sub = CInitLanguage::GetInstance()->GetString("EventCfg.Sub Stream");
    const QStringList rows[] = {{main, "1", "Entrance", "10", "operator"},
                                {sub, "12", "Car park", "60", "guard"},
                                {main, "128", "Roof", "43200", "admin"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 5; ++column)
            delegates->setItem(row, column, new QTableWidgetItem(rows[row][column]));
    delegates->selectRow(1);
    // The fixed widths for columns 0 and 1 must follow this call, which would otherwise overwrite
    // them; the other columns keep the width of their contents.
    delegates->resizeColumnsToContents();
    delegates->setColumnWidth(0, 110);
    delegates->setColumnWidth(1, 60);
    delegates->setFixedSize(440, 120);
    // An open editor of each combo kind.
    delegates->openPersistentEditor(delegates->item(0, 0));
    // A persistent editor stays open without focus or a click, so the combo box is in the picture.
    // The item must already be in the table, and m_bAddNone is set before the editor is created.
    delegates->openPersistentEditor(delegates->item(2, 1));

    auto* ports = new CPortTable;
    ports->setColumnCount(3);
    auto* header = new CCheckBoxHeaderView(0, Qt::Horizontal, ports);
    ports->setHorizontalHeader(header);
    header->m_lstSortSections = {1, 2};
    header->setSectionsClickable(true);
    ports->setHorizontalHeaderLabels({QString(), QStringLiteral("Address"), QStringLiteral("Port")});
    const char* addresses[] = {"192.168.1.10", "10.0.0.2", "10.0.0.10", "unknown"};
    ports->setRowCount(4);
    for (int row = 0; row < 4; ++row) {
        auto* check = new QTableWidgetItem;
        // Rows 1 and 3 are checked, 0 and 2 are not, which gives the header a mixed column.
        check->setCheckState(row % 2 ? Qt::Checked : Qt::Unchecked);
        ports->setItem(row, 0, check);
        ports->setItem(row, 1, new CIPTableWidgetItem(QString::fromLatin1(addresses[row])));
        ports->setItem(row, 2, new QTableWidgetItem(QString::number(8000 + row)));
    }
    ports->ShowRowNumbers();
    // Sorting is turned on only when all cells are filled. Were it on during the loop, setting an
    // address could move the row at once, and the port after it would land in a different row.
    ports->setSortingEnabled(true);
    ports->sortByColumn(1, Qt::AscendingOrder);
    header->SetCheckState(1);
    ports->setColumnWidth(0, 60);
    ports->setColumnWidth(1, 130);
    ports->setFixedSize(440, 150);
    return Column({Group(QStringLiteral("Item delegates"), delegates), Group(QStringLiteral("Check-box header"), ports)});
}

QWidget* CGalleryPage::BuildEdits()
{
    auto* ip = new CIPLineEdit;
    ip->setFixedSize(140, 24);
    const int octets[] = {192, 168, 1, 255};
    for (int i = 0; i < 4; ++i)
        ip->SetSection(octets[i], i);
    auto* dateTime = new DefDateTimeEdit;
    dateTime->getDateTime(QDateTime(QDate(2026, 12, 26), QTime(17, 5, 0)));
    auto* files = new QWidget;
    files->setFixedSize(240, 30);
    auto* file = new CFileLineEdit(files);
    file->setText(QStringLiteral("/var/rurivi/pictures"));
    file->setGeometry(0, 3, 230, 24);
    auto* password = new CPasswordlineEdit;
    password->setEchoMode(QLineEdit::Password);
    password->setText(QStringLiteral("secret"));
    // The calendar on its own, dressed as the edit's pop-up is.
    auto* calendar = new DefineCalendar;
    // The fixed locale keeps month and day names in English whatever the machine is set to.
    calendar->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    calendar->setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/Calendarsheet.qss")));
    calendar->setSelectedDate(QDate(2026, 12, 26));
    Add(QStringLiteral("calendar"), calendar);
    return Column({Group(QStringLiteral("IP address"), ip), Group(QStringLiteral("Date and time"), dateTime),
                   Group(QStringLiteral("File path"), files), Group(QStringLiteral("Password"), password)});
}

QWidget* CGalleryPage::BuildButtons()
{
    auto* sprite = new CIconButton;
    sprite->SetImage(CWidgetSkin::Picture(QStringLiteral("/User/Search.png")));
    sprite->setIconSize(QSize(18, 18));
    sprite->setText(QStringLiteral("Search"));

    auto* tiles = new QWidget;
    tiles->setFixedSize(260, 130);
    auto* plain = new CPictureToolButton(tiles);
    plain->setGeometry(0, 0, 121, 121);
    plain->setImage(CWidgetSkin::Picture(QStringLiteral("/LiveView/1234567.png")));
    plain->setText(QStringLiteral("Live view"));
    auto* hovered = new CPictureToolButton(tiles);
    hovered->setGeometry(130, 0, 121, 121);
    hovered->setImage(CWidgetSkin::Picture(QStringLiteral("/Common/Warning_tip.png")));
    hovered->setText(QStringLiteral("Alarms"));
    // The event is sent by hand, so the second button gets its hover look without a mouse.
    // sendEvent returns after delivery, so the event may live on the stack.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hovered, &enter);

    auto* doubles = new QWidget;
    auto* row = new QHBoxLayout(doubles);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new CDoubleButton);
    // The cast holds only while the double button is the first item in the row; a widget added
    // before it would make it wrong.
    static_cast<CDoubleButton*>(row->itemAt(0)->widget())->setText(QStringLiteral("Double-click"));
    auto* label = new CDoubleLabel;
    label->setText(QStringLiteral("Tour task 1"));
    row->addWidget(label);
    auto* clock = new CMyLabel;
    clock->setFixedSize(80, 22);
    clock->SetText(QStringLiteral("17:05:00"));
    row->addWidget(clock);

    auto* flowBox = new QWidget;
    flowBox->setFixedSize(260, 60);
    auto* flow = new FlowLayout(flowBox, 0, 6, 6);
    // Four tiles of 60 with three gaps of 6 take 258 of the box's 260 pixels, so the six tiles
    // need two rows.
    flow->SetItemSize(QSize(60, 24));
    for (int i = 1; i <= 6; ++i) {
        auto* tile = new QPushButton(QStringLiteral("Tile %1").arg(i));
        flow->AddFixedWidget(tile);
    }

    auto* multi = new CMultiComboBox;
    multi->AddCheckItem(QStringLiteral("Motion"), true);
    multi->AddCheckItem(QStringLiteral("Video loss"), false);
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // The list is given the combo box in its constructor, so the combo is made first. "Front" and
    // "Side" are then checked and "Back" is left clear, which shows a choice of several entries.
    auto* list = new MyListWidget(nullptr, {QStringLiteral("Front"), QStringLiteral("Back"), QStringLiteral("Side")},
                                  {1, 2, 3}, combo);
    list->CheckBox(0)->setChecked(true);
    list->CheckBox(2)->setChecked(true);
    list->setFixedHeight(80);
    return Column({Group(QStringLiteral("Sprite button"), sprite), Group(QStringLiteral("Picture buttons"), tiles),
                   Group(QStringLiteral("Double click, clock"), doubles), Group(QStringLiteral("Flow layout"), flowBox),
                   Group(QStringLiteral("Multiple choice"), Column({multi, combo, list}))});
}

void CGalleryPage::BuildDialogs()
{
    auto* dialog = new CTitleDialog;
    auto* content = new QDialog;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new QLabel(QStringLiteral("A dialog's own content")));
    auto* check = new QCheckBox(QStringLiteral("Remember"));
    check->setChecked(true);
    layout->addWidget(check);
    layout->addWidget(new QPushButton(QStringLiteral("Save")));
    // CTitleDialog must hold a QFrame named "background" that has a layout. Adding the content
    // there gives it a parent, so this inner QDialog is shown as part of the frame and not as its
    // own window.
    dialog->findChild<QFrame*>(QStringLiteral("background"))->layout()->addWidget(content);
    dialog->SetTitle(QStringLiteral("Title dialog"));
    dialog->resize(300, 160);
    Add(QStringLiteral("titledialog"), dialog);

    auto* box = new CInformation;
    // The added sentence makes the message long, so the picture shows how the box deals with more
    // than a short text.
    box->SetText(CInitLanguage::GetInstance()->GetString("MyCtrl.Page out of range!") +
                 QStringLiteral(" The page asked for lies beyond the last page of the table."));
    box->ShowCancelButton();
    Add(QStringLiteral("messagebox"), box);

    auto* file = new CHintDialog;
    // With delete-on-close, closing the window would free it while m_windows still points to it,
    // and the destructor would delete it again. The second hint needs the same.
    file->setAttribute(Qt::WA_DeleteOnClose, false);
    file->SetHint(QStringLiteral("/var/rurivi/records/2026-12-26/cam1.avi"), CHintDialog::kFileLink);
    Add(QStringLiteral("hint_file"), file);
    auto* remind = new CHintDialog;
    remind->setAttribute(Qt::WA_DeleteOnClose, false);
    remind->SetHint(QStringLiteral("Alarm linkage saved"), CHintDialog::kNoLongerRemind);
    Add(QStringLiteral("hint_remind"), remind);
}
