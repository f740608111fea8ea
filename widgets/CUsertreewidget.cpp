/*
 * Lets users be dragged between roles, within one tree or between two of this class. A left press
 * stores the start point, and a long enough move starts a drag whose payload carries a text tag
 * and a pointer to the item. The drop works out the receiving role and emits sig_drop. No item is
 * moved here: that is up to whoever handles the signal.
 */
#include "widgets/CUsertreewidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMouseEvent>

#include "widgets/CDeviceTreeWidget.h"
#include "widgets/MyMimeData.h"

CUsertreewidget::CUsertreewidget(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QTreeWidgetItem* CUsertreewidget::DropRole(QTreeWidgetItem* target)
{
    if (!target)
        return nullptr;
    // The tree has two levels, so a target with a parent is a user and its parent is the role.
    return target->parent() ? target->parent() : target;
}

bool CUsertreewidget::IsDraggable(const QTreeWidgetItem* item)
{
    // An item without a parent is a role. The name is compared exactly, case included.
    return item && item->parent() && item->text(0) != QLatin1String("admin");
}

void CUsertreewidget::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first because it makes the pressed item current, and the code below and
    // StartDrag rely on currentItem().
    QTreeWidget::mousePressEvent(event);
    if (event->buttons() == Qt::LeftButton)
        m_ptPress = event->pos();
    else if (event->buttons() == Qt::RightButton && currentItem())
        emit RclickDeviceTree(currentItem(), 0);
}

void CUsertreewidget::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_ptPress).manhattanLength() >= QApplication::startDragDistance() && dragEnabled())
        StartDrag();
    QTreeWidget::mouseMoveEvent(event);
}

void CUsertreewidget::StartDrag()
{
    QTreeWidgetItem* item = currentItem();
    if (!IsDraggable(item) || item->icon(0).isNull())
        return;
    auto* payload = new MyMimeData;
    payload->setText(QString::fromLatin1(kDragTag));
    // The payload holds a bare pointer, so the item must stay alive until the drop has been
    // handled.
    payload->SetDragItem(item);
    auto* drag = new QDrag(this);
    drag->setPixmap(CDeviceTreeWidget::DragPixmap(item));
    // The drag takes ownership of the payload.
    drag->setMimeData(payload);
    drag->setHotSpot(QPoint(12, drag->pixmap().height() / 2));
    // Blocks until the drop or cancel. The result is not used, so a completed move removes nothing
    // from this tree.
    drag->exec(Qt::MoveAction);
}

bool CUsertreewidget::FromUserTree(const QDropEvent* event)
{
    // The tag is plain text that other drags could carry too. The source is null for a drag from
    // another program, so this check also ensures that the item pointer belongs to this process.
    return event->mimeData() && event->mimeData()->text() == QLatin1String(kDragTag) &&
           qobject_cast<const CUsertreewidget*>(event->source());
}

void CUsertreewidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (FromUserTree(event) && itemAt(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CUsertreewidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Inside this tree the acceptance of the enter stays.
    if (FromUserTree(event) && event->source() != this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CUsertreewidget::dropEvent(QDropEvent* event)
{
    // The base handler is not called, as it would change the items itself.
    if (!FromUserTree(event))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const auto* payload = qobject_cast<const MyMimeData*>(event->mimeData());
    // Blank space yields no role and no signal. A drop on the user's present role is still
    // reported.
    QTreeWidgetItem* role = DropRole(itemAt(event->pos()));
    if (payload && role)
        emit sig_drop(static_cast<QTreeWidgetItem*>(payload->GetDragItem()), role);
}
