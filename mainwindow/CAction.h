#pragma once
// An entry of a tab-list menu that remembers that it was chosen.

#include <QAction>

class CAction : public QAction {
    Q_OBJECT
public:
    CAction(const QString& text, QObject* parent);
    bool IsTriggered() const { return m_triggered; }

private:
    bool m_triggered = false;
};
