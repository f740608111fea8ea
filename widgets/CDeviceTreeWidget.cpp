/*
 * Starts tree drags by hand and judges drops that come from trees of this class. A left press
 * records the item and position, and a move beyond the drag distance calls StartDrag, which packs
 * the current item and the tree's tag. On a drop, the source and the tag are checked, DropParent
 * works out the new parent and sig_drop reports both items.
 */
#include "widgets/CDeviceTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdint>

#include "widgets/MyMimeData.h"

CDeviceTreeWidget::CDeviceTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(false);
    setAcceptDrops(true);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void CDeviceTreeWidget::DisableDragDrop()
{
    // Nothing in this class sets this back, so drops stay refused from here on. Drags started by
    // StartDrag depend on m_bDragEnabled instead.
    m_bDropRefused = true;
    setDragEnabled(false);
}

// Differs from Qt's setDragEnabled by its capital letter: this flag controls StartDrag, not the
// view's built-in dragging.
void CDeviceTreeWidget::SetDragEnabled(bool enabled)
{
    m_bDragEnabled = enabled;
}

int CDeviceTreeWidget::ItemLevel(const QTreeWidgetItem* item)
{
    if (!item)
        return 0;
    // The role holds a pointer stored as an integer, and absent data reads as 0. The record must
    // stay alive as long as the item refers to it, and must begin with a 32-bit level.
    const auto address = static_cast<uintptr_t>(item->data(0, kRecordRole).toLongLong());
    if (address == 0)
        return 0;
    return *reinterpret_cast<const int32_t*>(address);
}

// Climbs from the target to its group: two steps up from a channel, one from a device, none from a
// group. A device at top level has no parent and gives null. Dropping a group on a device directly
// inside it leads back to that group, which also gives null.
QTreeWidgetItem* CDeviceTreeWidget::DropParent(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!dragged || !target || ItemLevel(dragged) == kLevelChannel)
        return nullptr;
    QTreeWidgetItem* parent = target;
    switch (ItemLevel(target)) {
    case kLevelChannel:
        parent = target->parent() ? target->parent()->parent() : nullptr;
        break;
    case kLevelDevice:
        parent = target->parent();
        break;
    default:
        break;
    }
    return parent == dragged ? nullptr : parent;
}

QPixmap CDeviceTreeWidget::DragPixmap(const QTreeWidgetItem* item)
{
    QPixmap picture(116, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font(QString::fromUtf8("微软雅黑"), 10);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 255));
    painter.drawText(QRect(16, 0, 100, 16), Qt::AlignLeft | Qt::AlignVCenter, item->text(0));
    painter.drawPixmap(QRect(0, 0, 16, 16), item->icon(0).pixmap(16, 16));
    return picture;
}

void CDeviceTreeWidget::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->buttons() == Qt::LeftButton) {
        if (QTreeWidgetItem* item = itemAt(event->pos())) {
            setCurrentItem(item, 0);
            // setDragDropMode(DragDrop) in the constructor turned the view's own dragging on; left
            // on, the base mouse move could start a second drag beside StartDrag.
            setDragEnabled(false);
            if (indexAt(event->pos()).isValid())
                m_ptPress = event->pos();
        }
    } else if (event->buttons() == Qt::RightButton) {
        if (QTreeWidgetItem* item = itemAt(event->pos())) {
            setCurrentItem(item, 0);
            if (currentIndex().isValid())
                emit rightClicked(currentIndex());
        } else {
            emit sig_RclickAddGroup();
        }
    }
}

void CDeviceTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_ptPress).manhattanLength() >= QApplication::startDragDistance() && m_bDragEnabled)
        StartDrag();
    QTreeWidget::mouseMoveEvent(event);
}

void CDeviceTreeWidget::StartDrag()
{
    QTreeWidgetItem* item = currentItem();
    // An item without an icon cannot be dragged.
    if (!item || item->icon(0).isNull())
        return;
    auto* payload = new MyMimeData;
    payload->setText(m_strDragTag);
    payload->SetDragItem(item);
    auto* drag = new QDrag(this);
    drag->setPixmap(DragPixmap(item));
    // The drag takes ownership of the payload. The payload refers to the tree item itself, so the
    // item must still exist when the drop reads it.
    drag->setMimeData(payload);
    drag->setHotSpot(QPoint(12, drag->pixmap().height() / 2));
    drag->exec(Qt::MoveAction);
}

bool CDeviceTreeWidget::AcceptsDragFrom(const QObject* source, const QMimeData* mime) const
{
    // A drag from another application has no source object and fails the cast. Another tree of
    // this class passes if its tag is the same.
    return !m_bDropRefused && qobject_cast<const CDeviceTreeWidget*>(source) && mime &&
           mime->text() == m_strDragTag;
}

void CDeviceTreeWidget::AcceptWhenOverItem(QDragMoveEvent* event)
{
    if (AcceptsDragFrom(event->source(), event->mimeData()) && itemAt(event->pos())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void CDeviceTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    AcceptWhenOverItem(event);
}

void CDeviceTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    AcceptWhenOverItem(event);
}

void CDeviceTreeWidget::dropEvent(QDropEvent* event)
{
    if (!AcceptsDragFrom(event->source(), event->mimeData()))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // QTreeWidget's own dropEvent is not called, because it would move the rows itself.
    const auto* payload = qobject_cast<const MyMimeData*>(event->mimeData());
    if (!payload)
        return;
    auto* dragged = static_cast<QTreeWidgetItem*>(payload->GetDragItem());
    QTreeWidgetItem* parent = DropParent(dragged, itemAt(event->pos()));
    if (parent)
        emit sig_drop(dragged, parent);
}
