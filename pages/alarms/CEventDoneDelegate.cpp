/*
 * Paints a button into each status cell and turns mouse events on it into a clicked signal with
 * the row. paint and editorEvent share ButtonRect, so the drawn and the clickable area coincide,
 * and both ask m_enabled at that moment.
 */
#include "CEventDoneDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

CEventDoneDelegate::CEventDoneDelegate(std::function<bool(int)> enabled, QPushButton* look, QObject* parent)
    : QStyledItemDelegate(parent), m_enabled(std::move(enabled)), m_look(look)
{
}

QRect CEventDoneDelegate::ButtonRect(const QRect& cell)
{
    // A cell at (200, 0) sized 100 by 30 gets its 16-pixel button at (242, 7).
    return QRect(cell.x() + (cell.width() - kSide) / 2, cell.y() + (cell.height() - kSide) / 2, kSide, kSide);
}

void CEventDoneDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionButton button;
    button.initFrom(m_look);
    button.rect = ButtonRect(option.rect);
    button.state = QStyle::State_Raised;
    if (m_enabled(index.row()))
        button.state |= QStyle::State_Enabled;
    if (m_pressed == index)
        button.state |= QStyle::State_Sunken;
    m_look->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_look);
}

bool CEventDoneDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    // Qt sends a double click in place of the second press, so it has to count as a press.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool onButton = mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->pos()) &&
                          m_enabled(index.row());
    if (press) {
        m_pressed = onButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
        return onButton;
    }
    // Only a release over the button that was pressed counts. The persistent index follows its row
    // if new events are inserted above it in between.
    const bool clickedHere = onButton && m_pressed == index;
    m_pressed = QPersistentModelIndex();
    if (clickedHere)
        emit clicked(index.row());
    return clickedHere;
}
