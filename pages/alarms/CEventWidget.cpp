#include "CEventWidget.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "CAlarmDeviceName.h"
#include "CEventTypeText.h"
#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "app/EVENT_INFO.h"
#include "store/COrgDataStore.h"
#include "widgets/CCheckBoxHeaderView.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CPortTable.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/CTurePageWidget.h"

namespace {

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
    connect(m_table, SIGNAL(cellChanged(int, int)), this, SLOT(slot_setHeardCheck(int, int)));
    connect(m_handle, SIGNAL(clicked()), this, SLOT(slot_btnHandelclick()));
    connect(m_stopRefresh, SIGNAL(stateChanged(int)), this, SLOT(slot_ckbStopChange(int)));
    if (QObject* window = CMainWindowLink::Get())
        Follow(window);
}

void CEventWidget::Follow(QObject* mainWindow)
{
    connect(mainWindow, SIGNAL(sig_InsertAlarmInfo(long)), this, SLOT(slot_InsertAlarmInfo(long)),
            Qt::UniqueConnection);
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
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->ShowRowNumbers();
    grid->addWidget(m_table, 1);

    m_pager = new CTurePageWidget(central);
    m_pager->setObjectName(QStringLiteral("widget"));
    m_pager->SetView(m_table);
    grid->addWidget(m_pager);
}

void CEventWidget::slot_InsertAlarmInfo(long id)
{
    if (m_stopRefresh->isChecked())
        m_heldBack.append(id);
    else
        InsertEvent(id);
}

void CEventWidget::slot_ckbStopChange(int)
{
    if (m_stopRefresh->isChecked())
        return;
    const QList<long> held = m_heldBack;
    m_heldBack.clear();
    for (long id : held)
        InsertEvent(id);
}

QWidget* CEventWidget::MakeDoneCell()
{
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* done = new QPushButton(cell);
    done->setObjectName(QStringLiteral("btndone"));
    done->setFixedSize(16, 16);
    layout->addStretch(1);
    layout->addWidget(done);
    layout->addStretch(1);
    connect(done, SIGNAL(clicked()), this, SLOT(slot_btndoneclick()));
    return cell;
}

void CEventWidget::InsertEvent(long id)
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    EVENT_INFO* found = context->GetEventInfo(uint32_t(id));
    if (!found)
        return;
    const EVENT_INFO event = *found;
    DEVICE_INFO* device = COrgDataStore::GetInstance()->GetDeviceInfo(int(event.DevID));
    if (!device)
        return;
    const QString deviceText = CAlarmDeviceName::Of(*device);
    device->Release();

    QSignalBlocker quiet(m_table);
    m_table->insertRow(0);
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(Qt::Unchecked);
    m_table->setItem(0, ColCheck, check);
    QTableWidgetItem* time =
        CentredItem(QDateTime::fromSecsSinceEpoch(qint64(event.Time)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    time->setData(kHandledRole, false);
    time->setData(kIdRole, qulonglong(event.ID));
    m_table->setItem(0, ColTime, time);
    m_table->setItem(0, ColType, CentredItem(Tr(CEventTypeText::Key(event.Type))));
    m_table->setItem(0, ColDevice, CentredItem(deviceText));
    m_table->setItem(0, ColChannel, CentredItem(Tr("Event.Channel") + " " + QString::number(event.Channel + 1)));
    m_table->setItem(0, ColPerson, CentredItem(QStringLiteral("N/A")));
    m_table->setItem(0, ColHandleTime, CentredItem(QStringLiteral("N/A")));
    m_table->setItem(0, ColRemark, new QTableWidgetItem);
    m_table->setCellWidget(0, ColStatus, MakeDoneCell());

    ++context->EventUnhandled;
    ++context->EventTotal;
    TrimToLimit();
    UpdateCounters();
    slot_setHeardCheck(0, ColCheck);
    AfterChange();
}

void CEventWidget::TrimToLimit()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    while (m_table->rowCount() > kMaxEvents) {
        int victim = m_table->rowCount() - 1;
        for (int row = m_table->rowCount() - 1; row >= 0; --row)
            if (IsHandled(row)) {
                victim = row;
                break;
            }
        if (IsHandled(victim))
            --context->EventHandled;
        else
            --context->EventUnhandled;
        --context->EventTotal;
        m_table->removeRow(victim);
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
    if (!time || time->data(kHandledRole).toBool())
        return;
    time->setData(kHandledRole, true);
    if (QWidget* cell = m_table->cellWidget(row, ColStatus))
        if (auto* done = cell->findChild<QPushButton*>(QStringLiteral("btndone")))
            done->setEnabled(false);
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

void CEventWidget::slot_btndoneclick()
{
    auto* button = qobject_cast<QWidget*>(sender());
    if (!button || !button->parentWidget())
        return;
    // By the cell that holds the button: positions hold only once the table is laid out.
    int row = m_table->rowCount() - 1;
    while (row >= 0 && m_table->cellWidget(row, ColStatus) != button->parentWidget())
        --row;
    if (row < 0)
        return;
    m_table->selectRow(row);
    HandleRow(row);
}

void CEventWidget::slot_btnHandelclick()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* check = m_table->item(row, ColCheck);
        if (check && check->checkState() == Qt::Checked)
            HandleRow(row);
    }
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
    if (QObject* window = CMainWindowLink::Get())
        QMetaObject::invokeMethod(window, "UpdateAlarmNum");
}

void CEventWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    static const double shares[kColumns] = {0.12, 0.15, 0.1, 0.1, 0.09, 0.08, 0.15, 0.12, 0.1};
    const int width = this->width() - 10;
    for (int column = 0; column < kColumns; ++column)
        m_table->setColumnWidth(column, int(width * shares[column]));
}
