#pragma once
// Drawing surface of the custom layout editor: one layout as marks over an R x C raster. A press on
// an inner border removes it (merging windows), a press on a free raster line splits the window
// under it; hovering previews either.

#include "SplitLayout.h"

#include <QPoint>
#include <QWidget>

class QPainter;

class CSplitWidget : public QWidget {
    Q_OBJECT
public:
    explicit CSplitWidget(QWidget* parent = nullptr);

    void SetMarkGrid(const SplitMarkGrid& grid);
    void SetRasterCount(int which, int n);
    // What a press at p would change: the edges in red (removal) or the line in green (split).
    struct Preview {
        bool removal = false;
        std::vector<std::pair<QPoint, QPoint>> lines;
    };
    Preview PreviewAt(const QPoint& p);

    SplitMarkGrid m_grid;

signals:
    void sig_update();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int CellWidth() const;
    int CellHeight() const;
    QPoint Pixel(int r, int c) const;
    bool HitTestLine(const QPoint& p);
    bool LocateTarget();
    void ExtendGap();
    void MakeWholeEdges();
    void RemoveLine(bool horizontal, int r1, int c1, int r2, int c2, int pr1, int pc1, int pr2, int pc2);
    void DrawRemoval(bool horizontal, int r1, int c1, int r2, int c2, int pr1, int pc1, int pr2, int pc2,
                     Preview& preview);
    // Walks the steps that follow a removed edge on grid, calling next for each edge to follow.
    template <typename Next>
    void FollowEdges(const SplitMarkGrid& grid, bool horizontal, int r1, int c1, int r2, int c2, int pr1, int pc1,
                     int pr2, int pc2, Next next) const;
    bool Guard(bool horizontal, int r1, int c1, int r2, int c2) const;
    int Mark(const SplitMarkGrid& grid, int r, int c) const;
    void DrawBorders(QPainter& painter) const;

    QPoint m_lastPos;
    SplitMarkGrid m_scratch;
    bool m_horizontal = true;
    int m_nearRow = 0;
    int m_nearCol = 0;
    int m_row1 = 0;
    int m_row2 = 0;
    int m_col1 = 0;
    int m_col2 = 0;
};
