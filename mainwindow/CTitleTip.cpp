/*
 * Splits a tip into two halves: a timer calls a slot of the window, and that slot asks here
 * whether the cursor still lies on the control.
 */
#include "mainwindow/CTitleTip.h"

#include <QCursor>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include "app/CInitLanguage.h"

void CTitleTip::Schedule(QObject* window, const char* slot)
{
    if (slot)
        QTimer::singleShot(kDelayMs, window, slot);
}

bool CTitleTip::ShowIfOn(QWidget* window, const QRect& area, const char* key)
{
    const QPoint cursor = QCursor::pos();
    if (!area.contains(window->mapFromGlobal(cursor)))
        return false;
    QToolTip::showText(cursor, CInitLanguage::GetInstance()->GetString(key), window);
    return true;
}
