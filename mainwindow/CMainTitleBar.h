#pragma once
// The main window's painted title strip: where each control lies (the tabs' add and list buttons
// at the left; the window buttons and the group of processor, settings, user menu, alarm counter
// and alarm sound at the right; the clock left of that group), painting it, the pointer over it
// with the controls' delayed tool tips, dragging the window by it, and what a press on a control does.

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "mainwindow/CTitleBarClock.h"
#include "mainwindow/CTitleImages.h"

class CAction;
class FatherTabWidget;
class QMouseEvent;

class CMainTitleBar {
public:
    enum Element { None, AddTab, TabList, Close, Max, Restore, Min, Cpu, Setting, User, AlarmCount, AlarmVoice };

    explicit CMainTitleBar(FatherTabWidget& window) : m_window(window) {}

    void LoadImages();
    const CTitleImages& Images() const { return m_images; }
    CTitleBarClock& Clock() { return m_clock; }

    // Null for a control that is not shown (the tab list while every tab fits).
    QRect ElementRect(Element element) const;
    // The strip's width left for the tabs: the window's width less the controls and the clock.
    int TabRoom() const;
    void PlaceClock();

    void Paint();
    // True when the window was dragged: nothing else sees the move.
    bool MouseMove(QMouseEvent* event);
    // A left-button press; false when it closed the window: nothing else sees the press.
    bool MousePress(QMouseEvent* event);
    void MouseRelease() { m_dragging = false; }
    void Leave();
    // The tab-list menu's entry that was chosen: that hidden tab comes first and is selected.
    void SelectChosenHiddenTab();
    // The tool tip of a control, when the pointer still rests on it.
    void ShowTip(Element element);

private:
    // The clock's place: left of the alarm-sound switch, as high as the right-hand group.
    QRect ClockRect() const;
    Element ElementAt(const QPoint& pos) const;
    void ToggleMaximised();
    void OpenTabListMenu();
    void OpenUserMenu();

    FatherTabWidget& m_window;
    CTitleImages m_images;
    CTitleBarClock m_clock;
    Element m_hovered = None;
    QList<QPointer<CAction>> m_tabActions;
    QRect m_normalGeometry;
    QPoint m_dragStart;
    bool m_dragging = false;
};
