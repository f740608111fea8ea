#include "mainwindow/ChildTabWidget.h"

#include <QMouseEvent>

#include "app/CGlobalContext.h"
#include "mainwindow/CNewtab.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

ChildTabWidget::ChildTabWidget(QWidget* parent) : QTabWidget(parent), m_bar(new FatherTabBar(this))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setTabBar(m_bar);
    setTabsClosable(true);
    setUsesScrollButtons(false);
    connect(this, SIGNAL(tabCloseRequested(int)), this, SLOT(slot_closeTab(int)));
    connect(m_bar, SIGNAL(sig_tabDrag(int, QPoint)), this, SLOT(slot_barDrag(int, QPoint)));
}

void ChildTabWidget::AddNewTab()
{
    if (CGlobalContext::GetInstance()->OpenTabCount >= FatherTabWidget::kMaxOpenTabs)
        return;
    auto* launcher = new CNewtab(this);
    setCurrentIndex(CPageNames::InsertPage(this, count(), launcher, CPageNames::PageName(TAB_NEWTAB)));
    connect(launcher, SIGNAL(sig_TabOpen(tab_type)), this, SLOT(slot_TabOpen(tab_type)));
    Recount();
    UpdateTabLayout();
}

void ChildTabWidget::slot_TabOpen(tab_type kind)
{
    FatherTabWidget* main = FatherTabWidget::Instance();
    if (!main)
        return;
    // The main window's searches see every window; a page found anywhere is brought forward there.
    const int launcher = currentIndex();
    if (main->OpenInto(this, kind, launcher) && launcher >= 0 && !CGlobalContext::GetInstance()->TabOpened)
        removeTab(launcher + 1);
    main->RecountTabs();
    UpdateTabLayout();
}

void ChildTabWidget::MoveTab(int from, int to)
{
    m_bar->moveTab(from, to);
}

void ChildTabWidget::SetTabData(int index, const QVariant& data)
{
    m_bar->setTabData(index, data);
}

QVariant ChildTabWidget::TabData(int index) const
{
    return m_bar->tabData(index);
}

void ChildTabWidget::UpdateTabLayout()
{
    m_bar->SetTabCount(qMax(1, (width() - 40) / FatherTabBar::kTabWidth));
    HideWhenEmpty();
}

void ChildTabWidget::HideWhenEmpty()
{
    if (count() == 0)
        hide();
}

void ChildTabWidget::slot_closeTab(int index)
{
    removeTab(index);
    Recount();
    HideWhenEmpty();
}

void ChildTabWidget::slot_barDrag(int index, QPoint globalPos)
{
    emit sig_tabDrag(index, globalPos);
    UpdateTabLayout();
}

void ChildTabWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragStart = event->globalPos() - frameGeometry().topLeft();
    QTabWidget::mousePressEvent(event);
}

void ChildTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPos() - m_dragStart);
    QTabWidget::mouseMoveEvent(event);
}

void ChildTabWidget::Recount()
{
    if (FatherTabWidget* main = FatherTabWidget::Instance())
        main->RecountTabs();
}
