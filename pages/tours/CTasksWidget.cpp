/*
 * Shows a plan's tasks as tiles behind an add button and carries what the operator does over to
 * the plan. m_widgets, the layout and the plan keep one order, shifted by one: index 0 is the add
 * button and task n sits at n + 1. The slots change the plan under CTourPlanLock, bring tiles and
 * layout in step with it, then emit sig_save().
 */
#include "CTasksWidget.h"

#include <QPushButton>

#include <memory>

#include "CTaskEditDialog.h"
#include "CTaskItem.h"
#include "CTourPlanLock.h"
#include "TourTexts.h"
#include "app/CInitLanguage.h"
#include "XMLPlan.h"
#include "XMLTask.h"
#include "widgets/FlowLayout.h"

namespace {

constexpr int kNewTaskWindows = 4;
constexpr int kNewTaskTime = 10;

}  // namespace

CTasksWidget::CTasksWidget(QWidget* parent) : QWidget(parent)
{
    m_flow = new FlowLayout(this, -1, -1, -1);
    m_flow->setContentsMargins(50, 30, 50, 30);
    m_flow->SetItemSize(QSize(kItemWidth, kItemHeight));
    // Built without a parent, so the destructor has to delete it.
    m_editor = new CTaskEditDialog(nullptr);
    m_editor->resize(960, 720);
}

CTasksWidget::~CTasksWidget()
{
    delete m_editor;
}

// Tile(0) reads index 1, past the add button; an index beyond the last task gives null.
CTaskItem* CTasksWidget::Tile(int task) const
{
    return task + 1 < m_widgets.size() ? qobject_cast<CTaskItem*>(m_widgets.at(task + 1)) : nullptr;
}

void CTasksWidget::ClearWidgets()
{
    while (!m_widgets.isEmpty())
        delete m_widgets.takeLast();
}

// The old tiles go before the pointer changes. A null plan leaves the page empty, without even the
// add button.
void CTasksWidget::SetPlan(XMLPlan* plan)
{
    ClearWidgets();
    m_plan = plan;
    if (!plan)
        return;
    auto* add = new QPushButton(this);
    add->setObjectName(QStringLiteral("btnAddTask"));
    connect(add, &QPushButton::clicked, this, &CTasksWidget::slot_AddTask);
    m_widgets.append(add);
    {
        // The plan's own list, not its cursor: a running tour walks the same plan.
        CTourPlanLock guard;
        for (XMLTask* task : plan->Tasks())
            m_widgets.append(NewTile(task));
    }
    for (QWidget* widget : m_widgets)
        m_flow->AddFixedWidget(widget);
}

CTaskItem* CTasksWidget::NewTile(XMLTask* task)
{
    auto* tile = new CTaskItem(this);
    tile->SetTask(task);
    connect(tile, &CTaskItem::sig_btnEditclick, this, &CTasksWidget::slot_btnEditclick);
    connect(tile, &CTaskItem::sig_btnDeleteclick, this, &CTasksWidget::slot_btnDeleteclick);
    connect(tile, &CTaskItem::sig_save, this, &CTasksWidget::sig_save);
    connect(tile, &CTaskItem::sig_swap, this, &CTasksWidget::slot_swap);
    return tile;
}

XMLTask* CTasksWidget::NewTask() const
{
    // The QByteArray keeps the UTF-8 text alive until the constructor has run. The caller owns the
    // result.
    const QByteArray name = TourTexts::Tr(LANGKEY("TourTask.New Task")).toUtf8();
    return new XMLTask(static_cast<unsigned>(-1), name.constData(), kNewTaskWindows, kNewTaskTime);
}

bool CTasksWidget::RunEditor(XMLTask* task)
{
    m_editor->SetTask(task);
    const bool accepted = m_editor->exec() == 1;
    // The task goes away after this; the editor keeps no pointer to it.
    m_editor->SetTask(nullptr);
    return accepted;
}

void CTasksWidget::slot_AddTask()
{
    if (!m_plan)
        return;
    std::unique_ptr<XMLTask> task(NewTask());
    // The task joins the plan after it was accepted; on cancel the unique_ptr frees it and nothing
    // has to be undone.
    if (!RunEditor(task.get()))
        return;
    XMLTask* added = task.release();
    {
        CTourPlanLock guard;
        m_plan->AddTask(added);
    }
    CTaskItem* tile = NewTile(added);
    m_widgets.append(tile);
    m_flow->AddFixedWidget(tile);
    emit sig_save();
}

void CTasksWidget::slot_btnEditclick()
{
    auto* tile = qobject_cast<CTaskItem*>(sender());
    if (!tile || !tile->Task())
        return;
    // The editor writes windows into its task while still open, so it gets a copy: cancelling
    // leaves the plan untouched, and the lock is held just for copying back.
    std::unique_ptr<XMLTask> copy(NewTask());
    copy->CopyFrom(tile->Task());
    if (!RunEditor(copy.get()))
        return;
    {
        CTourPlanLock guard;
        tile->Task()->CopyFrom(copy.get());
    }
    tile->UpdateView();
    emit sig_save();
}

void CTasksWidget::slot_btnDeleteclick()
{
    auto* tile = qobject_cast<CTaskItem*>(sender());
    // Index 0 is the add button and -1 a sender that is not in the list, so tiles start at 1.
    const int position = m_widgets.indexOf(tile);
    if (!tile || position < 1 || !m_plan)
        return;
    {
        CTourPlanLock guard;
        m_plan->RemoveTask(tile->Task()->GetId());
    }
    m_widgets.removeAt(position);
    // The click that deleted the tile is still being delivered to its button.
    tile->hide();
    tile->deleteLater();
    m_flow->removeWidget(tile);
    emit sig_save();
}

void CTasksWidget::slot_swap(qlonglong dragged, qlonglong target)
{
    // The numbers are widget addresses, compared but not dereferenced here: an unknown one yields
    // -1. Dropping index 3 on index 1 exchanges tasks 2 and 0.
    const int from = m_widgets.indexOf(reinterpret_cast<QWidget*>(dragged));
    const int to = m_widgets.indexOf(reinterpret_cast<QWidget*>(target));
    if (from < 1 || to < 1 || from == to || !m_plan)
        return;
    m_widgets.swapItemsAt(from, to);
    m_flow->SwapItems(from, to);
    {
        CTourPlanLock guard;
        m_plan->SwapTasks(from - 1, to - 1);
    }
    // A new order is kept at once, not only with the next other change.
    emit sig_save();
}
