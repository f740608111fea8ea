#pragma once
// Watches for the client's message box during a modal call and accepts it.

#include <QApplication>
#include <QTimer>

#include "widgets/CInformation.h"

class MessageBoxWatch {
public:
    // Starts watching; the box the next modal call shows is accepted shortly after it opens.
    MessageBoxWatch()
    {
        // Owned here, so it never fires after the watch is gone.
        m_timer.setSingleShot(true);
        m_timer.start(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<CInformation*>(top); box && box->isVisible()) {
                    m_shown = true;
                    box->accept();
                }
        });
    }
    bool Shown() const { return m_shown; }

private:
    QTimer m_timer;
    bool m_shown = false;
};
