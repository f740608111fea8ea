#pragma once
// One day as a ruler of equal cells edited with the mouse: a press on a covered cell erases, any other
// press draws; while the button is down the range from the press to the pointer is applied whole each
// time the pointer has moved a cell away, and once more at the release. What a range does to the
// day, and whether the day can take it, is the owner's of the sections (the subclass).

#include <QCursor>
#include <QWidget>

class CDayRuler : public QWidget {
    Q_OBJECT
public:
    // Cell width: the whole pixels of the width after the left margin over the cells, as a real;
    // 0 when the bar is too narrow for cells.
    double CellWidth() const;

    int m_nLeft = 10;

protected:
    CDayRuler(int cells, QWidget* parent);

    // Whether x lies on the ruler over a cell the day covers whole: a press there erases.
    virtual bool CoversCellAt(int x) const = 0;
    // Whether the bar edits now (bound to a day, a type chosen).
    virtual bool Editable() const = 0;
    // The cells [first, last) of the drag, first <= last, to draw or erase (Drawing()).
    virtual void EditCells(int first, int last) = 0;
    // How far from the press a release must lie to apply the drag once more.
    virtual double ReleaseStep() const { return CellWidth(); }

    int Cells() const { return m_cells; }
    // The cell under x, or -1 when x is off the ruler (or the bar too narrow for cells).
    int CellUnder(int x) const;
    bool Drawing() const { return m_bDraw; }
    // The drag from the press to x: a click takes the cell under it, a drag the cells between.
    void ApplyDrag(int x);
    // Ends the drag with the message that a day holds six sections at most (on `parent`, or a
    // window of its own).
    void RefuseSeventh(QWidget* parent);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int RulerLength() const;
    int HoldToRuler(int x) const;
    int CellOf(int x) const;

    const int m_cells;
    QCursor m_drawCursor;
    QCursor m_eraseCursor;
    bool m_bPressed = false;
    bool m_bDraw = true;
    int m_nAnchor = 0;
};
