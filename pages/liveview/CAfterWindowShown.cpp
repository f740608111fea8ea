#include "CAfterWindowShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void CAfterWindowShown::Run(QWidget* widget, std::function<void()> step)
{
    new CAfterWindowShown(widget, std::move(step));
}

CAfterWindowShown::CAfterWindowShown(QWidget* widget, std::function<void()> step)
    : QObject(widget), m_step(std::move(step))
{
    QWindow* window = widget->window()->windowHandle();
    if (window && !window->isExposed())
        window->installEventFilter(this);
    else
        Fire();
}

bool CAfterWindowShown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Expose)
        return false;
    // The window paints itself and puts the picture on screen while it handles the expose; the step
    // runs right after, still within the same event.
    auto* window = static_cast<QWindow*>(watched);
    window->removeEventFilter(this);
    QCoreApplication::sendEvent(window, event);
    if (window->isExposed()) {
        m_step();
        deleteLater();
    } else {
        window->installEventFilter(this);
    }
    return true;
}

void CAfterWindowShown::Fire()
{
    QTimer::singleShot(0, this, [this] {
        m_step();
        deleteLater();
    });
}
