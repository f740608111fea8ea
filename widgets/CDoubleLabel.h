#pragma once
// Label that reports a double click.

#include <QLabel>

class CDoubleLabel : public QLabel {
    Q_OBJECT
public:
    explicit CDoubleLabel(QWidget* parent = nullptr);

signals:
    void sig_openedit();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
