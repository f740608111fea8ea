/*
 * Runs a frameless tab window whose title bar is painted and hit-tested by hand. ControlRect is
 * the single source of the controls' places: painting, clicks, hover and tips all go through it,
 * and it depends on the bar's width, the picture sizes and m_visible. UpdateTabLayout works out
 * m_visible from the window's width and the number of tabs; the tabs beyond it are reached through
 * the tab list menu. Drags come from the bar and go out as sig_tabDrag, and the total of open tabs
 * is kept by the main window, which Recount asks to count again.
 */
#include "mainwindow/ChildTabWidget.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CAction.h"
#include "mainwindow/CGuiCenter.h"
#include "mainwindow/CNewtab.h"
#include "mainwindow/CStartup.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CTitleTip.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"

ChildTabWidget::ChildTabWidget(QWidget* parent) : QTabWidget(parent), m_bar(new FatherTabBar(this, true))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Moves must arrive with no button held too, or the hover pictures and the tips would not
    // work.
    setMouseTracking(true);
    setWindowTitle(CStartup::BaseName(QCoreApplication::applicationFilePath()));
    m_images.Load(CGlobalContext::GetInstance()->ResourcePath);
    // The bar goes in before the options below and before a page is added, since QTabWidget passes
    // these options on to the bar it holds at that moment.
    setTabBar(m_bar);
    setTabsClosable(true);
    setMovable(true);
    setUsesScrollButtons(false);
    connect(this, SIGNAL(tabCloseRequested(int)), this, SLOT(slot_closeTab(int)));
    connect(m_bar, SIGNAL(sig_tabDrag(int, QPoint)), this, SLOT(slot_barDrag(int, QPoint)));
}

void ChildTabWidget::AddNewTab()
{
    // The limit applies to the count in the global context, not to this window's own tabs.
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
    // The launcher stays behind the page it opened.
    if (main->OpenInto(this, kind, launcher))
        setCurrentIndex(qMax(0, launcher));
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
    // The pictures and 100 pixels are taken off the width and the rest is divided by the tab
    // width, rounded down, with at least one tab. If kTabWidth were 160, a width of 1024 with
    // pictures of 124 in total would leave 800, room for 5 tabs; of 7 tabs, 2 would then go to the
    // list.
    const int capacity = qMax(1, (width() - m_images.addtab.width() - m_images.tab_list.width() -
                                  m_images.title.width() - 100) / FatherTabBar::kTabWidth);
    m_visible = qMin(count(), capacity);
    m_bar->SetTabCount(m_visible);
    HideWhenEmpty();
    update();
}

void ChildTabWidget::HideWhenEmpty()
{
    if (count() == 0)
        hide();
}

void ChildTabWidget::slot_closeTab(int index)
{
    // Asked while the page is still found at `index`. removeTab then takes the page out of the
    // window without deleting it.
    CGuiCenter::AskBeforeClose(widget(index));
    removeTab(index);
    Recount();
    HideWhenEmpty();
}

void ChildTabWidget::slot_barDrag(int index, QPoint globalPos)
{
    // The signal goes first: a directly connected receiver has moved the page by the time it
    // returns, so the layout works with the new count and a window left empty hides.
    emit sig_tabDrag(index, globalPos);
    UpdateTabLayout();
}

QRect ChildTabWidget::ControlRect(Control control) const
{
    const CTitleImages& i = m_images;
    const int W = width();
    // The controls follow the title picture and the bar. The list button exists just while some
    // tabs do not fit, and then pushes the add button right: with `left` at 500 and a list picture
    // 20 wide, the list lies at 500 and the add button at 520, else the add button lies at 500.
    const int left = m_bar->width() + i.title.width();
    const bool allVisible = m_visible >= count();
    switch (control) {
    case AddTab: return QRect(allVisible ? left : left + i.tab_list.width(), 0, i.addtab.width(), i.addtab.height());
    case TabList: return allVisible ? QRect() : QRect(left, 0, i.tab_list.width(), i.tab_list.height());
    case Close: return i.WindowButtonRect(CTitleImages::Close, W);
    case Max: return i.WindowButtonRect(CTitleImages::Max, W);
    case Restore: return i.WindowButtonRect(CTitleImages::Restore, W);
    case Min: return i.WindowButtonRect(CTitleImages::Min, W);
    default: return QRect();
    }
}

ChildTabWidget::Control ChildTabWidget::ControlAt(const QPoint& pos) const
{
    // Max and Restore take the same corner, so the one that fits m_maximised is tested. A null
    // rectangle contains no point, so an absent list button cannot be hit.
    for (Control control : {Close, m_maximised ? Restore : Max, Min, AddTab, TabList})
        if (ControlRect(control).contains(pos))
            return control;
    return None;
}

void ChildTabWidget::paintEvent(QPaintEvent* event)
{
    const CTitleImages& i = m_images;
    const int H = m_bar->height();
    QPainter painter(this);
    // The blank picture is stretched across the whole strip first, as the title and the buttons
    // are painted over it.
    painter.drawImage(QRect(0, 0, width(), H), i.blank);
    painter.drawImage(0, 0, i.title);
    const QRect add = ControlRect(AddTab);
    painter.drawImage(add.topLeft(), i.addtab);
    if (!ControlRect(TabList).isNull())
        painter.drawImage(ControlRect(TabList).topLeft(), i.tab_list);
    painter.drawImage(ControlRect(Close).topLeft(), i.close);
    painter.drawImage(ControlRect(m_maximised ? Restore : Max).topLeft(), m_maximised ? i.reinstate : i.max);
    painter.drawImage(ControlRect(Min).topLeft(), i.min);
    const std::pair<Control, const QImage*> hovered[] = {{AddTab, &i.addtab_pass}, {TabList, &i.tab_list_pass},
                                                         {Close, &i.close_pass}, {Max, &i.max_pass},
                                                         {Restore, &i.reinstate_pass}, {Min, &i.min_pass}};
    // The hover picture goes over the normal one drawn above.
    for (const auto& entry : hovered)
        if (entry.first == m_hover && !ControlRect(entry.first).isNull())
            painter.drawImage(ControlRect(entry.first).topLeft(), *entry.second);
    QTabWidget::paintEvent(event);
}

void ChildTabWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QTabWidget::mousePressEvent(event);
    m_dragStart = event->pos();
    // A press anywhere in the title strip arms moving the window, on the controls as well; Close
    // and Min disarm it again.
    if (event->pos().y() < qMax(m_images.title.height(), m_bar->height()))
        m_moving = true;
    switch (ControlAt(event->pos())) {
    case AddTab:
        AddNewTab();
        break;
    case TabList:
        OpenTabList();
        break;
    case Close:
        m_moving = false;
        // The window is emptied and hidden here, so the press is not passed on to the base class.
        CloseAllTabs();
        return;
    case Max:
    case Restore:
        if (m_maximised) {
            m_maximised = false;
            showNormal();
            if (m_normalGeometry.isValid())
                setGeometry(m_normalGeometry);
        } else {
            m_maximised = true;
            // Taken before the window grows, so that Restore can put back this place and size
            // after showNormal.
            m_normalGeometry = geometry();
            if (CGlobalContext::GetInstance()->Maxtype)
                showFullScreen();
            else
                showMaximized();
        }
        break;
    case Min:
        setWindowState(Qt::WindowMinimized);
        m_moving = false;
        break;
    default:
        break;
    }
    QTabWidget::mousePressEvent(event);
}

void ChildTabWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_moving && !m_maximised) {
        // m_dragStart is relative to the window, so the difference is the window's new corner:
        // pressed at (200, 10) and now at (700, 310) on the screen, the window goes to (500, 300).
        move(event->globalPos() - m_dragStart);
        return;
    }
    m_dragStart = event->pos();
    const Control control = ControlAt(event->pos());
    if (control != m_hover) {
        // Indexed by the Control value, so the order must follow the enum: None, AddTab, TabList,
        // Close, Max, Restore, Min. None has a null slot, for which Schedule does nothing.
        static const char* const tips[] = {nullptr,           SLOT(ShowText_addtab()),    SLOT(ShowText_tab_list()),
                                           SLOT(ShowText_close()), SLOT(ShowText_max()), SLOT(ShowText_reinstate()),
                                           SLOT(ShowText_min())};
        m_hover = control;
        CTitleTip::Schedule(this, tips[control]);
        update();
    }
    QTabWidget::mouseMoveEvent(event);
}

void ChildTabWidget::ShowTip(Control control, const char* key)
{
    // Worked out when the delay ends, not when the pointer arrived, so a layout change in between
    // is taken into account.
    QRect area = ControlRect(control);
    // The close tip reaches the window's edge, past the white skin's right margin.
    if (control == Close && !area.isNull())
        area.setRight(width() - 1);
    CTitleTip::ShowIfOn(this, area, key);
}

void ChildTabWidget::ShowText_addtab()
{
    ShowTip(AddTab, LANGKEY("Main.new tab"));
}

void ChildTabWidget::ShowText_tab_list()
{
    ShowTip(TabList, LANGKEY("Main.tab list"));
}

void ChildTabWidget::ShowText_close()
{
    ShowTip(Close, LANGKEY("Main.close"));
}

void ChildTabWidget::ShowText_max()
{
    ShowTip(Max, LANGKEY("Main.max"));
}

void ChildTabWidget::ShowText_reinstate()
{
    ShowTip(Restore, LANGKEY("Main.reinstate"));
}

void ChildTabWidget::ShowText_min()
{
    ShowTip(Min, LANGKEY("Main.min"));
}

void ChildTabWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_moving = false;
}

void ChildTabWidget::leaveEvent(QEvent* event)
{
    m_hover = None;
    m_moving = false;
    update();
    QTabWidget::leaveEvent(event);
}

void ChildTabWidget::resizeEvent(QResizeEvent* event)
{
    QTabWidget::resizeEvent(event);
    // m_visible still belongs to the old width here and is 0 before the first layout; the minimum
    // of 1 keeps a tab visible until UpdateTabLayout sets the new number.
    m_bar->SetTabCount(qMax(1, m_visible));
    UpdateTabLayout();
}

void ChildTabWidget::OpenTabList()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_tabActions.clear();
    // Entry k of the menu stands for tab m_visible + k, and SetTabSelected counts on that order.
    for (int index = m_visible; index < count(); ++index) {
        auto* action = new CAction(CPageNames::TabName(this, index), menu);
        m_tabActions << action;
        menu->addAction(action);
        connect(action, &QAction::triggered, this, &ChildTabWidget::SetTabSelected);
    }
    // The actions are children of the menu and die with it, so their pointers must not stay in the
    // list.
    connect(menu, &QObject::destroyed, this, [this] { m_tabActions.clear(); });
    menu->popup(mapToGlobal(QPoint(m_bar->width() + m_images.title.width(), m_bar->height() - 15)));
}

void ChildTabWidget::SetTabSelected()
{
    for (int k = 0; k < m_tabActions.size(); ++k) {
        if (m_tabActions[k]->IsTriggered()) {
            // A tab beyond m_visible is hidden in the bar, so it is brought to the front rather
            // than just selected: with 5 visible tabs, the second entry (k = 1) moves tab 6 to
            // index 0.
            MoveTab(k + m_visible, 0);
            setCurrentIndex(0);
            m_moving = false;
            UpdateTabLayout();
            return;
        }
    }
}

void ChildTabWidget::CloseAllTabs()
{
    // Last to first; the pages stay with the registry.
    while (count() > 0)
        removeTab(count() - 1);
    Recount();
    hide();
}

void ChildTabWidget::Recount()
{
    if (FatherTabWidget* main = FatherTabWidget::Instance())
        main->RecountTabs();
}
