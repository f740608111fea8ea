/*
 * Paints a day's sections as a bar and turns the cell ranges handed to EditCells into added or
 * removed periods. An edit is first checked against the free records, then applied to the bound
 * array, and a repaint follows. The array belongs to the caller and must hold kSections records;
 * while it is null, nothing is painted and no cell counts as covered.
 */
#include "CTimeWidget.h"

#include <QPainter>

#include "app/CGlobalContext.h"

namespace {

QString Skin(const char* picture)
{
    return CGlobalContext::GetInstance()->ResourcePath + QLatin1String(picture);
}

}  // namespace

CTimeWidget::CTimeWidget(QWidget* parent) : CDayRuler(kCells, parent)
{
    m_pixBar.load(Skin("/Playback/color_green.png"));
}

void CTimeWidget::NormalizePeriods()
{
    if (m_pSections)
        CArmingSections::Normalize(m_pSections);
}

bool CTimeWidget::IsInPeriod(int x) const
{
    const int cell = CellUnder(x);
    if (!m_pSections || cell < 0)
        return false;
    // One section must cover the whole cell. Cell 36 runs from 32400 to 33300 seconds, so a
    // section ending at 33000 does not count.
    for (int i = 0; i < CArmingSections::kSections; ++i)
        if (m_pSections[i].Begin() <= kCellSeconds * cell && m_pSections[i].End() >= kCellSeconds * (cell + 1))
            return true;
    return false;
}

// Tells whether an edit would need more records than are free. The sections must be bound.
bool CTimeWidget::Refused(const DEFENCE_TIME_SECT& range) const
{
    const int free = CArmingSections::kSections - CArmingSections::UsedCount(m_pSections);
    const int rb = range.Begin();
    const int re = range.End();
    if (Drawing()) {
        if (free > 0)
            return false;
        for (int i = 0; i < CArmingSections::kSections; ++i) {
            const DEFENCE_TIME_SECT& s = m_pSections[i];
            // With no record free, a new range is accepted only if one of its ends lies in or
            // touches a section, which it can then extend.
            if ((s.Begin() <= rb && rb <= s.End()) || (s.Begin() <= re && re <= s.End()))
                return false;
        }
        return true;
    }
    int enclosing = 0;
    for (int i = 0; i < CArmingSections::kSections; ++i)
        enclosing += m_pSections[i].Begin() < rb && m_pSections[i].End() > re;
    return enclosing > free;
}

void CTimeWidget::EditCells(int first, int last)
{
    if (first == last)
        return;
    // Cell borders become seconds: 36 and 40 give 32400 to 36000, which is 9:00 to 10:00.
    const DEFENCE_TIME_SECT range = CArmingSections::Range(first * kCellSeconds, last * kCellSeconds);
    if (Refused(range)) {
        RefuseSeventh(this);
        return;
    }
    if (Drawing()) {
        CArmingSections::AddPeriod(m_pSections, range);
        NormalizePeriods();
    } else {
        CArmingSections::RemovePeriod(m_pSections, range);
    }
    Refresh();
}

void CTimeWidget::paintEvent(QPaintEvent*)
{
    if (!m_pSections)
        return;
    QPainter painter(this);
    painter.setFont(QFont(QStringLiteral("微软雅黑")));
    const bool dark = CGlobalContext::GetInstance()->Style == 1;
    // Pixels per half hour, rounded down to an even number so that a quarter-hour cell is a whole
    // number of pixels. With 530 pixels after the margin, 530 / 48 is 11, which becomes 10.
    const int p = 2 * ((width() - m_nLeft) / 48 / 2);
    int top = 0;
    m_nBarHeight = height();
    if (m_bShowScale) {
        // The scale takes the upper part and the bar the rest. At a height of 65, r is 50, the bar
        // starts at 40 and is 25 high.
        const int r = height() - 15;
        top = r - r / 2 + 15;
        m_nBarHeight = r / 2;
        for (int i = 0; i <= 48; ++i) {
            const int x = m_nLeft + i * p;
            painter.setPen(QColor(0, 0, 0));
            painter.drawLine(x, top - (i % 2 == 0 ? 10 : 5), x, top);
            if (i % 2 == 0) {
                painter.setPen(dark ? QColor(255, 255, 255) : QColor(0, 0, 0));
                painter.drawText(QRect(x - 10, 0, 20, top - 10), Qt::AlignCenter, QString::number(i / 2));
            }
        }
    }
    for (int i = 0; i < CArmingSections::kSections; ++i) {
        const int b = m_pSections[i].Begin();
        int e = m_pSections[i].End();
        // A section ending one second before kDayEnd is drawn up to the end of the day, without a
        // gap.
        if (e == CArmingSections::kDayEnd - 1)
            e = CArmingSections::kDayEnd;
        if (b >= e)
            continue;
        const int x = int(int64_t(b) * 48 * p / CArmingSections::kDayEnd) + m_nLeft;
        int w = int(int64_t(e - b) * 48 * p / CArmingSections::kDayEnd);
        if (w == 0) {
            // Sections too short for one pixel are skipped up to 59 seconds; longer ones still get
            // one pixel so that they stay visible.
            if (e - b <= 59)
                continue;
            w = 1;
        }
        painter.drawPixmap(QRect(x, top, w, m_nBarHeight), m_pixBar);
    }
    // The frame and hour lines come after the sections, which would otherwise paint over them.
    painter.setPen(dark ? QColor(157, 156, 155) : QColor(57, 56, 55));
    painter.drawLine(m_nLeft, top, m_nLeft + 48 * p, top);
    painter.drawLine(m_nLeft, top + m_nBarHeight - 1, m_nLeft + 48 * p, top + m_nBarHeight - 1);
    for (int k = 0; k <= 24; ++k)
        painter.drawLine(m_nLeft + 2 * k * p, top, m_nLeft + 2 * k * p, top + m_nBarHeight);
}
