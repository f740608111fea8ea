#pragma once
// Push button that reports a double click.

#include <QPushButton>

class CDoubleButton : public QPushButton {
    Q_OBJECT
public:
    explicit CDoubleButton(QWidget* parent = nullptr);

signals:
    void doubleclick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
