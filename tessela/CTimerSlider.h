#pragma once
// The 24-hour ruler of the playback time view: ticks and labels, the colour strip under them and a
// thumb on the current second; zoomed by the wheel and panned by dragging inside its viewport.

#include <QFrame>
#include <QPoint>

class CShapeWidget;
class CTimerLine;

class CTimerSlider : public QFrame {
    Q_OBJECT
public:
    // Zooming in stops at this many viewport widths.
    static constexpr int kMaxZoom = 256;

    explicit CTimerSlider(QWidget* parent = nullptr);

    void InitTimeLine(int total, int mode);
    void SetTimerPeriod(const unsigned int* colours);
    void SetCurrentValue(int seconds) { m_value = seconds; }
    int CurrentValue() const { return m_value; }
    bool IsThumbPressed() const;
    CTimerLine* Strip() const { return m_strip; }
    CShapeWidget* Thumb() const { return m_thumb; }
    double ZoomRatio() const { return m_baseWidth > 0 ? m_zoomedWidth / m_baseWidth : 1.0; }
    double RulerEnd() const { return m_rulerEnd; }

    struct Level {
        int intervals;
        int longEvery;
        int labelEvery;
        bool deepTicks;
    };
    static Level LevelFor(double ratio);
    static QString TickLabel(int seconds);
    // Seconds under a thumb top-left x.
    int ValueAt(int x) const;

signals:
    void sig_SliderMoved(int nNum);
    void sig_SliderReleased(int nNum);
    void sig_MouseDbCLick(int nNum);

public slots:
    void slot_SetCurNum(int nNum);
    void slot_BtnMoved(int x, int y);
    void slot_BtnRelease(int x, int y);
    void slot_MouseDbClice(int nNum);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutChildren();
    void PlaceThumb();
    double ParentWidth() const;

    CTimerLine* m_strip = nullptr;
    CShapeWidget* m_thumb = nullptr;
    int m_mode = 0;
    double m_left = 0;
    double m_right = 0;
    double m_thumbTop = 0;
    bool m_layoutDirty = false;
    QPoint m_thumbPosition;
    int m_total = 0;
    int m_value = 0;
    double m_thumbWidth = 0;
    double m_baseWidth = 0;
    double m_zoomedWidth = 0;
    double m_rulerEnd = 0;
    bool m_panning = false;
    QPoint m_pressPosition;
    QPoint m_pressGlobal;
};
