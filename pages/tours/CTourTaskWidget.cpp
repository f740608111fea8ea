/*
 * Lists the tour plans of the monitor scheme on the left and hands the current one to CTasksWidget
 * on the right. Each list item carries its plan's address under kPlanRole, which is how a row
 * leads back to its plan. The list's signals drive the tile area, the tick-all box and renaming;
 * changes end in slot_save(), and those to the plan list also emit sig_updatecmb() for the main
 * window. The scheme holds the plans, so an item has to be gone before its plan is deleted.
 */
#include "CTourTaskWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "CTasksWidget.h"
#include "CTourPlanLock.h"
#include "TourTexts.h"
#include "app/CInitLanguage.h"
#include "XMLMonitorScheme.h"
#include "XMLPlan.h"
#include "app/CGlobalContext.h"
#include "store/COrgDataStore.h"
#include "widgets/CHintDialog.h"
#include "widgets/CIconButton.h"
#include "widgets/CLineDelegate.h"
#include "widgets/CMainWindowLink.h"
#include "widgets/CSkinStyleSheet.h"
#include "widgets/COrgTreeItems.h"
#include "widgets/CWidgetSkin.h"

using TourTexts::Tr;

CTourTaskWidget::CTourTaskWidget(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(CSkinStyleSheet::Load(QStringLiteral("/tourtasksheet.qss")));
    BuildForm();
    LoadPlans();
    m_list->setItemDelegate(new CLineDelegate(m_list));
    // Connected after LoadPlans(), so the itemChanged signals raised while filling the list reach
    // no slot.
    connect(this, &CTourTaskWidget::sig_updatecmb, this, &CTourTaskWidget::slot_updateCmbTourPlan);
    connect(m_tasks, &CTasksWidget::sig_save, this, &CTourTaskWidget::slot_save);
    connect(m_add, &QPushButton::clicked, this, &CTourTaskWidget::slot_addItem);
    connect(m_delete, &QPushButton::clicked, this, &CTourTaskWidget::slot_delete);
    connect(m_tickAll, &QCheckBox::clicked, this, &CTourTaskWidget::slot_Allclick);
    connect(m_list, &QListWidget::itemClicked, this, &CTourTaskWidget::slot_onListItemCheckChange);
    connect(m_list, &QListWidget::currentRowChanged, this, &CTourTaskWidget::slot_currentRowChanged);
    connect(m_list, &QListWidget::itemChanged, this, &CTourTaskWidget::closeEditor);
}

CTourTaskWidget::~CTourTaskWidget() = default;

void CTourTaskWidget::BuildForm()
{
    resize(905, 572);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftWidget"));
    left->setFixedWidth(210);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 15, 0, 15);
    m_add = new CIconButton(left);
    m_add->setObjectName(QStringLiteral("btnAddPlan"));
    m_add->setFixedWidth(75);
    m_add->setText(Tr(LANGKEY("TourTask.Add")));
    m_add->SetImage(CWidgetSkin::Picture(QStringLiteral("/TourTask/ADD.png")));
    m_delete = new CIconButton(left);
    m_delete->setObjectName(QStringLiteral("btnDeletePlan"));
    m_delete->setFixedWidth(75);
    m_delete->setText(Tr(LANGKEY("TourTask.Delete")));
    m_delete->SetImage(CWidgetSkin::Picture(QStringLiteral("/TourTask/ListDelete.png")));
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    leftLayout->addLayout(buttons);

    auto* tickRow = new QWidget(left);
    tickRow->setObjectName(QStringLiteral("tickAllRow"));
    tickRow->setFixedHeight(30);
    auto* tickLayout = new QHBoxLayout(tickRow);
    tickLayout->setContentsMargins(9, 0, 0, 0);
    m_tickAll = new QCheckBox(Tr(LANGKEY("TourTask.Selete All Plans")), tickRow);
    m_tickAll->setObjectName(QStringLiteral("cbxAll"));
    tickLayout->addWidget(m_tickAll);
    leftLayout->addWidget(tickRow);
    m_list = new QListWidget(left);
    m_list->setObjectName(QStringLiteral("listWidget"));
    leftLayout->addWidget(m_list, 1);
    row->addWidget(left);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("rightWidget"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_planName = new QLabel(right);
    m_planName->setObjectName(QStringLiteral("labPlanName"));
    m_planName->setMinimumHeight(30);
    rightLayout->addWidget(m_planName);
    m_tasks = new CTasksWidget(right);
    m_tasks->setObjectName(QStringLiteral("tasksWidget"));
    rightLayout->addWidget(m_tasks, 1);
    row->addWidget(right, 1);
}

// Looked up at each call instead of kept; the result can be null, which the callers test before
// using it.
XMLMonitorScheme* CTourTaskWidget::Scheme()
{
    return COrgDataStore::GetInstance()->GetMonitorScheme();
}

XMLPlan* CTourTaskWidget::PlanOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<XMLPlan*>(item->data(kPlanRole).toLongLong()) : nullptr;
}

// Setting the flags after addItem() makes the list raise itemChanged. Callers therefore run before
// the signals are connected or with them blocked.
QListWidgetItem* CTourTaskWidget::NewItem(XMLPlan* plan, const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setCheckState(Qt::Unchecked);
    item->setData(kPlanRole, reinterpret_cast<qlonglong>(plan));
    m_list->addItem(item);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void CTourTaskWidget::LoadPlans()
{
    XMLMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    for (XMLPlan* plan : scheme->Plans())
        NewItem(plan, COrgTreeItems::FixedText(plan->name, sizeof plan->name));
}

void CTourTaskWidget::ShowHint(const char* key)
{
    auto* hint = new CHintDialog(this);
    hint->SetHint(Tr(key), CHintDialog::kText);
    hint->ShowHint();
}

void CTourTaskWidget::slot_addItem()
{
    XMLMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    const QString text = Tr(LANGKEY("TourTask.New TourPlan"));
    XMLPlan* plan = scheme->AddPlan(text.toUtf8().constData());
    if (!plan) {
        // Every one of the 256 plan ids is held by a plan.
        ShowHint(LANGKEY("TourTask.No more tour plans can be added!"));
        return;
    }
    // Without the blocker, setFlags() in NewItem() would reach closeEditor() while another plan is
    // still current, and setCurrentItem() would run slot_currentRowChanged() a second time. The
    // slots that are needed get called by hand below. sig_updatecmb() comes from the page, not
    // from the list, so it still gets out.
    const QSignalBlocker quiet(m_list);
    // Shows the name as the plan stored it, not the text that was asked for.
    QListWidgetItem* item = NewItem(plan, COrgTreeItems::FixedText(plan->name, sizeof plan->name));
    // The new row is unticked: with 3 of 3 ticked before, the tick-all box now turns from checked
    // to partial.
    slot_onListItemCheckChange(item);
    m_list->setCurrentItem(item);
    slot_currentRowChanged(m_list->row(item));
    slot_save();
    emit sig_updatecmb();
}

void CTourTaskWidget::slot_Allclick()
{
    const Qt::CheckState state = m_tickAll->checkState();
    // A partial state gives no single value to put on the rows, so their ticks stay.
    if (state == Qt::PartiallyChecked)
        return;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(state);
}

void CTourTaskWidget::slot_delete()
{
    XMLMonitorScheme* scheme = Scheme();
    const void* running = CGlobalContext::GetInstance()->TourPlan;
    bool refused = false;
    // Runs from the last row up, so removing one does not shift the rows still to come: with rows
    // 1 and 3 ticked, taking 3 leaves 1 where it was.
    for (int row = m_list->count() - 1; row >= 0 && scheme; --row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->checkState() != Qt::Checked)
            continue;
        XMLPlan* plan = PlanOf(item);
        // The running plan keeps its row while the other ticked ones still go; the hint is shown
        // once, after the loop.
        if (plan == running) {
            refused = true;
            continue;
        }
        // The item goes first: the list shows another plan before this one is released.
        delete m_list->takeItem(row);
        // Made after takeItem(), whose row change can reach SetPlan(), which takes a CTourPlanLock
        // of its own.
        CTourPlanLock guard;
        scheme->DeletePlan(plan);
    }
    if (refused)
        ShowHint(LANGKEY("TourTask.Executing TourPlan cannot be deleted!"));
    slot_save();
    emit sig_updatecmb();
}

// The argument is ignored and the whole list is counted: 2 of 3 gives partial, 3 of 3 checked, and
// an empty list unchecked. setCheckState() does not raise clicked, so slot_Allclick() is not
// called back.
void CTourTaskWidget::slot_onListItemCheckChange(QListWidgetItem*)
{
    int ticked = 0;
    for (int row = 0; row < m_list->count(); ++row)
        ticked += m_list->item(row)->checkState() == Qt::Checked ? 1 : 0;
    if (ticked > 0 && ticked < m_list->count())
        m_tickAll->setCheckState(Qt::PartiallyChecked);
    else if (ticked > 0)
        m_tickAll->setCheckState(Qt::Checked);
    else
        m_tickAll->setCheckState(Qt::Unchecked);
}

void CTourTaskWidget::slot_currentRowChanged(int row)
{
    // Row -1 means there is no current item; the null plan then clears the tiles along with the
    // name.
    QListWidgetItem* item = row >= 0 ? m_list->item(row) : nullptr;
    m_planName->setText(item ? item->text() : QString());
    m_tasks->SetPlan(PlanOf(item));
}

void CTourTaskWidget::closeEditor(QListWidgetItem*)
{
    // itemChanged comes for a tick as well as for a rename, and the item handled here is the
    // current one, not the argument. Ticking a row just writes the current plan's name again.
    QListWidgetItem* item = m_list->currentItem();
    XMLPlan* plan = PlanOf(item);
    if (!plan)
        return;
    m_planName->setText(item->text());
    plan->SetName(item->text().toUtf8().constData());
    slot_save();
    emit sig_updatecmb();
}

void CTourTaskWidget::slot_save()
{
    if (XMLMonitorScheme* scheme = Scheme())
        scheme->Save();
}

void CTourTaskWidget::slot_updateCmbTourPlan()
{
    // The main window is reached by method name through Qt's meta-object, so its class need not be
    // included; with none set, nothing happens.
    if (QObject* main = CMainWindowLink::Get())
        QMetaObject::invokeMethod(main, "sig_updateCmbTourPlan");
}
