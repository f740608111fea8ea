/*
 * Turns mouse movement on the list into a drag of the current tile, and right presses into a
 * signal. The base class handles a press first, so the press can change the current item before it
 * is used.
 */
#include "CListWidgetWithDrag.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

#include "CMyListWidgetItem.h"
#include "widgets/MyMimeData.h"

CListWidgetWithDrag::CListWidgetWithDrag(QWidget* parent) : QListWidget(parent) {}

void CListWidgetWithDrag::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    else if (event->button() == Qt::RightButton && currentItem())
        emit itemRclicked(static_cast<CMyListWidgetItem*>(currentItem()));
}

void CListWidgetWithDrag::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
        StartDrag();
    QListWidget::mouseMoveEvent(event);
}

void CListWidgetWithDrag::StartDrag()
{
    QListWidgetItem* tile = currentItem();
    if (!tile)
        return;
    auto* mime = new MyMimeData;
    mime->SetDragItem(static_cast<CMyListWidgetItem*>(tile));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it must not be deleted here.
    drag->setMimeData(mime);
    if (!tile->icon().isNull())
        drag->setPixmap(tile->icon().pixmap(25, 25));
    // Does not return until the drag has ended.
    drag->exec(Qt::MoveAction);
}
