/*
 * Turns mouse positions into ranges of cells and hands them to the subclass through EditCells. The
 * press fixes the anchor and whether the drag draws or erases; moves and the release then call
 * ApplyDrag, which measures from that same anchor each time.
 */
#include "widgets/CDayRuler.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/CInitLanguage.h"
#include "widgets/CInformation.h"
#include "widgets/CWidgetSkin.h"

namespace {

QCursor CursorOf(const char* picture)
{
    const QPixmap pixmap(CWidgetSkin::Picture(QLatin1String(picture)));
    return QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
}

}  // namespace

CDayRuler::CDayRuler(int cells, QWidget* parent) : QWidget(parent), m_cells(cells)
{
    setMouseTracking(true);
    m_drawCursor = CursorOf("/RecordPlan/draw.png");
    m_eraseCursor = CursorOf("/RecordPlan/erase.ico");
}

double CDayRuler::CellWidth() const
{
    // The division is between integers: width 500, margin 10 and 48 cells give 490 / 48 = 10, and
    // the 10 pixels left over lie to the right of the ruler.
    return double((width() - m_nLeft) / m_cells);
}

int CDayRuler::RulerLength() const
{
    return int(CellWidth() * m_cells);
}

int CDayRuler::HoldToRuler(int x) const
{
    return std::min(std::max(x, m_nLeft), m_nLeft + RulerLength());
}

int CDayRuler::CellOf(int x) const
{
    const double cw = CellWidth();
    // The right end of the ruler gives m_cells, one past the last cell, which ApplyDrag needs as
    // an exclusive end.
    return cw > 0 ? int((x - m_nLeft) / cw) : 0;
}

int CDayRuler::CellUnder(int x) const
{
    if (CellWidth() <= 0 || x < m_nLeft || x > m_nLeft + RulerLength())
        return -1;
    return CellOf(x);
}

void CDayRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->pos().x();
    m_bPressed = true;
    // Decided once per press, so a drag does not change between drawing and erasing as it crosses
    // cells.
    m_bDraw = !CoversCellAt(x);
    m_nAnchor = HoldToRuler(x);
    ApplyDrag(x);
}

void CDayRuler::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    if (m_bPressed) {
        if (std::abs(m_nAnchor - x) >= CellWidth())
            ApplyDrag(x);
        return;
    }
    setCursor(CoversCellAt(x) ? m_eraseCursor : m_drawCursor);
}

void CDayRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_bPressed && std::abs(m_nAnchor - event->pos().x()) >= ReleaseStep())
        ApplyDrag(event->pos().x());
    m_bPressed = false;
}

void CDayRuler::resizeEvent(QResizeEvent*)
{
    update();
}

void CDayRuler::ApplyDrag(int x)
{
    if (!Editable() || CellWidth() <= 0)
        return;
    const int held = HoldToRuler(x);
    // Held back onto the press's own end of the ruler: nothing was dragged.
    if (held != x && held == m_nAnchor)
        return;
    // With margin 10 and cells of 10 pixels, a drag from 35 to 67 gives [2, 5), and so does the
    // way back after the swap. A click at 35 has both ends in cell 2 and is widened to [2, 3).
    int first = CellOf(m_nAnchor);
    int last = CellOf(held);
    if (first == last && last != m_cells)
        ++last;
    if (first > last)
        std::swap(first, last);
    EditCells(first, last);
}

void CDayRuler::RefuseSeventh(QWidget* parent)
{
    // Cleared before exec() runs its own event loop, so that later mouse moves do not carry on the
    // refused drag.
    m_bPressed = false;
    CInformation box(parent);
    box.setModal(true);
    box.SetText(CInitLanguage::GetInstance()->GetString(LANGKEY("RecordPlan.The Period amount shall not be more than 6!")));
    box.exec();
}
