#include "mainwindow/FatherTabBar.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QPainter>
#include <QToolButton>

#include "app/CGlobalContext.h"
#include "mainwindow/CPageNames.h"

FatherTabBar::FatherTabBar(QWidget* parent, bool preview) : QTabBar(parent)
{
    if (preview) {
        m_preview = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool);
        m_preview->setStyleSheet("QWidget{background-color:rgba(255,255,255,50%)};");
        auto* layout = new QGridLayout(m_preview);
        layout->setContentsMargins(0, 0, 0, 0);
        m_previewLabel = new QLabel(m_preview);
        m_previewLabel->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_previewLabel);
    }
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

FatherTabBar::~FatherTabBar()
{
    delete m_preview;
}

QSize FatherTabBar::PreviewSize(const QSize& page)
{
    if (page.width() <= 0 || page.height() <= 0)
        return QSize();
    if (page.width() < page.height()) {
        const int height = qMin(page.height(), 300);
        return QSize(page.width() * height / page.height(), height);
    }
    const int width = qMin(page.width(), 300);
    return QSize(width, page.height() * width / page.width());
}

bool FatherTabBar::IsLauncher(int index) const
{
    const QString launcher = CPageNames::PageName(0);
    return tabText(index) == launcher || tabData(index).toString() == launcher;
}

void FatherTabBar::mouseMoveEvent(QMouseEvent* event)
{
    const bool outside = event->pos().y() < 0 || event->pos().y() > height();
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget());
    if (m_preview && m_pressed >= 0 && outside && !IsLauncher(currentIndex()) && tabs && tabs->currentWidget()) {
        setCursor(Qt::SizeAllCursor);
        const QPixmap page = tabs->currentWidget()->grab();
        const QSize size = PreviewSize(page.size());
        m_previewLabel->setPixmap(page.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        m_preview->show();
        m_preview->move(event->globalPos());
    }
    QTabBar::mouseMoveEvent(event);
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
        // The close button keeps to the tab's right 20 pixels (the style may put it further in, over the
        // text's end), and the text ends where it begins.
        QRect textRect = rect.adjusted(6, 0, -20, 0);
        if (QWidget* close = tabButton(index, QTabBar::RightSide); close && close->isVisible()) {
            const int x = rect.right() - close->width() - 2;
            if (close->x() != x)
                close->move(x, close->y());
            textRect.setRight(std::min(textRect.right(), x - 3));
        }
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
    if (m_preview)
        m_preview->hide();
    unsetCursor();
    if (index < 0 || index >= count() || (event->pos().y() >= 0 && event->pos().y() < height()))
        return;
    if (IsLauncher(index))
        return;
    emit sig_tabDrag(index, event->globalPos());
    if (count() == 0)
        emit sig_tabcount0();
}
