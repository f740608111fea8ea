#pragma once
// The main window's tips: the tool tip of each title-bar control (the window slot that shows it a
// second after the pointer reached the control, and its text), and the fading notices.

#include <QRect>
#include <QString>

#include "mainwindow/CMainTitleBar.h"

class QObject;
class QWidget;

class CMainWindowTips {
public:
    // Runs the control's ShowText_ slot of `window` after the delay; nothing for a control without a tip.
    static void Schedule(QObject* window, CMainTitleBar::Element control);
    // Shows the control's text when the pointer lies inside `area`.
    static bool Show(QWidget* window, const QRect& area, CMainTitleBar::Element control);
    // A notice with the translation of `textKey`; it closes and deletes itself after its timers.
    static void ShowNotice(const QString& textKey, int kind);
};
