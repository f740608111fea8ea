#pragma once
// One day of the backup week: a ruler of 48 half-hours over three rows (Regular, MD, Alarm).
// Dragging along the ruler adds the half-hours to the periods of the current type, or takes them
// away when the press falls on a half-hour that type covers; a day holds at most six periods.

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include "CRecordSections.h"

class CRecordTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCells = 48;
    static constexpr int kCellSeconds = 1800;

    explicit CRecordTable(QWidget* parent = nullptr);

    bool IsCellCovered(int x) const;
    void ApplyRange(int x);
    void EraseRange(const TIME_SECTION& range);
    void MergeSection(TIME_SECTION* sections, TIME_SECTION piece);
    void MergeAllSections();
    double CellWidth() const;

    TIME_SECTION m_periods[CRecordSections::kSlots];
    uint32_t m_nCurrentType = 0;
    int m_nLeft = 10;
    int m_nRowHeight = 15;
    bool m_bShowRuler = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int RulerLength() const;
    int HoldToRuler(int x) const;
    int CellOf(int x) const;

    QPixmap m_green;
    QPixmap m_yellow;
    QPixmap m_red;
    QCursor m_drawCursor;
    QCursor m_eraseCursor;
    bool m_bPressed = false;
    bool m_bDraw = true;
    int m_nAnchor = 0;
};
