#pragma once
// The navigator in the lower right corner of the map view: the map picture shrunk to 200 pixels
// wide, a green frame over the part the view shows and a red dot per hot spot. A click or drag on
// it asks the view to centre on that point; a toggle button folds it to 15 x 15 and opens it again.

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QGraphicsWidget;
class QToolButton;

class CThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit CThumbnail(QWidget* parent);
    ~CThumbnail() override;

    void Reset();
    void SetPicture(const QPixmap& picture);
    void SetAspect(double ratio);
    QPoint MapToThumb(const QPoint& mapPoint) const;

    // Read by the tests and the view.
    int ThumbWidth() const { return m_width; }
    int ThumbHeight() const { return m_height; }
    double XScale() const { return m_xScale; }
    double YScale() const { return m_yScale; }
    QPoint FramePos() const { return m_framePos; }
    QPoint FrameCorner() const { return m_frame[2]; }
    const QList<QPoint>& HotSpots() const { return m_points; }
    QToolButton* ToggleButton() const { return m_showHide; }

public slots:
    void scaled(double zoom);
    void translate(int x, int y);
    void translate(QPoint pos);
    void showHide(bool show);
    void updateItems(QMap<int, QGraphicsWidget*>& items);

signals:
    void translateto(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Pick(const QPoint& pos);
    const QPixmap& Composed();

    int m_width = 200;
    int m_height = 150;
    QPixmap m_picture;
    double m_ratio = 1.0;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    QPoint m_framePos;
    QPoint m_frame[4];
    QList<QPoint> m_points;
    // The picture with its hot-spot dots, drawn again only when either changes: a zoom or pan
    // moves only the frame, and a thousand stroked dots a repaint cost more than the whole map.
    QPixmap m_composed;
    QToolButton* m_showHide = nullptr;
};
