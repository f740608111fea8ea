#pragma once
// Runs a step once the top-level window of a widget is on screen and painted: from the event loop when
// it already is, else right after it handled its first expose. Deletes itself after the step.

#include <QObject>

#include <functional>

class QWidget;
class QWindow;

class CAfterWindowShown : public QObject {
    Q_OBJECT
public:
    static void Run(QWidget* widget, std::function<void()> step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CAfterWindowShown(QWidget* widget, std::function<void()> step);
    void Fire();

    std::function<void()> m_step;
};
