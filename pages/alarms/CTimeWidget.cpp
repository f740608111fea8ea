#include "CTimeWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "widgets/CInformation.h"

namespace {

constexpr int kCells = 96;
constexpr int kCellSeconds = 900;

QString Skin(const char* picture)
{
    return CGlobalContext::GetInstance()->ResourcePath + QLatin1String(picture);
}

}  // namespace

CTimeWidget::CTimeWidget(QWidget* parent) : QWidget(parent)
{
    m_pixBar.load(Skin("/Playback/color_green.png"));
    setMouseTracking(true);
}

double CTimeWidget::CellWidth() const
{
    return double((width() - m_nLeft) / kCells);
}

void CTimeWidget::NormalizePeriods()
{
    if (m_pSections)
        CArmingSections::Normalize(m_pSections);
}

bool CTimeWidget::IsInPeriod(int x) const
{
    const double q = CellWidth();
    if (!m_pSections || q <= 0 || x < m_nLeft || x > m_nLeft + kCells * q)
        return false;
    const int cell = int((x - m_nLeft) / q);
    for (int i = 0; i < CArmingSections::kSections; ++i)
        if (m_pSections[i].Begin() <= kCellSeconds * cell && m_pSections[i].End() >= kCellSeconds * (cell + 1))
            return true;
    return false;
}

void CTimeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->pos().x();
    m_bPressed = true;
    m_bDraw = !IsInPeriod(x);
    m_nPressX = std::max(x, m_nLeft);
    ApplyEdit(x);
}

void CTimeWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->pos().x();
    if (m_bPressed) {
        if (std::abs(m_nPressX - x) >= CellWidth() && CellWidth() > 0)
            ApplyEdit(x);
        return;
    }
    setCursor(IsInPeriod(x) ? QCursor(QPixmap(Skin("/RecordPlan/erase.ico"))) : QCursor(QPixmap(Skin("/RecordPlan/draw.png"))));
}

void CTimeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->pos().x();
    if (m_bPressed && std::abs(m_nPressX - x) >= width() / kCells)
        ApplyEdit(x);
    m_bPressed = false;
}

bool CTimeWidget::Refused(const DEFENCE_TIME_SECT& range) const
{
    const int free = CArmingSections::kSections - CArmingSections::UsedCount(m_pSections);
    const int rb = range.Begin();
    const int re = range.End();
    if (m_bDraw) {
        if (free > 0)
            return false;
        for (int i = 0; i < CArmingSections::kSections; ++i) {
            const DEFENCE_TIME_SECT& s = m_pSections[i];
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

void CTimeWidget::ApplyEdit(int x)
{
    const double q = CellWidth();
    if (!m_pSections || q <= 0)
        return;
    const int span = int(kCells * q);
    if (x < m_nLeft) {
        x = m_nLeft;
        if (x == m_nPressX)
            return;
    }
    if (m_nPressX > m_nLeft + span)
        m_nPressX = m_nLeft + span;
    if (x > m_nLeft + span) {
        x = m_nLeft + span;
        if (x == m_nPressX)
            return;
    }
    int a = int((m_nPressX - m_nLeft) / q);
    int b = int((x - m_nLeft) / q);
    if (a == b && b != kCells)
        ++b;
    if (a == b)
        return;
    if (a > b)
        std::swap(a, b);
    const DEFENCE_TIME_SECT range = CArmingSections::Range(a * kCellSeconds, b * kCellSeconds);
    if (Refused(range)) {
        m_bPressed = false;
        CInformation box(this);
        box.resize(325, 169);
        box.setModal(true);
        box.SetText(CInitLanguage::GetInstance()->GetString("RecordPlan.The Period amount shall not be more than 6!"));
        box.exec();
        return;
    }
    if (m_bDraw) {
        CArmingSections::AddPeriod(m_pSections, range);
        NormalizePeriods();
    } else {
        CArmingSections::RemovePeriod(m_pSections, range);
    }
    Refresh();
}

void CTimeWidget::resizeEvent(QResizeEvent*)
{
    update();
}

void CTimeWidget::paintEvent(QPaintEvent*)
{
    if (!m_pSections)
        return;
    QPainter painter(this);
    painter.setFont(QFont(QStringLiteral("微软雅黑")));
    const bool dark = CGlobalContext::GetInstance()->Style == 1;
    const int p = 2 * ((width() - m_nLeft) / 48 / 2);
    int top = 0;
    m_nBarHeight = height();
    if (m_bShowScale) {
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
        if (e == CArmingSections::kDayEnd - 1)
            e = CArmingSections::kDayEnd;
        if (b >= e)
            continue;
        const int x = int(int64_t(b) * 48 * p / CArmingSections::kDayEnd) + m_nLeft;
        int w = int(int64_t(e - b) * 48 * p / CArmingSections::kDayEnd);
        if (w == 0) {
            if (e - b <= 59)
                continue;
            w = 1;
        }
        painter.drawPixmap(QRect(x, top, w, m_nBarHeight), m_pixBar);
    }
    painter.setPen(dark ? QColor(157, 156, 155) : QColor(57, 56, 55));
    painter.drawLine(m_nLeft, top, m_nLeft + 48 * p, top);
    painter.drawLine(m_nLeft, top + m_nBarHeight - 1, m_nLeft + 48 * p, top + m_nBarHeight - 1);
    for (int k = 0; k <= 24; ++k)
        painter.drawLine(m_nLeft + 2 * k * p, top, m_nLeft + 2 * k * p, top + m_nBarHeight);
}
