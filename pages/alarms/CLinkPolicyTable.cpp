/*
 * Keeps three things in step: the table rows, the labels on the preview grid and the policies in
 * the bound configuration. Show binds a configuration and builds the rows; after that, drops,
 * swaps, edits and deletions write straight into it. Rows carry the device id and zero-based
 * channel as item data, and these two values are the key by which a row finds its policy.
 * AddPolicyRow changes only the table and the grid, so callers store the policy themselves,
 * whereas RemovePolicyRow also deletes it from the configuration. A change therefore reads the
 * policy first, removes the row, stores the policy and then adds the new row.
 */
#include "CLinkPolicyTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidgetItem>

#include "Tessela.h"
#include "app/CInitLanguage.h"
#include "store/AlarmLinkConfig.h"
#include "store/COrgDataStore.h"
#include "widgets/CmbStreamDelegate.h"
#include "widgets/ComboboxDelegate.h"
#include "widgets/TimeDelegate.h"

namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;
constexpr int kDeviceRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;
constexpr int kVideoChannel = 2;

QString Tr(const char* key)
{
    return CInitLanguage::GetInstance()->GetString(key);
}

QString StreamText(int stream)
{
    return stream == 1 ? Tr("EventCfg.Main Stream") : stream == 2 ? Tr("EventCfg.Sub Stream") : QString();
}

// The flag tells a missing device from one whose name is empty.
QString DeviceName(uint32_t devId, bool* known)
{
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(devId));
    *known = device != nullptr;
    if (!device)
        return QString();
    // strnlen bounds the read for a name that fills its field without a terminating zero. The text
    // is copied before Release, after which the record is not touched.
    const QString name = QString::fromUtf8(device->DevName, int(strnlen(device->DevName, sizeof(device->DevName))));
    device->Release();
    return name;
}

}  // namespace

CLinkPolicyTable::CLinkPolicyTable(QTableWidget* table, CTessela* grid, QObject* parent)
    : QObject(parent), m_table(table), m_grid(grid)
{
    // Headers and widths are listed in the order of the Column enum, so a new column needs an
    // entry at the same place in both.
    static const char* const headers[kColumns] = {"EventCfg.WindowID",    "EventCfg.Device Name", "EventCfg.Channel No",
                                                 "EventCfg.Preset point", "EventCfg.Stream Type", "EventCfg.Duration",
                                                 "EventCfg.Opreation"};
    static const int widths[kColumns] = {100, 150, 100, 100, 150, 100, 100};
    m_table->setColumnCount(kColumns);
    QStringList texts;
    for (const char* key : headers)
        texts << Tr(key);
    m_table->setHorizontalHeaderLabels(texts);
    for (int column = 0; column < kColumns; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    auto* presets = new ComboboxDelegate(m_table);
    presets->m_bAddNone = true;
    m_table->setItemDelegateForColumn(ColPreset, presets);
    m_table->setItemDelegateForColumn(ColStream, new CmbStreamDelegate(m_table));
    m_table->setItemDelegateForColumn(ColDuration, new TimeDelegate(m_table));
    connect(m_table, &QTableWidget::itemChanged, this, &CLinkPolicyTable::slot_itemChange);
    connect(m_table, &QTableWidget::currentItemChanged, this, &CLinkPolicyTable::slot_currentItemChanged);
    connect(m_grid, &CTessela::sig_DragEvent, this, &CLinkPolicyTable::slot_DragEvent);
    connect(m_grid, &CTessela::sig_ChangeWnd, this, &CLinkPolicyTable::slot_ChangeWnd);
}

void CLinkPolicyTable::Show(AlarmLinkConfig* config)
{
    // Only the pointer is kept, and later drops and edits write through it, so the configuration
    // must stay valid until another Show replaces it.
    m_config = config;
    // Filling cells would otherwise raise itemChanged and currentItemChanged and run the edit
    // slots on half-built rows.
    QSignalBlocker quiet(m_table);
    m_table->setRowCount(0);
    m_grid->clearText();
    if (!config)
        return;
    // The walk uses a copy because AddPolicyRow can delete a policy from m_config on the way, when
    // two policies share a window.
    AlarmLinkConfig walk(*config);
    AlarmLinkPolicy policy;
    for (int more = walk.GetFirstPolicy(policy); more == 0; more = walk.GetNextPolicy(policy)) {
        bool known = false;
        DeviceName(policy.DevID, &known);
        if (known)
            AddPolicyRow(policy);
    }
}

// Windows count from 0 in policies and from 1 in the cell. A missing cell gives -1.
int CLinkPolicyTable::WindowOf(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, ColWindow);
    return item ? item->text().toInt() - 1 : -1;
}

uint32_t CLinkPolicyTable::DeviceOf(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, ColDevice);
    return item ? item->data(kIdRole).toUInt() : 0;
}

int CLinkPolicyTable::ChannelOf(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, ColChannel);
    return item ? item->data(kIdRole).toInt() : -1;
}

// GetPolicy returns 0 when it has filled the policy, so false means that no configuration is bound
// or that it has no policy for this row's key.
bool CLinkPolicyTable::PolicyOf(int row, AlarmLinkPolicy& out) const
{
    return m_config && m_config->GetPolicy(DeviceOf(row), ChannelOf(row), out) == 0;
}

int CLinkPolicyTable::FindPolicyRow(int window) const
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (WindowOf(row) == window)
            return row;
    return -1;
}

// Inserts before the first row with a higher window, or at the end. With rows for windows 0, 2 and
// 5, a policy for window 3 goes in at row 2. A row already on the same window is replaced.
void CLinkPolicyTable::AddPolicyRow(AlarmLinkPolicy policy)
{
    QSignalBlocker quiet(m_table);
    int at = m_table->rowCount();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (WindowOf(row) > policy.window) {
            at = row;
            break;
        }
        if (WindowOf(row) == policy.window) {
            // This also deletes the replaced row's policy and clears the window's label, so the
            // label is set further down, after the loop.
            RemovePolicyRow(row);
            at = row;
            break;
        }
    }
    m_table->insertRow(at);
    bool known = false;
    const QString name = DeviceName(policy.DevID, &known);
    if (known)
        m_grid->setAlarm(policy.window, name + ":" + QString::number(policy.Channel + 1));
    auto cell = [&](int column, const QString& text, bool editable) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (!editable)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(at, column, item);
        return item;
    };
    cell(ColWindow, QString::number(policy.window + 1), false);
    cell(ColDevice, name, false)->setData(kIdRole, policy.DevID);
    // The cell shows the channel from 1, while the data keeps it from 0 for lookups in the
    // configuration.
    cell(ColChannel, QString::number(policy.Channel + 1), false)->setData(kIdRole, int(policy.Channel));
    cell(ColPreset, policy.Prepoint ? QString::number(policy.Prepoint) : Tr("EventCfg.None"), true);
    cell(ColStream, StreamText(policy.Stream), true);
    cell(ColDuration, QString::number(policy.stayTime), true);
    m_table->setItem(at, ColDelete, new QTableWidgetItem);
    // slot_btnDeleteclick finds the row by comparing the cell widget with the button's parent, so
    // the button must stay a direct child of this holder.
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* remove = new QPushButton(holder);
    remove->setObjectName(QStringLiteral("btnDelete"));
    remove->setFixedSize(18, 18);
    remove->setToolTip(Tr("EventCfg.Delete"));
    layout->addStretch(1);
    layout->addWidget(remove);
    layout->addStretch(1);
    m_table->setCellWidget(at, ColDelete, holder);
    connect(remove, &QPushButton::clicked, this, &CLinkPolicyTable::slot_btnDeleteclick);
}

void CLinkPolicyTable::RemovePolicyRow(int row)
{
    // A row of -1 is accepted and does nothing, so the result of FindPolicyRow can be passed in
    // unchecked.
    if (row < 0 || row >= m_table->rowCount())
        return;
    // The label and the policy are found through the row's cells, so both are dealt with before
    // removeRow destroys them.
    m_grid->setAlarm(WindowOf(row), QString());
    if (m_config)
        m_config->DeletePolicy(DeviceOf(row), ChannelOf(row));
    QSignalBlocker quiet(m_table);
    m_table->removeRow(row);
}

void CLinkPolicyTable::slot_btnDeleteclick()
{
    auto* button = qobject_cast<QWidget*>(sender());
    // By the cell that holds the button: positions hold only once the table is laid out.
    for (int row = 0; button && row < m_table->rowCount(); ++row)
        if (m_table->cellWidget(row, ColDelete) == button->parentWidget()) {
            m_table->selectRow(row);
            RemovePolicyRow(row);
            return;
        }
}

// Makes a dropped video channel the policy of that window with default settings. A channel has one
// place at a time: its earlier policy is removed first, even when it was on another window.
void CLinkPolicyTable::slot_DragEvent(QTreeWidgetItem* item, int window)
{
    if (!item || !m_config || item->data(0, kKindRole).toInt() != kVideoChannel)
        return;
    const uint32_t devId = item->data(0, kDeviceRole).toUInt();
    const int channel = item->data(0, kChannelRole).toInt();
    bool known = false;
    DeviceName(devId, &known);
    if (!known)
        return;
    m_grid->SetActiveWnd(window);
    AlarmLinkPolicy old;
    if (m_config->GetPolicy(devId, channel, old) == 0) {
        // The row on the old window may belong to another channel, or there may be none. Then only
        // the policy is deleted and that other row is left alone.
        const int row = FindPolicyRow(old.window);
        if (row >= 0 && DeviceOf(row) == devId && ChannelOf(row) == channel)
            RemovePolicyRow(row);
        else
            m_config->DeletePolicy(devId, channel);
    }
    AlarmLinkPolicy policy;
    policy.DevID = devId;
    policy.Channel = int16_t(channel);
    policy.Prepoint = 0;
    policy.window = int16_t(window);
    policy.stayTime = 20;
    policy.Stream = 2;
    policy.Decoder = 0;
    // 65535 does not fit a signed 16-bit value and becomes -1.
    policy.DecoderChannel = int16_t(65535);
    // The row that another channel had on this window goes first, and its policy with it.
    RemovePolicyRow(FindPolicyRow(window));
    m_config->AddPolicy(policy);
    AddPolicyRow(policy);
}

// Expects the target window to have no row. The policy is copied out first because RemovePolicyRow
// deletes it, and it is stored again only afterwards: device and channel stay the same, so a later
// removal would delete the moved policy too.
void CLinkPolicyTable::MovePolicy(int row, int window)
{
    AlarmLinkPolicy policy;
    if (!PolicyOf(row, policy))
        return;
    policy.window = int16_t(window);
    RemovePolicyRow(row);
    m_config->AddPolicy(policy);
    AddPolicyRow(policy);
}

void CLinkPolicyTable::slot_ChangeWnd(int source, int target)
{
    if (!m_config)
        return;
    const int rs = FindPolicyRow(source);
    const int rt = FindPolicyRow(target);
    if (rs < 0 && rt < 0)
        return;
    // With one window empty, the existing row moves to the other. If only window 1 has a row,
    // dragging from 1 to 4 or from 4 to 1 puts it on 4.
    if (rs < 0 || rt < 0) {
        MovePolicy(rs < 0 ? rt : rs, rs < 0 ? source : target);
        return;
    }
    AlarmLinkPolicy fromSource, fromTarget;
    // Both policies are read before anything is removed, so a failed lookup leaves the table and
    // configuration unchanged.
    if (!PolicyOf(rs, fromSource) || !PolicyOf(rt, fromTarget))
        return;
    fromSource.window = int16_t(target);
    fromTarget.window = int16_t(source);
    // The higher row goes first, because removing a row shifts those below it. For rows 1 and 3,
    // removing 1 first would leave the second removal pointing past its target.
    RemovePolicyRow(std::max(rs, rt));
    RemovePolicyRow(std::min(rs, rt));
    m_config->AddPolicy(fromSource);
    AddPolicyRow(fromSource);
    m_config->AddPolicy(fromTarget);
    AddPolicyRow(fromTarget);
}

void CLinkPolicyTable::slot_itemChange(QTableWidgetItem* item)
{
    // Only a change in the current row counts as an edit by the operator.
    if (!item || !m_config || item->row() != m_table->currentRow())
        return;
    const int row = item->row();
    AlarmLinkPolicy policy;
    if (!PolicyOf(row, policy))
        return;
    switch (item->column()) {
    // Text that is not a number gives 0, the value AddPolicyRow shows as the "None" entry.
    case ColPreset: policy.Prepoint = int16_t(item->text().toInt()); break;
    // The stream is recognised by its translated text, so it must match what StreamText shows.
    // Other text counts as stream 2.
    case ColStream: policy.Stream = item->text() == Tr("EventCfg.Main Stream") ? 1 : 2; break;
    case ColDuration: policy.stayTime = item->text().toInt(); break;
    default: return;
    }
    m_config->ModifyPolicy(DeviceOf(row), ChannelOf(row), policy);
}

void CLinkPolicyTable::slot_currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)
{
    // The current row is -1 when the table has no current item, for example after its last row is
    // gone.
    if (m_table->currentRow() >= 0)
        m_grid->SetActiveWnd(WindowOf(m_table->currentRow()));
}
