#include "mainwindow/FatherTabBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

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
    if (tabsClosable()) {
        // The skin's own close glyph, readable on the dark and the white tabs.
        auto* close = new QToolButton(this);
        close->setAutoRaise(true);
        close->setFixedSize(16, 16);
        close->setIcon(QIcon(CGlobalContext::GetInstance()->ResourcePath + "/TabImages/tab_close.png"));
        close->setStyleSheet("QToolButton { border: none; background: transparent; }");
        connect(close, &QToolButton::clicked, this, [this, close] {
            for (int tab = 0; tab < count(); ++tab)
                if (tabButton(tab, QTabBar::RightSide) == close)
                    emit tabCloseRequested(tab);
        });
        setTabButton(index, QTabBar::RightSide, close);
    }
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
    const QImage normal(folder + "tab.png"), selected(folder + "tab_select.png");
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int index = 0; index < count(); ++index) {
        if (!isTabVisible(index))
            continue;
        const QRect rect = tabRect(index);
        const bool current = index == currentIndex();
        painter.drawImage(rect, current ? selected : normal);
        painter.setPen(palette().color(current ? QPalette::HighlightedText : QPalette::WindowText));
        // The tab's close button sits in the right 20 pixels.
        const QRect textRect = rect.adjusted(6, 0, -20, 0);
        const QString text = tabText(index).isEmpty() ? tabData(index).toString() : tabText(index);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}

void FatherTabBar::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? tabAt(event->pos()) : -1;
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
