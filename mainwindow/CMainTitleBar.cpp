/*
 * Draws the strip along the top of the main window and handles the mouse on it. ElementRect is the
 * one source of positions: painting, hit test, clock, tips and the user menu all ask it, so a
 * button is clicked where it is drawn. MouseMove keeps the hovered element for Paint and the start
 * point for a drag, and MousePress acts on the element it hits. Both menus report a choice to
 * slots of the main window. The pictures must be loaded first, because their sizes make up the
 * layout.
 */
#include "mainwindow/CMainTitleBar.h"

#include <utility>

#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "app/CGlobalContext.h"
#include "app/CInitLanguage.h"
#include "mainwindow/CAction.h"
#include "mainwindow/CMainWindowTips.h"
#include "mainwindow/CPageNames.h"
#include "mainwindow/CPageOpener.h"
#include "mainwindow/FatherTabBar.h"
#include "mainwindow/FatherTabWidget.h"
#include "pages/alarms/CAlarmEventDialog.h"

namespace {

// The unhandled-event count on its badge: the font shrinks until the text stays on the badge's pill
// (its picture's middle 20 of 24 pixels, less the rounded ends), so "99+" is not cut by the pill's edge.
void DrawCount(QPainter& painter, const QRect& badge, const QString& text)
{
    const int room = badge.width() * 18 / 24;
    QFont font = painter.font();
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // is -1. The loop takes off one pixel at a time and stops at 6, even if the text is still too
    // wide.
    for (int pixels = QFontInfo(font).pixelSize(); pixels > 6 && QFontMetrics(font).horizontalAdvance(text) > room;)
        font.setPixelSize(--pixels);
    painter.save();
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.restore();
}

}  // namespace

void CMainTitleBar::LoadImages()
{
    m_images.Load(CGlobalContext::GetInstance()->ResourcePath);
}

QRect CMainTitleBar::ElementRect(Element element) const
{
    const CTitleImages& i = m_images;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int W = m_window.width();
    const int T = context->Top;
    const int B = m_window.Bar()->width();
    const int groupY = T + 5;
    // From here the icons are laid out from right to left, each against the one before. In a
    // window 1000 wide with pictures 30 wide, the setting starts at 840, the user at 810, the
    // alarm count at 780 and the voice at 750.
    const int settingX = W - 130 - i.setting.width();
    const int userX = settingX - i.user.width();
    const int alarmX = userX - i.alarm_warning.width();
    const bool allVisible = m_window.VisibleTabCount() >= m_window.count();
    const int tabListX = B + i.title.width();
    // With no hidden tabs the list button is gone and the add button takes its place. A bar of 400
    // and a title of 100 put it at 500; a list button 20 wide moves it to 520.
    const int addX = allVisible ? B + i.title.width() : tabListX + i.tab_list.width();
    switch (element) {
    case Close: return i.WindowButtonRect(CTitleImages::Close, W);
    case Max: return i.WindowButtonRect(CTitleImages::Max, W);
    case Restore: return i.WindowButtonRect(CTitleImages::Restore, W);
    case Min: return i.WindowButtonRect(CTitleImages::Min, W);
    case Cpu: return QRect(W - 130, groupY, i.cpu.width(), i.cpu.height());
    case Setting: return QRect(settingX, groupY, i.setting.width(), i.setting.height());
    case User: return QRect(userX, groupY, i.user.width(), i.user.height());
    case AlarmCount: return QRect(alarmX, groupY, i.alarm_warning.width(), i.alarm_warning.height());
    case AlarmVoice:
        return QRect(alarmX - i.alarm_voice_on.width(), groupY, i.alarm_voice_on.width(), i.alarm_voice_on.height());
    case AddTab: return QRect(addX, 0, i.addtab.width(), i.addtab.height());
    // The null rectangle contains no point, so ElementAt cannot hit a hidden list button; Paint
    // tests for it before drawing.
    case TabList: return allVisible ? QRect() : QRect(tabListX, 0, i.tab_list.width(), i.tab_list.height());
    default: return QRect();
    }
}

int CMainTitleBar::TabRoom() const
{
    const CTitleImages& i = m_images;
    // The list button's width is taken off even while the button is hidden, so the room does not
    // change with the number of visible tabs.
    return m_window.width() - i.addtab.width() - i.tab_list.width() - i.title.width() - 130 - i.setting.width() -
           i.user.width() - i.alarm_warning.width() - i.alarm_voice_on.width() - m_clock.Width();
}

QRect CMainTitleBar::ClockRect() const
{
    const QRect voice = ElementRect(AlarmVoice);
    // Without a voice picture to take the height from, the height of the default font keeps the
    // clock visible.
    const int height = voice.height() > 0 ? voice.height() : QFontMetrics(QFont()).height();
    const int width = m_clock.Width();
    return QRect(voice.x() - width, voice.y(), width, height);
}

void CMainTitleBar::PlaceClock()
{
    m_clock.Place(ClockRect());
}

CMainTitleBar::Element CMainTitleBar::ElementAt(const QPoint& pos) const
{
    const bool maximised = CGlobalContext::GetInstance()->Maximised;
    // Of Max and Restore only the one that is drawn is tested, by the same flag that Paint uses.
    for (Element element : {Close, maximised ? Restore : Max, Min, Cpu, Setting, User, AlarmCount, AlarmVoice,
                            AddTab, TabList})
        if (ElementRect(element).contains(pos))
            return element;
    return None;
}

void CMainTitleBar::Paint()
{
    if (m_window.Bar()->count() <= 0)
        return;
    const CTitleImages& i = m_images;
    CGlobalContext* context = CGlobalContext::GetInstance();
    const int W = m_window.width();
    const int H = m_window.Bar()->height();
    QPainter painter(&m_window);
    painter.drawImage(QRect(0, 0, W, H), i.blank);
    painter.drawRect(QRect(0, 0, i.title.width(), H));
    painter.drawImage(0, 0, i.title);
    const QRect add = ElementRect(AddTab);
    painter.drawImage(add.topLeft(), i.addtab);
    if (!ElementRect(TabList).isNull())
        painter.drawImage(ElementRect(TabList).topLeft(), i.tab_list);
    // Clears the rest of the strip before the buttons are drawn on it. QRect::right() is the last
    // pixel inside, hence the 1: an add button at 500 and 30 wide ends at 529, and the fill starts
    // at 530.
    painter.drawImage(QRect(add.right() + 1, 0, W - add.right() - 1, H), i.blank);
    painter.drawImage(ElementRect(Close).topLeft(), i.close);
    if (context->Maximised)
        painter.drawImage(ElementRect(Restore).topLeft(), i.reinstate);
    else
        painter.drawImage(ElementRect(Max).topLeft(), i.max);
    painter.drawImage(ElementRect(Min).topLeft(), i.min);
    painter.drawImage(ElementRect(Cpu).topLeft(), i.cpu);
    painter.drawImage(ElementRect(Setting).topLeft(), i.setting);
    painter.drawImage(ElementRect(User).topLeft(), i.user);
    painter.drawImage(ElementRect(AlarmCount).topLeft(), i.alarm_warning);
    painter.setPen(QColor(255, 255, 255, 255));
    DrawCount(painter, ElementRect(AlarmCount), CAlarmEventDialog::CountText(context->EventUnhandled));
    painter.drawImage(ElementRect(AlarmVoice).topLeft(), context->AlarmSoundOn ? i.alarm_voice_on : i.alarm_voice_off);
    // Drawn last, over the normal pictures. Cpu, AlarmCount and AlarmVoice have no entry, so they
    // look the same under the mouse.
    const std::pair<Element, const QImage*> hovered[] = {
        {AddTab, &i.addtab_pass}, {TabList, &i.tab_list_pass}, {Close, &i.close_pass}, {Max, &i.max_pass},
        {Restore, &i.reinstate_pass}, {Min, &i.min_pass}, {Setting, &i.setting_pass}, {User, &i.user_pass}};
    for (const auto& entry : hovered)
        if (entry.first == m_hovered && !ElementRect(entry.first).isNull())
            painter.drawImage(ElementRect(entry.first).topLeft(), *entry.second);
}

bool CMainTitleBar::MouseMove(QMouseEvent* event)
{
    if (m_dragging && !CGlobalContext::GetInstance()->Maximised) {
        // The start point is relative to the window, so the difference is the new top left corner:
        // grabbed at (50, 10) and dragged to (650, 210) on the screen, the window goes to (600,
        // 200).
        m_window.move(event->globalPos() - m_dragStart);
        return true;
    }
    m_dragStart = event->pos();
    const Element element = ElementAt(event->pos());
    // Tip and repaint are asked for only when the element changes, not on every mouse move.
    if (element != m_hovered) {
        m_hovered = element;
        CMainWindowTips::Schedule(&m_window, element);
        m_window.update();
    }
    return false;
}

bool CMainTitleBar::MousePress(QMouseEvent* event)
{
    m_dragStart = event->pos();
    // Any press within the strip arms a drag before the element is known; Close, Min, Setting and
    // User disarm it again below.
    if (event->pos().y() < m_images.title.height() || event->pos().y() < m_window.Bar()->height())
        m_dragging = true;
    CGlobalContext* context = CGlobalContext::GetInstance();
    switch (ElementAt(event->pos())) {
    case AddTab:
        // At the limit of open tabs the press adds nothing.
        if (context->OpenTabCount < FatherTabWidget::kMaxOpenTabs)
            m_window.AddLauncherTab();
        m_hovered = None;
        break;
    case TabList:
        OpenTabListMenu();
        break;
    case Close:
        m_dragging = false;
        m_window.on_closeBtn_clicked(true, true);
        // Only Close returns false; a press anywhere else returns true, also where it hits no
        // element.
        return false;
    case Max:
    case Restore:
        ToggleMaximised();
        break;
    case Min:
        if (!m_window.isMinimized())
            m_window.setWindowState(Qt::WindowMinimized);
        m_dragging = false;
        m_hovered = None;
        break;
    case Setting:
        // Opening the settings needs the system-configuration right.
        if (CPageOpener::Allowed(TAB_SYSTEMCFG))
            m_window.slot_TabOpen(TAB_SYSTEMCFG, 0);
        m_dragging = false;
        break;
    case User:
        OpenUserMenu();
        m_dragging = false;
        break;
    case AlarmVoice:
        // The flag is shared through the global context, and Paint picks the picture by it, hence
        // the update.
        context->AlarmSoundOn = !context->AlarmSoundOn;
        m_window.update();
        break;
    default:
        break;
    }
    return true;
}

void CMainTitleBar::ToggleMaximised()
{
    CGlobalContext* context = CGlobalContext::GetInstance();
    if (context->Maximised) {
        // Set before the window changes, as resizing may already lead to code that reads the flag
        // for the layout.
        context->Maximised = false;
        m_window.showNormal();
        // Without a valid saved geometry, showNormal alone decides size and place.
        if (m_normalGeometry.isValid())
            m_window.setGeometry(m_normalGeometry);
        m_hovered = None;
    } else {
        context->Maximised = true;
        // Saved before the window grows; afterwards geometry() would give the enlarged size.
        m_normalGeometry = m_window.geometry();
        if (context->Maxtype)
            m_window.showFullScreen();
        else
            m_window.showMaximized();
    }
}

void CMainTitleBar::Leave()
{
    if (m_hovered != None) {
        m_hovered = None;
        m_window.update();
    }
    m_dragging = false;
}

void CMainTitleBar::OpenTabListMenu()
{
    // popup() returns before anything is chosen, so the menu lives on the heap and deletes itself
    // when it closes.
    auto* menu = new QMenu(&m_window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries of an earlier menu go with it; one still open loses them here.
    for (CAction* old : m_tabActions)
        delete old;
    m_tabActions.clear();
    // One entry for each hidden tab, in tab order. SelectChosenHiddenTab works out the tab from
    // the position in this list, so nothing may be left out or sorted.
    for (int index = m_window.VisibleTabCount(); index < m_window.count(); ++index) {
        auto* action = new CAction(CPageNames::TabName(&m_window, index), menu);
        m_tabActions << action;
        menu->addAction(action);
        // All entries share one slot without an argument; the chosen one is found later by its
        // IsTriggered().
        QObject::connect(action, SIGNAL(triggered()), &m_window, SLOT(SetTabSelectedSlot()));
    }
    const FatherTabBar* bar = m_window.Bar();
    menu->popup(m_window.mapToGlobal(QPoint(bar->width() + m_images.title.width(), bar->height() - 15)));
}

void CMainTitleBar::SelectChosenHiddenTab()
{
    for (int k = 0; k < m_tabActions.size(); ++k) {
        if (!m_tabActions[k] || !m_tabActions[k]->IsTriggered())
            continue;
        // List position plus visible tabs gives the tab: with 5 visible, entry 2 is tab 7. It
        // moves to the front, where it is visible, and becomes the current one.
        m_window.Bar()->moveTab(k + m_window.VisibleTabCount(), 0);
        m_window.setCurrentIndex(0);
        m_dragging = false;
        m_window.RefreshTabBar();
        return;
    }
}

void CMainTitleBar::OpenUserMenu()
{
    auto* menu = new QMenu(&m_window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString folder = CGlobalContext::GetInstance()->ResourcePath;
    // Each picture is a strip of four equal cells; style 1 takes the first and other styles the
    // last. In a strip 64 wide, cell 3 starts at 48.
    const int frame = CGlobalContext::GetInstance()->Style == 1 ? 0 : 3;
    const std::pair<const char*, const char*> entries[] = {{LANGKEY("Main.Lock screen"), "/TabImages/lock.png"},
                                                           {LANGKEY("Main.Switch User"), "/TabImages/switchuser.png"},
                                                           {LANGKEY("Main.Help manual"), "/TabImages/Document.png"},
                                                           {LANGKEY("Main.About"), "/TabImages/about.png"}};
    // Runs parallel to entries, as k indexes both: a new entry needs its slot at the same position
    // and a higher loop bound.
    const char* handlers[] = {SLOT(slo_Lock_click()), SLOT(slo_Switch_click()), SLOT(slo_Help_click()),
                              SLOT(slo_About_click())};
    for (int k = 0; k < 4; ++k) {
        const QPixmap strip(folder + entries[k].second);
        const int cell = strip.width() / 4;
        QAction* action = menu->addAction(QIcon(strip.copy(cell * frame, 0, cell, strip.height())),
                                          CInitLanguage::GetInstance()->GetString(entries[k].first));
        QObject::connect(action, SIGNAL(triggered()), &m_window, handlers[k]);
    }
    menu->popup(m_window.mapToGlobal(QPoint(ElementRect(User).x(), m_images.user.height() + 5)));
}

void CMainTitleBar::ShowTip(Element element)
{
    // The place is worked out when the tip is shown and not when MouseMove scheduled it, so a
    // layout changed in between is taken into account.
    CMainWindowTips::Show(&m_window, ElementRect(element), element);
}
