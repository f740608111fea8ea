#pragma once
// One day of the arming week as a 24-hour bar: sections are drawn and erased with the mouse in
// quarter-hour cells, at most six a day, straight into the six bound records.

#include <QPixmap>

#include "CArmingSections.h"
#include "widgets/CDayRuler.h"

class CTimeWidget : public CDayRuler {
    Q_OBJECT
public:
    explicit CTimeWidget(QWidget* parent = nullptr);

    void Refresh() { update(); }
    void NormalizePeriods();
    bool IsInPeriod(int x) const;

    DEFENCE_TIME_SECT* m_pSections = nullptr;
    int m_nBarHeight = 30;
    bool m_bShowScale = false;

protected:
    bool CoversCellAt(int x) const override { return IsInPeriod(x); }
    bool Editable() const override { return m_pSections != nullptr; }
    void EditCells(int first, int last) override;
    // The whole width over the cells, the left margin not taken off.
    double ReleaseStep() const override { return double(width() / kCells); }
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kCells = 96;
    static constexpr int kCellSeconds = 900;

    bool Refused(const DEFENCE_TIME_SECT& range) const;

    QPixmap m_pixBar;
};
