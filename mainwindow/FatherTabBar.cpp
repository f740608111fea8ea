#include "mainwindow/FatherTabBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/CGlobalContext.h"
#include "mainwindow/CPageNames.h"

FatherTabBar::FatherTabBar(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

void FatherTabBar::SetTabCount(int visible)
{
    m_visible = visible;
    ApplyVisibility();
}

void FatherTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    ApplyVisibility();
}

void FatherTabBar::ApplyVisibility()
{
    for (int index = 0; index < count(); ++index)
        setTabVisible(index, index < m_visible);
}

QSize FatherTabBar::tabSizeHint(int) const
{
    return QSize(kTabWidth, kTabHeight);
}

void FatherTabBar::paintEvent(QPaintEvent*)
{
    const QString folder = CGlobalContext::GetInstance()->ResourcePath + "/TabImages/";
    static const QImage normal(folder + "tab.png"), selected(folder + "tab_select.png"),
        close(folder + "tab_close.png");
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int index = 0; index < count(); ++index) {
        if (!isTabVisible(index))
            continue;
        const QRect rect = tabRect(index);
        const bool current = index == currentIndex();
        painter.drawImage(rect, current ? selected : normal);
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
        const QRect textRect = rect.adjusted(8, 0, -22, 0);
        const QString text = tabText(index).isEmpty() ? tabData(index).toString() : tabText(index);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        if (tabsClosable())
            painter.drawImage(QRect(rect.right() - 18, rect.center().y() - 6, 12, 12), close);
    }
}

void FatherTabBar::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? tabAt(event->pos()) : -1;
    if (m_pressed >= 0 && tabsClosable()) {
        const QRect rect = tabRect(m_pressed);
        if (QRect(rect.right() - 20, rect.top(), 20, rect.height()).contains(event->pos())) {
            const int index = m_pressed;
            m_pressed = -1;
            emit tabCloseRequested(index);
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

void FatherTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    QTabBar::mouseReleaseEvent(event);
    const int index = m_pressed;
    m_pressed = -1;
    if (index < 0 || index >= count() || (event->pos().y() >= 0 && event->pos().y() < height()))
        return;
    const QString launcher = CPageNames::PageName(0);
    if (tabText(index) == launcher || tabData(index).toString() == launcher)
        return;
    emit sig_tabDrag(index, event->globalPos());
    if (count() == 0)
        emit sig_tabcount0();
}
