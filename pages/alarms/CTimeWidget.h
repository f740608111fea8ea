#pragma once
// One day of the arming week as a 24-hour bar: sections are drawn and erased with the mouse in
// quarter-hour cells, at most six a day, straight into the six bound records.

#include <QPixmap>
#include <QWidget>

#include "CArmingSections.h"

class CTimeWidget : public QWidget {
    Q_OBJECT
public:
    explicit CTimeWidget(QWidget* parent = nullptr);

    void Refresh() { update(); }
    void NormalizePeriods();
    bool IsInPeriod(int x) const;
    // Cell width in pixels; 0 when the bar is too narrow for cells.
    double CellWidth() const;

    DEFENCE_TIME_SECT* m_pSections = nullptr;
    int m_nBarHeight = 30;
    bool m_bShowScale = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyEdit(int x);
    bool Refused(const DEFENCE_TIME_SECT& range) const;

    QPixmap m_pixBar;
    bool m_bPressed = false;
    bool m_bDraw = false;
    int m_nPressX = 0;
    int m_nLeft = 10;
};
