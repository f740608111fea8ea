/*
 * Draws one day's periods as bars in three rows and turns a dragged range of half-hours into a
 * change of m_periods. The base class CDayRuler follows the mouse and calls the overrides here.
 * EditCells asks CRecordSections::Admits first, then merges or erases and repaints. The type being
 * edited is set from outside in m_nCurrentType, and while it is 0 the bar is not editable.
 */
#include "CRecordTable.h"

#include <QPainter>

#include "app/CGlobalContext.h"
#include "widgets/CWidgetSkin.h"

namespace {

constexpr int kRowsTop = 30;

}  // namespace

CRecordTable::CRecordTable(QWidget* parent) : CDayRuler(kCells, parent)
{
    m_green.load(CWidgetSkin::Picture(QStringLiteral("/RecordPlan/color_green.png")));
    m_yellow.load(CWidgetSkin::Picture(QStringLiteral("/RecordPlan/color_yellow.png")));
    m_red.load(CWidgetSkin::Picture(QStringLiteral("/RecordPlan/color_red.png")));
}

// A half-hour counts as covered only if a single period of the current type spans all of it:
// 1800-3000 does not cover the cell 1800-3600. A negative cell means that x is on none.
bool CRecordTable::IsCellCovered(int x) const
{
    const int cell = CellUnder(x);
    if (cell < 0)
        return false;
    for (const TIME_SECTION& p : m_periods)
        if ((p.Type & int(m_nCurrentType)) && p.Begin() <= cell * kCellSeconds && p.End() >= (cell + 1) * kCellSeconds)
            return true;
    return false;
}

// last is the cell after the range, not its final cell: first 2 and last 4 give 3600-7200 seconds.
// A refused edit leaves the periods as they were.
void CRecordTable::EditCells(int first, int last)
{
    const TIME_SECTION piece = TIME_SECTION::Of(first * kCellSeconds, last * kCellSeconds, int(m_nCurrentType));
    if (!CRecordSections::Admits(m_periods, piece, int(m_nCurrentType), Drawing())) {
        RefuseSeventh(nullptr);
        return;
    }
    if (Drawing()) {
        // The merge may stop at the first slot it widens, so the second call joins neighbours that
        // now touch.
        MergeSection(m_periods, piece);
        MergeAllSections();
    } else {
        EraseRange(piece);
    }
    update();
}

void CRecordTable::EraseRange(const TIME_SECTION& range)
{
    CRecordSections::EraseRange(m_periods, CRecordSections::kSlots, range, int(m_nCurrentType));
}

void CRecordTable::MergeSection(TIME_SECTION* sections, TIME_SECTION piece)
{
    CRecordSections::MergeSection(sections, CRecordSections::kSlots, piece);
}

void CRecordTable::MergeAllSections()
{
    CRecordSections::MergeAllSections(m_periods, CRecordSections::kSlots);
}

void CRecordTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(QFont(QStringLiteral("微软雅黑")));
    // Taken from the current height on each paint, with 30 pixels above the rows and 10 spare: a
    // bar 60 high gets rows of 6.
    m_nRowHeight = (height() - 40) / 3;
    const bool light = CGlobalContext::GetInstance()->Style == 1;
    const double cw = CellWidth();
    const int ruler = int(cw * kCells);
    if (m_bShowRuler) {
        // Ticks in the colour of the hour numbers: black ones vanish on the dark skin.
        painter.setPen(light ? Qt::white : Qt::black);
        // Even steps are full hours, with a longer tick and the hour number; odd ones are the
        // half-hours.
        for (int i = 0; i <= kCells; ++i) {
            const int x = m_nLeft + int(i * cw);
            painter.drawLine(x, i % 2 == 0 ? 20 : 25, x, kRowsTop);
            if (i % 2 == 0)
                painter.drawText(QRect(x - 10, 0, 20, 20), Qt::AlignCenter, QString::number(i / 2));
        }
    }
    const QPixmap* rows[3] = {&m_green, &m_yellow, &m_red};
    // Pairs with rows by index, top to bottom, and has the order of kTypeBits in
    // CRecordTimeWidget.cpp.
    const int bits[3] = {4, 2, 1};
    for (int r = 0; r < 3; ++r)
        painter.drawPixmap(QRect(0, kRowsTop + r * m_nRowHeight, m_nLeft, m_nRowHeight), *rows[r]);
    for (const TIME_SECTION& p : m_periods) {
        const int s = p.Begin();
        const int e = p.End();
        if (s >= e)
            continue;
        // Seconds times pixels is worked out in 64 bits so that the product cannot overflow before
        // the division.
        const int left = int(qint64(s) * ruler / TIME_SECTION::kDayEnd) + m_nLeft;
        int span = int(qint64(e - s) * ruler / TIME_SECTION::kDayEnd);
        // Keeps short periods visible: one minute on a ruler of 480 pixels comes to a third of a
        // pixel, which truncates to 0 and is raised to 1.
        if (span == 0 && e - s >= 60)
            span = 1;
        // A period of several types appears in each of their rows; type 6 fills the upper two.
        for (int r = 0; r < 3; ++r)
            if (p.Type & bits[r])
                painter.drawPixmap(QRect(left, kRowsTop + r * m_nRowHeight, span, m_nRowHeight), *rows[r]);
    }
    // The grid is drawn last so that the bars don't hide it.
    painter.setPen(light ? QColor(157, 156, 155) : QColor(57, 56, 55));
    const int right = m_nLeft + int(cw * kCells);
    for (int i = 0; i <= 3; ++i)
        painter.drawLine(0, kRowsTop + i * m_nRowHeight, right, kRowsTop + i * m_nRowHeight);
    for (int i = 0; i <= 24; ++i) {
        const int x = m_nLeft + int(cw * 2 * i);
        painter.drawLine(x, kRowsTop, x, kRowsTop + 3 * m_nRowHeight);
    }
}
