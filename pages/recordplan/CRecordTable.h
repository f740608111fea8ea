#pragma once
// One day of the backup week: a ruler of 48 half-hours over three rows (Regular, MD, Alarm).
// Dragging along the ruler adds the half-hours to the periods of the current type, or takes them
// away when the press falls on a half-hour that type covers; a day holds at most six periods.

#include <QPixmap>

#include "CRecordSections.h"
#include "widgets/CDayRuler.h"

class CRecordTable : public CDayRuler {
    Q_OBJECT
public:
    static constexpr int kCells = 48;
    static constexpr int kCellSeconds = 1800;

    explicit CRecordTable(QWidget* parent = nullptr);

    bool IsCellCovered(int x) const;
    void ApplyRange(int x) { ApplyDrag(x); }
    void EraseRange(const TIME_SECTION& range);
    void MergeSection(TIME_SECTION* sections, TIME_SECTION piece);
    void MergeAllSections();

    TIME_SECTION m_periods[CRecordSections::kSlots];
    uint32_t m_nCurrentType = 0;
    int m_nRowHeight = 15;
    bool m_bShowRuler = false;

protected:
    bool CoversCellAt(int x) const override { return IsCellCovered(x); }
    bool Editable() const override { return m_nCurrentType != 0; }
    void EditCells(int first, int last) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_green;
    QPixmap m_yellow;
    QPixmap m_red;
};
