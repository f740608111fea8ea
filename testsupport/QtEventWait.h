#pragma once
// Runs the Qt event loop until a condition holds; false when `ms` milliseconds pass first.

#include <QCoreApplication>
#include <QElapsedTimer>

template <typename Pred>
bool WaitWithEvents(Pred done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
