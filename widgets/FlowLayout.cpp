/*
 * Lays out items in rows that wrap at the right edge. DoLayout does the work for both
 * heightForWidth and setGeometry, so the height reported for a width follows the same wrapping as
 * the final placement. A negative spacing means "not set" and is looked up from the parent, then
 * from the item's widget style.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing) : m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, so they are deleted here, but not the widgets they wrap. takeAt
    // returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Qt walks a layout until it gets null, so an index past the end must give null.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // The caller owns the item taken out.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height of 0 plays no part, because wrapping depends on the width alone.
    return DoLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    // Room for the largest single item is enough, as the rest can wrap: items of 80 x 30 and 60 x
    // 40 with a margin of 9 give 98 x 58.
    QSize size(0, 0);
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    // The margin the four sides share, -1 when they differ.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int margin = QLayout::margin();
    QT_WARNING_POP
    return size + QSize(2 * margin, 2 * margin);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

int FlowLayout::HorizontalSpacing() const
{
    // Zero is a valid spacing; only a negative value falls through to the parent's.
    return m_hSpace >= 0 ? m_hSpace : SmartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::VerticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : SmartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

void FlowLayout::SetItemSize(const QSize& size)
{
    m_itemSize = size;
}

void FlowLayout::AddFixedWidget(QWidget* widget)
{
    // SetItemSize must be called before this; a later call leaves widgets already added at their
    // old size.
    widget->setMinimumSize(m_itemSize);
    widget->setMaximumSize(m_itemSize);
    addWidget(widget);
}

void FlowLayout::SwapItems(int i, int j)
{
    // Both indexes must be within the list. The update call then requests a new layout pass,
    // without which the widgets would stay in their old places.
    m_items.swapItemsAt(i, j);
    update();
}

int FlowLayout::DoLayout(const QRect& rect, bool measureOnly) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QWidget* widget = item->widget();
        int spaceX = HorizontalSpacing();
        // Still -1 when neither constructor nor parent gave a spacing; the item's style is then
        // asked, which needs an item that wraps a widget.
        if (spaceX == -1)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        int spaceY = VerticalSpacing();
        if (spaceY == -1)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // A row that holds nothing yet never wraps, so an item wider than the rectangle gets a row
        // without an empty one above it. With a width of 250, items of 60 x 30 and spacings of 10
        // and 6, the fourth would end at 270 and moves to y = 36, for a total height of 66.
        if (nextX - spaceX > effective.right() && rowHeight > 0) {
            x = effective.x();
            y = y + rowHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            rowHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // Taking off rect.y() turns the position into a height; the top margin is already in y.
    return y + rowHeight - rect.y() + bottom;
}

int FlowLayout::SmartSpacing(QStyle::PixelMetric metric) const
{
    QObject* owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // A layout's parent is either a widget or another layout, so this cast holds for a nested one,
    // which takes over its parent's spacing.
    return static_cast<QLayout*>(owner)->spacing();
}
