/*
 * Edits a layout as lines on a raster and previews what a click would do. Marks have two steps per
 * cell: even indices are raster lines, odd ones lie halfway between. A mark of 0 means no border,
 * 1 a border running through and 2 a junction. Both click and preview run HitTestLine, then
 * LocateTarget, then either MakeWholeEdges and a removal walk or ExtendGap, in that order, because
 * each step reads members left by the one before. The click changes m_grid, the preview only a
 * scratch copy, and sig_update tells the owner of an edit.
 */
#include "CSplitWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBackground("#383e4a");
const QColor kRaster("#586f1b");
const QColor kBorder("#a4c746");
const QColor kRemoval("#fa0000");
const QColor kSplit("#00fa00");

}  // namespace

CSplitWidget::CSplitWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void CSplitWidget::SetMarkGrid(const SplitMarkGrid& grid)
{
    // No sig_update here: loading a grid is not an edit, so the owner does not store it back.
    m_grid = grid;
    update();
}

int CSplitWidget::CellWidth() const
{
    return m_grid.cols > 0 ? width() / m_grid.cols : 0;
}

int CSplitWidget::CellHeight() const
{
    return m_grid.rows > 0 ? height() / m_grid.rows : 0;
}

QPoint CSplitWidget::Pixel(int r, int c) const
{
    // Multiplied before halving so that odd cell sizes stay exact on raster lines: with a cell of
    // 101 pixels, c = 2 gives 101, not 100.
    return QPoint(c * CellWidth() / 2, r * CellHeight() / 2);
}

int CSplitWidget::Mark(const SplitMarkGrid& grid, int r, int c) const
{
    // Neighbours outside the raster read as no border, so callers can probe past the frame; marks
    // left in the array beyond a reduced raster are ignored too.
    if (r < 0 || c < 0 || r > 2 * grid.rows || c > 2 * grid.cols || r >= kMarkSize || c >= kMarkSize)
        return 0;
    return grid.marks[r][c];
}

bool CSplitWidget::HitTestLine(const QPoint& p)
{
    m_lastPos = p;
    m_nearRow = 0;
    m_nearCol = 0;
    const int w = CellWidth(), h = CellHeight();
    const int R = m_grid.rows, C = m_grid.cols;
    if (w < 1 || h < 1)
        return false;
    // The strip beyond the raster reaches no line.
    if (p.x() < 0 || p.y() < 0 || p.x() > C * w + 1 || p.y() > R * h + 1)
        return false;
    // A line catches two pixels on either side. With w = 50, x = 100 and 101 pass this test, 98
    // and 99 the next, and all four give mark column 4.
    if (p.x() % w < 2)
        m_nearCol = (p.x() / w) * 2;
    if ((p.x() + 2) % w < 2)
        m_nearCol = ((p.x() + 2) / w) * 2;
    if (p.y() % h < 2)
        m_nearRow = (p.y() / h) * 2;
    if ((p.y() + 2) % h < 2)
        m_nearRow = ((p.y() + 2) / h) * 2;
    m_nearCol = qMin(m_nearCol, 2 * C);
    m_nearRow = qMin(m_nearRow, 2 * R);
    const bool rowAtFrame = m_nearRow == 0 || m_nearRow == 2 * R;
    const bool colAtFrame = m_nearCol == 0 || m_nearCol == 2 * C;
    // 0 stands for no line as well as for the frame, so a hit needs at least one inner line.
    return !(rowAtFrame && colAtFrame);
}

// Sets the segment under the cursor and returns true if a click there is a removal, false if it
// draws a line. It relies on the members set by HitTestLine, which must have returned true.
bool CSplitWidget::LocateTarget()
{
    const int R2 = 2 * m_grid.rows, C2 = 2 * m_grid.cols;
    if (m_nearRow >= 1 && m_nearCol >= 1) {
        m_horizontal = true;
        m_row1 = m_row2 = m_nearRow;
        m_col1 = m_nearCol - 1;
        m_col2 = m_nearCol;
        return Mark(m_grid, m_nearRow, m_nearCol) > 0;
    }
    // Whether the border through index a runs unbroken between two junctions along one line.
    auto unbroken = [this](int a, int limit, auto at) {
        // With marks 2 1 1 1 2 0 0, a = 2 finds the junctions at 0 and 4 and gives true; a = 4
        // fails because at(5) is 0.
        if (a + 1 > limit || at(a) == 0)
            return false;
        int i = a;
        while (i >= 0 && at(i) == 1)
            --i;
        if (i < 0 || at(i) == 0)
            return false;
        if (at(a + 1) == 0)
            return false;
        i = a + 1;
        while (i <= limit && at(i) == 1)
            ++i;
        return i <= limit && at(i) == 2;
    };
    if (m_nearRow >= 1 && m_nearCol == 0) {
        const int r = m_nearRow;
        const int a = (m_lastPos.x() / CellWidth()) * 2;
        m_horizontal = true;
        m_row1 = m_row2 = r;
        m_col1 = a;
        m_col2 = a + 1;
        return unbroken(a, C2, [this, r](int c) { return Mark(m_grid, r, c); });
    }
    if (m_nearRow == 0 && m_nearCol >= 1) {
        const int c = m_nearCol;
        const int a = (m_lastPos.y() / CellHeight()) * 2;
        m_horizontal = false;
        m_col1 = m_col2 = c;
        m_row1 = a;
        m_row2 = a + 1;
        return unbroken(a, R2, [this, c](int r) { return Mark(m_grid, r, c); });
    }
    return false;
}

// Widens the free segment both ways until it meets a border or the frame, so a new line runs from
// border to border.
void CSplitWidget::ExtendGap()
{
    const int R2 = 2 * m_grid.rows, C2 = 2 * m_grid.cols;
    if (m_horizontal) {
        while (m_col1 > 0 && Mark(m_grid, m_row1, m_col1) == 0)
            --m_col1;
        while (m_col2 < C2 && Mark(m_grid, m_row1, m_col2) == 0)
            ++m_col2;
    } else {
        while (m_row1 > 0 && Mark(m_grid, m_row1, m_col1) == 0)
            --m_row1;
        while (m_row2 < R2 && Mark(m_grid, m_row2, m_col1) == 0)
            ++m_row2;
    }
}

// Rounds the segment out to raster lines, as the removal walk moves in whole cell edges: 3 to 4
// becomes 2 to 4, and 4 to 5 becomes 4 to 6.
void CSplitWidget::MakeWholeEdges()
{
    int& first = m_horizontal ? m_col1 : m_row1;
    int& last = m_horizontal ? m_col2 : m_row2;
    if (first % 2 != 0)
        --first;
    if (last % 2 != 0)
        ++last;
}

// Accepts only inner edges of the raster. This protects the frame from removal and ends the
// recursive walk when a step leaves the raster.
bool CSplitWidget::Guard(bool horizontal, int r1, int c1, int r2, int c2) const
{
    const int R2 = 2 * m_grid.rows, C2 = 2 * m_grid.cols;
    if (horizontal)
        return 1 <= r1 && r1 < R2 && r1 == r2 && c1 >= 0 && c2 <= C2 && c1 < c2;
    return 1 <= c1 && c1 < C2 && c1 == c2 && r1 >= 0 && r2 <= R2 && r1 < r2;
}

template <typename Next>
void CSplitWidget::FollowEdges(const SplitMarkGrid& g, bool horizontal, int r1, int c1, int r2, int c2, int pr1,
                               int pc1, int pr2, int pc2, Next next) const
{
    auto step = [&](bool nextHorizontal, int a, int b, int c, int d) {
        // Without this the walk would go straight back over the edge it came from. The first call
        // passes 0, 0, 0, 0, which has no length and so matches no edge.
        if (a == pr1 && b == pc1 && c == pr2 && d == pc2)
            return;
        next(nextHorizontal, a, b, c, d);
    };
    auto up = [&](int r, int c) { return Mark(g, r - 1, c); };
    auto down = [&](int r, int c) { return Mark(g, r + 1, c); };
    auto left = [&](int r, int c) { return Mark(g, r, c - 1); };
    auto right = [&](int r, int c) { return Mark(g, r, c + 1); };
    if (horizontal) {
        // The line goes straight on unless a border crosses it on both sides, since that border
        // stands without it. A border on one side only would be left hanging, so the next two
        // tests turn into it.
        if (!(up(r1, c1) != 0 && down(r1, c1) != 0))
            step(true, r1, c1 - 2, r1, c1);
        if (down(r1, c1) == 0 && up(r1, c1) == 1)
            step(false, r1 - 2, c1, r1, c1);
        if (down(r1, c1) == 1 && up(r1, c1) == 0)
            step(false, r1, c1, r1 + 2, c1);
        if (!(up(r2, c2) != 0 && down(r2, c2) != 0))
            step(true, r2, c2, r2, c2 + 2);
        if (down(r2, c2) == 0 && up(r2, c2) == 1)
            step(false, r2 - 2, c2, r2, c2);
        if (down(r2, c2) == 1 && up(r2, c2) == 0)
            step(false, r2, c2, r2 + 2, c2);
    } else {
        if (!(left(r1, c1) != 0 && right(r1, c1) != 0))
            step(false, r1 - 2, c1, r1, c1);
        if (right(r1, c1) == 0 && left(r1, c1) == 1)
            step(true, r1, c1 - 2, r1, c1);
        if (right(r1, c1) == 1 && left(r1, c1) == 0)
            step(true, r1, c1, r1, c1 + 2);
        if (!(left(r2, c2) != 0 && right(r2, c2) != 0))
            step(false, r2, c2, r2 + 2, c2);
        if (right(r2, c2) == 0 && left(r2, c2) == 1)
            step(true, r2, c2 - 2, r2, c2);
        if (right(r2, c2) == 1 && left(r2, c2) == 0)
            step(true, r2, c2, r2, c2 + 2);
    }
}

void CSplitWidget::RemoveLine(bool horizontal, int r1, int c1, int r2, int c2, int pr1, int pc1, int pr2, int pc2)
{
    if (!Guard(horizontal, r1, c1, r2, c2))
        return;
    const int R2 = 2 * m_grid.rows, C2 = 2 * m_grid.cols;
    // A vertex keeps a border across the removed edge, and a junction where the line goes on beyond it.
    auto vertexMark = [](bool across, bool beyond) { return across ? (beyond ? 2 : 1) : 0; };
    if (horizontal) {
        const bool across1 = Mark(m_grid, r1 - 1, c1) > 0 || Mark(m_grid, r1 + 1, c1) > 0;
        m_grid.marks[r1][c1] = vertexMark(across1, c1 - 1 >= 0 && Mark(m_grid, r1, c1 - 1) > 0);
        m_grid.marks[r1][c1 + 1] = 0;
        const bool across2 = Mark(m_grid, r2 - 1, c2) > 0 || Mark(m_grid, r2 + 1, c2) > 0;
        m_grid.marks[r2][c2] = vertexMark(across2, c2 + 1 <= C2 && Mark(m_grid, r2, c2 + 1) > 0);
    } else {
        const bool across1 = Mark(m_grid, r1, c1 - 1) > 0 || Mark(m_grid, r1, c1 + 1) > 0;
        m_grid.marks[r1][c1] = vertexMark(across1, r1 - 1 >= 0 && Mark(m_grid, r1 - 1, c1) > 0);
        m_grid.marks[r1 + 1][c1] = 0;
        const bool across2 = Mark(m_grid, r2, c2 - 1) > 0 || Mark(m_grid, r2, c2 + 1) > 0;
        m_grid.marks[r2][c2] = vertexMark(across2, r2 + 1 <= R2 && Mark(m_grid, r2 + 1, c2) > 0);
    }
    // Runs after the marks are cleared, as it reads m_grid afresh and the walk must see this edge
    // as gone.
    FollowEdges(m_grid, horizontal, r1, c1, r2, c2, pr1, pc1, pr2, pc2,
                [&](bool h, int a, int b, int c, int d) { RemoveLine(h, a, b, c, d, r1, c1, r2, c2); });
}

void CSplitWidget::DrawRemoval(bool horizontal, int r1, int c1, int r2, int c2, int pr1, int pc1, int pr2, int pc2,
                               Preview& preview)
{
    if (!Guard(horizontal, r1, c1, r2, c2))
        return;
    int& middle = horizontal ? m_scratch.marks[r1][c1 + 1] : m_scratch.marks[r1 + 1][c1];
    if (middle > 0)
        preview.lines.push_back({Pixel(r1, c1), Pixel(r2, c2)});
    // Clearing the middle is enough here: FollowEdges looks only at marks one step from a vertex,
    // and these are edge middles.
    middle = 0;
    FollowEdges(m_scratch, horizontal, r1, c1, r2, c2, pr1, pc1, pr2, pc2, [&](bool h, int a, int b, int c, int d) {
        DrawRemoval(h, a, b, c, d, r1, c1, r2, c2, preview);
    });
}

CSplitWidget::Preview CSplitWidget::PreviewAt(const QPoint& p)
{
    Preview preview;
    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height() || !HitTestLine(p))
        return preview;
    if (LocateTarget()) {
        MakeWholeEdges();
        m_scratch = m_grid;
        preview.removal = true;
        DrawRemoval(m_horizontal, m_row1, m_col1, m_row2, m_col2, 0, 0, 0, 0, preview);
    } else {
        ExtendGap();
        preview.lines.push_back({Pixel(m_row1, m_col1), Pixel(m_row2, m_col2)});
    }
    return preview;
}

void CSplitWidget::DrawBorders(QPainter& painter) const
{
    const int R2 = 2 * m_grid.rows, C2 = 2 * m_grid.cols;
    for (int r = 0; r <= R2; ++r) {
        for (int c = 0; c <= C2; ++c) {
            if (Mark(m_grid, r, c) != 2)
                continue;
            // Stops at the next junction, which starts its own line later: 2 1 1 1 2 1 2 is drawn
            // as 0 to 4 and 4 to 6.
            for (int c2 = c + 1; c2 <= C2; ++c2) {
                const int mark = Mark(m_grid, r, c2);
                if (mark == 0)
                    break;
                if (mark == 2) {
                    if (r != 0 && r != R2)
                        painter.drawLine(Pixel(r, c), Pixel(r, c2));
                    break;
                }
            }
            for (int r2 = r + 1; r2 <= R2; ++r2) {
                const int mark = Mark(m_grid, r2, c);
                if (mark == 0)
                    break;
                if (mark == 2) {
                    if (c != 0 && c != C2)
                        painter.drawLine(Pixel(r, c), Pixel(r2, c));
                    break;
                }
            }
        }
    }
}

void CSplitWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(kBackground);
    painter.setBrush(kBackground);
    painter.drawRect(0, 0, width(), height());
    const int w = CellWidth(), h = CellHeight();
    const int R = m_grid.rows, C = m_grid.cols;
    painter.setPen(QPen(kRaster, 1, Qt::DotLine));
    for (int i = 1; i < R; ++i)
        painter.drawLine(0, i * h, C * w, i * h);
    for (int j = 1; j < C; ++j)
        painter.drawLine(j * w, 0, j * w, R * h);
    painter.setPen(QPen(kBorder, 2, Qt::SolidLine));
    DrawBorders(painter);
    // The cursor is read anew on each paint, so mouseMoveEvent and leaveEvent need only ask for a
    // repaint, and the preview goes once the cursor is outside.
    const Preview preview = PreviewAt(mapFromGlobal(QCursor::pos()));
    painter.setPen(preview.removal ? QPen(kRemoval, 2, Qt::SolidLine) : QPen(kSplit, 2, Qt::DashLine));
    for (const auto& [from, to] : preview.lines)
        painter.drawLine(from, to);
}

void CSplitWidget::mousePressEvent(QMouseEvent* event)
{
    if (!HitTestLine(event->pos()))
        return;
    if (LocateTarget()) {
        MakeWholeEdges();
        RemoveLine(m_horizontal, m_row1, m_col1, m_row2, m_col2, 0, 0, 0, 0);
    } else {
        ExtendGap();
        m_grid.marks[m_row1][m_col1] = 2;
        m_grid.marks[m_row2][m_col2] = 2;
        if (m_horizontal) {
            for (int c = m_col1 + 1; c < m_col2; ++c)
                if (m_grid.marks[m_row1][c] == 0)
                    m_grid.marks[m_row1][c] = 1;
        } else {
            for (int r = m_row1 + 1; r < m_row2; ++r)
                if (m_grid.marks[r][m_col1] == 0)
                    m_grid.marks[r][m_col1] = 1;
        }
    }
    emit sig_update();
    update();
}

void CSplitWidget::mouseMoveEvent(QMouseEvent*)
{
    update();
}

void CSplitWidget::leaveEvent(QEvent*)
{
    update();
}

// Here which is 0 for rows and 1 for columns. sig_update goes out even when the number stays the
// same.
void CSplitWidget::SetRasterCount(int which, int n)
{
    if (which != 0 && which != 1)
        return;
    n = qBound(1, n, kMaxRaster);
    const bool rows = which == 0;
    const int current = rows ? m_grid.rows : m_grid.cols;
    const int across = 2 * (rows ? m_grid.cols : m_grid.rows);
    // Marks addressed with the changed direction first.
    auto mark = [this, rows](int line, int along) -> int& {
        return rows ? m_grid.marks[line][along] : m_grid.marks[along][line];
    };
    if (n > current) {
        for (int k = current + 1; k <= n; ++k) {
            const int m = 2 * k;
            // Each added row or column consists of separate single cells. Going from 1 row to 2
            // gives m = 4: mark row 2, once the frame, gets junctions, row 3 the side borders and
            // row 4 the new frame.
            for (int c = 0; c <= across; c += 2) {
                mark(m - 2, c) = 2;
                mark(m - 1, c) = 1;
                mark(m, c) = 2;
                if (c < across)
                    mark(m, c + 1) = 1;
            }
        }
    } else if (n < current) {
        const int m = 2 * n;
        for (int c = 0; c <= across; c += 2) {
            // Line m becomes the frame: a vertex is a junction if a border reaches it from inside,
            // otherwise the frame just runs through.
            mark(m, c) = mark(m - 1, c) > 0 ? 2 : 1;
            if (c < across)
                mark(m, c + 1) = 1;
        }
    }
    (rows ? m_grid.rows : m_grid.cols) = n;
    emit sig_update();
    update();
}
