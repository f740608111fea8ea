/*
 * The triggered signal sets the flag, and nothing resets it afterwards.
 */
#include "mainwindow/CAction.h"

CAction::CAction(const QString& text, QObject* parent) : QAction(text, parent)
{
    connect(this, &QAction::triggered, this, [this] { m_triggered = true; });
}
