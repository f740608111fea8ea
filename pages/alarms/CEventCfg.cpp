/*
 * Edits, for the node picked in the tree, what an alarm type triggers and when it is armed.
 * slot_currentCHNNL copies the node's stored record into m_working and refills the event list;
 * slot_currentRowChanged then points m_current at one type's config and loads the controls from
 * it. The control slots write through m_current, and the week plan and policy table are handed the
 * same config. No edit reaches the stored record until slot_btnSaveclick copies m_working back
 * under the store's lock. Before a node is picked, the list and event panes are disabled.
 */
#include "CEventCfg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CDefenceTimeWidget.h"
#include "CLinkPolicyTable.h"
#include "Tessela.h"
#include "app/CInitLanguage.h"
#include "store/COrgDataStore.h"
#include "widgets/CHintDialog.h"
#include "widgets/CLoginDeviceTree.h"
#include "widgets/CSkinStyleSheet.h"

namespace {

// Each list item carries its alarm type under this role, since its row number depends on which
// types the node offers.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kPreviewCells = 75;

struct EventRow {
    const char* key;
    int alarmType;
    int channelType;
};

// The type numbers are those that CEventTypeText::Key takes. FillEvents filters by channelType: 0
// gives the first thirteen rows, 1 the alarm sensor alone, 2 the two disk events and the
// disconnect. List order follows table order.
const EventRow kEventRows[] = {
    {"EventCfg.motion", 1, 0},  {"EventCfg.Shelter", 2, 0},    {"EventCfg.Video lost", 3, 0}, {"EventCfg.Analyze", 8, 0},
    {"EventCfg.Face", 11, 0},   {"EventCfg.Human", 12, 0},     {"EventCfg.Car", 13, 0},       {"EventCfg.Sound", 6, 0},
    {"EventCfg.Flame", 14, 0},  {"EventCfg.Ebike", 15, 0},     {"EventCfg.Helmet", 16, 0},    {"EventCfg.Loiter", 17, 0},
    {"EventCfg.License", 18, 0}, {"EventCfg.AlarmSensor", 0, 1}, {"EventCfg.DiskFull", 4, 2}, {"EventCfg.DiskError", 5, 2},
    {"EventCfg.Disconnect", 7, 2},
};

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

// Qt toggles a checkable button before it emits clicked, so the click slots can read the new state
// from isChecked().
QPushButton* Switch(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(36, 18);
    button->setCheckable(true);
    return button;
}

}  // namespace

// This first record keeps m_working non-null for code that runs before a node is picked.
CEventCfg::CEventCfg(QWidget* parent) : QWidget(parent), m_working(std::make_unique<AlarmLinkDevice>(0, 0, 0))
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/Alarmsheet.qss")));
    BuildForm();
    for (const EventRow& row : kEventRows)
        AddEventItem(row.key, row.alarmType);
    // Selected before the signals are connected, so slot_currentRowChanged does not run and
    // m_current stays null.
    m_list->setCurrentRow(0);
    slot_disable();
    m_tabs->setCurrentIndex(0);
    connect(m_tree, &CLoginDeviceTree::sig_disable, this, &CEventCfg::slot_disable);
    connect(m_tree, &CLoginDeviceTree::sig_currentCHNNL, this, &CEventCfg::slot_currentCHNNL);
    connect(m_list, &QListWidget::currentRowChanged, this, &CEventCfg::slot_currentRowChanged);
    // The switches report clicked, which setChecked does not emit, so loading a config into them
    // writes nothing back. The check box and the combo box below report changes made by code too;
    // their slots then write into the config being loaded.
    connect(m_open, &QPushButton::clicked, this, &CEventCfg::slot_btnOpenclick);
    connect(m_emap, &QPushButton::clicked, this, &CEventCfg::slot_btnEmapclick);
    connect(m_picture, &QPushButton::clicked, this, &CEventCfg::slot_btnPictureclick);
    connect(m_sound, &QPushButton::clicked, this, &CEventCfg::slot_btnSoundclick);
    connect(m_record, &QCheckBox::stateChanged, this, &CEventCfg::slot_cbkStatechange);
    connect(m_grid, &CTessela::sig_wndNumberChanged, this, &CEventCfg::slot_wndNumberChanged);
    connect(m_after, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CEventCfg::slot_cmbcurrentChanged);
}

// Defined here because the header only forward-declares the classes that its unique_ptr members
// have to delete.
CEventCfg::~CEventCfg() = default;

void CEventCfg::BuildForm()
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->setContentsMargins(2, 2, 2, 2);
    auto* treePane = new QWidget(this);
    treePane->setObjectName(QStringLiteral("treewidget"));
    treePane->setFixedWidth(210);
    auto* treeLayout = new QVBoxLayout(treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new CLoginDeviceTree(treePane, 1);
    m_tree->setObjectName(QStringLiteral("treeWnd"));
    m_tree->SetDragEnabled(false);
    treeLayout->addWidget(m_tree);
    row->addWidget(treePane);

    m_listPane = new QWidget(this);
    m_listPane->setObjectName(QStringLiteral("listWnd"));
    m_listPane->setFixedWidth(210);
    auto* listLayout = new QVBoxLayout(m_listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* head = new QLabel(Tr("EventCfg.Alarm Event"), m_listPane);
    head->setObjectName(QStringLiteral("labAlarmEvent"));
    head->setFixedHeight(45);
    m_list = new QListWidget(m_listPane);
    m_list->setObjectName(QStringLiteral("listWidget"));
    listLayout->addWidget(head);
    listLayout->addWidget(m_list);
    row->addWidget(m_listPane);

    m_eventPane = new QWidget(this);
    m_eventPane->setObjectName(QStringLiteral("eventWnd"));
    auto* eventLayout = new QVBoxLayout(m_eventPane);
    eventLayout->setContentsMargins(0, 0, 0, 0);
    eventLayout->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    m_typeLabel = new QLabel(m_eventPane);
    m_typeLabel->setObjectName(QStringLiteral("labAlarmType"));
    m_typeLabel->setFixedHeight(45);
    m_open = Switch(m_eventPane, "btnOpen");
    top->addWidget(m_typeLabel);
    top->addWidget(m_open);
    top->addStretch(1);
    eventLayout->addLayout(top);
    m_tabs = new QTabWidget(m_eventPane);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->addTab(BuildNotifyTab(), Tr("EventCfg.Notify"));
    m_tabs->addTab(BuildLinkTab(), Tr("EventCfg.Link Video"));
    m_week = new CDefenceTimeWidget;
    m_week->setObjectName(QStringLiteral("tabTime"));
    m_tabs->addTab(m_week, Tr("EventCfg.Defence Time"));
    eventLayout->addWidget(m_tabs, 1);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(11, 11, 11, 11);
    foot->addStretch(1);
    auto* save = new QPushButton(Tr("EventCfg.Save"), m_eventPane);
    save->setObjectName(QStringLiteral("btnSave"));
    save->setFixedSize(75, 23);
    foot->addWidget(save);
    eventLayout->addLayout(foot);
    row->addWidget(m_eventPane, 1);
    connect(save, &QPushButton::clicked, this, &CEventCfg::slot_btnSaveclick);
}

QWidget* CEventCfg::BuildNotifyTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabNotify"));
    auto* grid = new QGridLayout(tab);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    const char* const labels[3] = {"EventCfg.Locition Emap:", "EventCfg.Capture Picture:", "EventCfg.Sound:"};
    m_emap = Switch(tab, "btnEmap");
    m_picture = Switch(tab, "btnPicture");
    m_sound = Switch(tab, "btnSound");
    QPushButton* const buttons[3] = {m_emap, m_picture, m_sound};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(Tr(labels[i]), tab);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumHeight(23);
        grid->addWidget(label, i, 0);
        grid->addWidget(buttons[i], i, 1);
    }
    // The spare column and row take the extra space, which keeps the three switches together at
    // the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget* CEventCfg::BuildLinkTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabLinKVideo"));
    auto* row = new QHBoxLayout(tab);
    row->setSpacing(0);
    row->setContentsMargins(0, 9, 0, 0);
    auto* source = new CLoginDeviceTree(tab, 0);
    source->setObjectName(QStringLiteral("widget_5"));
    source->setFixedWidth(210);
    row->addWidget(source);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* host = new QWidget(tab);
    host->setObjectName(QStringLiteral("widget_6"));
    auto* hostGrid = new QGridLayout(host);
    hostGrid->setContentsMargins(0, 0, 0, 0);
    hostGrid->setSpacing(2);
    hostGrid->setSizeConstraint(QLayout::SetMaximumSize);
    m_grid = new CTessela(host, WND_TYPE_TOUR, kPreviewCells);
    hostGrid->addWidget(m_grid, 0, 0);
    m_grid->SetShowWndNo(4);
    m_record = new QCheckBox(Tr("EventCfg.Start recording in(S):"), this);
    m_after = new QComboBox(this);
    // The invisible icon, one pixel wide and 24 high, only serves to give the entries their
    // height.
    m_after->setIconSize(QSize(1, 24));
    QPixmap clear(1, 24);
    clear.fill(Qt::transparent);
    // The text has to stay a bare number: slot_currentRowChanged looks an entry up by it, and
    // slot_cmbcurrentChanged converts it back to seconds.
    for (int seconds : {20, 40, 60, 80, 100, 120})
        m_after->addItem(QIcon(clear), QString::number(seconds), seconds);
    m_grid->addWidget(m_after);
    m_grid->addWidget(m_record);
    column->addWidget(host, 1);
    m_table = new QTableWidget(tab);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFixedHeight(200);
    column->addWidget(m_table);
    row->addLayout(column, 1);
    // Needs both widgets to exist. As a member it is destroyed before the QWidget base deletes its
    // children, so the widgets it is given outlive it.
    m_policies = std::make_unique<CLinkPolicyTable>(m_table, m_grid);
    return tab;
}

void CEventCfg::AddEventItem(const char* key, int alarmType)
{
    auto* item = new QListWidgetItem(Tr(key), m_list);
    item->setData(kTypeRole, alarmType);
    // The mark's holder lies over the whole row: it is kept clear of the client-wide widget background,
    // which would paint over the row's name.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("eventMarks"));
    holder->setStyleSheet(QStringLiteral("QWidget#eventMarks { background: transparent; }"));
    auto* layout = new QHBoxLayout(holder);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 10, 0);
    layout->addStretch(1);
    auto* mark = new QPushButton(holder);
    // UpdateEventMarks and IsMarked find the mark by this name. It stays hidden until
    // UpdateEventMarks finds the type's config open.
    mark->setObjectName(QStringLiteral("btnChoose"));
    mark->setFixedSize(18, 18);
    mark->hide();
    layout->addWidget(mark);
    m_list->setItemWidget(item, holder);
}

bool CEventCfg::IsMarked(int row) const
{
    QWidget* holder = m_list->itemWidget(m_list->item(row));
    auto* mark = holder ? holder->findChild<QPushButton*>(QStringLiteral("btnChoose")) : nullptr;
    // isHidden() looks at the mark's own flag; isVisible() would also be false whenever the page
    // itself is not on screen.
    return mark && !mark->isHidden();
}

void CEventCfg::UpdateEventMarks()
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const AlarmLinkConfig* config = m_working->GetConfig(uint16_t(item->data(kTypeRole).toInt()));
        if (QWidget* holder = m_list->itemWidget(item))
            if (auto* mark = holder->findChild<QPushButton*>(QStringLiteral("btnChoose")))
                mark->setVisible(config && config->Open != 0);
    }
}

void CEventCfg::slot_disable()
{
    m_listPane->setEnabled(false);
    m_eventPane->setEnabled(false);
}

void CEventCfg::FillEvents(int channelType)
{
    // clear() would otherwise emit currentRowChanged and run slot_currentRowChanged in the middle
    // of the refill.
    QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const EventRow& row : kEventRows)
        if (row.channelType == channelType)
            AddEventItem(row.key, row.alarmType);
}

void CEventCfg::slot_currentCHNNL(int devId, int channel, int channelType)
{
    m_listPane->setEnabled(true);
    m_eventPane->setEnabled(true);
    COrgDataStore* store = COrgDataStore::GetInstance();
    // The record is looked up, created if absent and copied under one lock, so no other holder of
    // the lock can change it halfway. m_stored is kept for Save.
    store->LockAlarmLink();
    XMLAlarmLink* links = store->GetAlarmLinkStore();
    m_stored = links->GetDevice(uint32_t(devId), channel, channelType);
    if (!m_stored)
        m_stored = links->AddDevice(uint32_t(devId), channel, channelType);
    // This destroys the previous copy, into which m_current and the week plan's bars were
    // pointing. m_current is therefore cleared below, and slot_currentRowChanged(0) must follow to
    // bind them to the new copy.
    m_working = std::make_unique<AlarmLinkDevice>(uint32_t(devId), uint16_t(channel), uint16_t(channelType));
    m_working->CopyFrom(m_stored);
    store->UnlockAlarmLink();
    m_current = nullptr;
    FillEvents(channelType);
    m_list->setCurrentRow(0);
    UpdateEventMarks();
    // Called outright so that the controls are loaded whether or not setCurrentRow emitted a
    // change; a repeated run merely loads the same config again.
    slot_currentRowChanged(0);
}

void CEventCfg::slot_currentRowChanged(int row)
{
    QListWidgetItem* item = m_list->item(row);
    if (row < 0 || !item)
        return;
    m_typeLabel->setText(item->text());
    const uint16_t type = uint16_t(item->data(kTypeRole).toInt());
    // Set before the controls are loaded: the box, combo and preview signals emitted meanwhile
    // write through m_current and must hit this type, not the previous one.
    m_current = m_working->GetConfig(type);
    // Picking a type that has no config adds one with a reset schedule to the working copy, so
    // that the controls have a record to edit.
    if (!m_current) {
        m_current = m_working->AddConfig(type);
        m_current->ResetSchedule();
    }
    AlarmLinkConfig* config = m_current;
    m_grid->SetShowWndNo(config->WndCount);
    m_current = config;   // the layout change above may have written WndCount back already
    m_open->setChecked(config->Open != 0);
    m_emap->setChecked(config->Emap != 0);
    m_picture->setChecked(config->Capture != 0);
    m_sound->setChecked(config->Sound != 0);
    m_record->setChecked(config->AlarmRecord != 0);
    // A stored value outside the list, such as 30, gives index -1: the box shows no entry, and
    // slot_cmbcurrentChanged ignores -1, so the 30 survives.
    m_after->setCurrentIndex(m_after->findText(QString::number(config->TimeAfter)));
    m_policies->Show(config);
    // The bars get the address of the config's own schedule, so what they and the day dialog
    // change lands in the working copy without a slot here.
    m_week->SetWeekPlan(&config->Schedule[0][0]);
}

void CEventCfg::slot_btnOpenclick()
{
    if (!m_current)
        return;
    m_current->Open = m_open->isChecked() ? 1 : 0;
    UpdateEventMarks();
}

void CEventCfg::slot_btnEmapclick()
{
    if (m_current)
        m_current->Emap = m_emap->isChecked() ? 1 : 0;
}

void CEventCfg::slot_btnPictureclick()
{
    if (m_current)
        m_current->Capture = m_picture->isChecked() ? 1 : 0;
}

void CEventCfg::slot_btnSoundclick()
{
    if (m_current)
        m_current->Sound = m_sound->isChecked() ? 1 : 0;
}

void CEventCfg::slot_cbkStatechange(int state)
{
    if (m_current)
        m_current->AlarmRecord = state == Qt::Checked ? 1 : 0;
}

void CEventCfg::slot_wndNumberChanged(int count)
{
    if (m_current)
        m_current->WndCount = count;
}

void CEventCfg::slot_cmbcurrentChanged(int index)
{
    if (m_current && index >= 0)
        m_current->TimeAfter = int16_t(m_after->itemText(index).toInt());
}

void CEventCfg::slot_btnSaveclick()
{
    if (!m_stored)
        return;
    COrgDataStore* store = COrgDataStore::GetInstance();
    store->LockAlarmLink();
    // Copies the node's record back with the edits made under its other event types too, not just
    // the one on show.
    m_stored->CopyFrom(m_working.get());
    // The store writes its records under the same lock the processor reads them with.
    const int result = store->SaveAlarmLink();
    store->UnlockAlarmLink();
    // A negative result raises no hint. The lock is already released here, so it is not held while
    // the hint is up.
    if (result >= 0) {
        auto* hint = new CHintDialog(this);
        hint->SetHint(Tr("EventCfg.Alarm scheme is saved sucessfully."), 0);
        hint->ShowHint();
    }
}
