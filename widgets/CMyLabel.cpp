/*
 * Stores one string and draws it at each paint, reading the skin style at that moment, so a new
 * style shows from the next paint on.
 */
#include "widgets/CMyLabel.h"

#include <QPainter>

#include "widgets/CWidgetSkin.h"

CMyLabel::CMyLabel(QWidget* parent) : QWidget(parent)
{
}

void CMyLabel::SetText(const QString& text)
{
    m_text = text;
    // repaint draws at once, where update would wait for the event loop.
    repaint();
}

QColor CMyLabel::PenColour(int style)
{
    return style == CWidgetSkin::kDarkStyle ? QColor(220, 220, 220, 255) : QColor(33, 33, 33, 255);
}

void CMyLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QString::fromUtf8("微软雅黑"));
    font.setItalic(false);
    painter.setFont(font);
    painter.setPen(PenColour(CWidgetSkin::Style()));
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
